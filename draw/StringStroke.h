#pragma once
// CStringStroke: a text frame. A rectangle on the design page holding lines of
// Japanese text set horizontally or vertically; how the text looks is its
// attribute block, which the layout engine (CKxbBunAdjust) fills to the frame.
#include "draw/BunAttr.h"
#include "draw/Stroke.h"

constexpr int STROKE_STRING = 8;

// The text-frame editor as the frame sees it; the design view's library
// installs it. It edits the block and the text (the view that opened it may be
// null) and answers TRUE after OK with both replaced. Without it a frame cannot
// be edited but stays usable.
using TextFrameEditor = BOOL (*)(CZorareView* pView, CZaveveDoc* pDoc, BUNATTR& attr,
                                 CString& text);
void SetTextFrameEditor(TextFrameEditor editor);
TextFrameEditor GetTextFrameEditor();

class CStringStroke : public CStroke {
    DECLARE_SERIAL(CStringStroke)
public:
    CStringStroke();
    explicit CStringStroke(CZaveveDoc* pDoc);
    ~CStringStroke() override;

    void Serialize(CArchive& ar) override;
    BOOL AddContextMenuItems(CMenu* pMenu) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Draw(CDC* pDC) override;
    int EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    void Offset(int dx, int dy) override;
    void MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle) override;
    BOOL Edit(CZorareView* pView) override;
    BOOL CreateFromShape(const POINT* pPoints, int nCount, const LOGPEN* pPen,
                         const LOGBRUSH* pBrush, int nValue1, int nValue2) override;
    void ReadOld(CArchive& ar) override;
    BOOL CanEdit() const override { return TRUE; }
    BOOL HasMergeField() const override { return HasAddressMerge() || HasTextMerge(); }
    BOOL HasAddressMerge() const override { return (m_attr.wFlags & BUNATTR_ADDRESS_MERGE) != 0; }
    BOOL HasTextMerge() const override { return (m_attr.wFlags & BUNATTR_TEXT_MERGE) != 0; }
    CString GetTypeName() const override;
    int GetStrokeType() const override { return STROKE_STRING; }

    void ResetAttributes();
    BOOL EditInTemplate();

    BUNATTR& Attributes() { return m_attr; }
    const BUNATTR& Attributes() const { return m_attr; }
    const CString& GetText() const { return m_text; }
    void SetText(const CString& text) { m_text = text; }
    // The stored size and counts chosen again for the frame (adjustment mode 8).
    BOOL AdjustToFrame();

protected:
    // The editor on a copy of the block and text; TRUE when OK replaced them.
    BOOL RunEditor(CZorareView* pView, BOOL bRecordUndo);
    // After loading: line ends, an installed face and, when asked for, the size
    // chosen again for the stored bounds.
    void AfterLoad();

    BUNATTR m_attr;
    CString m_text;
};
