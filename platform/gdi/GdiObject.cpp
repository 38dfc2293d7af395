/*
 * Makes, counts and destroys the pens, brushes, fonts, bitmaps, regions and palettes behind the
 * handles, and wraps them in classes. The Create functions get their handle from NewHandle, which
 * enters it in one set of live handles; IsLive and FromHandle consult that set before they read a
 * handle. DeleteObject marks a handle as deleted and gives up one reference; the memory goes with
 * the last reference, so a holder that called AddRef can go on using it. A bitmap made by
 * CreateDIBSection keeps its pixels twice, and DibToImage and ImageToDib copy them from one form
 * to the other.
 */
#include "platform/gdi/GdiObject.h"

#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FaceTable.h"
#include "platform/gdi/PackedDib.h"
#include "platform/gdi/TextLayout.h"

#include <QHash>
#include <QPainterPath>
#include <QPolygon>

#include <cstring>
#include <unordered_set>

namespace {

std::unordered_set<GdiHandleData*>& LiveHandles() {
    static std::unordered_set<GdiHandleData*> live;
    return live;
}

template <class H> H* NewHandle(int type) {
    H* h = new H;
    h->type = type;
    LiveHandles().insert(h);
    return h;
}

// Stock objects are made once and never deleted.
HGDIOBJ MakeStock(int index) {
    auto brush = [](UINT style, COLORREF c) {
        HBRUSH h = NewHandle<HBRUSH__>(OBJ_BRUSH);
        h->brush = LOGBRUSH{style, c, 0};
        return HGDIOBJ(h);
    };
    auto pen = [](UINT style, COLORREF c) {
        HPEN h = NewHandle<HPEN__>(OBJ_PEN);
        h->pen = LOGPEN{style, {0, 0}, c};
        return HGDIOBJ(h);
    };
    // A positive height is that of the character cell, a negative one that of the characters
    // without internal leading, so 16 and -12 are measured differently.
    auto font = [](int height, const char* face) {
        HFONT h = NewHandle<HFONT__>(OBJ_FONT);
        h->font.lfHeight = height;
        h->font.lfWeight = FW_NORMAL;
        h->font.lfCharSet = SHIFTJIS_CHARSET;
        h->font.SetFaceName(face);
        return HGDIOBJ(h);
    };
    switch (index) {
    case WHITE_BRUSH:
        return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
        return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
        return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH:
        return brush(BS_NULL, 0);
    case WHITE_PEN:
        return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
        return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN:
        return pen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        return font(16, "ＭＳ ゴシック");
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        return font(16, "System");
    case DEFAULT_GUI_FONT:
        return font(-12, "MS UI Gothic");
    case DEFAULT_PALETTE: {
        HPALETTE h = NewHandle<HPALETTE__>(OBJ_PAL);
        static constexpr BYTE vga[16][3] = {
            {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
            {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (auto& c : vga)
            h->palette.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
        return HGDIOBJ(h);
    }
    default:
        return nullptr;
    }
}

CGdiObject* NewWrapper(int type) {
    switch (type) {
    case OBJ_PEN:
        return new CPen;
    case OBJ_BRUSH:
        return new CBrush;
    case OBJ_FONT:
        return new CFont;
    case OBJ_BITMAP:
        return new CBitmap;
    case OBJ_REGION:
        return new CRgn;
    case OBJ_PAL:
        return new CPalette;
    default:
        return new CGdiObject;
    }
}

// Null and handles of another type share one empty region. Code that writes through the reference
// has to check the handle first, or it would change that shared region for later readers.
QRegion& RegionOf(HGDIOBJ h) {
    static QRegion empty;
    return h && h->type == OBJ_REGION ? h->region : empty;
}

int RegionKind(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

GdiHandleData::GdiHandleData() = default;
GdiHandleData::~GdiHandleData() = default;

BOOL LOGFONT::SetFaceName(const char* utf8) {
    // A face of at most 31 bytes of UTF-8 is never cut (no character takes
    // more bytes in code page 932) and is written as it is.
    const size_t length = utf8 ? strnlen(utf8, LF_FACESIZE) : 0;
    // A length of LF_FACESIZE means that no NUL was found in time, so the name may need cutting.
    // Malformed UTF-8 and a byte order mark also take the longer way, where QString replaces the
    // one and drops the other.
    if (length < LF_FACESIZE && QByteArrayView(utf8, qsizetype(length)).isValidUtf8() &&
        !QByteArrayView(utf8, qsizetype(length)).startsWith("\xEF\xBB\xBF")) {
        // The local buffer lets utf8 point into lfFaceName itself and fills the rest of the field
        // with NULs.
        char face[LF_FACEBYTES] = {};
        std::memcpy(face, utf8, length);
        std::memcpy(lfFaceName, face, sizeof lfFaceName);
        return TRUE;
    }
    QString face = QString::fromUtf8(utf8 ? utf8 : "");
    // The limit counts bytes of code page 932. Kanji take two there, so 15 of them fit in 31 bytes
    // although they need 45 bytes of UTF-8; a sixteenth is cut and the answer is FALSE.
    QString cut = Cp932::LeftBytes(CString(face), LF_FACESIZE - 1).q();
    QByteArray bytes = cut.toUtf8();
    std::memset(lfFaceName, 0, sizeof lfFaceName);
    std::memcpy(lfFaceName, bytes.constData(),
                size_t(std::min<qsizetype>(bytes.size(), LF_FACEBYTES - 1)));
    return cut.size() == face.size();
}

// Writes a fixed layout that does not depend on the machine or on padding: five numbers of 32
// bits, lowest byte first, from 0, eight single bytes from 20, and the face in code page 932 from
// 28. A height of -16 is written as F0 FF FF FF.
void LogFontToBytes(const LOGFONT& lf, BYTE out[LOGFONT_FILE_SIZE]) {
    std::memset(out, 0, LOGFONT_FILE_SIZE);
    auto put32 = [&](int at, LONG v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = BYTE(DWORD(v) >> (8 * i));
    };
    put32(0, lf.lfHeight);
    put32(4, lf.lfWidth);
    put32(8, lf.lfEscapement);
    put32(12, lf.lfOrientation);
    put32(16, lf.lfWeight);
    const BYTE bytes[8] = {lf.lfItalic,  lf.lfUnderline,     lf.lfStrikeOut,
                           lf.lfCharSet, lf.lfOutPrecision,  lf.lfClipPrecision,
                           lf.lfQuality, lf.lfPitchAndFamily};
    std::memcpy(out + 20, bytes, 8);
    QByteArray face = Cp932::EncodeLenient(QString::fromUtf8(lf.lfFaceName));
    std::memcpy(out + 28, face.constData(),
                size_t(std::min<qsizetype>(face.size(), LF_FACESIZE - 1)));
}

void LogFontFromBytes(const BYTE in[LOGFONT_FILE_SIZE], LOGFONT& lf) {
    auto get32 = [&](int at) {
        DWORD v = 0;
        for (int i = 0; i < 4; ++i)
            v |= DWORD(in[at + i]) << (8 * i);
        return LONG(v);
    };
    lf = LOGFONT();
    lf.lfHeight = get32(0);
    lf.lfWidth = get32(4);
    lf.lfEscapement = get32(8);
    lf.lfOrientation = get32(12);
    lf.lfWeight = get32(16);
    lf.lfItalic = in[20];
    lf.lfUnderline = in[21];
    lf.lfStrikeOut = in[22];
    lf.lfCharSet = in[23];
    lf.lfOutPrecision = in[24];
    lf.lfClipPrecision = in[25];
    lf.lfQuality = in[26];
    lf.lfPitchAndFamily = in[27];
    size_t len = 0;
    // A name may fill its whole field without a NUL, so the length is bounded here and handed on.
    while (len < LF_FACESIZE && in[28 + len])
        ++len;
    QString face = Cp932::DecodeLenient(reinterpret_cast<const char*>(in + 28), len);
    lf.SetFaceName(face.toUtf8().constData());
}

int CompareLogFont(const LOGFONT& a, const LOGFONT& b) {
    BYTE x[LOGFONT_FILE_SIZE], y[LOGFONT_FILE_SIZE];
    LogFontToBytes(a, x);
    LogFontToBytes(b, y);
    // The numbers are compared as bytes, lowest first, so the sign of the answer gives a
    // consistent order but not one by size: a height of 256 (00 01) sorts before 1 (01 00). Zero
    // means equal.
    int c = std::memcmp(x, y, 28);
    if (c) return c;
    // The names are compared as stored, since the bytes above hold them converted and cut to 31
    // bytes.
    return std::strcmp(a.lfFaceName, b.lfFaceName);
}

namespace {

// Fonts are made anew for every line drawn (an address side makes two for
// each of its lines): a LOGFONT resolves to its face and metrics once, until
// font files are added.
std::shared_ptr<const CFontSpec> ResolvedSpec(const LOGFONT& lf) {
    static QHash<QByteArray, std::shared_ptr<const CFontSpec>> specs;
    static int generation = -1;
    constexpr qsizetype kLimit = 1024;
    // Added font files can change what a name resolves to, and the limit bounds the memory. Fonts
    // that already hold a spec keep it alive through their shared pointer after the clearing.
    if (generation != FaceTable::Generation() || specs.size() >= kLimit) {
        specs.clear();
        generation = FaceTable::Generation();
    }
    const LONG numbers[] = {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation,
                            lf.lfWeight};
    const BYTE flags[] = {lf.lfItalic,  lf.lfUnderline,     lf.lfStrikeOut,
                          lf.lfCharSet, lf.lfOutPrecision,  lf.lfClipPrecision,
                          lf.lfQuality, lf.lfPitchAndFamily};
    // The name counts up to its NUL, so leftover bytes behind it do not make a second key for the
    // same font. The fields before it have a fixed length, which keeps the parts of the key apart.
    const size_t face = strnlen(lf.lfFaceName, LF_FACEBYTES);
    QByteArray key(qsizetype(sizeof(numbers) + sizeof(flags) + face), Qt::Uninitialized);
    std::memcpy(key.data(), numbers, sizeof(numbers));
    std::memcpy(key.data() + sizeof(numbers), flags, sizeof(flags));
    std::memcpy(key.data() + sizeof(numbers) + sizeof(flags), lf.lfFaceName, face);
    auto it = specs.constFind(key);
    if (it != specs.constEnd()) return *it;
    auto spec = std::make_shared<const CFontSpec>(CFontSpec::FromLogFont(lf));
    specs.insert(key, spec);
    return spec;
}

} // namespace

namespace Gdi {

bool IsLive(HGDIOBJ h) {
    // The set is asked before deleted is read, because h may point to memory already freed.
    return h && LiveHandles().count(h) && !h->deleted;
}
void AddRef(HGDIOBJ h) {
    if (h) ++h->refs;
}
void Release(HGDIOBJ h) {
    if (!h || h->stock) return;
    if (--h->refs == 0) {
        // Leaves the set before it is destroyed, so that a temporary wrapper destroyed with it
        // finds no live handle to delete.
        LiveHandles().erase(h);
        delete h;
    }
}

// Resolved at the first use and then kept in the handle, so font files added later do not change
// it. The reference is to the handle's own pointer: whoever needs the spec longer than the handle
// copies it, as DrawText does. h must not be null.
const std::shared_ptr<const CFontSpec>& SharedFontSpec(HFONT h) {
    if (!h->spec) h->spec = ResolvedSpec(h->font);
    return h->spec;
}

const CFontSpec& FontSpec(HFONT h) {
    return *SharedFontSpec(h);
}

} // namespace Gdi

HPEN CreatePen(int style, int width, COLORREF color) {
    LOGPEN lp{UINT(style), {width, 0}, color};
    return CreatePenIndirect(&lp);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (!lp) return nullptr;
    HPEN h = NewHandle<HPEN__>(OBJ_PEN);
    h->pen = *lp;
    return h;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    LOGBRUSH lb{BS_SOLID, color, 0};
    return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int index, COLORREF color) {
    LOGBRUSH lb{BS_HATCHED, color, index};
    return CreateBrushIndirect(&lb);
}

// The pattern is a deep copy, so the bitmap may be drawn on or deleted afterwards without changing
// the brush.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    if (!bitmap || bitmap->type != OBJ_BITMAP) return nullptr;
    HBRUSH h = NewHandle<HBRUSH__>(OBJ_BRUSH);
    h->brush = LOGBRUSH{BS_PATTERN, 0, 0};
    h->pattern = bitmap->pattern.copy();
    h->bitsPixel = bitmap->bitsPixel;
    return h;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    // The range holds for hatched brushes alone; CreateHatchBrush relies on it for its own index.
    if (lb->lbStyle == BS_HATCHED && (lb->lbHatch < HS_HORIZONTAL || lb->lbHatch > HS_DIAGCROSS))
        return nullptr;
    HBRUSH h = NewHandle<HBRUSH__>(OBJ_BRUSH);
    h->brush = *lb;
    return h;
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    HFONT h = NewHandle<HFONT__>(OBJ_FONT);
    h->font = *lf;
    // A face written without the NUL filling still compares equal afterwards.
    h->font.SetFaceName(std::string(lf->lfFaceName, strnlen(lf->lfFaceName, LF_FACEBYTES)).c_str());
    return h;
}

HBITMAP CreateBitmapFromImage(const QImage& image, int bitsPixel) {
    if (image.isNull()) return nullptr;
    HBITMAP h = NewHandle<HBITMAP__>(OBJ_BITMAP);
    h->pattern = image.convertToFormat(QImage::Format_RGB32);
    h->bitsPixel = bitsPixel;
    if (bitsPixel == 1) {
        // Monochrome bitmaps hold only black and white.
        for (int y = 0; y < h->pattern.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(h->pattern.scanLine(y));
            // Grey 128 is the border: qGray of (100, 200, 50) is 142, so that pixel turns white.
            for (int x = 0; x < h->pattern.width(); ++x)
                row[x] = qGray(row[x]) >= 128 ? 0xFFFFFFFF : 0xFF000000;
        }
    }
    return h;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
    int bpp = int(planes * bitsPerPixel);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(bpp == 1 ? Qt::black : Qt::black);
    // Other depths ignore bits and stay black. A row of 10 pixels at 1 bit takes 2 bytes, and one
    // of 3 pixels at 24 bits takes 10: 9 and one to pad.
    if (bits && (bpp == 1 || bpp == 24 || bpp == 32)) {
        // Device-dependent bitmap rows: top-down, padded to 16 bits.
        int stride = ((width * bpp + 15) / 16) * 2;
        const auto* src = static_cast<const BYTE*>(bits);
        for (int y = 0; y < height; ++y) {
            const BYTE* row = src + size_t(y) * size_t(stride);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel is the highest bit: pixel 10 is bit 0x20 of byte 1. In the
                // other depths blue comes first in memory.
                if (bpp == 1)
                    out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFF : 0xFF000000;
                else
                    out[x] =
                        qRgb(row[x * (bpp / 8) + 2], row[x * (bpp / 8) + 1], row[x * (bpp / 8)]);
            }
        }
    }
    return CreateBitmapFromImage(image, bpp == 1 ? 1 : 32);
}

HRGN CreateRectRgn(int l, int t, int r, int b) {
    HRGN h = NewHandle<HRGN__>(OBJ_REGION);
    // Right and bottom lie outside the region, while QRect takes its second corner as inside,
    // hence the - 1: (10, 10, 20, 15) covers 10 by 5 points. Corners may come in either order, and
    // a rectangle without width or height gives an empty region, not a null handle.
    QRect rc = QRect(QPoint(std::min(l, r), std::min(t, b)),
                     QPoint(std::max(l, r) - 1, std::max(t, b) - 1));
    if (l != r && t != b) h->region = QRegion(rc);
    return h;
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
    HRGN h = NewHandle<HRGN__>(OBJ_REGION);
    if (l != r && t != b)
        h->region = QRegion(QRect(QPoint(std::min(l, r), std::min(t, b)),
                                  QPoint(std::max(l, r) - 1, std::max(t, b) - 1)),
                            QRegion::Ellipse);
    return h;
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
    HRGN h = NewHandle<HRGN__>(OBJ_REGION);
    if (pts && count >= 3) {
        QPolygon poly;
        for (int i = 0; i < count; ++i)
            poly << QPoint(pts[i].x, pts[i].y);
        h->region = QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    }
    return h;
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
    if (!lp || lp->palVersion != 0x300) return nullptr;
    HPALETTE h = NewHandle<HPALETTE__>(OBJ_PAL);
    h->palette.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return h;
}

HGDIOBJ GetStockObject(int index) {
    static HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
    if (index < 0 || index > DEFAULT_GUI_FONT || index == 9) return nullptr;
    if (!stock[index]) {
        stock[index] = MakeStock(index);
        // The mark keeps the shared object alive: DeleteObject and Release return early for it.
        if (stock[index]) stock[index]->stock = true;
    }
    return stock[index];
}

BOOL DeleteObject(HGDIOBJ h) {
    if (!Gdi::IsLive(h)) return FALSE;
    if (h->stock) return TRUE;
    // Marked first, because destroying the temporary wrapper below calls DeleteObject for the same
    // handle again; it then finds the handle no longer live and does not release it twice. Release
    // comes last, since it may free h.
    h->deleted = true;
    h->wrapper = nullptr;
    h->temporary.reset();
    Gdi::Release(h);
    return TRUE;
}

int GetObjectType(HGDIOBJ h) {
    return Gdi::IsLive(h) ? h->type : 0;
}

// Without a buffer the answer is the size needed; with one, at most size bytes are copied and
// their number is returned, so a short buffer gets the beginning of the structure. Regions answer
// 0.
int GetObject(HGDIOBJ h, int size, void* out) {
    if (!Gdi::IsLive(h)) return 0;
    auto copy = [&](const void* src, int n) {
        if (!out) return n;
        n = std::min(n, size);
        std::memcpy(out, src, size_t(n));
        return n;
    };
    switch (h->type) {
    case OBJ_PEN:
        return copy(&h->pen, sizeof(LOGPEN));
    case OBJ_BRUSH:
        return copy(&h->brush, sizeof(LOGBRUSH));
    case OBJ_FONT:
        return copy(&h->font, sizeof(LOGFONT));
    case OBJ_PAL: {
        WORD n = WORD(h->palette.size());
        return copy(&n, sizeof(WORD));
    }
    case OBJ_BITMAP: {
        BITMAP bm;
        bm.bmWidth = h->pattern.width();
        bm.bmHeight = h->pattern.height();
        bm.bmBitsPixel = WORD(h->bitsPixel);
        bm.bmWidthBytes = ((bm.bmWidth * h->bitsPixel + 15) / 16) * 2;
        return copy(&bm, sizeof(BITMAP));
    }
    default:
        return 0;
    }
}

// dest may be the same region as a or b, since the result is complete before it is assigned. An
// unknown mode leaves dest as it was.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    if (!Gdi::IsLive(dest) || !Gdi::IsLive(a)) return ERROR;
    if (mode != RGN_COPY && !Gdi::IsLive(b)) return ERROR;
    const QRegion& ra = a->region;
    switch (mode) {
    case RGN_AND:
        dest->region = ra.intersected(b->region);
        break;
    case RGN_OR:
        dest->region = ra.united(b->region);
        break;
    case RGN_XOR:
        dest->region = ra.xored(b->region);
        break;
    case RGN_DIFF:
        dest->region = ra.subtracted(b->region);
        break;
    case RGN_COPY:
        dest->region = ra;
        break;
    default:
        return ERROR;
    }
    return RegionKind(dest->region);
}

QImage* BitmapImage(HBITMAP h) {
    return Gdi::IsLive(h) && h->type == OBJ_BITMAP ? &h->pattern : nullptr;
}

// CGdiObject --------------------------------------------------------------

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

CGdiObject::~CGdiObject() {
    // A wrapper owns its handle; to keep the handle beyond the wrapper, Detach it first.
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
    // Asks the set and not IsLive, so a handle that is deleted but still referenced gets a wrapper
    // too.
    if (!h || !LiveHandles().count(h)) return nullptr;
    if (h->wrapper) return h->wrapper;
    // A handle that no object is attached to gets one temporary wrapper, which the handle owns and
    // reuses. Callers must not delete it.
    if (!h->temporary) {
        h->temporary.reset(NewWrapper(h->type));
        h->temporary->m_hObject = h;
    }
    return h->temporary.get();
}

BOOL CGdiObject::Attach(HGDIOBJ h) {
    if (!h) return FALSE;
    m_hObject = h;
    // Several wrappers may hold the same stock object, so none is recorded in it. For other
    // handles the temporary wrapper lets go, as this object is now the one that owns the handle.
    if (!h->stock) {
        if (h->temporary) h->temporary->m_hObject = nullptr;
        h->wrapper = this;
    }
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    // The wrapper may hold a handle that was deleted elsewhere and freed, so the set is asked
    // before h is read.
    if (h && LiveHandles().count(h) && h->wrapper == this) h->wrapper = nullptr;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    HGDIOBJ h = Detach();
    if (h->stock) return TRUE;
    return ::DeleteObject(h);
}

int CGdiObject::GetObject(int size, void* out) const {
    return ::GetObject(m_hObject, size, out);
}
UINT CGdiObject::GetObjectType() const {
    return UINT(::GetObjectType(m_hObject));
}
BOOL CGdiObject::CreateStockObject(int index) {
    HGDIOBJ h = GetStockObject(index);
    return h ? Attach(h) : FALSE;
}

// The global function checks its arguments and Attach turns its null into FALSE. The Create
// methods of the other classes below report failure the same way.
BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}
BOOL CPen::CreatePenIndirect(const LOGPEN* lp) {
    return Attach(::CreatePenIndirect(lp));
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    return Attach(::CreateSolidBrush(color));
}
BOOL CBrush::CreateHatchBrush(int index, COLORREF color) {
    return Attach(::CreateHatchBrush(index, color));
}
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    return bitmap ? Attach(::CreatePatternBrush(*bitmap)) : FALSE;
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb) {
    return Attach(::CreateBrushIndirect(lb));
}
BOOL CBrush::CreateSysColorBrush(int index) {
    return Attach(::CreateSolidBrush(GetSysColor(index)));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
    return Attach(::CreateFontIndirect(lf));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCTSTR face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.SetFaceName(face);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC* pDC) {
    LOGFONT lf;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    lf.SetFaceName(face);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* pDC) {
    LOGFONT copy = *lf;
    // Tenths of a point to device pixels, then to logical units of the DC.
    int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    // 105 tenths at 96 dots per inch give 10080 / 720 = 14 pixels.
    POINT pt{0, MulDiv(dpi, copy.lfHeight, 720)};
    POINT origin{0, 0};
    if (pDC) {
        pt = pDC->DPtoLP(pt);
        // The origin is converted too, so that the difference drops the offset of the DC and
        // leaves the height alone; abs then covers axes that grow upwards.
        origin = pDC->DPtoLP(origin);
    }
    copy.lfHeight = -std::abs(pt.y - origin.y);
    return CreateFontIndirect(&copy);
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitCount, bits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int width, int height) {
    // A size that is not positive gives a bitmap of one pixel and not a failure.
    if (width <= 0 || height <= 0) width = height = 1;
    int bpp = pDC ? pDC->CompatibleBitsPixel() : 32; // a memory DC gives its bitmap's depth
    return Attach(::CreateBitmap(width, height, 1, bpp == 1 ? 1 : 32, nullptr));
}

BOOL CBitmap::CreateFromImage(const QImage& image, int bitsPixel) {
    return Attach(::CreateBitmapFromImage(image, bitsPixel));
}

CSize CBitmap::GetBitmapDimension() const {
    return CSize(0, 0);
}

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) {
    return Attach(::CreateRectRgn(l, t, r, b));
}
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) {
    return Attach(::CreateEllipticRgn(l, t, r, b));
}
BOOL CRgn::CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
    return Attach(::CreatePolygonRgn(pts, count, fillMode));
}
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? HRGN(*a) : nullptr, b ? HRGN(*b) : nullptr, mode);
}
BOOL CRgn::EqualRgn(const CRgn* other) const {
    return other && Region() == other->Region();
}
int CRgn::OffsetRgn(int dx, int dy) {
    if (!m_hObject) return ERROR;
    RegionOf(m_hObject).translate(dx, dy);
    return RegionKind(Region());
}
BOOL CRgn::PtInRegion(int x, int y) const {
    return Region().contains(QPoint(x, y));
}
BOOL CRgn::RectInRegion(LPCRECT rc) const {
    return Region().intersects(
        QRect(QPoint(rc->left, rc->top), QPoint(rc->right - 1, rc->bottom - 1)));
}
int CRgn::GetRgnBox(LPRECT rc) const {
    if (!m_hObject) return ERROR;
    // The right and bottom of a QRect are the last points inside, so 1 is added back: points 10 to
    // 19 give left 10 and right 20.
    QRect b = Region().boundingRect();
    if (b.isEmpty())
        *rc = RECT{0, 0, 0, 0};
    else
        *rc = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return RegionKind(Region());
}
void CRgn::SetRectRgn(int l, int t, int r, int b) {
    // Without a handle RegionOf would answer the shared empty region, and the assignment would
    // fill it for other readers.
    if (!m_hObject) return;
    RegionOf(m_hObject) = (l != r && t != b)
                              ? QRegion(QRect(QPoint(std::min(l, r), std::min(t, b)),
                                              QPoint(std::max(l, r) - 1, std::max(t, b) - 1)))
                              : QRegion();
}
const QRegion& CRgn::Region() const {
    return RegionOf(m_hObject);
}

BOOL CPalette::CreatePalette(const LOGPALETTE* lp) {
    return Attach(::CreatePalette(lp));
}
BOOL CPalette::CreateHalftonePalette(CDC*) {
    HPALETTE h = NewHandle<HPALETTE__>(OBJ_PAL);
    // Six levels in steps of 51 reach from 0 to 255 and give 216 entries. Blue runs fastest, so an
    // entry is at r * 36 + g * 6 + b: pure red is 180.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                h->palette.push_back(PALETTEENTRY{BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0});
    return Attach(h);
}
int CPalette::GetEntryCount() const {
    return m_hObject ? int(m_hObject->palette.size()) : 0;
}
UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const {
    if (!m_hObject) return 0;
    const auto& pal = m_hObject->palette;
    UINT n = 0;
    // Stops at the end of the palette: from 250, ten entries of a palette of 256 give 6.
    for (; n < count && start + n < pal.size(); ++n)
        out[n] = pal[start + n];
    return n;
}
UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* in) {
    if (!m_hObject) return 0;
    auto& pal = m_hObject->palette;
    UINT n = 0;
    for (; n < count && start + n < pal.size(); ++n)
        pal[start + n] = in[n];
    return n;
}
UINT CPalette::GetNearestPaletteIndex(COLORREF c) const {
    if (!m_hObject || m_hObject->palette.empty()) return CLR_INVALID;
    UINT best = 0;
    int bestDist = INT32_MAX;
    const auto& pal = m_hObject->palette;
    for (UINT i = 0; i < pal.size(); ++i) {
        int dr = pal[i].peRed - GetRValue(c), dg = pal[i].peGreen - GetGValue(c),
            db = pal[i].peBlue - GetBValue(c);
        int d = dr * dr + dg * dg + db * db;
        // The strict comparison gives equal distances to the lower index. The largest distance is
        // 3 * 255 * 255 = 195075, well below the start value.
        if (d < bestDist) bestDist = d, best = i;
    }
    return best;
}
BOOL CPalette::ResizePalette(UINT count) {
    if (!m_hObject) return FALSE;
    m_hObject->palette.resize(count);
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD) {
    // Cleared first, so that a failure leaves no stale pointer with the caller.
    if (bits) *bits = nullptr;
    if (!info || info->bmiHeader.biCompression != BI_RGB) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    auto dib = std::make_unique<CPackedDib>();
    // A negative biHeight means rows from the top down. Create gets the plain height, and the sign
    // goes back into the header before the image is made.
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // Checked in 64 bits before the pixels are allocated, since the product for a large header
    // would overflow int.
    if (qint64(DibRowBytes(h.biWidth, h.biBitCount)) * height > BmpFile::kMaxBytes) return nullptr;
    try {
        if (!CPackedDib::Create(*dib, h.biWidth, height, h.biBitCount)) return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    dib->header.biHeight = h.biHeight;
    // Without biClrUsed the depth decides: 4 bits give 16 colours, 24 bits give none. bmiColors
    // must hold that many entries.
    int colours = h.biClrUsed ? int(std::min<DWORD>(h.biClrUsed, 256))
                              : (h.biBitCount <= 8 ? 1 << h.biBitCount : 0);
    dib->colors.assign(info->bmiColors, info->bmiColors + colours);
    QImage image = dib->ToImage();
    if (image.isNull()) return nullptr;
    HBITMAP bmp = CreateBitmapFromImage(image, h.biBitCount == 1 ? 1 : 32);
    if (!bmp) return nullptr;
    bmp->dib = std::move(dib);
    // The pointer leads into the DIB that the bitmap owns and ends with the bitmap. What the
    // caller writes there reaches the image through DibToImage, and what is drawn reaches the
    // caller through ImageToDib or GdiFlush.
    if (bits) *bits = bmp->dib->bits.data();
    return bmp;
}

namespace Gdi {

// Brings what was written through the bits pointer into the image, for as many rows and bytes as
// both have. Bitmaps without a DIB return at once.
void DibToImage(HBITMAP h) {
    if (!h || !h->dib) return;
    QImage fresh = h->dib->ToImage();
    QImage& image = h->pattern;
    for (int y = 0; y < image.height() && y < fresh.height(); ++y)
        std::memcpy(image.scanLine(y), fresh.constScanLine(y),
                    size_t(std::min(image.bytesPerLine(), fresh.bytesPerLine())));
}

void ImageToDib(HBITMAP h) {
    if (!h || !h->dib) return;
    // The rows stay where the caller has them.
    CPackedDib drawn = CPackedDib::FromImage(h->pattern, h->dib->BitCount() == 1 ? 1 : 24);
    if (h->dib->BitCount() == 24 && drawn.bits.size() == h->dib->bits.size()) {
        for (int y = 0; y < drawn.Height(); ++y)
            std::memcpy(h->dib->Row(y), drawn.Row(y), size_t(drawn.RowBytes()));
        return;
    }
    if (h->dib->BitCount() == 1 && drawn.bits.size() == h->dib->bits.size()) {
        for (int y = 0; y < drawn.Height(); ++y)
            std::memcpy(h->dib->Row(y), drawn.Row(y), size_t(drawn.RowBytes()));
        return;
    }
    // Other depths: each pixel by the nearest colour of the table, or packed.
    const QImage& image = h->pattern;
    CPackedDib& d = *h->dib;
    for (int y = 0; y < d.Height(); ++y) {
        BYTE* row = d.Row(y);
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < d.Width(); ++x) {
            QRgb c = in[x];
            // The fourth byte is left as the caller set it.
            if (d.BitCount() == 32) {
                row[x * 4] = BYTE(qBlue(c)), row[x * 4 + 1] = BYTE(qGreen(c)),
                        row[x * 4 + 2] = BYTE(qRed(c));
                continue;
            }
            int best = 0, bestDist = INT32_MAX;
            for (size_t i = 0; i < d.colors.size(); ++i) {
                int dr = d.colors[i].rgbRed - qRed(c), dg = d.colors[i].rgbGreen - qGreen(c),
                    db = d.colors[i].rgbBlue - qBlue(c);
                int dist = dr * dr + dg * dg + db * db;
                if (dist < bestDist) bestDist = dist, best = int(i);
            }
            // At 4 bits two pixels share a byte, the even one in the upper half: index 9 at x = 4
            // turns byte 2 into 0x90 plus its old lower half, so the neighbour is kept.
            if (d.BitCount() == 8)
                row[x] = BYTE(best);
            else if (d.BitCount() == 4)
                row[x / 2] =
                    BYTE(x % 2 ? (row[x / 2] & 0xF0) | best : (row[x / 2] & 0x0F) | (best << 4));
        }
    }
}

} // namespace Gdi

// Writes what was drawn into the memory of every DIB section, so that a caller reading through its
// bits pointer sees it. Walking the set works because ImageToDib adds and removes no handle.
BOOL GdiFlush() {
    for (GdiHandleData* h : LiveHandles())
        if (h->type == OBJ_BITMAP && h->dib) Gdi::ImageToDib(static_cast<HBITMAP>(h));
    return TRUE;
}
