/*
 * Holds one picture, which may be a bitmap or a metafile, and draws it over the stroke's bounds,
 * with a clip shape and masks as optional effects. Files, bytes and bitmaps all come in through
 * TakeImage, which works out the two sizes and sets the bounds. JPEG bytes are kept beside the
 * decoded picture and used again for saving and copying. An edited stroke, when present, takes the
 * place of the picture in DrawRaw, and moving and mapping are passed on to it. ReleasePicture
 * drops picture, kept bytes and edited stroke together, and must run before a new picture is
 * taken, so that they cannot come from different sources.
 */
#include "draw/ImageFileStroke.h"

#include "draw/DesignUtil.h"
#include "draw/FrameMapping.h"
#include "draw/ShapeRecords.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KstDIB.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "support/PictureChoice.h"

#include <algorithm>
#include <iterator>
#include <new>

IMPLEMENT_SERIAL(CImageFileStroke, CStroke, 1)

int ScreenDpi() {
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    const int dpi = screen.GetDeviceCaps(LOGPIXELSX);
    // The fallback also keeps the divisions by this value in the size conversions from dividing by
    // zero.
    return dpi > 0 ? dpi : 96;
}

namespace {
constexpr BYTE kImageVersion = 2;
constexpr UINT IDS_KIND_IMAGE_FILE = 25837;
constexpr int STROKE_IMAGE_FILE = 18;
constexpr LONG kDefaultSize = 300; // tenths of a millimetre

// An inch is 254 tenths of a millimetre, so at 96 dpi 300 pixels become 300 * 254 / 96 = 793. The
// product is formed in 64 bits, because a large pixel count times 254 could overflow a LONG.
SIZE PixelsToDesign(SIZE px) {
    const int dpi = ScreenDpi();
    return SIZE{LONG(qint64(px.cx) * 254 / dpi), LONG(qint64(px.cy) * 254 / dpi)};
}

// The reverse of PixelsToDesign, also rounding towards zero: 300 at 96 dpi gives 300 * 96 / 254 =
// 113. A size converted there and back can therefore come out slightly smaller.
SIZE DesignToPixels(SIZE size) {
    const int dpi = ScreenDpi();
    return SIZE{LONG(qint64(size.cx) * dpi / 254), LONG(qint64(size.cy) * dpi / 254)};
}

} // namespace

CImageFileStroke::CImageFileStroke() = default;

CImageFileStroke::CImageFileStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {}

CImageFileStroke::~CImageFileStroke() {
    ReleasePicture();
}

// Clears the edited flag along with the edited stroke, since other code takes the flag to mean
// that the object exists. Clip and masks are left alone, so a replaced picture keeps its effects.
void CImageFileStroke::ReleasePicture() {
    m_kept.clear();
    m_pImage.reset();
    delete m_pEdited;
    m_pEdited = nullptr;
    m_masks.Flags() &= ~FLAG_EDITED;
}

BOOL CImageFileStroke::TakeImage(std::unique_ptr<CKstDefaultFilterCB> image) {
    if (!image || image->GetKind() == KIF_IMAGE_NONE) return FALSE;
    switch (image->GetKind()) {
    case KIF_IMAGE_DIB:
        // Both refusals come before a member is assigned, so a FALSE result leaves sizes, bounds
        // and picture as they were.
        if (!image->GetDIB()) return FALSE;
        m_sizePixels = image->GetDIB()->GetSize();
        m_sizeStored = PixelsToDesign(m_sizePixels);
        break;
    default: {
        const CSize extent = image->GetExtent();
        // Pictures other than bitmaps have no pixel size of their own. Their extent, in hundredths
        // of a millimetre, is divided by 10 for the design size, and the pixel size is derived
        // from that: 5000 becomes 500, then 188 pixels at 96 dpi.
        m_sizeStored = SIZE{extent.cx / 10, extent.cy / 10};
        m_sizePixels = DesignToPixels(m_sizeStored);
        break;
    }
    }
    // Covers pictures without a usable extent and tiny ones: an extent of 9 divides down to 0.
    // Without the default the stroke would have empty bounds.
    if (m_sizeStored.cx <= 0 || m_sizeStored.cy <= 0) {
        m_sizeStored = SIZE{kDefaultSize, kDefaultSize};
        m_sizePixels = DesignToPixels(m_sizeStored);
    }
    m_pImage = std::move(image);
    // The bounds always restart at the origin, so a caller that wants the stroke to stay where it
    // was has to save and restore them, as ReplaceImageFile does.
    m_rcBounds.SetRect(0, 0, m_sizeStored.cx, m_sizeStored.cy);
    m_nWidth = m_sizeStored.cx;
    m_nHeight = m_sizeStored.cy;
    return TRUE;
}

BOOL CImageFileStroke::LoadBytes(const QByteArray& bytes) {
    // The old picture goes before the new bytes are decoded, so after a failure the stroke has no
    // picture at all.
    ReleasePicture();
    auto image = std::make_unique<CKstDefaultFilterCB>();
    if (!PictureFromFileBytes(*image, bytes)) return FALSE;
    // A JPEG is kept as it came, so that it is saved unchanged.
    if (image->GetFilterType() == KIF_TYPE_JPEG) m_kept = bytes;
    if (!TakeImage(std::move(image))) {
        // The bytes were stored before the picture was accepted, so they are dropped again;
        // otherwise Serialize would save bytes for a picture the stroke does not have.
        m_kept.clear();
        return FALSE;
    }
    return TRUE;
}

BOOL CImageFileStroke::LoadFile(LPCTSTR pszPath) {
    QByteArray bytes;
    try {
        CFile file(pszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
        const ULONGLONG length = file.GetLength();
        // The upper limit of 512 MB also keeps the later cast of the length to UINT from cutting
        // anything off.
        if (length == 0 || length > ULONGLONG(512) * 1024 * 1024) return FALSE;
        bytes.resize(qsizetype(length));
        if (file.Read(bytes.data(), UINT(length)) != UINT(length)) return FALSE;
    } catch (CException* e) {
        // Framework exceptions arrive as pointers, and the handler has to release them with
        // Delete.
        e->Delete();
        ReleasePicture();
        return FALSE;
    } catch (const std::bad_alloc&) {
        ReleasePicture();
        return FALSE;
    }
    return LoadBytes(bytes);
}

BOOL CImageFileStroke::SetImageFromDIB(const CKstDIB& dib) {
    // Besides the old picture this drops kept JPEG bytes, which would otherwise be saved in place
    // of the new bitmap.
    ReleasePicture();
    auto image = std::make_unique<CKstDefaultFilterCB>();
    image->SetImage(&dib);
    return TakeImage(std::move(image));
}

BOOL CImageFileStroke::ReplaceImageFile(LPCTSTR pszPath) {
    CString path(pszPath ? pszPath : "");
    if (path.IsEmpty()) {
        // The warning about losing the edited picture appears only when the user is to choose a
        // file; a caller that passes a path is not asked.
        if (m_pEdited && AfxMessageBox("編集した絵は破棄されます。画像ﾌｧｲﾙの貼り替えを行いますか",
                                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
        path = ChoosePictureFile();
        if (path.IsEmpty()) return FALSE;
    }
    // Has to come before LoadFile, which gives up the old picture on its way to the new one.
    if (CStrokeDocSite* site = DocSite()) site->RecordStrokeUndo(this);
    const CRect kept = m_rcBounds;
    if (!LoadFile(path)) {
        CString text;
        text.Format("画像ﾌｧｲﾙ %s を読み込めません。", path.c_str());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // TakeImage has set the bounds to the new picture's own size at the origin. Putting the old
    // ones back stretches the new picture into the place of the former, whatever its proportions.
    m_rcBounds = kept;
    m_nWidth = kept.Width();
    m_nHeight = kept.Height();
    return TRUE;
}

// The header tells the reader what follows: a nonzero kept length means that many bytes of the
// original file, zero means a stored picture. Clip, masks, picture and edited stroke then come in
// that order on both sides.
void CImageFileStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kImageVersion << LONG(m_sizePixels.cx) << LONG(m_sizePixels.cy)
           << LONG(m_sizeStored.cx) << LONG(m_sizeStored.cy) << DWORD(m_kept.size());
        WORD flags = m_masks.StoredFlags();
        // The flag is written only when an object follows, since the reader goes by the flag
        // alone.
        if (!m_pEdited) flags &= ~FLAG_EDITED;
        ar << flags;
        if (flags & FLAG_CLIP) m_clip.Write(ar, TRUE);
        m_masks.WriteMasks(ar, flags);
        if (!m_kept.isEmpty()) {
            ar.Write(m_kept.constData(), UINT(m_kept.size()));
        } else {
            // A stroke with neither kept bytes nor a picture cannot be stored; saving stops with
            // an exception.
            if (!m_pImage) AfxThrowArchiveException(CArchiveException::badIndex);
            WriteStoredPicture(ar, *m_pImage);
        }
        if (flags & FLAG_EDITED) ar.WriteObject(m_pEdited);
        return;
    }
    BYTE version = 0;
    ar >> version;
    if (version < 1 || version > kImageVersion)
        AfxThrowArchiveException(CArchiveException::badSchema);
    // Effects and picture of the former content go first, while the bounds just read by the base
    // class stay and give the size for the masks.
    ClearClip();
    ReleasePicture();
    m_masks.Clear();
    LONG v[4] = {};
    DWORD keptLength = 0;
    WORD flags = 0;
    ar >> v[0] >> v[1] >> v[2] >> v[3] >> keptLength >> flags;
    m_sizePixels = SIZE{v[0], v[1]};
    m_sizeStored = SIZE{v[2], v[3]};
    // The blur is part of the clip record only from version 2 on.
    if (flags & FLAG_CLIP) m_clip.Read(ar, version >= 2);
    m_masks.ReadMasks(ar, flags, CRect(m_rcBounds).Size());
    auto image = std::make_unique<CKstDefaultFilterCB>();
    if (keptLength) {
        // Checked before the array is allocated, so a damaged length fails here instead of asking
        // for up to 4 GB.
        ar.EnsureReadable(keptLength);
        QByteArray kept(qsizetype(keptLength), Qt::Uninitialized);
        if (ar.Read(kept.data(), keptLength) != keptLength)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        if (!PictureFromFileBytes(*image, kept))
            AfxThrowArchiveException(CArchiveException::badIndex);
        // The bytes are kept only once they have decoded, so that saving again writes them
        // unchanged.
        m_kept = kept;
    } else {
        ReadStoredPicture(ar, *image);
    }
    m_pImage = std::move(image);
    m_masks.Flags() = flags;
    if (flags & FLAG_EDITED) {
        m_pEdited = static_cast<CStroke*>(ar.ReadOwnedObject(RUNTIME_CLASS(CStroke)));
        if (m_pEdited) m_pEdited->SetDocument(m_pDocument);
        // The archive can hold a null object here; the flag is then taken back so that it matches
        // the pointer.
        if (!m_pEdited) m_masks.Flags() &= ~FLAG_EDITED;
    }
}

void CImageFileStroke::ReadOld(CArchive& ar) {
    WORD version = 0;
    ar >> version;
    // Version 0 has no further fields, and the stroke stays as it is.
    if (version == 0) return;
    ClearClip();
    ReleasePicture();
    SIZE pixels{}, stored{};
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
    ShapeRecords::ReadOldSize(ar, pixels);
    ShapeRecords::ReadOldSize(ar, stored);
    DWORD skipped = 0;
    // The value is not used but has to be read to reach the next field.
    ar >> skipped;
    WORD flags = 0;
    if (version == 2) {
        ar >> flags;
        // Only the clip bit is honoured from an old record, and only version 2 has the flags at
        // all.
        flags &= FLAG_CLIP;
        if (flags & FLAG_CLIP) m_clip.ReadOld(ar);
    }
    // The picture follows as a picture file in the archive.
    CFile* file = ar.GetFile();
    // The archive reads ahead into a buffer. Flushing it while loading moves the file position
    // back to the first byte not yet consumed, which is where the picture begins; without it
    // ReadFile would start too late.
    ar.Flush();
    auto image = std::make_unique<CKstDefaultFilterCB>();
    if (!file || !image->ReadFile(file, KIF_TYPE_NONE))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    m_pImage = std::move(image);
    // The sizes come from the record and not from the picture, so TakeImage is not used and the
    // bounds read above are kept.
    m_sizePixels = pixels;
    m_sizeStored = stored;
    m_nWidth = m_rcBounds.Width();
    m_nHeight = m_rcBounds.Height();
    m_masks.Flags() = flags;
}

CStroke* CImageFileStroke::CopyFrom(const CStroke* pSrc) {
    const auto* src = dynamic_cast<const CImageFileStroke*>(pSrc);
    if (!src || src == this) return CStroke::CopyFrom(pSrc);
    CStroke::CopyFrom(pSrc);
    ReleasePicture();
    m_sizePixels = src->m_sizePixels;
    m_sizeStored = src->m_sizeStored;
    m_masks.Flags() = src->m_masks.Flags();
    m_kept = src->m_kept;
    m_clip = src->m_clip;
    if (src->m_pImage) {
        auto image = std::make_unique<CKstDefaultFilterCB>();
        // Kept JPEG bytes are decoded directly, which avoids encoding the picture again; otherwise
        // the source picture is first turned into file bytes. Either way the copy has a picture
        // object of its own.
        if (PictureFromFileBytes(*image,
                                 m_kept.isEmpty() ? PictureFileBytes(*src->m_pImage) : m_kept))
            m_pImage = std::move(image);
    }
    m_masks.CopyFrom(src->m_masks);
    if (src->m_pEdited) {
        // Created from the runtime class, so the copy has the same type as the source's edited
        // stroke, and is then filled by Assign. The document is set first.
        m_pEdited = static_cast<CStroke*>(src->m_pEdited->GetRuntimeClass()->CreateObject());
        if (m_pEdited) {
            m_pEdited->SetDocument(m_pDocument);
            m_pEdited->Assign(src->m_pEdited);
        }
    }
    // The flags were copied from the source before it was known whether the edited stroke could be
    // copied, so the bit is corrected at the end.
    if (!m_pEdited) m_masks.Flags() &= ~FLAG_EDITED;
    return this;
}

void CImageFileStroke::SetDocument(CZaveveDoc* pDoc) {
    CStroke::SetDocument(pDoc);
    if (m_pEdited) m_pEdited->SetDocument(pDoc);
}

void CImageFileStroke::Draw(CDC* pDC) {
    DrawPicture(pDC, 0);
}

void CImageFileStroke::DrawPicture(CDC* pDC, int nMode) {
    m_masks.DrawPicture(pDC, nMode, m_clip, m_rcBounds);
}

int CImageFileStroke::DrawRaw(CDC* pDC) {
    if (!pDC) return 3;
    // An edited stroke hides the original picture, which stays stored but is no longer drawn.
    if (m_pEdited) return m_pEdited->DrawRaw(pDC);
    if (!m_pImage) return 1;
    return DrawStoredPicture(pDC, *m_pImage, m_rcBounds);
}

BOOL CImageFileStroke::AddContextMenuItems(CMenu* pMenu) {
    if (!pMenu) return FALSE;
    struct Item {
        UINT id;
        const char* text;
    };
    // From the top; the first four are the design window's effect commands.
    static const Item items[] = {{34856, "解除(&K)"},
                                 {34805, "ｸﾘｯﾌﾟ設定(&C)..."},
                                 {34850, "ﾌﾚｰﾑ選択(&F)..."},
                                 {34854, "透明色の設定(&E)..."},
                                 {34852, "画像ﾌｧｲﾙの貼り替え(&I)"},
                                 {34819, "編集(&E)"}};
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
    // Every insertion goes to position 0, so the list is walked from its end: the first entry is
    // inserted last and stands on top. The separator, inserted before them all, ends up below the
    // last entry.
    for (int i = int(std::size(items)) - 1; i >= 0; --i)
        pMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, items[i].id, items[i].text);
    return TRUE;
}

// Returns 0 when drawn, 1 when there is no usable picture or the bitmap could not be drawn, 2 when
// memory ran out and 3 for other framework exceptions. Those exceptions stop here, so callers only
// check the result.
int DrawStoredPicture(CDC* pDC, const CKstDefaultFilterCB& image, const CRect& rc) {
    try {
        switch (image.GetKind()) {
        case KIF_IMAGE_DIB:
            return image.GetDIB() && image.GetDIB()->BltFast(pDC, rc.left, rc.top, rc.Width(),
                                                             rc.Height(), !pDC->IsPrinting())
                       ? 0
                       : 1;
        case KIF_IMAGE_METAFILE: {
            CRect device = rc;
            if (pDC->GetKind() == CDC::kMetafile) {
                // When recording into a metafile the rectangle is converted from tenths of a
                // millimetre to thousandths of an inch: 254 becomes 1000, and 300 becomes 1181.
                device =
                    CRect(int(qint64(rc.left) * 1000 / 254), int(qint64(rc.top) * 1000 / 254),
                          int(qint64(rc.right) * 1000 / 254), int(qint64(rc.bottom) * 1000 / 254));
            } else {
                // The conversion uses the mapping in force now, so it must happen before the map
                // mode is changed below.
                pDC->LPtoDP(&device);
            }
            const int saved = pDC->SaveDC();
            pDC->SetMapMode(MM_ANISOTROPIC);
            pDC->SetWindowOrg(0, 0);
            const CSize extent = image.GetExtent();
            // Window and viewport extents are kept away from zero, which cannot serve as a scale.
            // The picture's extent is then stretched over the device rectangle by the anisotropic
            // mapping, and RestoreDC brings the caller's mapping back.
            pDC->SetWindowExt(std::max(1, int(extent.cx)), std::max(1, int(extent.cy)));
            pDC->SetViewportOrg(device.left, device.top);
            pDC->SetViewportExt(device.Width() ? device.Width() : 1,
                                device.Height() ? device.Height() : 1);
            pDC->PlayMetaFile(image.GetMetaFile());
            pDC->RestoreDC(saved);
            return 0;
        }
        case KIF_IMAGE_ENHMETAFILE:
            pDC->PlayMetaFile(image.GetEnhMetaFile(), &rc);
            return 0;
        default:
            return 1;
        }
    } catch (CMemoryException* e) {
        // The memory exception is derived from CException, so its handler has to stand before the
        // general one or code 2 would not be returned for it.
        e->Delete();
        return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    } catch (CException* e) {
        e->Delete();
        return 3;
    }
}

void CImageFileStroke::Offset(int dx, int dy) {
    m_rcBounds.OffsetRect(dx, dy);
    if (HasClip()) m_clip.rect.OffsetRect(dx, dy);
    // The edited stroke has its own coordinates and is drawn from them, so it must follow every
    // move; MapRect does the same for changes of size.
    if (m_pEdited) m_pEdited->Offset(dx, dy);
}

void CImageFileStroke::MapRect(RECT a, RECT n, int nHandle) {
    MapRectAxes(m_rcBounds, a, n);
    if (HasClip()) MapRectAxes(m_clip.rect, a, n);
    m_nWidth = m_rcBounds.Width();
    m_nHeight = m_rcBounds.Height();
    if (m_pEdited) m_pEdited->MapRect(a, n, nHandle);
}

BOOL CImageFileStroke::CanEdit() const {
    return m_pImage &&
           (m_pImage->GetKind() == KIF_IMAGE_DIB || m_pImage->GetKind() == KIF_IMAGE_METAFILE);
}

BOOL CImageFileStroke::Edit(CZorareView* pView) {
    // Once an edited stroke exists, editing goes to it and the original picture is no longer
    // considered.
    if (m_pEdited) return m_pEdited->Edit(nullptr);
    if (!m_pImage) return FALSE;
    if (m_pImage->GetKind() == KIF_IMAGE_DIB) {
        if (AfxMessageBox("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙを編集するためにﾍﾟｲﾝﾄｿﾌﾄを起動しますか？",
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
        // No bitmap editor can be embedded here.
        AfxMessageBox("ﾍﾟｲﾝﾄｿﾌﾄがｲﾝｽﾄｰﾙされていません。", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (m_pImage->GetKind() == KIF_IMAGE_METAFILE && m_pDocument) {
        if (MessageBoxes::Show(nullptr, "ﾒﾀﾌｧｲﾙを編集するために文面ﾃﾞｰﾀに変換しますか？", "編集",
                               MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
        // The metafile draws in its own extent unless its records say otherwise.
        const CSize extent = m_pImage->GetExtent();
        // The window is passed on only when both sides are positive; otherwise the conversion gets
        // null.
        const RECT window{0, 0, extent.cx, extent.cy};
        // The document deletes this stroke once its shapes stand in its place.
        m_pDocument->ConvertMetafileStroke(this, m_pImage->GetMetaFile(), pView,
                                           extent.cx > 0 && extent.cy > 0 ? &window : nullptr);
    }
    // After a conversion this object may be gone, so nothing may touch a member from here on.
    return FALSE;
}

void CImageFileStroke::SetRectEx(const RECT* pRect, int nMode) {
    CStroke::SetRectEx(pRect, nMode);
    // Mode 2 reads the third rectangle, so the caller's array must have at least three.
    if (nMode == 2) m_clip.rect = pRect[2];
}

BOOL CImageFileStroke::CanDrawMetaFile() const {
    return !(m_masks.Flags() & (FLAG_CLIP | FLAG_FRAME | FLAG_TRANSPARENT));
}

CString CImageFileStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_IMAGE_FILE);
}

int CImageFileStroke::GetClipBlur() const {
    return m_clip.blur;
}

int CImageFileStroke::GetStrokeType() const {
    return STROKE_IMAGE_FILE;
}

// Gives the stroke its stored or its pixel size back, keeping the top left corner. Bounds of
// 100,100,300,200 with a stored size of 400 by 300 become 100,100,500,400. The pixel size is in
// device units and is converted first.
BOOL CImageFileStroke::ResetSize(BOOL bStored) {
    SIZE size = bStored ? m_sizeStored : m_sizePixels;
    if (!bStored) DeviceToDesignSize(&size);
    if (size.cx <= 0 || size.cy <= 0) return FALSE;
    const CRect old = m_rcBounds;
    const CRect now(old.left, old.top, old.left + size.cx, old.top + size.cy);
    if (CStrokeDocSite* site = DocSite()) site->RecordStrokeUndo(this);
    // Going through MapRect scales the clip rectangle and the edited stroke by the same amount as
    // the bounds. Undo is recorded before this, once the size is known to be usable.
    MapRect(old, now, 0);
    return TRUE;
}

SIZE* CImageFileStroke::GetStoredSize(SIZE* pOut) const {
    *pOut = m_sizeStored;
    return pOut;
}

SIZE* CImageFileStroke::GetNaturalSize(SIZE* pOut) const {
    *pOut = m_sizePixels;
    return pOut;
}

void CImageFileStroke::SetClipRect(const RECT* pRect) {
    if (pRect) m_clip.rect = *pRect;
}

void CImageFileStroke::MoveClipRect(const RECT* pRect) {
    SetClipRect(pRect);
}

RECT* CImageFileStroke::GetClipRect(RECT* pOut) const {
    *pOut = m_clip.rect;
    return pOut;
}

void CImageFileStroke::SetClip(const BYTE* pBits, UINT nSize, LPCTSTR pszName, int nBlur,
                               const RECT* pRect) {
    // The flag is cleared first and returns only when the clip data was accepted, so a failed call
    // leaves no clip marked. The bounds are handed over along with the optional rectangle.
    m_masks.MarkClip(FALSE);
    if (m_clip.Set(pBits, nSize, pszName, nBlur, pRect, m_rcBounds)) m_masks.MarkClip(TRUE);
}

void CImageFileStroke::GetClip(BYTE** ppBits, UINT* pnSize, CString* pName, int* pnBlur,
                               RECT* pRect) const {
    m_clip.Get(ppBits, pnSize, pName, pnBlur, pRect);
}

BOOL CImageFileStroke::HasClip() const {
    return m_masks.HasClip();
}

void CImageFileStroke::ClearClip() {
    m_clip.Clear();
    m_masks.MarkClip(FALSE);
}

BOOL CImageFileStroke::GetClipName(CString* pName) const {
    return m_clip.GetName(pName);
}

BOOL CImageFileStroke::GetClipRects(RECT* pOut) const {
    // Whether a clip is active is known to m_masks and not to m_clip, so the answer is passed in.
    return m_clip.Rects(pOut, m_rcBounds, HasClip());
}

BOOL CImageFileStroke::GetFrame(CFrameMaskData* pFrame) const {
    return m_masks.GetFrame(pFrame);
}

void CImageFileStroke::SetFrame(const CFrameMaskData* pFrame) {
    m_masks.SetFrame(pFrame);
}

BOOL CImageFileStroke::HasFrame() const {
    return m_masks.HasFrame();
}

void CImageFileStroke::RemoveFrame() {
    m_masks.RemoveFrame();
}

void CImageFileStroke::SetTransparentColor(COLORREF color) {
    m_masks.SetTransparentColor(color);
}

COLORREF CImageFileStroke::GetTransparentColor(BOOL* pHas) const {
    return m_masks.GetTransparentColor(pHas);
}

BOOL CImageFileStroke::HasTransparentColor() const {
    return m_masks.HasTransparentColor();
}

void CImageFileStroke::ReleaseMask() {
    m_masks.ReleaseMask();
}
