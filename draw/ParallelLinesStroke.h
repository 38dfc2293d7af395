#pragma once
// CParallelLinesStroke: a grid of evenly spaced vertical and horizontal lines
// over its bounds (ruled lines for writing, boxes), drawn with one pen.
#include "draw/Stroke.h"

class CParallelLinesStroke : public CStroke {
    DECLARE_SERIAL(CParallelLinesStroke)
public:
    CParallelLinesStroke();
    explicit CParallelLinesStroke(CZaveveDoc* pDoc);

    void Serialize(CArchive& ar) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Draw(CDC* pDC) override;
    BOOL SetLogPen(const LOGPEN* pPen) override;
    BOOL GetLogPen(LOGPEN* pPen) const override;
    RECT* GetBoundRect(RECT* pOut) const override;
    void SetRectFromShape() override;
    BOOL CanDrawMetaFile() const override { return TRUE; }
    // The numbers of lines are edited in a dialog when the design window has
    // installed one: on OK with other numbers the change is one undo step.
    BOOL CanEdit() const override;
    BOOL Edit(CZorareView* pView) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;

    int GetVerticalLines() const { return m_nVertical; }
    int GetHorizontalLines() const { return m_nHorizontal; }
    // Numbers below zero count as none.
    void SetLines(int nVertical, int nHorizontal);

    // The places of n lines spread over [from, to]: the remainder of the
    // division goes one unit each to the first gaps, the last line falls on
    // `to`. More lines than units put one on every unit.
    static std::vector<int> LinePlaces(int nLines, int from, int to);

    // The dialog that edits the horizontal and vertical numbers in place;
    // FALSE when it was cancelled.
    using LinesDialog = BOOL (*)(CZorareView* pView, int& nHorizontal, int& nVertical);
    static void SetLinesDialog(LinesDialog dialog);

private:
    int m_nVertical = 0;
    int m_nHorizontal = 0;
    LOGPEN m_pen{PS_SOLID, {0, 0}, RGB(0, 0, 0)};
};
