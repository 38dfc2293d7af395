#pragma once
// COneLineStringStroke: one line of text that fills a rectangle at the
// largest size that has room, or runs along a straight line, an arc of an
// ellipse or a polyline with every character turned to the path's direction.
#include "draw/Stroke.h"

#include <memory>
#include <vector>

constexpr int STROKE_ONE_LINE_STRING = 25;

class COneLineStringStroke;

// The one-line text dialog of a design view as the stroke sees it: it holds
// the text and attributes while the stroke is drawn or edited.
class COneLineStringEditor {
public:
    virtual ~COneLineStringEditor() = default;
    // Reads the dialog's controls into the stroke.
    virtual void ApplyToStroke(COneLineStringStroke* pStroke) = 0;
    virtual BOOL IsEditorVisible() const = 0;
};

// What the stroke asks of the design view while its dialog is in use; the
// design view's library installs it. Without it the stroke cannot be drawn or
// edited with the mouse (its dialog cannot be shown) but stays usable.
struct OneLineStringViewServices {
    // Shows the view's dialog for the stroke (made on first use); FALSE when it
    // cannot be made.
    BOOL (*showDialog)(CZorareView* pView, COneLineStringStroke* pStroke) = nullptr;
    // Hides the view's dialog; TRUE when it was visible.
    BOOL (*hideDialog)(CZorareView* pView) = nullptr;
    // The design view that shows the document, null when none.
    CZorareView* (*viewOf)(CZaveveDoc* pDoc) = nullptr;
    // The view's dialog, null before it was first made.
    COneLineStringEditor* (*dialogOf)(CZorareView* pView) = nullptr;
    // Repaints an area in design units, erasing it first when bErase.
    void (*invalidate)(CZorareView* pView, const RECT* pRect, BOOL bErase) = nullptr;
};
void SetOneLineStringViewServices(const OneLineStringViewServices& services);
const OneLineStringViewServices& GetOneLineStringViewServices();

class COneLineStringStroke : public CStroke {
    DECLARE_SERIAL(COneLineStringStroke)
public:
    enum PathKind : BYTE { kRect = 0, kLine = 1, kArcUp = 2, kArcDown = 3, kPolyline = 4 };
    enum Direction : BYTE { kUndecided = 0, kVertical = 1, kHorizontal = 2 };
    enum FrameKind : BYTE { kNoFrame = 0, kSingle = 1, kDouble = 2, kBars = 3 };

    COneLineStringStroke();
    explicit COneLineStringStroke(CZaveveDoc* pDoc);
    ~COneLineStringStroke() override;

    // Edit states; kRecomputing is or-ed in while the bounds are recomputed.
    enum EditState : BYTE { kIdle = 0, kCreating = 1, kEditing = 2, kRecomputing = 0x80 };

    void Serialize(CArchive& ar) override;
    BOOL AddContextMenuItems(CMenu* pMenu) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Draw(CDC* pDC) override;
    void DrawTrackingContent(CDC* pDC) override;
    int BeginTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    int TrackMove(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    int EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    int TrackDblClk(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    RECT* DrawTrackBand(RECT* pOut, CDC* pDC, CZorareView* pView) override;
    void CancelTrack(CDC* pDC, CZorareView* pView) override;
    void Offset(int dx, int dy) override;
    void MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle) override;
    BOOL Edit(CZorareView* pView) override;
    BOOL EndEdit(CZorareView* pView) override;
    int BeginCreate(CZorareView* pView) override;
    int EndCreate(CZorareView* pView) override;
    BOOL IsEditing() const override { return (m_nEditState & ~kRecomputing) != kIdle; }
    BOOL CanEdit() const override { return TRUE; }
    CString GetTypeName() const override;
    int GetStrokeType() const override { return STROKE_ONE_LINE_STRING; }
    virtual void ResetText();

    // Bounds of what the layout covers, recomputed with the reference device.
    void RecalcLayout();

    // The end of an inline entry (OK in the dialog): an edited stroke records
    // its state before the edit for undo, takes the dialog's values and ends
    // the edit (2); a stroke being drawn ends its creation (3 when it is to be
    // added to the document).
    int FinishInlineEdit(CZorareView* pView);
    // Cancel in the dialog: the dialog hidden, the stroke repainted, idle.
    void CancelInlineEdit(CZorareView* pView);
    // The dialog of the design view that shows the stroke's document.
    COneLineStringEditor* GetEditDialog() const;
    // Takes the dialog's values at once and repaints what changed.
    void ApplyDialogValues();
    BYTE GetEditState() const { return m_nEditState; }
    const CRect& GetPreviousBounds() const { return m_rcPrevious; }

    // The stroke's values, as the one-line text dialog sets them.
    CString m_strText;
    CRect m_rcPath;
    BYTE m_nDirection = kUndecided;
    BYTE m_nPathKind = kRect;
    BYTE m_nSizeMode = 1;
    DWORD m_dwReserved = 0;
    BYTE m_bReserved = 0;
    BYTE m_bFrameInTextColour = 1;
    COLORREF m_crText = 0;
    COLORREF m_crReserved = 0;
    COLORREF m_crFrame = 0;
    LOGFONT m_lf;
    BYTE m_nFrameKind = kSingle;
    BYTE m_nFrameWidth = 0;
    WORD m_nArcAngle = 180;
    std::vector<POINT> m_points; // relative to the path rectangle's top left

private:
    // Gesture stages of the path kinds.
    enum Stage : BYTE { stageNone = 0, stageDragging, stageArcAngle, stagePolyline };
    // The absolute points of the gesture become the path rectangle and relative points.
    void TakeGesturePoints(const std::vector<POINT>& points);
    void SetArcAngleFrom(POINT pt);
    void DrawBand(CDC* pDC) const;
    CZorareView* ViewOfDocument() const;

    // Lays the text out along the path (measuring when pDC is null: the
    // covered area widens *pCovered).
    void LayOutAlongPath(CDC* pDC, const std::vector<POINT>& path, CRect* pCovered);
    void DrawInRect(CDC* pDC);
    std::vector<POINT> PathPoints() const;
    COLORREF FrameColour(CDC* pDC) const;

    BYTE m_nEditState = kIdle;
    BYTE m_bTrackDone = 0;
    CRect m_rcPrevious; // the bounds when an edit ended, for repainting
    Stage m_stage = stageNone;
    std::vector<POINT> m_track; // absolute points while a gesture runs
    CRect m_rcArc;              // the ellipse of an arc gesture
    // The stroke as it was when an edit began: what undo puts back.
    std::unique_ptr<COneLineStringStroke> m_pBeforeEdit;
};
