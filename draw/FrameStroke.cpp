/*
 * Holds one picture and draws it over the stroke's normalized bounds with white treated as
 * transparent. Draw goes through the transparency renderer, which is given this stroke when it is
 * constructed, while DrawRaw paints the plain picture. A picture can come from a file, from bytes,
 * from an archive or from another frame, and is decoded into a separate object before m_pImage
 * takes it over. Mouse tracking ends in Edit, which asks for a file and hands it to
 * TakePictureFile.
 */
#include "draw/FrameStroke.h"

#include "draw/DesignUtil.h"
#include "draw/ImageFileStroke.h"
#include "draw/LayoutHandler.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/kst/ImageFilter.h"
#include "platform/ui/MessageBox.h"
#include "support/BrowserSelectDlg.h"
#include "support/PictureChoice.h"

IMPLEMENT_SERIAL(CFrameStroke, CStroke, 1)

namespace {
constexpr BYTE kVersion = 1;
} // namespace

CFrameStroke::CFrameStroke() : m_transparency(this) {
    m_transparency.SetTransparentColor(RGB(255, 255, 255));
}

CFrameStroke::CFrameStroke(CZaveveDoc* pDoc) : CStroke(pDoc), m_transparency(this) {
    m_transparency.SetTransparentColor(RGB(255, 255, 255));
}

CFrameStroke::~CFrameStroke() = default;

void CFrameStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion << m_strPath;
        // A frame without a picture stores an empty one.
        WriteStoredBytes(ar, m_pImage ? PictureFileBytes(*m_pImage) : QByteArray());
        m_transparency.Serialize(ar);
        return;
    }
    BYTE version = 0;
    ar >> version;
    // A newer record is refused because its layout is unknown here.
    if (version > kVersion) AfxThrowArchiveException(CArchiveException::badSchema);
    CString path;
    ar >> path;
    const QByteArray bytes = ReadStoredBytes(ar);
    // Path and picture stay in locals until the last read has succeeded, so an exception leaves
    // m_strPath and m_pImage as they were. Empty bytes leave the local null, and the frame then
    // ends up without a picture.
    std::unique_ptr<CKstDefaultFilterCB> image;
    if (!bytes.isEmpty()) {
        image = std::make_unique<CKstDefaultFilterCB>();
        if (!PictureFromFileBytes(*image, bytes))
            AfxThrowArchiveException(CArchiveException::badIndex);
    }
    m_transparency.Serialize(ar);
    // White stays the transparent colour whatever the record says.
    m_transparency.SetTransparentColor(RGB(255, 255, 255));
    m_strPath = path;
    m_pImage = std::move(image);
}

CStroke* CFrameStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    const auto* src = DYNAMIC_DOWNCAST(CFrameStroke, pSrc);
    if (!src || src == this) return this;
    m_pImage.reset();
    if (src->m_pImage) {
        auto image = std::make_unique<CKstDefaultFilterCB>();
        // The picture is copied by turning it into file bytes and decoding them again, so the two
        // frames share no picture object. If the decoding fails, this frame is left without a
        // picture.
        if (PictureFromFileBytes(*image, PictureFileBytes(*src->m_pImage)))
            m_pImage = std::move(image);
    }
    return this;
}

void CFrameStroke::Draw(CDC* pDC) {
    if (!pDC || !m_pImage) return;
    CRect rc = m_rcBounds;
    rc.NormalizeRect();
    const int saved = pDC->SaveDC();
    m_transparency.Draw(pDC, rc);
    pDC->RestoreDC(saved);
}

int CFrameStroke::DrawRaw(CDC* pDC) {
    if (!pDC) return 3;
    if (!m_pImage) return 1;
    CRect rc = m_rcBounds;
    rc.NormalizeRect();
    return DrawStoredPicture(pDC, *m_pImage, rc);
}

BOOL CFrameStroke::TakePictureFile(LPCTSTR pszPath, BOOL bReport) {
    auto image = std::make_unique<CKstDefaultFilterCB>();
    if (!image->ReadFile(pszPath) || image->GetKind() == KIF_IMAGE_NONE) {
        if (bReport) {
            CString text;
            text.Format("画像ﾌｧｲﾙ %s を読み込めません。", pszPath);
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        }
        return FALSE;
    }
    // Undo is recorded after the file has decoded and before the swap: a bad file leaves no undo
    // step, and the recorded state still has the old picture.
    if (CStrokeDocSite* site = DocSite()) site->RecordStrokeUndo(this);
    m_pImage = std::move(image);
    m_strPath = pszPath;
    return TRUE;
}

BOOL CFrameStroke::SetPictureBytes(const QByteArray& bytes) {
    auto image = std::make_unique<CKstDefaultFilterCB>();
    if (!PictureFromFileBytes(*image, bytes)) return FALSE;
    m_pImage = std::move(image);
    return TRUE;
}

BOOL CFrameStroke::Edit(CZorareView*) {
    if (m_rcBounds.IsRectEmpty() && m_pDocument && m_pDocument->GetVavezHandler()) {
        // The first card of the sheet; paper without cells is one card on its print frame.
        CLayoutHandler* layout = m_pDocument->GetVavezHandler();
        RECT cell{};
        if (!layout->GetCellRect(0, &cell)) layout->GetPrintFrame(&cell);
        // A first cell of 0,0,910,550 gives bounds of -5,-5,915,555, so the width becomes 920 and
        // the height 560.
        m_rcBounds = cell;
        m_rcBounds.InflateRect(5, 5);
        m_nWidth = m_rcBounds.Width();
        m_nHeight = m_rcBounds.Height();
    }
    // In the image browser the frame pictures, bitmaps only.
    const CString path = ChoosePictureFile(nullptr, 1, CBrowserSelectDlg::kindFrame);
    return !path.IsEmpty() && TakePictureFile(path);
}

int CFrameStroke::EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    if (CStroke::EndTrack(nFlags, x, y, pDC, pView) != STROKE_TRACK_ACCEPTED)
        return STROKE_TRACK_CANCELLED;
    RecalcSize();
    CStrokeDocSite* site = DocSite();
    // Edit reaches TakePictureFile, which would record an undo step of its own for this stroke.
    // The former suspend state is put back afterwards rather than simply switched off, so an outer
    // suspension survives.
    const BOOL was = site ? site->SetUndoSuspended(TRUE) : FALSE;
    const BOOL chosen = Edit(pView);
    if (site) site->SetUndoSuspended(was);
    return chosen ? STROKE_TRACK_ACCEPTED : STROKE_TRACK_CANCELLED;
}

CString CFrameStroke::GetTypeName() const {
    return CString("ﾌﾚｰﾑ");
}
