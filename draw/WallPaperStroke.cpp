#include "draw/WallPaperStroke.h"

#include "draw/ImageFileStroke.h"
#include "draw/LayoutHandler.h"
#include "draw/PictureEffects.h"
#include "draw/WallPaperDlg.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KsdGradData.h"
#include "platform/kst/KstDIB.h"

#include <algorithm>

IMPLEMENT_SERIAL(CWallPaperStroke, CStroke, 1)

namespace {
constexpr BYTE kVersion = 2;

[[noreturn]] void Refuse(CArchive& ar, int cause) {
    const CString name = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
    AfxThrowArchiveException(cause, name.IsEmpty() ? nullptr : LPCTSTR(name));
}

// Floor division, so that a picture larger than its area is centred on it.
LONG HalfDown(LONG v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}
} // namespace

CWallPaperStroke::CWallPaperStroke() = default;
CWallPaperStroke::CWallPaperStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {}
CWallPaperStroke::~CWallPaperStroke() = default;

void CWallPaperStroke::Release() {
    m_pImage.reset();
    m_pGradation.reset();
    m_source.clear();
    m_color = RGB(255, 255, 255);
    m_nKind = kindNone;
}

void CWallPaperStroke::SetNone() {
    Release();
    m_nMode = modeStretch;
}

BOOL CWallPaperStroke::SetPictureBytes(const QByteArray& bytes, int nMode) {
    auto image = std::make_unique<CKstDefaultFilterCB>();
    if (bytes.isEmpty() || !PictureFromFileBytes(*image, bytes)) return FALSE;
    SetPicture(std::move(image), nMode);
    m_source = bytes;
    return TRUE;
}

void CWallPaperStroke::SetPicture(std::unique_ptr<CKstDefaultFilterCB> pImage, int nMode) {
    Release();
    if (!pImage) return;
    m_pImage = std::move(pImage);
    m_nKind = kindPicture;
    m_nMode = std::clamp(nMode, int(modeCentre), int(modeStretch));
}

void CWallPaperStroke::SetColor(COLORREF color) {
    Release();
    m_nKind = kindColor;
    m_color = color;
    m_nMode = modeStretch;
}

void CWallPaperStroke::SetGradation(const CKsdGradData& data) {
    Release();
    m_nKind = kindGradation;
    m_pGradation = std::make_unique<CKsdGradData>();
    m_pGradation->Copy(data);
}

void CWallPaperStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        const BOOL has = (m_nKind == kindPicture && m_pImage) || m_nKind == kindColor ||
                         (m_nKind == kindGradation && m_pGradation);
        const int kind = has ? m_nKind : kindNone;
        ar << kVersion << WORD(m_nMode) << WORD(kind);
        if (kind == kindNone) return;
        const QByteArray& source = kind == kindPicture ? m_source : QByteArray();
        ar << DWORD(source.size());
        if (!source.isEmpty()) {
            ar.Write(source.constData(), UINT(source.size()));
            return;
        }
        if (kind == kindPicture)
            WriteStoredPicture(ar, *m_pImage);
        else if (kind == kindColor)
            ar << DWORD(m_color);
        else
            m_pGradation->Serialize(ar);
        return;
    }
    BYTE version = 0;
    WORD mode = 0, kind = 0;
    ar >> version;
    if (version < 1 || version > kVersion) Refuse(ar, CArchiveException::badSchema);
    ar >> mode >> kind;
    if (mode > modeStretch || kind > kindGradation) Refuse(ar, CArchiveException::badIndex);
    Release();
    m_nMode = mode;
    if (kind == kindNone) return;
    DWORD size = 0;
    if (version >= 2) ar >> size;
    QByteArray source;
    if (size) {
        ar.EnsureReadable(size);
        source = QByteArray(qsizetype(size), Qt::Uninitialized);
        if (ar.Read(source.data(), size) != size)
            AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    if (kind == kindPicture) {
        auto image = std::make_unique<CKstDefaultFilterCB>();
        if (!source.isEmpty()) {
            if (!PictureFromFileBytes(*image, source)) Refuse(ar, CArchiveException::badIndex);
        } else {
            ReadStoredPicture(ar, *image);
            // A JPEG keeps the bytes it came in.
            if (image->GetFilterType() == KIF_TYPE_JPEG) source = image->SourceBytes();
        }
        m_pImage = std::move(image);
        m_source = source;
    } else if (kind == kindColor) {
        DWORD color = 0;
        if (source.isEmpty()) ar >> color;
        m_color = COLORREF(color);
    } else {
        auto data = std::make_unique<CKsdGradData>();
        if (source.isEmpty()) data->Serialize(ar);
        m_pGradation = std::move(data);
    }
    m_nKind = kind;
}

CStroke* CWallPaperStroke::CopyFrom(const CStroke* pSrc) {
    const auto* src = dynamic_cast<const CWallPaperStroke*>(pSrc);
    if (src == this) return this;
    Release();
    CStroke::CopyFrom(pSrc);
    if (!src) return this;
    m_nMode = src->m_nMode;
    m_source = src->m_source;
    if (src->m_nKind == kindPicture && src->m_pImage) {
        auto image = std::make_unique<CKstDefaultFilterCB>();
        const QByteArray bytes = m_source.isEmpty() ? PictureFileBytes(*src->m_pImage) : m_source;
        if (PictureFromFileBytes(*image, bytes)) {
            m_pImage = std::move(image);
            m_nKind = kindPicture;
        } else {
            m_source.clear();
        }
    } else if (src->m_nKind == kindColor) {
        m_color = src->m_color;
        m_nKind = kindColor;
    } else if (src->m_nKind == kindGradation && src->m_pGradation) {
        SetGradation(*src->m_pGradation);
        m_nMode = src->m_nMode;
    }
    return this;
}

RECT* CWallPaperStroke::DrawTrackBand(RECT* pOut, CDC*, CZorareView*) {
    *pOut = RECT{0, 0, 0, 0};
    return pOut;
}

std::vector<CRect> CWallPaperStroke::Areas() const {
    if (!m_pDocument) return {};
    CLayoutHandler* layout = m_pDocument->GetVavezHandler();
    if (!layout) return {};
    CRect area;
    RECT cell{};
    if (layout->GetCellRect(0, &cell)) {
        area = CLayoutHandler::CellArea(cell);
    } else {
        m_pDocument->GetDesignRect(&area);
        SIZE paper{};
        layout->GetLayoutSize(&paper);
        area &= CRect(0, 0, paper.cx, paper.cy);
    }
    area.NormalizeRect();
    if (area.IsRectEmpty()) return {};
    return {area};
}

CSize CWallPaperStroke::PictureSize(const CRect& rcArea) const {
    if (!m_pImage) return rcArea.Size();
    const CSize extent = m_pImage->GetExtent();
    CSize size;
    switch (m_pImage->GetKind()) {
    case KIF_IMAGE_DIB: {
        const int dpi = ScreenDpi();
        size = CSize(int(qint64(extent.cx) * 254 / dpi), int(qint64(extent.cy) * 254 / dpi));
        break;
    }
    case KIF_IMAGE_ENHMETAFILE:
        size = CSize(extent.cx / 10, extent.cy / 10); // hundredths of a millimetre
        break;
    default:
        size = extent;
        break;
    }
    // A picture that tells no size of its own is taken at its pixel size, and
    // what is still nothing spans the area: a tile is never empty.
    if (size.cx <= 0) size.cx = extent.cx > 0 ? extent.cx : rcArea.Width();
    if (size.cy <= 0) size.cy = extent.cy > 0 ? extent.cy : rcArea.Height();
    return CSize(std::max(1, int(size.cx)), std::max(1, int(size.cy)));
}

std::vector<CRect> CWallPaperStroke::PlacedRects(const CRect& rcArea) const {
    if (m_nKind != kindPicture || !m_pImage || rcArea.IsRectEmpty()) return {};
    if (m_nMode == modeStretch) return {rcArea};
    const CSize size = PictureSize(rcArea);
    if (m_nMode == modeCentre) {
        const int x = rcArea.left + HalfDown(rcArea.Width() - size.cx);
        const int y = rcArea.top + HalfDown(rcArea.Height() - size.cy);
        return {CRect(x, y, x + size.cx, y + size.cy)};
    }
    std::vector<CRect> tiles;
    for (LONG y = rcArea.top; y < rcArea.bottom; y += size.cy)
        for (LONG x = rcArea.left; x < rcArea.right; x += size.cx)
            tiles.emplace_back(x, y, x + size.cx, y + size.cy);
    return tiles;
}

void CWallPaperStroke::Draw(CDC* pDC) {
    if (!pDC || m_nKind == kindNone || m_nKind == kindGradation) return;
    const int oldStretch = pDC->SetStretchBltMode(COLORONCOLOR);
    for (const CRect& area : Areas()) {
        if (m_nKind == kindColor) {
            pDC->FillSolidRect(area, m_color);
            continue;
        }
        const int saved = pDC->SaveDC();
        pDC->IntersectClipRect(area);
        for (const CRect& place : PlacedRects(area))
            DrawStoredPicture(pDC, *m_pImage, place);
        pDC->RestoreDC(saved);
    }
    pDC->SetStretchBltMode(oldStretch);
}

BOOL CWallPaperStroke::Edit(CZorareView*) {
    CWallPaperDlg dlg;
    if (m_pDocument) {
        SIZE paper{};
        if (CLayoutHandler* layout = m_pDocument->GetVavezHandler()) layout->GetLayoutSize(&paper);
        dlg.m_rcPaper = CRect(0, 0, paper.cx, paper.cy);
        dlg.m_nCategory = m_pDocument->GetTemplateKind();
    }
    dlg.m_nLayout = m_nMode;
    dlg.m_color = m_color;
    // A picture read without its file's bytes goes to the dialog as the file
    // the filter writes of it, so that OK alone keeps it.
    const QByteArray bytes = m_nKind != kindPicture || !m_pImage ? QByteArray()
                             : m_source.isEmpty()                ? PictureFileBytes(*m_pImage)
                                                                 : m_source;
    if (!bytes.isEmpty()) {
        dlg.m_bytes = bytes;
        dlg.m_pPicture = std::make_unique<CKstDefaultFilterCB>();
        if (!PictureFromFileBytes(*dlg.m_pPicture, bytes)) dlg.m_pPicture.reset();
    }
    dlg.m_nSource = m_nKind == kindPicture && dlg.m_pPicture ? CWallPaperDlg::sourcePicture
                    : m_nKind == kindNone                    ? CWallPaperDlg::sourceNone
                                                             : CWallPaperDlg::sourceColor;
    if (dlg.DoModal() != IDOK) return FALSE;
    if (m_pDocument) m_pDocument->RecordStrokeUndo(this);
    switch (dlg.m_nSource) {
    case CWallPaperDlg::sourceNone:
        SetNone();
        break;
    case CWallPaperDlg::sourcePicture:
        if (!SetPictureBytes(dlg.m_bytes, dlg.m_nLayout)) return FALSE;
        break;
    default:
        SetColor(dlg.m_color);
        break;
    }
    return TRUE;
}
