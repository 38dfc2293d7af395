/*
 * Keeps a text and its attribute block inside the bounds of a stroke, and loads, lays out, draws
 * and edits them. The inherited bounds are the master: m_attr.rcFrame is a copy, refreshed from
 * them before layout, drawing or editing. Both file formats end in AfterLoad once all fields are
 * in place. Creation by mouse or from a shape ends in the installed editor, and a cancelled editor
 * means no new stroke.
 */
#include "draw/StringStroke.h"

#include "draw/DesignUtil.h"
#include "draw/FrameMapping.h"
#include "draw/KxbBunAdjust.h"
#include "draw/MergeFields.h"
#include "draw/ShapeRecords.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Menu.h"

IMPLEMENT_SERIAL(CStringStroke, CStroke, 1)

namespace {
constexpr UINT IDS_KIND_STRING = 25822;
constexpr UINT ID_EDIT_STROKE = 34819;
// Version of this class level alone; the base writes and checks its own byte ahead of it.
constexpr BYTE kVersion = 1;

// Shared by all text frames and null until installed; RunEditor then answers FALSE.
TextFrameEditor g_editor = nullptr;

short ReadShort(CArchive& ar) {
    WORD w = 0;
    ar >> w;
    return short(w);
}
} // namespace

void SetTextFrameEditor(TextFrameEditor editor) {
    g_editor = editor;
}

TextFrameEditor GetTextFrameEditor() {
    return g_editor;
}

CStringStroke::CStringStroke() {
    ResetAttributes();
}

CStringStroke::CStringStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {
    ResetAttributes();
}

CStringStroke::~CStringStroke() = default;

void CStringStroke::ResetAttributes() {
    // Bounds and size are left alone; only the block and the text go back to their defaults.
    m_attr = BUNATTR();
    m_text.Empty();
}

void CStringStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion;
        WriteTextAttr(ar, m_attr);
        ar << m_text;
        return;
    }
    BYTE version = 0;
    ar >> version;
    if (version != kVersion) AfxThrowArchiveException(CArchiveException::badSchema);
    ReadTextAttr(ar, m_attr);
    ar >> m_text;
    // Must come last: fitting needs the bounds read by the base as well as the block and text.
    AfterLoad();
}

void CStringStroke::AfterLoad() {
    NormalizeLineBreaks(m_text);
    // The font is settled before fitting, because the fit depends on it. Frames without auto-fit
    // keep their stored sizes.
    NormalizeTextFont(m_attr);
    if (m_attr.bAutoFit) AdjustToFrame();
}

BOOL CStringStroke::AdjustToFrame() {
    m_attr.rcFrame = m_rcBounds;
    CKxbBunAdjust adjust(m_pDocument);
    // Adjust writes the chosen sizes into m_attr. It works on the reference DC because no drawing
    // DC is at hand here.
    return adjust.Adjust(GetReferenceDC(), &m_attr, m_text, CKxbBunAdjust::kSmallestSize,
                         CKxbBunAdjust::kLargestSize, CKxbBunAdjust::kModeAuto);
}

void CStringStroke::ReadOld(CArchive& ar) {
    const WORD version = WORD(ReadShort(ar));
    // ReadOldVersion is not used because it accepts just 1 and 2, while text records have fields
    // that begin with versions 3 and 4.
    if (version < 1) AfxThrowFileException(CFileException::generic);
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
    SIZE size{};
    ShapeRecords::ReadOldSize(ar, size);
    // Must precede the next read, as a reset afterwards would wipe the frame rectangle.
    ResetAttributes();
    BUNATTR& a = m_attr;
    ShapeRecords::ReadOldRect(ar, a.rcFrame);
    short words[10];
    for (short& w : words)
        w = ReadShort(ar);
    DWORD text = 0, effect = 0;
    ar >> text >> effect;
    ReadOldLogFont(ar, a.lfFont);
    const WORD autoFit = WORD(ReadShort(ar));
    // Older records have no flags word; reading one anyway would swallow the first bytes of the
    // text.
    const WORD flags = version >= 3 ? WORD(ReadShort(ar)) : 0;
    if (version == 1) {
        for (RECT* rc : {static_cast<RECT*>(&m_rcBounds), &a.rcFrame}) {
            rc->left /= 10;
            rc->top /= 10;
            rc->right /= 10;
            rc->bottom /= 10;
        }
        size.cx /= 10;
        size.cy /= 10;
        // Words 1 to 4 are lengths and are scaled, so 105 becomes 10; word 0 is the direction and
        // 5 to 9 are counts, an effect and spacing indexes.
        for (int i = 1; i <= 4; ++i)
            words[i] = short(words[i] / 10);
    }
    ar >> m_text;
    DWORD renmen = 0;
    if (version >= 4) ar >> renmen;
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    a.nDirection = words[0];
    a.nCharWidth = words[1];
    a.nCharHeight = words[2];
    a.nWorkPitchA = words[3];
    a.nWorkPitchB = words[4];
    a.nCharsPerLine = words[5];
    a.nLines = words[6];
    a.nEffect = words[7];
    // The old spacing indexes run from -2 to 2.
    a.nCharSpacing = short(words[8] + 2);
    // Line spacing is taken over without the shift by 2.
    a.nLineSpacing = words[9];
    a.crText = text;
    a.crEffect = effect;
    a.bAutoFit = autoFit ? 1 : 0;
    // The old record holds no background colour, so the fill bit is cleared here and crBack is set
    // to none below.
    a.wFlags = WORD(flags & ~BUNATTR_FILL_BACK);
    a.nRenmen = BYTE(renmen);
    a.crBack = BUNATTR_NO_BACK;
    AfterLoad();
}

BOOL CStringStroke::AddContextMenuItems(CMenu* pMenu) {
    if (!pMenu) return FALSE;
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
    // Also inserted at position 0, which pushes the separator down: the menu then starts with the
    // edit item, the separator and the earlier items.
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_EDIT_STROKE, "編集(&E)");
    return TRUE;
}

CStroke* CStringStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    // A source of another kind gives null here, and just the base's geometry is copied.
    if (const auto* p = DYNAMIC_DOWNCAST(CStringStroke, pSrc)) {
        if (p != this) {
            m_attr = p->m_attr;
            m_text = p->m_text;
        }
    }
    return this;
}

void CStringStroke::Draw(CDC* pDC) {
    if (!pDC) return;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    m_attr.rcFrame = m_rcBounds;
    CKxbBunAdjust adjust(m_pDocument);
    // Printed merged cards show their fields' texts, set to the frame; the
    // stored sizes stay those of the text with its fields.
    CMergeFieldSource* source = GetMergeFieldSource(m_pDocument, pDC);
    const bool expand = source && HasMergeField();
    if (expand) {
        const CString expanded = ExpandMergeFields(m_text, source);
        adjust.Adjust(pDC, &m_attr, expanded, CKxbBunAdjust::kSmallestSize,
                      CKxbBunAdjust::kLargestSize, CKxbBunAdjust::kModeAuto);
        adjust.Draw(pDC, &m_attr, expanded, TRUE);
        // The block now holds sizes chosen for the expanded text; this second layout sets it for
        // m_text again, so the next draw or save does not use those of one printed card.
        adjust.Adjust(pDC, &m_attr, m_text, CKxbBunAdjust::kSmallestSize,
                      CKxbBunAdjust::kLargestSize, CKxbBunAdjust::kModeAuto);
    } else {
        adjust.Draw(pDC, &m_attr, m_text, TRUE);
    }
    pDC->SetBkMode(oldMode);
}

int CStringStroke::EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    int result = CStroke::EndTrack(nFlags, x, y, pDC, pView);
    if (result != STROKE_TRACK_ACCEPTED) return result;
    CStrokeDocSite* site = DocSite();
    // Edit would record an undo step for a stroke that is still being created. The earlier state
    // is put back afterwards, so an outer suspension survives.
    const BOOL wasSuspended = site ? site->SetUndoSuspended(TRUE) : FALSE;
    const BOOL edited = Edit(pView);
    if (site) site->SetUndoSuspended(wasSuspended);
    return edited ? STROKE_TRACK_ACCEPTED : STROKE_TRACK_CANCELLED;
}

void CStringStroke::Offset(int dx, int dy) {
    CStroke::Offset(dx, dy);
    m_attr.rcFrame = m_rcBounds;
}

void CStringStroke::MapRect(RECT rcOld, RECT rcNew, int) {
    m_rcBounds = MapFrameRect(m_rcBounds, rcOld, rcNew);
    // Dragging a handle past the opposite side can turn the frame over; sizes are taken after the
    // sides are in order.
    m_rcBounds.NormalizeRect();
    m_nWidth = m_rcBounds.Width();
    m_nHeight = m_rcBounds.Height();
    m_attr.rcFrame = m_rcBounds;
    if (m_attr.bAutoFit) AdjustToFrame();
}

BOOL CStringStroke::RunEditor(CZorareView* pView, BOOL bRecordUndo) {
    m_attr.rcFrame = m_rcBounds;
    if (!g_editor) return FALSE;
    // The editor works on copies, so a cancel leaves the block and text unchanged.
    BUNATTR attr = m_attr;
    CString text = m_text;
    if (!g_editor(pView, m_pDocument, attr, text)) return FALSE;
    // Recorded before the new values go in, so that undo holds the old ones.
    if (CStrokeDocSite* site = bRecordUndo ? DocSite() : nullptr) site->RecordStrokeUndo(this);
    m_attr = attr;
    // The bounds win over any frame rectangle the editor left in its copy.
    m_attr.rcFrame = m_rcBounds;
    m_text = text;
    return TRUE;
}

BOOL CStringStroke::Edit(CZorareView* pView) {
    return RunEditor(pView, TRUE);
}

BOOL CStringStroke::EditInTemplate() {
    return RunEditor(nullptr, FALSE);
}

BOOL CStringStroke::CreateFromShape(const POINT* pPoints, int nCount, const LOGPEN*,
                                    const LOGBRUSH*, int, int) {
    if (!pPoints || nCount != 2) return FALSE;
    // The two points are opposite corners in any order: (50,80) and (10,20) give 10,20,50,80 once
    // normalised. A frame without width or height is refused.
    CRect rc(pPoints[0].x, pPoints[0].y, pPoints[1].x, pPoints[1].y);
    m_attr = BUNATTR();
    rc.NormalizeRect();
    if (rc.IsRectEmpty()) return FALSE;
    m_rcBounds = rc;
    m_nWidth = rc.Width();
    m_nHeight = rc.Height();
    return Edit(nullptr);
}

CString CStringStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_STRING);
}
