#pragma once
// The millimetre rulers beside the design and address views: dialog bars 20
// pixels thick that draw their scale in the coordinates of the frame's active
// view, so that the scale follows zoom and scrolling, with a tick spacing chosen
// from the zoom and a dotted mark at the mouse position. CRulerBar holds what
// both rulers share; CHRulerBar runs along the top, CVRulerBar along the left.
#include "platform/core/Geometry.h"
#include "platform/ui/DialogBar.h"

#include <vector>

class CDC;
class CView;

class CRulerBar : public CDialogBar {
public:
    static constexpr int kThickness = 20;
    // Ticks and labels for w, the logical length of 4 device pixels.
    static void StepsFor(int w, int& nTick, int& nLabel);
    // "%d" of the whole millimetres of v (tenths of a millimetre).
    static CString LabelText(int v);
    // A label from start, width pixels long, lies whole within [lo, hi].
    static bool LabelFits(int start, int width, int lo, int hi);

    // The pointer mark at a point in the view's logical units; EraseMark takes
    // a mark away (a mark not shown is left alone).
    void DrawMark(const POINT* pLogical);
    void EraseMark(const POINT* pLogical);
    BOOL IsMarkShown() const { return m_bMark; }
    // The mark's position in the ruler's client coordinates (for tests).
    int MarkPosition() const;

    int m_nTick = 20;
    int m_nLabel = 100;

protected:
    struct ScaleLabel {
        CPoint anchor; // device pixels
        CString text;
    };
    virtual bool IsHorizontal() const = 0;
    // Ticks in the view's logical units over the logical client rectangle, and
    // the labels to write after the mapping is gone.
    virtual void DrawScale(CDC* pDC, const CRect& rcLogical, std::vector<ScaleLabel>& labels) = 0;
    virtual void DrawCorner(CDC* pDC);
    void OnPaint();
    // Gives the DC the active view's mapping with the origin moved onto the
    // ruler, and the tick spacing of the zoom; null when there is no view.
    CView* PrepareDC(CDC* pDC);
    // Where the logical point lies along the ruler (client pixels).
    int DevicePosition(const POINT& logical);
    void DrawMarkLine(CDC* pDC);
    LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);

    BOOL m_bMark = FALSE;
    CPoint m_ptMark;
    DECLARE_MESSAGE_MAP()
};

class CHRulerBar : public CRulerBar {
protected:
    bool IsHorizontal() const override { return true; }
    void DrawScale(CDC* pDC, const CRect& rcLogical, std::vector<ScaleLabel>& labels) override;
    // The corner box with the unit "mm".
    void DrawCorner(CDC* pDC) override;
};

class CVRulerBar : public CRulerBar {
protected:
    bool IsHorizontal() const override { return false; }
    void DrawScale(CDC* pDC, const CRect& rcLogical, std::vector<ScaleLabel>& labels) override;
};
