/*
 * Carries embedded objects through loading, drawing, resizing and saving without running their
 * servers. An item holds the object's bytes and, where it could be decoded, a picture of it; a
 * stroke owns at most one item, together with a clip and masks whose flags tell which effects are
 * in force. The current format is loaded by Serialize and the older one by ReadOld, and both leave
 * a loaded item knowing its owner and rectangle. The item keeps its own copy of that rectangle, so
 * code that changes the bounds of a stroke with an item must call SyncItemRect afterwards.
 */
#include "draw/OleStroke.h"

#include "draw/DesignUtil.h"
#include "draw/FrameMapping.h"
#include "draw/ImageFileStroke.h"
#include "draw/ShapeRecords.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/PackedDib.h"
#include "platform/kst/ImageFilter.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(CKD_OleItem, CObject, 0)
IMPLEMENT_SERIAL(COleStroke, CStroke, 1)
IMPLEMENT_SERIAL(CKetOleStroke, COleStroke, 1)
IMPLEMENT_SERIAL(C3DStrOleStroke, COleStroke, 1)
IMPLEMENT_SERIAL(CBmpOleStroke, COleStroke, 1)
IMPLEMENT_SERIAL(CCalendarOleStroke, COleStroke, 1)

namespace {

constexpr WORD kItemVersion = 2;
constexpr BYTE kOleVersion = 3;
constexpr BYTE kServerVersion = 1;
constexpr UINT IDS_KIND_OLE = 25832;
constexpr UINT IDS_KIND_KET = 25833;
constexpr UINT IDS_KIND_BMP = 25834;
constexpr UINT IDS_KIND_3DSTR = 25835;
constexpr UINT IDS_KIND_CALENDAR = 25848;
constexpr WORD kFlagClip = CPictureMasks::flagClip;

// Reads the bytes of an OLE 1 object stream from an archive and keeps them.
class Ole1Reader {
public:
    explicit Ole1Reader(CArchive& ar) : m_ar(ar) {}
    // All reading of the stream goes through here, so m_bytes grows into an exact copy of what was
    // consumed, counts and headers included. The length comes from the file, which is why the
    // archive is asked whether it holds that many bytes before the buffer is made.
    QByteArray Take(DWORD n) {
        m_ar.EnsureReadable(n);
        QByteArray b(qsizetype(n), '\0');
        if (n && m_ar.Read(b.data(), n) != n)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        m_bytes += b;
        return b;
    }
    DWORD Dword() {
        const QByteArray b = Take(4);
        DWORD v = 0;
        std::memcpy(&v, b.constData(), 4);
        return v;
    }
    // A string with its 32-bit length (the terminating NUL counted).
    QByteArray String() {
        // A stored length of 4 with the bytes of "DIB" and a NUL gives "DIB", which the
        // comparisons in PresentationPicture depend on. A length of 0 gives an empty string.
        QByteArray s = Take(Dword());
        if (s.endsWith('\0')) s.chop(1);
        return s;
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    CArchive& m_ar;
    QByteArray m_bytes;
};

// The picture file of an OLE 1 presentation, or nothing.
QByteArray PresentationPicture(const QByteArray& kind, const QByteArray& data) {
    // With 8 bytes or fewer nothing follows the reserved words, and the function falls through to
    // the empty result.
    if (kind == "METAFILEPICT" && data.size() > 8) return data.mid(8); // after the reserved words
    if (kind == "DIB") {
        CPackedDib dib;
        // A packed DIB has no file header, so it is parsed and written out again as a bitmap file,
        // the form SetPresentation expects.
        if (CPackedDib::FromPacked(reinterpret_cast<const BYTE*>(data.constData()),
                                   size_t(data.size()), dib))
            return BmpFile::Write(dib);
    }
    return {};
}

} // namespace

// ------------------------------------------------------------------ the item

CKD_OleItem::CKD_OleItem() = default;
CKD_OleItem::~CKD_OleItem() = default;

// The old picture is dropped first, so bytes that cannot be decoded leave the item with no picture
// and not with a stale one. Empty input is a valid way to clear it and returns TRUE.
BOOL CKD_OleItem::SetPresentation(const QByteArray& pictureFile) {
    m_pPicture.reset();
    m_presentation.clear();
    if (pictureFile.isEmpty()) return TRUE;
    // Decoding goes into a local object, so the picture and its file bytes are set together or not
    // at all.
    auto picture = std::make_unique<CKstDefaultFilterCB>();
    if (!PictureFromFileBytes(*picture, pictureFile)) return FALSE;
    m_pPicture = std::move(picture);
    m_presentation = pictureFile;
    return TRUE;
}

void CKD_OleItem::CopyFrom(const CKD_OleItem& src) {
    // SetPresentation clears the stored bytes before it looks at its argument, so an item copied
    // onto itself would lose its picture.
    if (&src == this) return;
    m_strClass = src.m_strClass;
    m_data = src.m_data;
    // The picture is decoded again from the bytes, which gives each item its own decoded object.
    // The owner is not copied; AttachItem sets it for the receiving stroke.
    SetPresentation(src.m_presentation);
    m_extent = src.m_extent;
    m_rcItem = src.m_rcItem;
}

void CKD_OleItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kItemVersion << m_strClass << LONG(m_extent.cx) << LONG(m_extent.cy);
        WriteStoredBytes(ar, m_data);
        WriteStoredBytes(ar, m_presentation);
        return;
    }
    WORD first = 0;
    ar >> first;
    if (first == kItemVersion) {
        LONG cx = 0, cy = 0;
        ar >> m_strClass >> cx >> cy;
        m_extent = SIZE{cx, cy};
        m_data = ReadStoredBytes(ar);
        // In this format a picture that cannot be decoded counts as damage, unlike in
        // ReadOle1Stream. An item saved without one has an empty block here and passes.
        if (!SetPresentation(ReadStoredBytes(ar)))
            AfxThrowArchiveException(CArchiveException::badIndex);
        return;
    }
    // An object of the older version: its OLE 1 version, class name, stream.
    WORD version = 0;
    ar >> version;
    if (version < 1 || version > 3) AfxThrowArchiveException(CArchiveException::generic);
    ar >> m_strClass;
    ReadOle1Stream(ar);
}

// Each normal exit takes m_data from the reader after the last field has been consumed. That keeps
// the object's bytes complete and leaves the archive at the start of what follows, so even fields
// of no interest must be read.
void CKD_OleItem::ReadOle1Stream(CArchive& ar) {
    Ole1Reader in(ar);
    in.Dword(); // the OLE version
    const DWORD format = in.Dword();
    if (format != 1 && format != 2 && format != 5)
        AfxThrowArchiveException(CArchiveException::generic);
    const QByteArray className = in.String();
    // The class name from the archive wins; the stream's name only fills a gap.
    if (m_strClass.IsEmpty()) m_strClass = CString(className.constData());
    // For format 5 this name is already the kind of the picture, and its size and data follow at
    // once. The other formats name the kind in a second header further on.
    QByteArray kind = className;
    if (format != 5) {
        in.String(); // topic
        in.String(); // item
        if (format == 2) {
            in.Take(in.Dword()); // the server's own data
        } else {
            in.String(); // network name
            in.Dword();  // reserved
            in.Dword();  // update option
        }
        // The presentation that follows: none, standard or generic.
        in.Dword();
        const DWORD presentation = in.Dword();
        if (presentation == 0) {
            m_data = in.Bytes();
            return;
        }
        if (presentation != 5 && presentation != 6)
            AfxThrowArchiveException(CArchiveException::generic);
        kind = in.String();
        if (presentation == 6) {
            // A format number of 0 means that a name follows. This kind of presentation is kept in
            // the data but gives neither an extent nor a picture.
            if (in.Dword() == 0) in.String(); // a registered format by name
            in.Take(in.Dword());
            m_data = in.Bytes();
            return;
        }
    }
    // Declarators are evaluated from left to right, so the width is read before the height, as the
    // stream has them.
    const LONG width = LONG(in.Dword()), height = LONG(in.Dword());
    const QByteArray data = in.Take(in.Dword());
    m_data = in.Bytes();
    // Only the magnitude matters for an extent: a stored height of -5000 becomes 5000.
    m_extent = SIZE{std::abs(width), std::abs(height)};
    // A picture that our filter cannot read leaves the object without one.
    if (!SetPresentation(PresentationPicture(kind, data))) SetPresentation({});
}

// ------------------------------------------------------------------ the stroke

COleStroke::COleStroke() = default;
COleStroke::COleStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {}
COleStroke::~COleStroke() = default;

void COleStroke::SyncItemRect() {
    if (m_pItem) m_pItem->SetItemRect(m_rcBounds);
}

// Takes ownership of the item and deletes the one held before; null just detaches. The item's
// pointer back to the stroke does not own anything.
void COleStroke::AttachItem(CKD_OleItem* pItem, BOOL bKeep) {
    m_pItem.reset(pItem);
    m_bItemAttached = pItem != nullptr;
    if (!bKeep) m_bHasStoredSize = FALSE;
    if (!pItem) return;
    pItem->SetOwner(this);
    SyncItemRect();
    // Hundredths of a millimetre to screen pixels.
    SIZE extent = pItem->GetExtent();
    // Dividing by 10 gives tenths of a millimetre, of which an inch has 254. An extent of 5080
    // becomes 508, and at 96 dpi 508 * 96 / 254 is 192 pixels. The product is made in 64 bits so
    // that a large extent cannot overflow. The result replaces a pixel size read or copied
    // earlier, which stays only if no screen context can be made.
    extent.cx /= 10;
    extent.cy /= 10;
    CDC screen;
    if (screen.CreateCompatibleDC(nullptr)) {
        const int dpiX = screen.GetDeviceCaps(LOGPIXELSX), dpiY = screen.GetDeviceCaps(LOGPIXELSY);
        m_sizePixels =
            SIZE{int(qint64(extent.cx) * dpiX / 254), int(qint64(extent.cy) * dpiY / 254)};
    }
}

void COleStroke::DeleteItem() {
    m_pItem.reset();
    m_bItemAttached = FALSE;
}

void COleStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        // The flags are taken once, and the same value is stored and decides which optional
        // records are written, so that the reader can rely on it.
        const WORD flags = m_masks.StoredFlags();
        ar << kOleVersion << LONG(m_sizePixels.cx) << LONG(m_sizePixels.cy) << LONG(m_sizeStored.cx)
           << LONG(m_sizeStored.cy) << WORD(m_bHasStoredSize ? 1 : 0) << flags;
        if (flags & kFlagClip) m_clip.Write(ar, TRUE, TRUE);
        m_masks.WriteMasks(ar, flags);
        // Written even when there is no item: a null pointer has its own mark in the archive, and
        // the reader expects an object here in any case.
        ar.WriteObject(m_pItem.get());
        return;
    }
    BYTE version = 0;
    ar >> version;
    if (version > kOleVersion) AfxThrowArchiveException(CArchiveException::badSchema);
    // The records below are read only where the flags call for them, so effects and an item from
    // earlier use of the stroke would otherwise survive the load.
    ClearClip();
    m_masks.Clear();
    DeleteItem();
    LONG v[4] = {};
    WORD hasStored = 0, flags = 0;
    ar >> v[0] >> v[1] >> v[2] >> v[3] >> hasStored >> flags;
    m_sizePixels = SIZE{v[0], v[1]};
    m_sizeStored = SIZE{v[2], v[3]};
    m_bHasStoredSize = hasStored != 0;
    // Before version 2 only the clip bit is honoured; with the others removed, ReadMasks is not
    // told of records by stray bits.
    if (version < 2) flags &= kFlagClip;
    if (flags & kFlagClip) m_clip.Read(ar, version >= 3, TRUE);
    m_masks.ReadMasks(ar, flags, CRect(m_rcBounds).Size());
    auto* item = static_cast<CKD_OleItem*>(ar.ReadOwnedObject(RUNTIME_CLASS(CKD_OleItem)));
    // The item is set directly and not through AttachItem, which would compute the pixel size anew
    // and overwrite the one just read.
    m_pItem.reset(item);
    m_bItemAttached = item != nullptr;
    if (item) item->SetOwner(this);
    SyncItemRect();
}

// Common start of the older records. It leaves the archive just behind the bounds, which are still
// unscaled, so a caller that needs scaling does it later.
void COleStroke::ReadOldHead(CArchive& ar, WORD* pVersion) {
    ClearClip();
    m_masks.Clear();
    DeleteItem();
    ar >> *pVersion;
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
}

void COleStroke::ReadOldClip(CArchive& ar, WORD nVersion) {
    // Only version 2 records have the flags word; for another version nothing may be consumed,
    // since the next field follows directly.
    if (nVersion != 2) return;
    WORD flags = 0;
    ar >> flags;
    if (flags & kFlagClip) {
        m_clip.ReadOld(ar);
        // The clip data and its flag are separate, and HasClip looks only at the flag.
        m_masks.MarkClip(TRUE);
    }
}

void COleStroke::ReadOld(CArchive& ar) {
    WORD version = 0;
    ReadOldHead(ar, &version);
    ShapeRecords::ReadOldSize(ar, m_sizePixels);
    ShapeRecords::ReadOldSize(ar, m_sizeStored);
    WORD hasStored = 0;
    ar >> hasStored;
    m_bHasStoredSize = hasStored != 0;
    ReadOldClip(ar, version);
    if (g_nLegacyVersion == 1) {
        ShapeRecords::ScaleOld(1, m_rcBounds);
        ShapeRecords::ScaleOld(1, m_sizePixels);
        ShapeRecords::ScaleOld(1, m_sizeStored);
    }
    m_nWidth = m_rcBounds.Width();
    m_nHeight = m_rcBounds.Height();
    // The object follows in the older version's form.
    auto item = std::make_unique<CKD_OleItem>();
    // The unique_ptr frees the item if damaged data makes Serialize throw. AttachItem then gets
    // TRUE so that the stored-size flag read above is kept.
    item->Serialize(ar);
    AttachItem(item.release(), TRUE);
}

CStroke* COleStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    const auto* src = dynamic_cast<const COleStroke*>(pSrc);
    if (!src || src == this) return this;
    m_sizePixels = src->m_sizePixels;
    m_sizeStored = src->m_sizeStored;
    m_bHasStoredSize = src->m_bHasStoredSize;
    m_clip = src->m_clip;
    m_masks.CopyFrom(src->m_masks);
    if (src->m_pItem) {
        // The item is duplicated because each stroke deletes the one it holds.
        auto item = std::make_unique<CKD_OleItem>();
        item->CopyFrom(*src->m_pItem);
        AttachItem(item.release(), TRUE);
    } else {
        DeleteItem();
    }
    return this;
}

void COleStroke::Draw(CDC* pDC) {
    DrawPicture(pDC, 0);
}

void COleStroke::DrawPicture(CDC* pDC, int nMode) {
    m_masks.DrawPicture(pDC, nMode, m_clip, m_rcBounds);
}

// Returns 0 when something was drawn and 3 when not; other failure codes of the picture are folded
// into 3.
int COleStroke::DrawRaw(CDC* pDC) {
    if (!pDC) return 3;
    if (m_pItem && m_pItem->GetPresentation())
        return DrawStoredPicture(pDC, *m_pItem->GetPresentation(), m_rcBounds) == 0 ? 0 : 3;
    // No picture of the object: its frame and its name.
    const int saved = pDC->SaveDC();
    // A pen of width 0 is one pixel wide at any scale. RestoreDC below puts the former pen back
    // before this local one is destroyed, as a GDI object must not be deleted while selected.
    CPen pen(PS_SOLID, 0, RGB(128, 128, 128));
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(m_rcBounds);
    CString name = m_pItem ? m_pItem->GetClassName() : CString();
    if (name.IsEmpty()) name = GetTypeName();
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(96, 96, 96));
    CRect rc = m_rcBounds;
    pDC->DrawText(name, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->RestoreDC(saved);
    return 0;
}

BOOL COleStroke::CanDrawMetaFile() const {
    // A single active effect is enough for the answer to be no.
    return !(m_masks.Flags() &
             (CPictureMasks::flagClip | CPictureMasks::flagFrame | CPictureMasks::flagTransparent));
}

void COleStroke::Offset(int dx, int dy) {
    m_rcBounds.OffsetRect(dx, dy);
    // The clip rectangle is in page coordinates like the bounds, so it has to move with them to
    // stay over the same part of the picture.
    if (HasClip()) m_clip.rect.OffsetRect(dx, dy);
    SyncItemRect();
}

void COleStroke::MapRect(RECT a, RECT n, int) {
    MapRectAxes(m_rcBounds, a, n);
    if (HasClip()) MapRectAxes(m_clip.rect, a, n);
    m_nWidth = m_rcBounds.Width();
    m_nHeight = m_rcBounds.Height();
    SyncItemRect();
}

void COleStroke::SetRectEx(const RECT* pRect, int nMode) {
    CStroke::SetRectEx(pRect, nMode);
    // In mode 2 the pointer must lead to an array of at least three rectangles, the third being
    // the clip's.
    if (nMode == 2) m_clip.rect = pRect[2];
    SyncItemRect();
}

CString COleStroke::ServerName() const {
    const CString name = m_pItem ? m_pItem->GetClassName() : CString();
    return name.IsEmpty() ? GetTypeName() : name;
}

BOOL COleStroke::Edit(CZorareView*) {
    if (!m_pItem) return FALSE;
    CString text;
    text.Format("%s がｲﾝｽﾄｰﾙされていません。", ServerName().c_str());
    MessageBoxes::Show(nullptr, text, "編集", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL COleStroke::CreateNewItem(const RECT* pRect, LPCTSTR pszStartFailure) {
    CRect rc = pRect ? CRect(*pRect) : CRect(m_rcBounds);
    // A rectangle given from right to left, say from 100 to 40, would have a negative width and
    // count as empty; normalized it runs from 40 to 100. A rectangle without area is still
    // refused.
    rc.NormalizeRect();
    if (m_pItem || rc.IsRectEmpty()) return FALSE;
    m_rcBounds = rc;
    // The bounds and the stored size take the requested area before the message is shown, and they
    // keep it although the result is FALSE.
    m_sizeStored = {rc.Width(), rc.Height()};
    MessageBoxes::Show(nullptr, pszStartFailure, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL COleStroke::ResetSize(BOOL bStored) {
    SIZE size = bStored ? m_sizeStored : m_sizePixels;
    // The natural size is in pixels and has to be converted; the stored size is in design units
    // already.
    if (!bStored) DeviceToDesignSize(&size);
    if (size.cx <= 0 || size.cy <= 0) return FALSE;
    const CRect old = m_rcBounds;
    // The top left corner stays in place: bounds of (10, 20, 110, 70) with a stored size of 200 by
    // 100 become (10, 20, 210, 120). Going through MapRect scales the clip by the same factors and
    // updates the item's rectangle.
    MapRect(old, CRect(old.left, old.top, old.left + size.cx, old.top + size.cy), 0);
    return TRUE;
}

SIZE* COleStroke::GetStoredSize(SIZE* pOut) const {
    *pOut = m_sizeStored;
    return pOut;
}

SIZE* COleStroke::GetNaturalSize(SIZE* pOut) const {
    *pOut = m_sizePixels;
    return pOut;
}

CString COleStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_OLE);
}

int COleStroke::GetStrokeType() const {
    return 12;
}

void COleStroke::SetClipRect(const RECT* pRect) {
    // Null leaves the rectangle as it is; taking the clip away is the work of ClearClip.
    if (pRect) m_clip.rect = *pRect;
}

void COleStroke::MoveClipRect(const RECT* pRect) {
    SetClipRect(pRect);
}

RECT* COleStroke::GetClipRect(RECT* pOut) const {
    *pOut = m_clip.rect;
    return pOut;
}

void COleStroke::SetClip(const BYTE* pBits, UINT nSize, LPCTSTR pszName, int nBlur,
                         const RECT* pRect) {
    // The result of Set decides whether the clip counts as active, so data and flag are updated in
    // one step.
    m_masks.MarkClip(m_clip.Set(pBits, nSize, pszName, nBlur, pRect, m_rcBounds));
}

void COleStroke::GetClip(BYTE** ppBits, UINT* pnSize, CString* pName, int* pnBlur,
                         RECT* pRect) const {
    m_clip.Get(ppBits, pnSize, pName, pnBlur, pRect);
}

void COleStroke::ClearClip() {
    m_clip.Clear();
    m_masks.MarkClip(FALSE);
}

BOOL COleStroke::GetClipRects(RECT* pOut) const {
    return m_clip.Rects(pOut, m_rcBounds, HasClip());
}

// ------------------------------------------------------------------ the servers

namespace {
// The version byte of a server's stroke: 1, or also 0 where bZero.
void ServerVersion(CArchive& ar, bool bZero) {
    // One function serves both directions, which keeps the byte in the same place for writing and
    // reading. The server strokes call it after COleStroke::Serialize, so the byte stands behind
    // the item.
    if (ar.IsStoring()) {
        ar << kServerVersion;
        return;
    }
    BYTE v = 0;
    ar >> v;
    if (v != kServerVersion && !(bZero && v == 0))
        AfxThrowArchiveException(CArchiveException::badSchema);
}
} // namespace

CKetOleStroke::CKetOleStroke() = default;
CKetOleStroke::CKetOleStroke(CZaveveDoc* pDoc) : COleStroke(pDoc) {}

void CKetOleStroke::Serialize(CArchive& ar) {
    COleStroke::Serialize(ar);
    ServerVersion(ar, false);
}

void CKetOleStroke::ReadOld(CArchive& ar) {
    WORD version = 0;
    ReadOldHead(ar, &version);
    SIZE size{};
    ShapeRecords::ReadOldSize(ar, size);
    // Here the size is a field of the record and is not derived from the bounds.
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    WORD n = 0;
    ar >> n;
    ar.EnsureReadable(n);
    QByteArray lettering(n, '\0');
    if (n && ar.Read(lettering.data(), n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    ReadOldClip(ar, version);
    // The lettering file the word-decoration server reads: a 96-byte header,
    // the length and the data.
    QByteArray file(96, '\0');
    // The tag is exactly 16 characters, so replacing 16 bytes leaves the header at 96 and the
    // length at offset 96.
    file.replace(64, 16, QByteArray("~FONTEFFECT     ", 16));
    file[80] = 1;
    file[84] = 96;
    // The length is stored low byte first: 300 bytes of lettering give 0x2C and 0x01, and the
    // whole file has 96 + 2 + 300 = 398 bytes.
    file += char(n & 0xFF);
    file += char(n >> 8);
    file += lettering;
    auto item = std::make_unique<CKD_OleItem>();
    item->SetData(file);
    // This record has no stored size, hence FALSE. The item has neither a class name nor a
    // picture, so DrawRaw shows a frame with the type name.
    AttachItem(item.release(), FALSE);
}

CString CKetOleStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_KET);
}
int CKetOleStroke::GetStrokeType() const {
    return 13;
}
BOOL CKetOleStroke::CreateNew(const RECT* pRect) {
    return CreateNewItem(pRect, "トムロﾜｰﾄﾞﾃﾞｺﾚｰﾀが起動できません");
}
CString CKetOleStroke::ServerName() const {
    // The fixed type name is used even when the item has a class name, which the base version
    // would prefer.
    return GetTypeName();
}

C3DStrOleStroke::C3DStrOleStroke() = default;
C3DStrOleStroke::C3DStrOleStroke(CZaveveDoc* pDoc) : COleStroke(pDoc) {}
void C3DStrOleStroke::Serialize(CArchive& ar) {
    COleStroke::Serialize(ar);
    ServerVersion(ar, false);
}
BOOL C3DStrOleStroke::CreateNew(const RECT* pRect) {
    return CreateNewItem(pRect, "3Dﾃﾞｺﾚｰﾀが起動できません");
}
CString C3DStrOleStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_3DSTR);
}
int C3DStrOleStroke::GetStrokeType() const {
    return 14;
}
CString C3DStrOleStroke::ServerName() const {
    return GetTypeName();
}

CBmpOleStroke::CBmpOleStroke() = default;
CBmpOleStroke::CBmpOleStroke(CZaveveDoc* pDoc) : COleStroke(pDoc) {}
void CBmpOleStroke::Serialize(CArchive& ar) {
    COleStroke::Serialize(ar);
    ServerVersion(ar, false);
}
CString CBmpOleStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_BMP);
}
int CBmpOleStroke::GetStrokeType() const {
    return 15;
}
CString CBmpOleStroke::ServerName() const {
    // A literal takes the place of the type name here, so messages about the server and the name
    // of the stroke kind come from different texts.
    return "ﾋﾞｯﾄﾏｯﾌﾟｴﾃﾞｨﾀｰ";
}

CCalendarOleStroke::CCalendarOleStroke() = default;
CCalendarOleStroke::CCalendarOleStroke(CZaveveDoc* pDoc) : COleStroke(pDoc) {}
void CCalendarOleStroke::Serialize(CArchive& ar) {
    COleStroke::Serialize(ar);
    // This is the one server stroke that also accepts a version byte of 0 when reading; writing
    // still stores 1.
    ServerVersion(ar, true);
}
CString CCalendarOleStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_CALENDAR);
}
int CCalendarOleStroke::GetStrokeType() const {
    return 28;
}
CString CCalendarOleStroke::ServerName() const {
    return GetTypeName();
}
