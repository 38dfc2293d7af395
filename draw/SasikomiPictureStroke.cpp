/*
 * Draws a picture whose file name comes from a merge field, so the stroke itself stores only the
 * item name and its rectangle. Draw wraps the name as a field reference, expands it through the
 * document's merge source and passes the resulting file to a CPictureHolder. Without a source, or
 * when the file is not accepted, a placeholder is drawn instead. Edit replaces the item name
 * through the layout handler.
 */
#include "draw/SasikomiPictureStroke.h"

#include "draw/LayoutHandler.h"
#include "draw/MergeFields.h"
#include "draw/ShapeRecords.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/kst/ImageFilter.h"
#include "support/PictureHolder.h"

#include <QFileInfo>

IMPLEMENT_SERIAL(CSasikomiPictureStroke, CStroke, 1)

namespace {
constexpr UINT IDS_KIND_MERGE_PICTURE = 25842;
constexpr BYTE kVersion = 2;
constexpr const char* kDefaultItem = "ﾋﾟｸﾁｬｰﾃﾞｰﾀ";
constexpr int kDesignFileType = 9;

// Wraps the bare item name in the reference syntax the merge functions are given: Photo becomes
// \[Photo]. m_strItemName itself is stored without it.
CString Reference(const CString& name) {
    return CString("\\[") + name + CString("]");
}
} // namespace

CSasikomiPictureStroke::CSasikomiPictureStroke() : m_strItemName(kDefaultItem) {}
CSasikomiPictureStroke::CSasikomiPictureStroke(CZaveveDoc* pDoc)
    : CStroke(pDoc), m_strItemName(kDefaultItem) {}

void CSasikomiPictureStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion << m_strItemName;
        return;
    }
    BYTE version = 0;
    ar >> version;
    // A newer version is refused, as its layout is unknown here. An older one holds no item name,
    // so nothing more is read and the default is used.
    if (version > kVersion) AfxThrowArchiveException(CArchiveException::badSchema);
    if (version == kVersion)
        ar >> m_strItemName;
    else
        m_strItemName = kDefaultItem;
}

void CSasikomiPictureStroke::ReadOld(CArchive& ar) {
    WORD version = 0;
    ar >> version;
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
    m_nWidth = m_rcBounds.Width();
    m_nHeight = m_rcBounds.Height();
    m_strItemName = kDefaultItem;
}

CStroke* CSasikomiPictureStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    if (const auto* p = DYNAMIC_DOWNCAST(CSasikomiPictureStroke, pSrc))
        m_strItemName = p->m_strItemName;
    return this;
}

BOOL CSasikomiPictureStroke::HasAddressMerge() const {
    return ContainsMergeField(Reference(m_strItemName), MERGE_ADDRESS);
}

BOOL CSasikomiPictureStroke::HasTextMerge() const {
    return ContainsMergeField(Reference(m_strItemName), MERGE_TEXT);
}

CString CSasikomiPictureStroke::PicturePath(CMergeFieldSource* pSource) const {
    // An empty result can mean an empty field or a file that is not accepted. Draw expands the
    // field itself first to tell the two apart.
    const CString path = ExpandMergeFields(Reference(m_strItemName), pSource);
    if (path.IsEmpty()) return path;
    // Card data names the file: only a regular file of a picture format is
    // opened, never a device, a pipe, a folder or a file of another kind.
    const int type = GetFileFilterType(path);
    if (type == KIF_TYPE_NONE || type == kDesignFileType) return CString();
    return path;
}

void CSasikomiPictureStroke::Draw(CDC* pDC) {
    if (!pDC) return;
    CRect rc = m_rcBounds;
    rc.NormalizeRect();
    CMergeFieldSource* source = GetMergeFieldSource(m_pDocument, pDC);
    if (!source) {
        DrawPlaceholder(pDC, FALSE);
        return;
    }
    const CString field = ExpandMergeFields(Reference(m_strItemName), source);
    // An empty field leaves the area blank, whereas a name that yields no usable file shows the
    // red placeholder below.
    if (field.IsEmpty()) return;
    const CString path = PicturePath(source);
    if (path.IsEmpty()) {
        DrawPlaceholder(pDC, TRUE);
        return;
    }
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    // The conversion to device units must happen while the drawing mapping is still active. The DC
    // is then switched to MM_TEXT with zero origins, where those units can be used directly.
    CRect device = rc;
    pDC->LPtoDP(&device);
    device.NormalizeRect();
    const int saved = pDC->SaveDC();
    try {
        pDC->SetMapMode(MM_TEXT);
        pDC->SetWindowOrg(0, 0);
        pDC->SetViewportOrg(0, 0);
        CPictureHolder holder;
        holder.LoadFile(path, GetFileFilterType(path));
        holder.m_rcDisplay = device;
        holder.Draw(pDC);
    } catch (CException* e) {
        // The exception ends here so that one unreadable picture does not stop the drawing and the
        // DC state below is still restored.
        e->Delete();
    }
    pDC->RestoreDC(saved);
    pDC->SetBkMode(oldMode);
}

void CSasikomiPictureStroke::DrawPlaceholder(CDC* pDC, BOOL bMissing) const {
    // A light frame with its diagonals: where the card's picture goes, or,
    // with bMissing, where a picture that could not be opened would have gone.
    CRect rc = m_rcBounds;
    rc.NormalizeRect();
    const COLORREF colour = bMissing ? RGB(200, 60, 60) : RGB(120, 120, 160);
    // Only the normal placeholder is filled; a missing picture gets just the frame, so what lies
    // beneath stays visible.
    if (!bMissing) pDC->FillSolidRect(rc, RGB(235, 235, 245));
    DrawPictureFrame(pDC, rc, colour);
}

CString CSasikomiPictureStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_MERGE_PICTURE);
}

BOOL CSasikomiPictureStroke::Edit(CZorareView*) {
    CZaveveDoc* doc = GetDocument();
    CLayoutHandler* handler = doc ? doc->GetVavezHandler() : nullptr;
    CString item;
    if (!handler || !handler->SelectMergeItem(item, TRUE)) return FALSE;
    // The undo record must be taken before the name changes, or it would hold the new one. With no
    // document, no handler or no choice made, the function has already returned FALSE without
    // touching anything.
    doc->RecordStrokeUndo(this);
    m_strItemName = item;
    doc->SetModifiedFlag(TRUE);
    return TRUE;
}
