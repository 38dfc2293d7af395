/*
 * Draws a stroke's picture through a clip shape, a transparent colour or a frame with a window in
 * it, and stores the data of these effects in archives. CPictureMasks::DrawPicture chooses the
 * effect, which has RenderPictureRaw draw the stroke into an offscreen image and builds a mask of
 * the same size. The clip and colour effects then combine both on the device with raster
 * operations, while the frame is mixed in memory and copied. A failed attempt is usually repeated
 * at a smaller working size. Clipped pictures that fail in printing are noted in a static list
 * shared by nested CPictureFailureReport objects.
 */
#include "draw/PictureEffects.h"

#include "draw/DesignUtil.h"
#include "draw/ShapeRecords.h"
#include "draw/Stroke.h"
#include "platform/core/Archive.h"
#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/MetaFile.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KstDIB.h"
#include "platform/ui/MessageBox.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr BYTE kRendererVersion = 1;
constexpr BYTE kFrameVersion = 2;
constexpr DWORD kFrameFileVersion = 0x00010000;
constexpr char kFrameSignature[4] = {'K', 'X', 'P', 'F'};
constexpr DWORD kRopNotSourceAnd = 0x00220326; // destination AND NOT source
// Try shrinks the working size while a printed frame picture has this many device pixels or more.
// The lower limit applies when the mask is blurred.
constexpr qint64 kPrintPixels = 5000000;
constexpr qint64 kPrintPixelsBlurred = 1000000;
constexpr const char* kCannotPrint = "印刷できません。";

// The mapping mode may flip an axis, so the converted rectangle is normalized to give the callers
// a width and height that are not negative.
CRect DeviceRect(CDC* pDC, const RECT& rc) {
    CRect device(rc);
    pDC->LPtoDP(&device);
    device.NormalizeRect();
    return device;
}

SIZE DeviceSize(CDC* pDC, SIZE size) {
    CRect rc(0, 0, size.cx, size.cy);
    rc = DeviceRect(pDC, rc);
    return SIZE{rc.Width(), rc.Height()};
}

// Draws the pictures onto the device in device units: the mask with its
// raster operation first, then the picture ORed in.
BOOL CombineOnDevice(CDC* pDC, const CRect& device, const QImage& mask, DWORD maskRop,
                     const QImage& picture) {
    // The rectangle is already in device units, so the mapping is reset to MM_TEXT with zero
    // origins. Under the caller's mapping it would be converted a second time.
    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    BOOL ok = pDC->DrawImage(mask, mask.rect(), device.left, device.top, device.Width(),
                             device.Height(), maskRop);
    // The picture is ORed in only when the mask went through, because without the blackened area
    // its colours would mix with what is already there.
    ok = ok && pDC->DrawImage(picture, picture.rect(), device.left, device.top, device.Width(),
                              device.Height(), SRCPAINT);
    pDC->RestoreDC(saved);
    return ok;
}

// The picture multiplied by the mask's grey: black where the mask is black.
void MultiplyByMask(QImage& picture, const QImage& mask) {
    for (int y = 0; y < picture.height(); ++y) {
        auto* p = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int k = qRed(m[x]);
            // White leaves the pixel alone. A grey of 128 turns a channel of 200 into 200 * 128 /
            // 255 = 100.
            if (k == 255) continue;
            p[x] = k == 0
                       ? qRgb(0, 0, 0)
                       : qRgb(qRed(p[x]) * k / 255, qGreen(p[x]) * k / 255, qBlue(p[x]) * k / 255);
        }
    }
}

// The mask's edge softened inwards over `amount` pixels.
QImage Softened(const QImage& mask, int amount) {
    // When any step fails the mask comes back unchanged, so the picture is drawn with a hard edge
    // rather than not at all.
    CKstDIB dib;
    if (amount <= 0 || !dib.CreateFromImage(mask, 24) || !KsdBokashiMaskDIB(nullptr, &dib, amount))
        return mask;
    return dib.ToImage().convertToFormat(QImage::Format_RGB32);
}

// The amount follows the shorter side of the working picture, so the edge stays in proportion when
// a retry uses a smaller size. For 400 by 300 pixels, mode 1 gives 30 and mode 2 gives 60; other
// modes give 0, which Softened takes as no change.
int BlurAmount(int nBlur, SIZE size) {
    const int side = std::min(size.cx, size.cy);
    return nBlur == 1 ? side / 10 : nBlur == 2 ? side / 5 : 0;
}

// COLORREF keeps red in its low byte and QRgb keeps blue there, so the channels are moved one by
// one. The result has full alpha, which is why pixels are ORed with 0xFF000000 before they are
// compared with it.
QRgb Key(COLORREF color) {
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The open reports: the nesting depth and the pictures noted.
struct FailureState {
    int depth = 0;
    std::vector<CString> pictures;
};
FailureState& Failures() {
    static FailureState state;
    return state;
}

} // namespace

// Retry 0 gives the full size, 1 to 9 give 90 down to 10 percent, and 10 to 19 give 10 down to 1.
// Numbers outside this range, such as 20, give 100 again.
int PictureShrinkPercent(int nRetry) {
    if (nRetry <= 0 || nRetry >= 20) return 100;
    if (nRetry <= 9) return 100 - 10 * nRetry;
    return 20 - nRetry;
}

SIZE PictureShrinkSize(SIZE full, int nRetry, BOOL bKeepOnePixel) {
    const int percent = PictureShrinkPercent(nRetry);
    // The product is taken in 64 bits and the quotient rounds down, so a side of 5 at 10 percent
    // becomes 0. Callers that need an image at every retry pass bKeepOnePixel; the clip code
    // passes FALSE and rejects an empty size itself.
    SIZE size{int(qint64(full.cx) * percent / 100), int(qint64(full.cy) * percent / 100)};
    if (bKeepOnePixel) {
        size.cx = std::max(1, int(size.cx));
        size.cy = std::max(1, int(size.cy));
    }
    return size;
}

// The picture is written as a complete image file into memory. An empty array means either that
// there is no picture or that writing failed, so callers treat both alike.
QByteArray PictureFileBytes(const CKstDefaultFilterCB& image) {
    if (image.GetKind() == KIF_IMAGE_NONE) return QByteArray();
    CMemFile file(1024);
    if (!image.WriteFile(&file, KIF_TYPE_NONE)) return QByteArray();
    QByteArray bytes(qsizetype(file.GetLength()), Qt::Uninitialized);
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

BOOL PictureFromFileBytes(CKstDefaultFilterCB& image, const QByteArray& bytes) {
    // The old picture is dropped first, so it is gone even when the new bytes are empty or cannot
    // be read.
    image.Clear();
    if (bytes.isEmpty()) return FALSE;
    // The memory file is laid over the caller's bytes without a copy. The cast only satisfies its
    // constructor, since the file is used for reading here.
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData())),
                  UINT(bytes.size()));
    return image.ReadFile(&file, KIF_TYPE_NONE);
}

void WriteStoredBytes(CArchive& ar, const QByteArray& bytes) {
    // The length goes in front as a DWORD, and an empty array is stored as a bare zero.
    // ReadStoredBytes relies on this layout.
    ar << DWORD(bytes.size());
    if (!bytes.isEmpty()) ar.Write(bytes.constData(), UINT(bytes.size()));
}

QByteArray ReadStoredBytes(CArchive& ar) {
    DWORD n = 0;
    ar >> n;
    // The length comes from the archive, so it is checked before a buffer of that size is
    // allocated.
    ar.EnsureReadable(n);
    QByteArray bytes(qsizetype(n), Qt::Uninitialized);
    if (n && ar.Read(bytes.data(), UINT(n)) != UINT(n))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    return bytes;
}

void WriteStoredPicture(CArchive& ar, const CKstDefaultFilterCB& image) {
    const QByteArray bytes = PictureFileBytes(image);
    // An empty picture is refused while storing, because ReadStoredPicture would reject the record
    // on loading.
    if (bytes.isEmpty()) AfxThrowArchiveException(CArchiveException::badIndex);
    WriteStoredBytes(ar, bytes);
}

void ReadStoredPicture(CArchive& ar, CKstDefaultFilterCB& image) {
    if (!PictureFromFileBytes(image, ReadStoredBytes(ar)))
        AfxThrowArchiveException(CArchiveException::badIndex);
}

// Draws the stroke without its effects into a new image of `work` pixels. A null image stands for
// every failure reported by return; an exception from DrawRaw passes through to the caller's retry
// loop.
QImage RenderPictureRaw(CStroke* pPicture, const RECT& rcFrom, SIZE work, QRgb background) {
    if (!pPicture || work.cx <= 0 || work.cy <= 0) return QImage();
    QImage image;
    try {
        image = QImage(work.cx, work.cy, QImage::Format_RGB32);
    } catch (const std::bad_alloc&) {
        return QImage();
    }
    if (image.isNull()) return image;
    // The background shows wherever the stroke paints nothing. The colour effect passes its key
    // colour here so that those places count as transparent.
    image.fill(background);
    int answer = 1;
    {
        CDC dc;
        if (!dc.AttachDevice(&image)) return QImage();
        // The area rcFrom is stretched onto the whole image: with left 100, right 300 and a width
        // of 400 pixels, x = 150 lands on pixel 100. The extents are kept at 1 or more because a
        // zero extent cannot be mapped.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowOrg(rcFrom.left, rcFrom.top);
        dc.SetWindowExt(std::max(1, int(rcFrom.right - rcFrom.left)),
                        std::max(1, int(rcFrom.bottom - rcFrom.top)));
        dc.SetViewportOrg(0, 0);
        dc.SetViewportExt(work.cx, work.cy);
        answer = pPicture->DrawRaw(&dc);
    }
    // DrawRaw answers 0 for success. The inner block has ended by now, so the device context has
    // let go of the image before it is returned.
    return answer == 0 ? image : QImage();
}

// ---------------------------------------------------------------- clip shape state

BOOL PictureClip::Set(const BYTE* pBits, UINT nSize, LPCTSTR pszName, int nBlur, const RECT* pRect,
                      const RECT& rcDefault) {
    // The rectangle survives the Clear, so a new shape given without a rectangle takes the place
    // of the previous one. Running out of memory clears everything, the rectangle included.
    const CRect kept = rect;
    Clear();
    rect = kept;
    try {
        // The name is held as CP932 bytes with a closing zero, the form in which Write stores it.
        // A null name therefore still leaves one byte, and GetName then answers TRUE with an empty
        // string.
        name = Cp932::EncodeLenient(QString::fromUtf8(pszName ? pszName : ""));
        name.append('\0');
        data = QByteArray(reinterpret_cast<const char*>(pBits), pBits ? qsizetype(nSize) : 0);
    } catch (const std::bad_alloc&) {
        Clear();
        return FALSE;
    }
    blur = BYTE(nBlur);
    if (pRect) {
        rect = *pRect;
    } else if (rect.IsRectEmpty()) {
        CRect area(rcDefault);
        // With no rectangle given or kept, the shape is inset by a tenth on each side: an area of
        // 1000 by 500 gives a shape of 800 by 400.
        area.DeflateRect(area.Width() / 10, area.Height() / 10);
        rect = area;
    }
    return TRUE;
}

// Each output may be null. The bits are not copied: the pointer leads into the clip's own data,
// must not be freed or written through, and lasts until that data changes.
void PictureClip::Get(BYTE** ppBits, UINT* pnSize, CString* pName, int* pnBlur, RECT* pRect) const {
    if (ppBits) *ppBits = reinterpret_cast<BYTE*>(const_cast<char*>(data.constData()));
    if (pnSize) *pnSize = UINT(data.size());
    if (pName) GetName(pName);
    if (pnBlur) *pnBlur = blur;
    if (pRect) *pRect = rect;
}

void PictureClip::Clear() {
    rect.SetRectEmpty();
    name.clear();
    data.clear();
    blur = 0;
}

BOOL PictureClip::GetName(CString* pName) const {
    if (name.isEmpty()) return FALSE;
    // The text ends at the first zero byte. A name read from an archive may lack one, and then all
    // its bytes are taken.
    const qsizetype end = name.indexOf('\0');
    if (pName) *pName = CString(Cp932::DecodeLenient(name.left(end < 0 ? name.size() : end)));
    return TRUE;
}

void PictureClip::Write(CArchive& ar, BOOL bBlur, BOOL bShortRect) const {
    if (bShortRect)
        ar << WORD(rect.left) << WORD(rect.top) << WORD(rect.right) << WORD(rect.bottom);
    else
        ShapeRecords::WriteRect(ar, rect);
    // Both lengths precede the optional blur byte and the bytes themselves, and Read expects the
    // same order and the same two switches. As WORDs they leave room for at most 65535 bytes each.
    ar << WORD(name.size()) << WORD(data.size());
    if (bBlur) ar << blur;
    ar.Write(name.constData(), UINT(name.size()));
    ar.Write(data.constData(), UINT(data.size()));
}

void PictureClip::Read(CArchive& ar, BOOL bBlur, BOOL bShortRect) {
    WORD nameLength = 0, dataLength = 0;
    if (bShortRect)
        ShapeRecords::ReadOldRect(ar, rect);
    else
        ShapeRecords::ReadRect(ar, rect);
    ar >> nameLength >> dataLength;
    // Without bBlur the archive holds no blur byte and the field keeps its earlier value.
    if (bBlur) ar >> blur;
    ar.EnsureReadable(ULONGLONG(nameLength) + dataLength);
    name = QByteArray(nameLength, '\0');
    data = QByteArray(dataLength, '\0');
    if ((nameLength && ar.Read(name.data(), nameLength) != nameLength) ||
        (dataLength && ar.Read(data.data(), dataLength) != dataLength))
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

// The older record has a rectangle in the short form and no blur byte.
void PictureClip::ReadOld(CArchive& ar) {
    Read(ar, FALSE, TRUE);
}

// The caller's array needs room for two rectangles when bHasClip is set. TRUE means the second one
// was filled in.
BOOL PictureClip::Rects(RECT* pOut, const RECT& rcBounds, BOOL bHasClip) const {
    pOut[0] = rcBounds;
    if (!bHasClip) return FALSE;
    pOut[1] = rect;
    return TRUE;
}

BOOL PictureClip::Draw(CDC* pDC, const RECT& rcBounds, CStroke* pPicture) const {
    return DrawClippedPicture(pDC, blur, rcBounds, rect,
                              reinterpret_cast<const BYTE*>(data.constData()), UINT(data.size()),
                              pPicture);
}

// ---------------------------------------------------------------- reports

CPictureFailureReport::CPictureFailureReport() {
    ++Failures().depth;
}

CPictureFailureReport::~CPictureFailureReport() {
    FailureState& state = Failures();
    // Only the end of the outermost report shows the message, so a print job made of nested parts
    // gives one list instead of a box for each picture.
    if (--state.depth > 0 || state.pictures.empty()) return;
    CString text(kCannotPrint);
    text += "\n次の絵を印刷できませんでした。";
    for (const CString& name : state.pictures)
        text += "\n" + name;
    // The list is emptied before the box opens, so the next report starts with no names.
    state.pictures.clear();
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CPictureFailureReport::Note(const CStroke* pPicture) {
    FailureState& state = Failures();
    CString name = pPicture ? pPicture->GetTypeName() : CString();
    if (pPicture) {
        RECT rc{};
        pPicture->GetRect(&rc);
        // Positions are in tenths of a millimetre, so a left edge of 1234 is shown as 123 mm.
        CString where;
        where.Format(" (%d, %d mm)", int(rc.left / 10), int(rc.top / 10));
        name += where;
    }
    // While a report is open the name just waits in its list. Outside one, nobody would show it
    // later, so the message appears at once.
    if (state.depth > 0) {
        state.pictures.push_back(name);
        return;
    }
    AfxMessageBox(CString(kCannotPrint) + "\n" + name, MB_OK | MB_ICONEXCLAMATION);
}

int CPictureFailureReport::NotedCount() {
    return int(Failures().pictures.size());
}

// ---------------------------------------------------------------- transparent colour

COffscreenDibRenderer::COffscreenDibRenderer(CStroke* pOwner) : m_pOwner(pOwner) {}

COffscreenDibRenderer::~COffscreenDibRenderer() = default;

COffscreenDibRenderer& COffscreenDibRenderer::Assign(const COffscreenDibRenderer& src) {
    // The owner is deliberately left as it is: the copy must go on drawing the stroke it belongs
    // to.
    m_mask = src.m_mask;
    m_color = src.m_color;
    return *this;
}

void COffscreenDibRenderer::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Only the colour is stored, because Attempt builds the mask afresh from the picture.
        ar << kRendererVersion << DWORD(m_color);
        return;
    }
    BYTE version = 0;
    ar >> version;
    // Exactly one version is accepted, unlike the frame record, which also takes older ones.
    if (version != kRendererVersion) {
        m_mask = QImage();
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
    DWORD color = 0;
    ar >> color;
    m_color = color;
}

BOOL COffscreenDibRenderer::Attempt(CDC* pDC, const CRect& rc, const CRect& device, SIZE work) {
    const bool hasColor = m_color != COLORREF(-1);
    // Without a colour the background is white and no pixel counts as clear, so the picture covers
    // its whole rectangle.
    const QRgb key = hasColor ? Key(m_color) : qRgb(255, 255, 255);
    QImage picture = RenderPictureRaw(m_pOwner, rc, work, key);
    if (picture.isNull()) return FALSE;
    QImage mask(picture.size(), QImage::Format_RGB32);
    if (mask.isNull()) return FALSE;
    for (int y = 0; y < picture.height(); ++y) {
        auto* p = reinterpret_cast<QRgb*>(picture.scanLine(y));
        auto* m = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const bool clear = hasColor && (p[x] | 0xFF000000) == key;
            // A clear pixel is white in the mask and black in the picture, so the AND keeps the
            // destination and the OR adds nothing. Other pixels are black in the mask, which
            // blackens the destination before the picture's colour is ORed in.
            m[x] = clear ? 0xFFFFFFFF : 0xFF000000;
            if (clear) p[x] = 0xFF000000;
        }
    }
    m_mask = mask;
    return CombineOnDevice(pDC, device, mask, SRCAND, picture);
}

BOOL COffscreenDibRenderer::Draw(CDC* pDC, const RECT& rc) {
    if (!pDC || !m_pOwner) return FALSE;
    // COLORONCOLOR drops surplus pixels when shrinking instead of combining them, so the mask
    // stays pure black and white. The old mode is put back before any exception is thrown below.
    const int oldStretch = pDC->SetStretchBltMode(COLORONCOLOR);
    const CRect device = DeviceRect(pDC, rc);
    const SIZE full{device.Width(), device.Height()};
    BOOL drawn = FALSE;
    for (int retry = 0; !drawn; ++retry) {
        // Tries 0 to 19 go from the full size down to 1 percent, and try 20 uses the full size
        // once more. Both a FALSE answer and an exception lead to the next try.
        if (retry > 20) break;
        try {
            drawn = Attempt(pDC, CRect(rc), device, PictureShrinkSize(full, retry, TRUE));
        } catch (CException* e) {
            e->Delete();
        } catch (const std::bad_alloc&) {
        }
    }
    pDC->SetStretchBltMode(oldStretch);
    // On screen a failure is only returned. In printing the user is told and the user exception
    // ends the job.
    if (!drawn && pDC->IsPrinting()) {
        AfxMessageBox(kCannotPrint, MB_OK | MB_ICONEXCLAMATION);
        AfxThrowUserException();
    }
    return drawn;
}

// ---------------------------------------------------------------- clip shape

namespace {
BOOL ClipAttempt(CDC* pDC, int nBlur, const RECT& rcBounds, const CRect& device, SIZE full,
                 SIZE work, const CRect& clipDevice, HMETAFILE shape, CStroke* pPicture) {
    // A strongly reduced size can round to zero, since this effect does not ask for at least one
    // pixel.
    if (work.cx <= 0 || work.cy <= 0) return FALSE;
    QImage picture = RenderPictureRaw(pPicture, rcBounds, work, qRgb(255, 255, 255));
    if (picture.isNull()) return FALSE;
    // The shape's place in the work picture, scaled as the picture is.
    auto scaleX = [&](int v) { return int(qint64(v) * work.cx / std::max(1, int(full.cx))); };
    auto scaleY = [&](int v) { return int(qint64(v) * work.cy / std::max(1, int(full.cy))); };
    // The shape's distance from the picture's corner is scaled by work / full. At half size, a
    // shape that starts 200 device pixels into the picture starts at pixel 100 of the mask.
    const CRect frame(scaleX(clipDevice.left - device.left), scaleY(clipDevice.top - device.top),
                      scaleX(clipDevice.right - device.left),
                      scaleY(clipDevice.bottom - device.top));
    QImage mask(picture.size(), QImage::Format_RGB32);
    if (mask.isNull()) return FALSE;
    mask.fill(Qt::white);
    {
        CDC dc;
        if (!dc.AttachDevice(&mask)) return FALSE;
        PlayClipShape(dc, shape, frame, 0, RGB(0, 0, 0));
    }
    // The shape is played in black on white, so inverting makes its inside white. MultiplyByMask
    // then blackens the picture outside it, and the raster operation clears the destination only
    // where the mask is light. Softening has to come after the inversion, as it works on the white
    // area.
    mask.invertPixels();
    if (nBlur) mask = Softened(mask, BlurAmount(nBlur, work));
    MultiplyByMask(picture, mask);
    return CombineOnDevice(pDC, device, mask, kRopNotSourceAnd, picture);
}
} // namespace

BOOL DrawClippedPicture(CDC* pDC, int nBlur, const RECT& rcBounds, const RECT& rcClip,
                        const BYTE* pShape, UINT nShapeSize, CStroke* pPicture) {
    // One metafile handle is made from the bytes and shared by all the tries. It is deleted after
    // the loop, which is why the exceptions are caught inside.
    if (!pDC || !pPicture || !pShape || !nShapeSize) return FALSE;
    HMETAFILE shape = SetMetaFileBitsEx(nShapeSize, pShape);
    if (!shape) return FALSE;
    const int oldStretch = pDC->SetStretchBltMode(COLORONCOLOR);
    const CRect device = DeviceRect(pDC, rcBounds);
    const CRect clipDevice = DeviceRect(pDC, rcClip);
    const SIZE full{device.Width(), device.Height()};
    BOOL drawn = FALSE;
    CString failure;
    // Twenty tries go from 100 down to 1 percent. They go on after a memory shortage or a plain
    // failure but stop at another kind of exception, which a smaller size is not expected to cure.
    for (int retry = 0; retry < 20 && !drawn && failure.IsEmpty(); ++retry) {
        try {
            drawn = ClipAttempt(pDC, nBlur, rcBounds, device, full,
                                PictureShrinkSize(full, retry, FALSE), clipDevice, shape, pPicture);
        } catch (CMemoryException* e) {
            e->Delete();
        } catch (const std::bad_alloc&) {
        } catch (CException* e) {
            failure = e->ErrorText();
            // The text also serves as the stop signal of the loop, so an exception without text
            // leaves a blank. Trim takes it away before the message is built.
            if (failure.IsEmpty()) failure = " ";
            e->Delete();
        }
    }
    DeleteMetaFile(shape);
    pDC->SetStretchBltMode(oldStretch);
    if (!failure.IsEmpty() && pDC->IsPrinting()) {
        failure.Trim();
        AfxMessageBox(failure + "\n" + kCannotPrint +
                          "\nプリンターの解像度を落とすか、クリップ領域を小さくして下さい。",
                      MB_OK | MB_ICONEXCLAMATION);
        AfxThrowUserException();
    }
    // A picture that merely failed at every size does not stop the print job. It is noted, and the
    // job goes on without it.
    if (!drawn && pDC->IsPrinting()) CPictureFailureReport::Note(pPicture);
    return drawn;
}

// ---------------------------------------------------------------- frame mask

CFrameMaskData::CFrameMaskData(SIZE stored) : m_sizeStored(stored) {}

CFrameMaskData::~CFrameMaskData() = default;

// The file name and the stored size are kept. LoadFrameFile therefore still holds the requested
// path after a failure.
void CFrameMaskData::Reset() {
    m_pImage.reset();
    m_windowColor = COLORREF(-1);
    m_secondValue = DWORD(-1);
    m_nScaleX = m_nScaleY = 100;
    m_nOffsetX = m_nOffsetY = 0;
    m_nBlur = 0;
    m_sizeLastRender = SIZE{0, 0};
}

BOOL CFrameMaskData::HasImage() const {
    return m_pImage && m_pImage->GetKind() != KIF_IMAGE_NONE;
}

void CFrameMaskData::Copy(const CFrameMaskData& src) {
    // Copying onto itself would throw away the picture before it could be read.
    if (&src == this) return;
    m_strFile = src.m_strFile;
    m_pImage.reset();
    if (src.HasImage()) {
        auto image = std::make_unique<CKstDefaultFilterCB>();
        // The picture is duplicated by writing it to memory as a file and reading it back. If that
        // fails, the copy has no picture but still takes over all the other values.
        if (PictureFromFileBytes(*image, PictureFileBytes(*src.m_pImage)))
            m_pImage = std::move(image);
    }
    m_windowColor = src.m_windowColor;
    m_secondValue = src.m_secondValue;
    m_nScaleX = src.m_nScaleX;
    m_nScaleY = src.m_nScaleY;
    m_nOffsetX = src.m_nOffsetX;
    m_nOffsetY = src.m_nOffsetY;
    m_nBlur = src.m_nBlur;
    m_sizeLastRender = src.m_sizeLastRender;
    m_sizeStored = src.m_sizeStored;
}

BOOL CFrameMaskData::LoadFrameFile(LPCTSTR pszPath) {
    Reset();
    m_strFile = pszPath ? pszPath : "";
    try {
        CFile file(pszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
        BYTE head[16];
        if (file.Read(head, sizeof head) != sizeof head)
            AfxThrowArchiveException(CArchiveException::badIndex);
        // Puts a number together from its lowest byte up, whatever the byte order of the machine:
        // 00 00 01 00 gives 0x00010000.
        auto le32 = [&](int at) {
            return DWORD(head[at]) | DWORD(head[at + 1]) << 8 | DWORD(head[at + 2]) << 16 |
                   DWORD(head[at + 3]) << 24;
        };
        if (std::memcmp(head, kFrameSignature, 4) != 0 || le32(4) != kFrameFileVersion)
            AfxThrowArchiveException(CArchiveException::badIndex);
        auto image = std::make_unique<CKstDefaultFilterCB>();
        // The 16 bytes of the header have been read, so the picture starts at the current file
        // position. Nothing has been set since the first Reset, so returning here leaves the same
        // empty state as the failure path below.
        if (!image->ReadFile(&file, KIF_TYPE_NONE)) return FALSE;
        m_windowColor = le32(8);
        m_secondValue = le32(12);
        m_pImage = std::move(image);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    Reset();
    return FALSE;
}

void CFrameMaskData::MoveOffset(POINT* pOut, POINT delta) {
    // The offsets shift the part of the picture that is looked at, so they run against the drag,
    // and they are measured before scaling. Dragging 50 to the right at 200 percent lowers the
    // offset by 25.
    m_nOffsetX -= int(qint64(delta.x) * 100 / std::max(1, m_nScaleX));
    m_nOffsetY -= int(qint64(delta.y) * 100 / std::max(1, m_nScaleY));
    if (pOut) *pOut = delta;
}

void CFrameMaskData::CenterPicture() {
    const int sx = std::max(1, m_nScaleX), sy = std::max(1, m_nScaleY);
    m_nOffsetX = int((qint64(m_sizeStored.cx) - qint64(m_sizeStored.cx) * sx / 100) * 50 / sx);
    m_nOffsetY = int((qint64(m_sizeStored.cy) - qint64(m_sizeStored.cy) * sy / 100) * 50 / sy);
}

void CFrameMaskData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // A frame without a picture cannot be stored, because reading demands one.
        if (!HasImage()) AfxThrowArchiveException(CArchiveException::badIndex);
        ar << kFrameVersion << m_strFile;
        ar << LONG(m_nScaleX) << LONG(m_nScaleY) << LONG(m_nOffsetX) << LONG(m_nOffsetY);
        ar << DWORD(m_windowColor) << m_secondValue << LONG(m_nBlur);
        ar << LONG(m_sizeLastRender.cx) << LONG(m_sizeLastRender.cy);
        ar << LONG(m_sizeStored.cx) << LONG(m_sizeStored.cy);
        WriteStoredPicture(ar, *m_pImage);
        return;
    }
    BYTE version = 0;
    ar >> version;
    if (version > kFrameVersion) AfxThrowArchiveException(CArchiveException::badSchema);
    LONG v[7] = {};
    DWORD window = 0, second = 0;
    ar >> m_strFile;
    // The values are read into locals and assigned after the picture has loaded, so a damaged
    // picture leaves the old numbers in place. Only the file name goes straight into its member.
    ar >> v[0] >> v[1] >> v[2] >> v[3] >> window >> second >> v[4] >> v[5] >> v[6];
    LONG storedW = 0, storedH = 0;
    // Records before version 2 have no stored size. It stays 0 by 0, which ReadMasks takes as the
    // sign to put in its default.
    if (version >= 2) ar >> storedW >> storedH;
    auto image = std::make_unique<CKstDefaultFilterCB>();
    ReadStoredPicture(ar, *image);
    m_nScaleX = v[0];
    m_nScaleY = v[1];
    m_nOffsetX = v[2];
    m_nOffsetY = v[3];
    m_windowColor = window;
    m_secondValue = second;
    m_nBlur = v[4];
    m_sizeLastRender = SIZE{v[5], v[6]};
    m_sizeStored = SIZE{storedW, storedH};
    m_pImage = std::move(image);
}

QImage CFrameMaskData::FramePicture(SIZE size) const {
    QImage frame(size.cx, size.cy, QImage::Format_RGB32);
    if (frame.isNull()) return frame;
    // White shows wherever the frame's own picture paints nothing.
    frame.fill(Qt::white);
    if (!DrawFrameInto(frame, size)) return QImage();
    return frame;
}

// m_pImage must be set; Try checks HasImage before it comes here. As a separate function it also
// ends the life of the device context before the caller reads the pixels.
BOOL CFrameMaskData::DrawFrameInto(QImage& frame, SIZE size) const {
    CDC dc;
    if (!dc.AttachDevice(&frame)) return FALSE;
    const CRect all(0, 0, size.cx, size.cy);
    switch (m_pImage->GetKind()) {
    case KIF_IMAGE_DIB:
        if (!m_pImage->GetDIB() || !m_pImage->GetDIB()->BltFast(&dc, 0, 0, size.cx, size.cy))
            return FALSE;
        break;
    case KIF_IMAGE_METAFILE: {
        dc.SetMapMode(MM_ANISOTROPIC);
        const CSize extent = m_pImage->GetExtent();
        // The metafile's own extent is mapped onto the full image, so the frame fills it whatever
        // its proportions.
        dc.SetWindowExt(std::max(1, int(extent.cx)), std::max(1, int(extent.cy)));
        dc.SetViewportExt(size.cx, size.cy);
        dc.PlayMetaFile(m_pImage->GetMetaFile());
        break;
    }
    case KIF_IMAGE_ENHMETAFILE:
        dc.PlayMetaFile(m_pImage->GetEnhMetaFile(), &all);
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

// One attempt at the size `work`, which is passed by reference: what is shrunk here for the
// printer stays shrunk for the attempts that follow in Draw.
BOOL CFrameMaskData::Try(CDC* pDC, const CRect& rc, SIZE& work, CStroke* pPicture) {
    pDC->SetStretchBltMode(COLORONCOLOR);
    SIZE device = DeviceSize(pDC, work);
    if (pDC->IsPrinting()) {
        const qint64 limit = m_nBlur ? kPrintPixelsBlurred : kPrintPixels;
        // Each pass takes a tenth off both sides twice, which leaves about two thirds of the
        // pixels. With one unit to a device pixel, 3000 by 2000 makes 6000000, and one pass brings
        // it to 2430 by 1620, below the limit for an unblurred mask.
        while (qint64(device.cx) * device.cy >= limit && work.cx > 1 && work.cy > 1) {
            for (int twice = 0; twice < 2; ++twice) {
                work.cx = std::max(1, int(work.cx * 9 / 10));
                work.cy = std::max(1, int(work.cy * 9 / 10));
            }
            device = DeviceSize(pDC, work);
        }
    }
    // The size is noted for each attempt, even one that fails later, and Serialize stores it.
    m_sizeLastRender = device;
    if (device.cx <= 0 || device.cy <= 0) return FALSE;
    const SIZE scaled{int(qint64(device.cx) * m_nScaleX / 100),
                      int(qint64(device.cy) * m_nScaleY / 100)};
    RECT bounds{};
    pPicture->GetRect(&bounds);
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // The offsets count in units of the stored size and are rescaled to the present bounds: an
    // offset of 20 with a stored width of 200 becomes 40 when the stroke is 400 wide. A stored
    // size of zero switches the offset off.
    const int offX = m_sizeStored.cx ? int(qint64(m_nOffsetX) * width / m_sizeStored.cx) : 0;
    const int offY = m_sizeStored.cy ? int(qint64(m_nOffsetY) * height / m_sizeStored.cy) : 0;
    // The picture's window: its bounds, widened so that its own size lands on
    // the scaled size, moved by the offsets.
    const int fromW = scaled.cx > 0 ? int(qint64(width) * device.cx / scaled.cx) : width;
    // At a scale of 200 the scaled size is twice the device size, so half the picture's height
    // fills the image and appears twice as large. A scaled size of zero falls back to the full
    // height, which avoids the division.
    const int fromH = scaled.cy > 0 ? int(qint64(height) * device.cy / scaled.cy) : height;
    const CRect from(bounds.left + offX, bounds.top + offY, bounds.left + offX + fromW,
                     bounds.top + offY + fromH);
    QImage picture = RenderPictureRaw(pPicture, from, device, qRgb(255, 255, 255));
    if (picture.isNull()) return FALSE;
    if (HasImage()) {
        QImage frame = FramePicture(device);
        if (frame.isNull()) return FALSE;
        // Pixels of the frame that match the window colour exactly become white in the mask, and
        // there the stroke's picture will show.
        const QRgb key = Key(m_windowColor);
        QImage mask(frame.size(), QImage::Format_RGB32);
        if (mask.isNull()) return FALSE;
        for (int y = 0; y < frame.height(); ++y) {
            const auto* f = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            auto* m = reinterpret_cast<QRgb*>(mask.scanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                m[x] = (f[x] | 0xFF000000) == key ? 0xFFFFFFFF : 0xFF000000;
        }
        if (m_nBlur) mask = Softened(mask, BlurAmount(m_nBlur, device));
        // Frame outside the window, picture inside it.
        for (int y = 0; y < frame.height(); ++y) {
            auto* f = reinterpret_cast<QRgb*>(frame.scanLine(y));
            const auto* p = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x) {
                const int k = qRed(m[x]);
                if (k == 0) continue;
                // The mask's grey sets the share of the picture. With k = 51, a frame value of 100
                // and a picture value of 200 give (100 * 204 + 200 * 51) / 255 = 120.
                f[x] = qRgb((qRed(f[x]) * (255 - k) + qRed(p[x]) * k) / 255,
                            (qGreen(f[x]) * (255 - k) + qGreen(p[x]) * k) / 255,
                            (qBlue(f[x]) * (255 - k) + qBlue(p[x]) * k) / 255);
            }
        }
        picture = frame;
    }
    // The result is already complete, so it overwrites the whole rectangle. Without a frame image
    // this is simply the stroke's scaled picture.
    return pDC->DrawImage(picture, picture.rect(), rc.left, rc.top, rc.Width(), rc.Height(),
                          SRCCOPY);
}

BOOL CFrameMaskData::Draw(CDC* pDC, const RECT& rc, CStroke* pPicture) {
    if (!pPicture || !pDC) return FALSE;
    // Nothing is drawn into a metafile, yet the answer is TRUE, so the caller does not take it for
    // a failure.
    if (pDC->GetKind() == CDC::kMetafile) return TRUE;
    const CRect target(rc);
    SIZE work{std::abs(target.Width()), std::abs(target.Height())};
    const int saved = pDC->SaveDC();
    BOOL drawn = FALSE;
    for (;;) {
        try {
            drawn = Try(pDC, target, work, pPicture);
        } catch (CException* e) {
            e->Delete();
        } catch (const std::bad_alloc&) {
        }
        // After a failure both sides lose a tenth and the attempt is repeated, until one works or
        // a side is down to 1. Rounding down makes each step smaller by at least one, so the loop
        // ends.
        if (drawn || work.cx <= 1 || work.cy <= 1) break;
        work.cx = std::max(1, int(work.cx * 9 / 10));
        work.cy = std::max(1, int(work.cy * 9 / 10));
    }
    pDC->RestoreDC(saved);
    return drawn;
}

// ---------------------------------------------------------------- the masks of a stroke

CPictureMasks::CPictureMasks(CStroke* pOwner) : m_pOwner(pOwner) {}

CPictureMasks::~CPictureMasks() = default;

WORD CPictureMasks::StoredFlags() const {
    // A bit whose object is missing is dropped, since WriteMasks writes no record for it and
    // ReadMasks would look for one.
    WORD flags = m_flags;
    if (!m_pFrame) flags &= ~flagFrame;
    if (!m_pTransparency) flags &= ~flagTransparent;
    return flags;
}

void CPictureMasks::MarkClip(BOOL bSet) {
    if (bSet)
        m_flags |= flagClip;
    else
        m_flags &= ~flagClip;
}

BOOL CPictureMasks::GetFrame(CFrameMaskData* pOut) const {
    if (!m_pFrame) return FALSE;
    if (pOut) pOut->Copy(*m_pFrame);
    return TRUE;
}

void CPictureMasks::SetFrame(const CFrameMaskData* pFrame) {
    // Null is ignored and does not remove an existing frame; RemoveFrame does that. The caller
    // keeps its own object, as the values are copied.
    if (!pFrame) return;
    if (!m_pFrame) m_pFrame = std::make_unique<CFrameMaskData>();
    m_pFrame->Copy(*pFrame);
    m_flags |= flagFrame;
}

void CPictureMasks::RemoveFrame() {
    m_pFrame.reset();
    m_flags &= ~flagFrame;
}

void CPictureMasks::SetTransparentColor(COLORREF color) {
    // An existing renderer is kept and just gets the new colour.
    if (!m_pTransparency) m_pTransparency = std::make_unique<COffscreenDibRenderer>(m_pOwner);
    m_pTransparency->SetTransparentColor(color);
    m_flags |= flagTransparent;
}

COLORREF CPictureMasks::GetTransparentColor(BOOL* pHas) const {
    const BOOL bHas = HasTransparentColor();
    if (pHas) *pHas = bHas;
    return bHas && m_pTransparency ? m_pTransparency->GetTransparentColor() : COLORREF(-1);
}

void CPictureMasks::RemoveTransparency() {
    m_pTransparency.reset();
    m_flags &= ~flagTransparent;
}

void CPictureMasks::ReleaseMask() {
    if (!HasClip() && !HasTransparentColor() && !HasFrame()) return;
    // The undo state is recorded before anything is removed. With no mask at all the method has
    // already returned, so no empty undo step appears.
    if (CStrokeDocSite* site = m_pOwner ? StrokeDocSiteOf(m_pOwner->GetDocument()) : nullptr)
        site->RecordStrokeUndo(m_pOwner);
    // One call takes off one mask, in the same order in which DrawPicture prefers them, so it is
    // the one in view that goes. A stroke with a clip and a frame needs two calls.
    if (HasClip())
        m_pOwner->ClearClip();
    else if (HasTransparentColor())
        RemoveTransparency();
    else
        RemoveFrame();
}

void CPictureMasks::Clear() {
    m_pFrame.reset();
    m_pTransparency.reset();
    m_flags = 0;
}

void CPictureMasks::CopyFrom(const CPictureMasks& src) {
    if (&src == this) return;
    Clear();
    if (src.m_pFrame) SetFrame(src.m_pFrame.get());
    if (src.m_pTransparency) {
        // The new renderer is tied to this object's owner, and Assign brings over just the colour
        // and mask.
        m_pTransparency = std::make_unique<COffscreenDibRenderer>(m_pOwner);
        m_pTransparency->Assign(*src.m_pTransparency);
    }
    // The flags come last because Clear and SetFrame change them on the way.
    m_flags = src.m_flags;
}

void CPictureMasks::DrawPicture(CDC* pDC, int nMode, const PictureClip& clip, const RECT& rc) {
    if (!pDC || !m_pOwner) return;
    // A mode other than 0 passes over the colour and the frame, but a clip shape still applies.
    const BOOL raw = nMode != 0;
    const int saved = pDC->SaveDC();
    // The first effect that is set wins and the others are not combined with it. The effects get
    // their pixels from the owner's DrawRaw, so they do not come back into this method.
    if (HasClip())
        clip.Draw(pDC, rc, m_pOwner);
    else if (HasTransparentColor() && m_pTransparency && !raw)
        m_pTransparency->Draw(pDC, rc);
    else if (HasFrame() && m_pFrame && !raw)
        m_pFrame->Draw(pDC, rc, m_pOwner);
    else
        m_pOwner->DrawRaw(pDC);
    pDC->RestoreDC(saved);
}

void CPictureMasks::WriteMasks(CArchive& ar, WORD nStoredFlags) const {
    // The frame record comes before the colour record, and ReadMasks needs the same flags to find
    // them. Flags taken from StoredFlags match what is written here.
    if ((nStoredFlags & flagFrame) && m_pFrame) m_pFrame->Serialize(ar);
    if ((nStoredFlags & flagTransparent) && m_pTransparency) m_pTransparency->Serialize(ar);
}

void CPictureMasks::ReadMasks(CArchive& ar, WORD nFlags, SIZE sizeDefault) {
    Clear();
    if (nFlags & flagFrame) {
        auto frame = std::make_unique<CFrameMaskData>();
        frame->Serialize(ar);
        // An older frame record carries no size of its own, and without one Try would ignore the
        // offsets.
        if (frame->GetStoredSize().cx == 0 && frame->GetStoredSize().cy == 0)
            frame->SetStoredSize(sizeDefault);
        m_pFrame = std::move(frame);
    }
    if (nFlags & flagTransparent) {
        auto transparency = std::make_unique<COffscreenDibRenderer>(m_pOwner);
        transparency->Serialize(ar);
        m_pTransparency = std::move(transparency);
    }
    // The flags are set after both records have been read. If one of them throws, they remain at
    // the zero left by Clear and no effect is active.
    m_flags = nFlags;
}
