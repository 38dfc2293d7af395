/*
 * Carries out the calls of a Windows device context through a QPainter or straight on the pixels
 * of a QImage. A context is first bound to a target, which may be a device, a borrowed painter, a
 * selected bitmap or bare metrics; later calls change m_state or draw from it. A drawing call maps
 * logical to device coordinates, applies the clip, prepares mix mode, pen and brush, and then
 * paints. Reopening a painter loses its settings, so m_clipDirty asks for clip and transform
 * again. Batched text and a waiting mask must be flushed before other output to keep the drawing
 * order.
 */
#include "platform/gdi/DC.h"

#include "platform/gdi/FontFace.h"
#include "platform/gdi/MetaFile.h"
#include "platform/gdi/PackedDib.h"
#include "platform/gdi/PageMemory.h"
#include "platform/gdi/PdfTextMap.h"
#include "platform/gdi/PolygonFill.h"
#include "platform/gdi/PrintDevice.h"
#include "platform/gdi/RasterOp.h"
#include "platform/gdi/RoundPen.h"
#include "platform/gdi/TextLayout.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPrinter>
#include <QScreen>

#include <cmath>
#include <optional>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

// Built on first use, so a CDC that is itself a static object can register in any order of
// initialisation, and the map outlives it. The map owns nothing: the constructor adds an entry and
// the destructor takes it out.
std::unordered_map<HDC, CDC*>& Contexts() {
    static std::unordered_map<HDC, CDC*> map;
    return map;
}

// Dash patterns of the cosmetic pen styles, in pixels.
struct DashStyle {
    UINT style;
    qreal pattern[6];
    // How many entries of the pattern are in use; the rest are zero and are not passed to Qt.
    int count;
};
constexpr DashStyle kDashes[] = {
    {PS_DASH, {18, 6}, 2},
    {PS_DOT, {3, 3}, 2},
    {PS_DASHDOT, {9, 6, 3, 6}, 4},
    {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}, 6},
};

// Pairs a Windows mix mode with Qt's. R2_BLACK, R2_WHITE and R2_NOP have no entry: PreparePen and
// PrepareBrush handle them by forcing the colour or by drawing nothing, and PrepareRop then falls
// back to plain painting.
struct RopMode {
    int rop2;
    QPainter::CompositionMode mode;
};
constexpr RopMode kRopModes[] = {
    {R2_COPYPEN, QPainter::CompositionMode_SourceOver},
    {R2_XORPEN, QPainter::RasterOp_SourceXorDestination},
    {R2_NOTXORPEN, QPainter::RasterOp_NotSourceXorDestination},
    {R2_NOT, QPainter::RasterOp_NotDestination},
    {R2_MASKPEN, QPainter::RasterOp_SourceAndDestination},
    {R2_MERGEPEN, QPainter::RasterOp_SourceOrDestination},
    {R2_NOTCOPYPEN, QPainter::RasterOp_NotSource},
    {R2_MASKPENNOT, QPainter::RasterOp_SourceAndNotDestination},
    {R2_MASKNOTPEN, QPainter::RasterOp_NotSourceAndDestination},
    {R2_MERGENOTPEN, QPainter::RasterOp_NotSourceOrDestination},
    {R2_MERGEPENNOT, QPainter::RasterOp_SourceOrNotDestination},
    {R2_NOTMASKPEN, QPainter::RasterOp_NotSourceOrNotDestination},
    {R2_NOTMERGEPEN, QPainter::RasterOp_NotSourceAndNotDestination},
};

Qt::BrushStyle HatchStyle(LONG_PTR hatch) {
    static constexpr Qt::BrushStyle styles[] = {Qt::HorPattern,   Qt::VerPattern,
                                                Qt::FDiagPattern, Qt::BDiagPattern,
                                                Qt::CrossPattern, Qt::DiagCrossPattern};
    // The table follows the order of the HS_ constants, 0 to 5. Any other value gives a solid fill
    // rather than a read past the table.
    return hatch >= 0 && hatch <= 5 ? styles[hatch] : Qt::SolidPattern;
}

} // namespace

// Keeps a DIB section's rows and pixels alike around one drawing call: the
// caller's rows come in before, what was drawn goes back to them after.
class CDC::DibGuard {
public:
    // The const_cast lets const readers such as GetPixel use the guard. When the context holds no
    // DIB section, m_dc becomes null and the destructor does nothing, so each drawing method can
    // declare a guard without asking first.
    explicit DibGuard(const CDC* dc) : m_dc(const_cast<CDC*>(dc)) {
        if (m_dc->m_kind != kMemory || !m_dc->m_bitmap || !m_dc->m_bitmap->dib) {
            m_dc = nullptr;
            return;
        }
        // An active painter is closed before the caller's rows are copied into the image it paints
        // on, then opened again. The new painter starts with default settings, hence the dirty
        // clip.
        bool painting = m_dc->m_painter && m_dc->m_painter->isActive();
        if (painting) m_dc->m_painter->end();
        Gdi::DibToImage(m_dc->m_bitmap);
        if (painting) {
            m_dc->m_painter->begin(&m_dc->m_bitmap->pattern);
            m_dc->m_clipDirty = true;
        }
    }
    ~DibGuard() {
        // Runs on every way out of the drawing method, early returns included, so the caller's
        // rows are brought up to date whichever path was taken.
        if (m_dc && m_dc->m_bitmap) Gdi::ImageToDib(m_dc->m_bitmap);
    }

private:
    CDC* m_dc;
};

namespace {

// a + b kept within the logical range (damaged input must not overflow).
int Sum(int a, int b) {
    // The addition is done in 64 bits and then clamped: 2147483647 + 10 gives 1073741824 instead
    // of wrapping round to a negative edge.
    return int(std::clamp<long long>((long long)a + b, -(1LL << 30), 1LL << 30));
}

bool IsRasterDevice(CDC::Kind k) {
    return k == CDC::kMemory || k == CDC::kImage || k == CDC::kDisplay;
}

// Decodes the text up to its terminating NUL and then cuts it. The count is measured in UTF-16
// units of the decoded string, not in UTF-8 bytes: three kana take 9 bytes but have size 3, so a
// count of 3 or of 9 both keep them whole. A negative count means the whole text, and null text
// gives an empty string.
QString Utf8Text(LPCTSTR text, int count) {
    QString s = QString::fromUtf8(text ? text : "");
    if (count >= 0 && count < s.size()) s.truncate(count);
    return s;
}

} // namespace

// Finds the live CDC behind a handle, or null when none is registered. The handle is looked up and
// not dereferenced, so a stale one is harmless here.
CDC* CDC::FromHandle(HDC h) {
    auto it = Contexts().find(h);
    return it == Contexts().end() ? nullptr : it->second;
}

CDC::CDC() {
    // The object's own address serves as its handle. It stays registered until the destructor
    // runs, so DeleteDC and a new attachment do not change it.
    m_hDC = reinterpret_cast<HDC>(this);
    m_hAttribDC = m_hDC;
    Contexts()[m_hDC] = this;
    InitState();
}

CDC::~CDC() {
    // DeleteDC returns early when no target is attached, so the saved states are dropped once more
    // below; a second pass over an empty list does nothing.
    DeleteDC();
    DropSavedStates();
    Contexts().erase(m_hDC);
}

// Puts every attribute back to its default and selects the stock objects. It reads m_dpiX and
// m_dpiY for the new mapping, so callers must set the device metrics first. The bitmap of a memory
// context is not part of m_state and stays as it is.
void CDC::InitState() {
    for (HGDIOBJ* slot : {&m_state.pen, &m_state.brush, &m_state.font, &m_state.palette}) {
        Gdi::Release(*slot);
        *slot = nullptr;
    }
    // The handles were released and cleared above because this assignment overwrites them; their
    // references would otherwise be lost.
    m_state = State();
    m_state.map = CMapping(m_dpiX, m_dpiY);
    Select(m_state.pen, GetStockObject(BLACK_PEN));
    Select(m_state.brush, GetStockObject(WHITE_BRUSH));
    Select(m_state.font, GetStockObject(SYSTEM_FONT));
    Select(m_state.palette, GetStockObject(DEFAULT_PALETTE));
    m_clipDirty = true;
}

// Stores what GetDeviceCaps reports and what the mapping needs. A resolution of zero or less
// becomes 96, so the divisions by m_dpiX and m_dpiY elsewhere cannot divide by zero.
void CDC::SetDeviceMetrics(int dpiX, int dpiY, QSize pixels, QSize paper, QPoint offset, int bpp) {
    m_dpiX = dpiX > 0 ? dpiX : 96;
    m_dpiY = dpiY > 0 ? dpiY : 96;
    m_pixels = pixels;
    m_paper = paper;
    m_offset = offset;
    m_bitsPixel = bpp;
    m_state.map.SetDeviceResolution(m_dpiX, m_dpiY);
}

// Detaches the context from its target. The order matters: waiting text and masks are painted
// while the painter still works, painters end before the bitmap or printer they paint on goes, and
// m_kind is cleared late because EndBitmapPainter acts only on a memory context.
void CDC::ReleaseDevice() {
    FlushMask();
    m_pendingMask.reset();
    EndBitmapPainter();
    if (m_ownPainter && m_ownPainter->isActive()) m_ownPainter->end();
    m_ownPainter.reset();
    // A painter handed in through AttachPainter is merely forgotten here; ending it is up to its
    // owner.
    m_painter = nullptr;
    m_device = nullptr;
    if (m_bitmap) {
        m_bitmap->selectedInto = nullptr;
        Gdi::Release(m_bitmap);
        m_bitmap = nullptr;
    }
    m_printer.reset();
    m_kind = kNone;
    m_docStarted = m_pageStarted = false;
    m_firstPage = true;
}

// Frees the target and the saved states and returns to default attributes, or returns FALSE when
// nothing was attached. The object can be attached to a new target afterwards.
BOOL CDC::DeleteDC() {
    if (m_kind == kNone) return FALSE;
    ReleaseDevice();
    DropSavedStates();
    InitState();
    return TRUE;
}

void CDC::DropSavedStates() {
    // Each saved state holds one reference on each of its four objects, taken by SaveDC, and gives
    // them back here before the list is cleared.
    for (const State& saved : m_saved)
        for (HGDIOBJ h : {saved.pen, saved.brush, saved.font, saved.palette})
            Gdi::Release(h);
    m_saved.clear();
}

// Binds the context to a device it does not own, through a painter of its own. The device must
// outlive the attachment. Whatever was attached before is released first, even if the new painter
// then fails to open.
BOOL CDC::AttachDevice(QPaintDevice* device, Kind kind) {
    if (!device) return FALSE;
    ReleaseDevice();
    m_kind = kind;
    m_device = device;
    m_ownPainter = std::make_unique<QPainter>();
    if (!m_ownPainter->begin(device)) {
        m_ownPainter.reset();
        m_kind = kNone;
        return FALSE;
    }
    m_painter = m_ownPainter.get();
    m_baseTransform = QTransform();
    int bpp = device->depth() == 1 ? 1 : 32;
    SetDeviceMetrics(device->logicalDpiX(), device->logicalDpiY(),
                     QSize(device->width(), device->height()), QSize(), QPoint(), bpp);
    // An image gets its metrics from its own dots per metre, replacing those set above: 3780 dots
    // per metre times 0.0254 is 96.01, so 96 dpi. An image that names no resolution counts as 96
    // dpi too.
    if (auto* image = dynamic_cast<QImage*>(device)) {
        // Windows' pixels are made anew each time: never worth moving.
        if (kind == kImage) Gdi::PreferLargePages(*image);
        SetDeviceMetrics(
            image->dotsPerMeterX() ? int(std::lround(image->dotsPerMeterX() * 0.0254)) : 96,
            image->dotsPerMeterY() ? int(std::lround(image->dotsPerMeterY() * 0.0254)) : 96,
            image->size(), QSize(), QPoint(), 32);
    }
    InitState();
    return TRUE;
}

// Draws through a painter that belongs to the caller, which must keep it alive and active while it
// is attached. Its transform is kept as the base under all drawing. As m_device stays null,
// TargetImage finds no pixels and the painter branches of PatBlt and DrawImage are taken.
BOOL CDC::AttachPainter(QPainter* painter, QSize deviceSize, int dpiX, int dpiY, Kind kind) {
    if (!painter) return FALSE;
    ReleaseDevice();
    m_kind = kind;
    m_painter = painter;
    m_baseTransform = painter->worldTransform();
    SetDeviceMetrics(dpiX, dpiY, deviceSize, QSize(), QPoint(), 32);
    InitState();
    return TRUE;
}

// Sets up a context with metrics but no painter, for measuring and for GetDeviceCaps. With a paper
// size that is not empty it reports itself as a printer.
BOOL CDC::CreateInfoContext(int dpiX, int dpiY, QSize pageSize, QSize paperSize, QPoint offset) {
    ReleaseDevice();
    m_kind = kInfo;
    SetDeviceMetrics(dpiX, dpiY, pageSize, paperSize, offset, 32);
    InitState();
    return TRUE;
}

// At 254 dpi one pixel is a tenth of a millimetre, so 2100 by 2970 pixels make a page of 210 by
// 297 mm.
BOOL CDC::CreateReferenceDC() {
    return CreateInfoContext(254, 254, QSize(2100, 2970), QSize(2100, 2970));
}

// Makes a memory context with the resolution and depth of pDC, or 96 dpi and 32 bits without one.
// The depth copied is that of pDC's device, not of a bitmap selected into it. Real drawing needs a
// bitmap selected afterwards.
BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    ReleaseDevice();
    m_kind = kMemory;
    int dpiX = pDC ? pDC->m_dpiX : 96, dpiY = pDC ? pDC->m_dpiY : 96;
    SetDeviceMetrics(dpiX, dpiY, QSize(1, 1), QSize(), QPoint(), pDC ? pDC->m_bitsPixel : 32);
    InitState();
    // A new memory context holds a 1 by 1 monochrome bitmap, as on Windows.
    HBITMAP mono = ::CreateBitmap(1, 1, 1, 1, nullptr);
    SelectObject(HGDIOBJ(mono));
    Gdi::Release(mono); // the selection keeps it
    // With the creator's reference gone and this mark set, SelectObject lets the small bitmap go
    // when a real one replaces it, and returns null instead of its handle.
    mono->deleted = true;
    return TRUE;
}

// Gives the image whose pixels may be read or written directly, or null where there is none:
// printers, metafiles, information contexts and borrowed painters. Callers use the result to
// choose between raster operations and painter calls.
QImage* CDC::TargetImage() const {
    if (m_kind == kMemory) return BitmapImage(m_bitmap) ? &m_bitmap->pattern : nullptr;
    if (m_kind == kImage || m_kind == kDisplay) return dynamic_cast<QImage*>(m_device);
    return nullptr;
}

// The depth of the selected bitmap in a memory context, else that of the device. StretchBlt passes
// it on so that DrawImage knows whether the source is monochrome.
int CDC::CompatibleBitsPixel() const {
    if (m_kind == kMemory && m_bitmap) return m_bitmap->bitsPixel;
    return m_bitsPixel;
}

void CDC::BeginBitmapPainter() {
    // A bitmap without pixels leaves the context without a painter, which the callers have already
    // closed.
    if (!m_bitmap || m_bitmap->pattern.isNull()) return;
    m_ownPainter = std::make_unique<QPainter>();
    if (m_ownPainter->begin(&m_bitmap->pattern)) {
        m_painter = m_ownPainter.get();
        m_device = &m_bitmap->pattern;
    } else {
        m_ownPainter.reset();
        m_painter = nullptr;
    }
    // The surface size follows the selected bitmap, so GetClipBox, PtVisible and the HORZRES and
    // VERTRES capabilities change with each selection.
    m_pixels = m_bitmap->pattern.size();
    m_clipDirty = true;
}

// Does nothing on other kinds of context, whose own painter must stay open. It has to run while
// m_bitmap still names the image being painted.
void CDC::EndBitmapPainter() {
    if (m_kind != kMemory) return;
    if (m_ownPainter && m_ownPainter->isActive()) m_ownPainter->end();
    m_ownPainter.reset();
    m_painter = nullptr;
    m_device = nullptr;
}

// Objects ------------------------------------------------------------------

HGDIOBJ CDC::Select(HGDIOBJ& slot, HGDIOBJ h) {
    HGDIOBJ old = slot;
    // The new object is referenced before the old one is released: selecting the same object again
    // would otherwise free it when the slot held its last reference. The slot keeps exactly one
    // reference at a time.
    Gdi::AddRef(h);
    slot = h;
    Gdi::Release(old); // the caller's handle keeps its own reference
    return old;
}

// Sorts a handle by its type into the matching slot and returns what was there. A handle that is
// neither live nor a stock object gives null and changes nothing. For a region the result is the
// region's complexity in the shape of a handle, not an object.
HGDIOBJ CDC::SelectObject(HGDIOBJ h) {
    if (!Gdi::IsLive(h) && !(h && h->stock)) return nullptr;
    if (m_recorder) m_recorder->OnSelectObject(h);
    switch (h->type) {
    case OBJ_PEN:
        return Select(m_state.pen, h);
    case OBJ_BRUSH:
        return Select(m_state.brush, h);
    case OBJ_FONT:
        return Select(m_state.font, h);
    case OBJ_PAL:
        return Select(m_state.palette, h);
    case OBJ_REGION: {
        CRgn* rgn = CRgn::FromHandle(HRGN(h));
        return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(rgn)));
    }
    case OBJ_BITMAP: {
        // A bitmap can be selected into memory contexts alone, and into one at a time, because the
        // painter open on its pixels belongs to that context.
        if (m_kind != kMemory) return nullptr;
        auto* bmp = static_cast<HBITMAP>(h);
        if (bmp->selectedInto && bmp->selectedInto != this) return nullptr;
        HBITMAP old = m_bitmap;
        EndBitmapPainter();
        Gdi::AddRef(bmp);
        // The old bitmap's mark is cleared before the new one's is set, so that selecting the
        // bitmap already in place leaves it marked as belonging to this context.
        if (old) old->selectedInto = nullptr;
        m_bitmap = bmp;
        bmp->selectedInto = this;
        BeginBitmapPainter();
        if (old) {
            // Bitmaps that no one names any more (the initial one) go now.
            bool orphan = old->deleted;
            // The flag was read beforehand because this release may destroy the bitmap.
            Gdi::Release(old);
            if (orphan) return nullptr;
        }
        return old;
    }
    default:
        return nullptr;
    }
}

CPen* CDC::SelectObject(CPen* pen) {
    if (!pen) return nullptr;
    return CPen::FromHandle(HPEN(SelectObject(pen->m_hObject)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush) return nullptr;
    return CBrush::FromHandle(HBRUSH(SelectObject(brush->m_hObject)));
}
CFont* CDC::SelectObject(CFont* font) {
    if (!font) return nullptr;
    return CFont::FromHandle(HFONT(SelectObject(font->m_hObject)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!bitmap) return nullptr;
    return CBitmap::FromHandle(HBITMAP(SelectObject(bitmap->m_hObject)));
}
int CDC::SelectObject(CRgn* rgn) {
    return SelectClipRgn(rgn);
}

CGdiObject* CDC::SelectStockObject(int index) {
    HGDIOBJ h = GetStockObject(index);
    // A wrapper is made from whatever SelectObject returns, so for stock objects too the caller
    // gets the previous object and can select it back.
    return h ? CGdiObject::FromHandle(SelectObject(h)) : nullptr;
}

// Does by handle what SelectObject does on the object; an unknown context or a null object gives
// null.
CGdiObject* CDC::SelectGdiObject(HDC hDC, HGDIOBJ h) {
    CDC* dc = FromHandle(hDC);
    return dc && h ? CGdiObject::FromHandle(dc->SelectObject(h)) : nullptr;
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL) {
    if (!palette) return nullptr;
    return CPalette::FromHandle(HPALETTE(SelectObject(palette->m_hObject)));
}

CPalette* CDC::GetCurrentPalette() const {
    return CPalette::FromHandle(HPALETTE(m_state.palette));
}

// Mapping ------------------------------------------------------------------

int CDC::SetMapMode(int mode) {
    if (m_recorder) m_recorder->OnSetMapMode(mode);
    return m_state.map.SetMapMode(mode);
}
CPoint CDC::SetViewportOrg(int x, int y) {
    if (m_recorder) m_recorder->OnViewportOrg(x, y);
    return m_state.map.SetViewportOrg(x, y);
}
// Goes through SetViewportOrg with the summed position, so a recorder sees an absolute origin and
// not an offset. OffsetWindowOrg works the same way.
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    CPoint p = m_state.map.GetViewportOrg();
    return SetViewportOrg(p.x + dx, p.y + dy);
}
CSize CDC::SetViewportExt(int cx, int cy) {
    if (m_recorder) m_recorder->OnViewportExt(cx, cy);
    return m_state.map.SetViewportExt(cx, cy);
}
CSize CDC::ScaleViewportExt(int a, int b, int c, int d) {
    return m_state.map.ScaleViewportExt(a, b, c, d);
}
CPoint CDC::SetWindowOrg(int x, int y) {
    if (m_recorder) m_recorder->OnWindowOrg(x, y);
    return m_state.map.SetWindowOrg(x, y);
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    CPoint p = m_state.map.GetWindowOrg();
    return SetWindowOrg(p.x + dx, p.y + dy);
}
CSize CDC::SetWindowExt(int cx, int cy) {
    if (m_recorder) m_recorder->OnWindowExt(cx, cy);
    return m_state.map.SetWindowExt(cx, cy);
}
CSize CDC::ScaleWindowExt(int a, int b, int c, int d) {
    return m_state.map.ScaleWindowExt(a, b, c, d);
}

void CDC::DPtoLP(LPPOINT pts, int count) const {
    for (int i = 0; i < count; ++i)
        pts[i] = m_state.map.DPtoLP(pts[i]);
}
// Treats the rectangle as two points lying one after the other, (left, top) and (right, bottom).
// Under a mapping with a flipped axis the result can have top greater than bottom, so callers that
// need an ordered rectangle normalise it.
void CDC::DPtoLP(LPRECT rc) const {
    DPtoLP(reinterpret_cast<LPPOINT>(rc), 2);
}
void CDC::DPtoLP(LPSIZE size) const {
    *size = m_state.map.DPtoLP(*size);
}
void CDC::LPtoDP(LPPOINT pts, int count) const {
    for (int i = 0; i < count; ++i)
        pts[i] = m_state.map.LPtoDP(pts[i]);
}
void CDC::LPtoDP(LPRECT rc) const {
    LPtoDP(reinterpret_cast<LPPOINT>(rc), 2);
}
void CDC::LPtoDP(LPSIZE size) const {
    *size = m_state.map.LPtoDP(*size);
}

// HIMETRIC units are hundredths of a millimetre, 2540 to the inch. MulDiv rounds to the nearest
// pixel, so the way back is not exact: 1000 units at 96 dpi make 38 pixels, and 38 pixels make
// 1005 units.
void CDC::HIMETRICtoDP(LPSIZE size) const {
    size->cx = MulDiv(size->cx, m_dpiX, 2540);
    size->cy = MulDiv(size->cy, m_dpiY, 2540);
}
void CDC::DPtoHIMETRIC(LPSIZE size) const {
    size->cx = MulDiv(size->cx, 2540, m_dpiX);
    size->cy = MulDiv(size->cy, 2540, m_dpiY);
}
// Goes by way of device pixels, since HIMETRIC is tied to the resolution and not to the mapping
// mode; HIMETRICtoLP takes the same two steps backwards.
void CDC::LPtoHIMETRIC(LPSIZE size) const {
    LPtoDP(size);
    DPtoHIMETRIC(size);
}
void CDC::HIMETRICtoLP(LPSIZE size) const {
    HIMETRICtoDP(size);
    DPtoLP(size);
}

// State --------------------------------------------------------------------

int CDC::SaveDC() {
    if (m_recorder) m_recorder->OnSaveDC();
    // The copy on the stack needs references of its own, as the current state keeps using the same
    // four objects and may drop them before RestoreDC. The value returned is the new depth, 1 for
    // the first save, and can be handed to RestoreDC.
    for (HGDIOBJ h : {m_state.pen, m_state.brush, m_state.font, m_state.palette})
        Gdi::AddRef(h);
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

BOOL CDC::RestoreDC(int saved) {
    if (m_recorder) m_recorder->OnRestoreDC(saved);
    // Negative numbers count back from the newest save, positive ones name a level. With three
    // saves, -1 gives index 2 and 1 gives index 0, which also discards the two later ones. Zero
    // gives -1 and is refused with the state unchanged.
    int index = saved < 0 ? int(m_saved.size()) + saved : saved - 1;
    if (index < 0 || index >= int(m_saved.size())) return FALSE;
    for (HGDIOBJ h : {m_state.pen, m_state.brush, m_state.font, m_state.palette})
        Gdi::Release(h);
    // The saved copy's references pass to the current state here, which is why the loop below
    // releases only the entries above it, and the entry itself is then dropped without a release.
    m_state = m_saved[size_t(index)];
    for (size_t i = size_t(index) + 1; i < m_saved.size(); ++i)
        for (HGDIOBJ h : {m_saved[i].pen, m_saved[i].brush, m_saved[i].font, m_saved[i].palette})
            Gdi::Release(h);
    m_saved.resize(size_t(index));
    // The restored clip may differ from the one the painter holds.
    m_clipDirty = true;
    return TRUE;
}

COLORREF CDC::SetTextColor(COLORREF c) {
    if (m_recorder) m_recorder->OnTextColor(c);
    return std::exchange(m_state.textColor, c);
}
COLORREF CDC::SetBkColor(COLORREF c) {
    if (m_recorder) m_recorder->OnBkColor(c);
    return std::exchange(m_state.bkColor, c);
}
int CDC::SetBkMode(int mode) {
    // Like the other mode setters with a range check, it returns 0 for a value out of range,
    // before the recorder or the state sees it. A valid call returns the previous mode, which
    // callers can use to put it back.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    if (m_recorder) m_recorder->OnBkMode(mode);
    return std::exchange(m_state.bkMode, mode);
}
int CDC::SetROP2(int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    if (m_recorder) m_recorder->OnRop2(mode);
    return std::exchange(m_state.rop2, mode);
}
int CDC::SetPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    if (m_recorder) m_recorder->OnPolyFillMode(mode);
    return std::exchange(m_state.fillMode, mode);
}
int CDC::SetStretchBltMode(int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    if (m_recorder) m_recorder->OnStretchMode(mode);
    return std::exchange(m_state.stretchMode, mode);
}
UINT CDC::SetTextAlign(UINT flags) {
    if (m_recorder) m_recorder->OnTextAlign(flags);
    return std::exchange(m_state.textAlign, flags);
}
int CDC::SetTextCharacterExtra(int extra) {
    if (m_recorder) m_recorder->OnCharExtra(extra);
    return std::exchange(m_state.charExtra, extra);
}
// The origin is in device pixels: PrepareBrush shifts pattern brushes by it and PatBlt starts its
// tiles from it without any mapping.
CPoint CDC::SetBrushOrg(int x, int y) {
    return std::exchange(m_state.brushOrg, CPoint(x, y));
}
int CDC::SetArcDirection(int d) {
    if (d != AD_CLOCKWISE && d != AD_COUNTERCLOCKWISE) return 0;
    return std::exchange(m_state.arcDirection, d);
}

// Clipping -----------------------------------------------------------------

int CDC::SelectClipRgn(CRgn* rgn) {
    // Replaces the clip with a copy of the region, so later changes to the region object do not
    // affect the context. The region is taken in device pixels as it stands. A null region removes
    // the clip, which is different from an empty region that lets nothing through.
    if (!rgn || !rgn->m_hObject)
        m_state.clip.reset();
    else
        m_state.clip = rgn->Region();
    m_clipDirty = true;
    if (!m_state.clip) return SIMPLEREGION;
    return m_state.clip->isEmpty()
               ? NULLREGION
               : (m_state.clip->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

int CDC::SelectClipRgn(CRgn* rgn, int mode) {
    if (mode == RGN_COPY) return SelectClipRgn(rgn);
    // Combining needs a second region, so null is an error here although RGN_COPY accepts it. On
    // ERROR the clip is left as it was.
    if (!rgn) return ERROR;
    // Having no clip is represented by a very large rectangle, so that the set operations have
    // something to work on: taking a region away from no clip leaves all the rest visible.
    QRegion whole(QRect(QPoint(-0x3FFFFFF, -0x3FFFFFF), QPoint(0x3FFFFFF, 0x3FFFFFF)));
    QRegion cur = m_state.clip ? *m_state.clip : whole;
    const QRegion& r = rgn->Region();
    switch (mode) {
    case RGN_AND:
        cur = cur.intersected(r);
        break;
    case RGN_OR:
        cur = cur.united(r);
        break;
    case RGN_XOR:
        cur = cur.xored(r);
        break;
    case RGN_DIFF:
        cur = cur.subtracted(r);
        break;
    default:
        return ERROR;
    }
    m_state.clip = cur;
    m_clipDirty = true;
    return cur.isEmpty() ? NULLREGION : (cur.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

int CDC::IntersectClipRect(int l, int t, int r, int b) {
    if (m_recorder) m_recorder->OnIntersectClip(l, t, r, b);
    QRegion rect(DeviceRect(l, t, r, b));
    // Here the rectangle is logical and was mapped by DeviceRect. Without an earlier clip it
    // becomes the clip itself, and with one it can only make it smaller.
    m_state.clip = m_state.clip ? m_state.clip->intersected(rect) : rect;
    m_clipDirty = true;
    return m_state.clip->isEmpty()
               ? NULLREGION
               : (m_state.clip->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

int CDC::ExcludeClipRect(int l, int t, int r, int b) {
    QRegion whole(QRect(QPoint(-0x3FFFFFF, -0x3FFFFFF), QPoint(0x3FFFFFF, 0x3FFFFFF)));
    QRegion cur = m_state.clip ? *m_state.clip : whole;
    m_state.clip = cur.subtracted(QRegion(DeviceRect(l, t, r, b)));
    m_clipDirty = true;
    return m_state.clip->isEmpty() ? NULLREGION : COMPLEXREGION;
}

int CDC::OffsetClipRgn(int dx, int dy) {
    if (!m_state.clip) return SIMPLEREGION;
    CSize d = m_state.map.LPtoDP(CSize(dx, dy));
    // The direction is chosen by hand from the signs of dx and dy and the direction of the y axis.
    // With y pointing up (ScaleY negative), a positive dy gives -d.cy, which moves the region
    // towards the top of the device.
    m_state.clip->translate(dx < 0 ? -d.cx : d.cx,
                            (dy < 0) == (m_state.map.ScaleY() < 0) ? d.cy : -d.cy);
    m_clipDirty = true;
    return m_state.clip->isEmpty() ? NULLREGION : COMPLEXREGION;
}

int CDC::GetClipBox(LPRECT rc) const {
    QRect box = QRect(QPoint(0, 0), m_pixels);
    // A surface of unknown size has an empty box, and the clip's bounds are then used by
    // themselves instead of being cut down to nothing.
    if (m_state.clip)
        box = m_state.clip->boundingRect().intersected(box.isEmpty() ? m_state.clip->boundingRect()
                                                                     : box);
    // QRect's right and bottom name the last pixel inside, a RECT's the first one outside: a box
    // 100 wide from 0 has right() 99 and becomes 0 to 100.
    CRect d(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    if (box.isEmpty()) d.SetRectEmpty();
    DPtoLP(static_cast<LPRECT>(&d));
    // The mapping back to logical units may have flipped an axis.
    d.NormalizeRect();
    *rc = d;
    if (box.isEmpty()) return NULLREGION;
    return (m_state.clip && m_state.clip->rectCount() > 1) ? COMPLEXREGION : SIMPLEREGION;
}

BOOL CDC::PtVisible(int x, int y) const {
    CPoint d = m_state.map.LPtoDP(CPoint(x, y));
    // With a clip set, it alone decides, without a look at the surface's edges. Without one the
    // surface decides, and a surface of unknown size counts as visible everywhere.
    if (m_state.clip) return m_state.clip->contains(QPoint(d.x, d.y));
    return m_pixels.isEmpty() || QRect(QPoint(0, 0), m_pixels).contains(QPoint(d.x, d.y));
}

BOOL CDC::RectVisible(LPCRECT rc) const {
    QRect d = DeviceRect(rc->left, rc->top, rc->right, rc->bottom);
    if (m_state.clip) return m_state.clip->intersects(d);
    return m_pixels.isEmpty() || QRect(QPoint(0, 0), m_pixels).intersects(d);
}

int CDC::GetClipRgn(CRgn* rgn) const {
    // Returns -1 without a region object to fill, 0 when there is no clip (the region is then left
    // alone) and 1 after copying the clip, in device pixels, into the caller's region.
    if (!rgn || !rgn->m_hObject) return -1;
    if (!m_state.clip) return 0;
    rgn->m_hObject->region = *m_state.clip;
    return 1;
}

// The step before drawing anything that cannot join the waiting text or mask: those go onto the
// page first, so that they lie beneath what is drawn next.
void CDC::ApplyClip() {
    FlushMask();
    ApplyClipOnly();
}

// Brings the painter in line with m_state without flushing anything. Text and pictures call it
// directly, because flushing would break up the very batch or mask they may join. Without a
// painter the flag stays set for later.
void CDC::ApplyClipOnly() {
    if (!m_clipDirty || !m_painter) return;
    // Only what differs: a PDF page writes a graphics state for every change,
    // even to the same transform or clip.
    if (m_painter->worldTransform() != m_baseTransform)
        m_painter->setWorldTransform(m_baseTransform);
    // The region is set after the transform because the painter reads a clip region in its current
    // coordinates; under another transform the clip would land elsewhere.
    if (m_state.clip) {
        if (!m_painter->hasClipping() || m_painter->clipRegion() != *m_state.clip)
            m_painter->setClipRegion(*m_state.clip);
    } else if (m_painter->hasClipping()) {
        m_painter->setClipping(false);
    }
    m_clipDirty = false;
}

// Tells whether the painter already matches m_state, without changing it. A dirty flag says no
// more than that something may have changed; DrawTextLine asks here before it gives up a batch.
bool CDC::ClipApplied() const {
    if (!m_painter || m_painter->worldTransform() != m_baseTransform) return false;
    if (m_state.clip) return m_painter->hasClipping() && m_painter->clipRegion() == *m_state.clip;
    return !m_painter->hasClipping();
}

void CDC::FlushText() {
    if (m_glyphBatch && CanDraw()) m_glyphBatch->Flush(*m_painter);
}

// A mask alone darkens where it keeps nothing of the page.
void CDC::FlushMask() {
    // Text goes out first, since it was drawn before the mask.
    FlushText();
    if (!m_pendingMask) return;
    // The mask is moved out and the member cleared before any drawing, so nothing below can find
    // it waiting again. For the same reason the clip is set with ApplyClipOnly, as ApplyClip would
    // call back into this method.
    PendingMask pending = std::move(*m_pendingMask);
    m_pendingMask.reset();
    if (!CanDraw()) return;
    QImage shade(pending.mask.size(), QImage::Format_ARGB32);
    bool inverted = pending.rop == 0x00220326;
    for (int y = 0; y < shade.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(shade.scanLine(y));
        const auto* m = reinterpret_cast<const QRgb*>(pending.mask.constScanLine(y));
        for (int x = 0; x < shade.width(); ++x) {
            // The grey value says how much of the page stays, and the rest is covered with black.
            // Under SRCAND a white mask pixel keeps 255 and gets alpha 0, while a black one gets
            // alpha 255. The other operation reads the mask the opposite way round.
            int keep = inverted ? 255 - qGray(m[x]) : qGray(m[x]);
            row[x] = qRgba(0, 0, 0, 255 - keep);
        }
    }
    ApplyClipOnly();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->drawImage(pending.dst, shade);
}

// Device capabilities --------------------------------------------------------

int CDC::GetDeviceCaps(int index) const {
    switch (index) {
    case DRIVERVERSION:
        return 0x400;
    // An information context counts as a printer when it was given a paper size, so layout code
    // gets the same answers from it as from the printer it stands for.
    case TECHNOLOGY:
        return m_kind == kPrinter || (m_kind == kInfo && !m_paper.isEmpty()) ? DT_RASPRINTER
               : m_kind == kMetafile                                         ? DT_METAFILE
                                                                             : DT_RASDISPLAY;
    case HORZSIZE:
        // Pixels to whole millimetres: 2100 pixels at 254 dpi give 2100 * 254 / 2540 = 210.
        return MulDiv(m_pixels.width(), 254, m_dpiX * 10);
    case VERTSIZE:
        return MulDiv(m_pixels.height(), 254, m_dpiY * 10);
    case HORZRES:
        return m_pixels.width();
    case VERTRES:
        return m_pixels.height();
    case BITSPIXEL:
        return m_bitsPixel; // of the compatible device, whatever bitmap is selected
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case LOGPIXELSX:
        return m_dpiX;
    case LOGPIXELSY:
        return m_dpiY;
    case SIZEPALETTE:
        return 0;
    case PHYSICALWIDTH:
        return m_paper.width();
    case PHYSICALHEIGHT:
        return m_paper.height();
    case PHYSICALOFFSETX:
        return m_offset.x();
    case PHYSICALOFFSETY:
        return m_offset.y();
    default:
        return 0;
    }
}

// Drawing helpers ------------------------------------------------------------

QRect CDC::DeviceRect(int l, int t, int r, int b) const {
    CPoint a = m_state.map.LPtoDP(CPoint(l, t)), c = m_state.map.LPtoDP(CPoint(r, b));
    // The corners may come in any order, through negative sizes or a flipped axis, and are sorted
    // after mapping. The right and bottom edges are not covered: corners mapped to 10 and 20 give
    // width 10, pixels 10 to 19.
    int x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x), y0 = std::min(a.y, c.y),
        y1 = std::max(a.y, c.y);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// Maps without rounding to a whole pixel, so a line of text keeps the fraction of its starting
// point.
QPointF CDC::DevicePointF(double x, double y) const {
    return QPointF(m_state.map.LPtoDPX(x), m_state.map.LPtoDPY(y));
}

// Turns the selected pen into a QPen on the painter and returns false when there is no line to
// draw. insideInset receives how far a shape's outline must move inwards, and is zero unless the
// pen is a wide PS_INSIDEFRAME one.
bool CDC::PreparePen(bool inside, double* insideInset) {
    if (insideInset) *insideInset = 0;
    HPEN h = static_cast<HPEN>(m_state.pen);
    const LOGPEN& lp = h->pen;
    UINT style = lp.lopnStyle & PS_STYLE_MASK;
    if (style == PS_NULL || m_state.rop2 == R2_NOP) {
        m_painter->setPen(Qt::NoPen);
        return false;
    }
    // Scaled by the x axis alone, as one pen has one width. Up to 1.5 pixels the line is drawn one
    // pixel wide at any scale; from there on the width is rounded, so a wide pen has at least 2
    // pixels.
    double width = std::abs(lp.lopnWidth.x) * std::abs(m_state.map.ScaleX());
    COLORREF c = m_state.rop2 == R2_BLACK   ? 0
                 : m_state.rop2 == R2_WHITE ? RGB(255, 255, 255)
                                            : lp.lopnColor;
    QPen pen(ToQColor(c));
    bool cosmetic = width <= 1.5;
    if (cosmetic) {
        pen.setWidth(0);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(std::round(width));
    }
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // Styled lines exist only one pixel wide, as on Windows.
    if (cosmetic)
        for (const DashStyle& d : kDashes)
            if (d.style == style) {
                pen.setDashPattern(QList<qreal>(d.pattern, d.pattern + d.count));
                pen.setCapStyle(Qt::FlatCap);
            }
    // A wide pen straddles its path, so moving the path in by half the width keeps the outline
    // within the rectangle: 5 pixels wide gives 2.5 on each side.
    if (inside && style == PS_INSIDEFRAME && insideInset && !cosmetic)
        *insideInset = std::round(width) / 2;
    m_painter->setPen(pen);
    return true;
}

// Sets the painter's brush and background from m_state and returns false when nothing is to be
// filled. R2_BLACK and R2_WHITE replace the brush's own colour.
bool CDC::PrepareBrush() {
    HBRUSH h = static_cast<HBRUSH>(m_state.brush);
    const LOGBRUSH& lb = h->brush;
    if (lb.lbStyle == BS_NULL || m_state.rop2 == R2_NOP) {
        m_painter->setBrush(Qt::NoBrush);
        return false;
    }
    COLORREF c = m_state.rop2 == R2_BLACK   ? 0
                 : m_state.rop2 == R2_WHITE ? RGB(255, 255, 255)
                                            : lb.lbColor;
    QBrush brush;
    if (lb.lbStyle == BS_HATCHED) {
        // Hatch lines lie as far apart, and are as thick, on paper as on a screen.
        int k = std::max(1, int(std::lround(m_dpiX / 96.0)));
        // k is the number of device pixels to one screen pixel: 600 dpi gives 6.25, so 6 and a
        // tile of 48 by 48, while 120 dpi still gives 1. At 1 Qt's own hatch patterns have the
        // right size.
        if (k == 1) {
            brush = QBrush(ToQColor(c), HatchStyle(lb.lbHatch));
        } else {
            QImage tile(8 * k, 8 * k, QImage::Format_ARGB32);
            // The gaps take the background colour in OPAQUE mode and are fully transparent
            // otherwise. A tile carries this in its pixels, whereas Qt's patterns take it from the
            // background mode set further down.
            tile.fill(m_state.bkMode == OPAQUE ? ToQColor(m_state.bkColor).rgba() : 0u);
            QRgb ink = ToQColor(c).rgba();
            for (int y = 0; y < tile.height(); ++y)
                for (int x = 0; x < tile.width(); ++x)
                    if (RasterOp::HatchBit(int(lb.lbHatch), x / k, y / k)) tile.setPixel(x, y, ink);
            brush = QBrush(tile);
        }
    } else if (lb.lbStyle == BS_PATTERN || lb.lbStyle == BS_DIBPATTERN) {
        QImage tile = h->pattern;
        // The rows are rewritten in a copy: scanLine detaches the tile, so the bitmap in the brush
        // keeps its black and white and can take other colours next time.
        if (h->bitsPixel == 1) {
            // Monochrome patterns take the text and background colours.
            QRgb fg = ToQColor(m_state.textColor).rgb(), bg = ToQColor(m_state.bkColor).rgb();
            for (int y = 0; y < tile.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
                for (int x = 0; x < tile.width(); ++x)
                    row[x] = (row[x] & 0xFFFFFF) ? bg : fg;
            }
        }
        brush = QBrush(tile);
        CPoint org = m_state.brushOrg;
        // Moves the pattern's starting corner to the brush origin, so neighbouring areas filled
        // from the same origin join without a seam.
        brush.setTransform(QTransform::fromTranslate(org.x, org.y));
    } else {
        brush = QBrush(ToQColor(c));
    }
    m_painter->setBrush(brush);
    m_painter->setBackgroundMode(m_state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter->setBackground(ToQColor(m_state.bkColor));
    return true;
}

void CDC::PrepareRop() {
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Mix modes other than copy exist on raster devices only.
    if (IsRasterDevice(m_kind))
        for (const RopMode& r : kRopModes)
            if (r.rop2 == m_state.rop2) mode = r.mode;
    m_painter->setCompositionMode(mode);
    // Shapes are drawn with hard edges, as each pixel is either covered or not; the direct pixel
    // routes in DirectImage also require this hint to be off.
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    // Set here as well as in PrepareBrush because lines without a fill need it: in OPAQUE mode the
    // gaps of a dashed pen are painted in the background colour.
    m_painter->setBackgroundMode(m_state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter->setBackground(ToQColor(m_state.bkColor));
}

// The figure of a shape in device pixels: Windows covers the pixels from the
// left edge up to but not including the right edge, outline included.
QRectF CDC::ShapeRect(int l, int t, int r, int b, double* inset) {
    // The size is reduced by one because a one-pixel line covers the pixel at its coordinate: a
    // rectangle from 10 to 20 gives a figure from 10 to 19, whose outline falls on pixels 10 and
    // 19.
    QRect d = DeviceRect(l, t, r, b);
    QRectF f(d.left(), d.top(), std::max(d.width() - 1, 0), std::max(d.height() - 1, 0));
    if (inset && *inset > 0) f.adjust(*inset, *inset, -*inset, -*inset);
    return f;
}

// The shared end of the closed shapes and arcs. The caller must have run PreparePen, since the
// outline is drawn with the pen found on the painter; clip, mix mode and brush are set here.
void CDC::FillAndStroke(const QPainterPath& fill, const QPainterPath& stroke, bool doFill) {
    ApplyClip();
    PrepareRop();
    bool hasBrush = doFill && PrepareBrush();
    // Kept aside because the fill is drawn without a pen, and set again before the outline.
    QPen pen = m_painter->pen();
    if (hasBrush) {
        const QBrush& brush = m_painter->brush();
        QPoint shift;
        std::optional<QRegion> clip;
        QImage* image = nullptr;
        if (brush.style() == Qt::SolidPattern && brush.color().alpha() == 255)
            image = DirectImage(shift, clip);
        if (!image || !Gdi::FillPolygonPath(*image, fill, shift, brush.color().rgb(),
                                            clip ? &*clip : nullptr)) {
            m_painter->setPen(Qt::NoPen);
            m_painter->drawPath(fill);
        }
    }
    m_painter->setPen(pen);
    if (pen.style() != Qt::NoPen) StrokePath(stroke);
}

// Returns the image under the painter when writing its pixels directly gives the same result as
// painting, else null. shift receives the distance from painter coordinates to image pixels, and
// clip the current clip moved by it, or nothing when there is no clip.
QImage* CDC::DirectImage(QPoint& shift, std::optional<QRegion>& clip) const {
    if (m_painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        m_painter->opacity() != 1.0 || m_painter->testRenderHint(QPainter::Antialiasing))
        return nullptr;
    QPaintDevice* device = m_painter->device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    // The painter has a clip that m_state knows nothing of, so it could not be honoured by hand.
    if (m_painter->hasClipping() && !m_state.clip) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QTransform t = m_painter->combinedTransform();
    // A shift by whole pixels is the only transform allowed: a shift of 3.5 becomes 3 here, the
    // comparison below fails and the painter does the work.
    shift = QPoint(int(t.dx()), int(t.dy()));
    if (t.type() > QTransform::TxTranslate || shift.x() != t.dx() || shift.y() != t.dy() ||
        !Gdi::RoundPenTarget(*image))
        return nullptr;
    clip.reset();
    if (m_painter->hasClipping()) clip = m_state.clip->translated(shift);
    return image;
}

void CDC::StrokePath(const QPainterPath& path) {
    const QPen pen = m_painter->pen();
    // Qt strokes a wide pen by building its outline, joins and ends as curves,
    // and filling that; the pixels the pen covers come faster straight from
    // the lines. Only where nothing but the pen's colour decides a pixel.
    const bool plain = pen.style() == Qt::SolidLine && !pen.isCosmetic() && pen.widthF() >= 2 &&
                       pen.capStyle() == Qt::RoundCap && pen.joinStyle() == Qt::RoundJoin &&
                       pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255;
    QPoint shift;
    std::optional<QRegion> clip;
    // On any doubt about the pen, the target or the path, control falls through to the painter
    // below, so both routes must cover the same line.
    if (QImage* image = plain ? DirectImage(shift, clip) : nullptr)
        if (Gdi::FillRoundPenPath(*image, path, QPointF(shift), pen.widthF(), pen.color().rgb(),
                                  clip ? &*clip : nullptr))
            return;
    // drawPath would also fill the path with whatever brush is still set.
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPath(path);
}

// Lines and shapes -------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y) {
    // Draws nothing; it sets where the next LineTo begins, in logical units, and returns the
    // previous position.
    if (m_recorder) m_recorder->OnMoveTo(x, y);
    return std::exchange(m_state.position, CPoint(x, y));
}

BOOL CDC::LineTo(int x, int y) {
    DibGuard dibGuard(this);
    if (m_recorder) m_recorder->OnLineTo(x, y);
    CPoint from = m_state.map.LPtoDP(m_state.position), to = m_state.map.LPtoDP(CPoint(x, y));
    // The position moves on even when nothing can be drawn or the pen is null, so that the next
    // line starts in the right place.
    m_state.position = CPoint(x, y);
    if (!CanDraw()) return TRUE;
    ApplyClip();
    PrepareRop();
    if (!PreparePen(false)) return TRUE;
    // The end point itself is not drawn.
    QPainterPath path;
    path.moveTo(from.x, from.y);
    path.lineTo(to.x, to.y);
    // Thin lines are shortened by one pixel to leave out the end point: from (0,0) to (10,0) the
    // length becomes 9. A step of one pixel shrinks to length 0 and is drawn as a single point.
    // Wide lines keep their full length and round ends.
    if (m_painter->pen().isCosmetic() && (from.x != to.x || from.y != to.y)) {
        QLineF line(from.x, from.y, to.x, to.y);
        line.setLength(std::max(line.length() - 1.0, 0.0));
        if (line.length() == 0) {
            m_painter->drawPoint(from.x, from.y);
            return TRUE;
        }
        m_painter->drawLine(line);
        return TRUE;
    }
    StrokePath(path);
    return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
    DibGuard dibGuard(this);
    if (m_recorder) m_recorder->OnShape(CMetaRecorder::kRectangle, l, t, r, b, 0, 0, 0, 0);
    if (!CanDraw()) return TRUE;
    ApplyClip();
    double inset = 0;
    // The result is ignored on purpose: without a pen the shape is still filled, and the painter's
    // empty pen makes FillAndStroke leave out the outline.
    PreparePen(true, &inset);
    QPainterPath path;
    path.addRect(ShapeRect(l, t, r, b, &inset));
    FillAndStroke(path, path, true);
    return TRUE;
}

BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h) {
    DibGuard dibGuard(this);
    if (m_recorder) m_recorder->OnShape(CMetaRecorder::kRoundRect, l, t, r, b, w, h, 0, 0);
    if (!CanDraw()) return TRUE;
    ApplyClip();
    double inset = 0;
    PreparePen(true, &inset);
    QRectF f = ShapeRect(l, t, r, b, &inset);
    CSize corner = m_state.map.LPtoDP(CSize(w, h));
    QPainterPath path;
    // w and h are the full axes of the corner ellipse, so they are halved into radii: 20 gives 10.
    // The cap at half the figure's size keeps opposite corners from overlapping.
    path.addRoundedRect(f, std::min(corner.cx / 2.0, f.width() / 2),
                        std::min(corner.cy / 2.0, f.height() / 2));
    FillAndStroke(path, path, true);
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
    DibGuard dibGuard(this);
    if (m_recorder) m_recorder->OnShape(CMetaRecorder::kEllipse, l, t, r, b, 0, 0, 0, 0);
    if (!CanDraw()) return TRUE;
    ApplyClip();
    double inset = 0;
    PreparePen(true, &inset);
    QPainterPath path;
    path.addEllipse(ShapeRect(l, t, r, b, &inset));
    FillAndStroke(path, path, true);
    return TRUE;
}

// kind 0 arc, 1 chord, 2 pie. Arcs run counter-clockwise as seen on the device
// from the radial through the first point to the radial through the second.
BOOL CDC::ArcShape(int kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    DibGuard dibGuard(this);
    // Indexed by kind, so the order must stay arc, chord, pie.
    static constexpr int kinds[] = {CMetaRecorder::kArc, CMetaRecorder::kChord,
                                    CMetaRecorder::kPie};
    if (m_recorder) m_recorder->OnShape(kinds[kind], l, t, r, b, x1, y1, x2, y2);
    if (!CanDraw()) return TRUE;
    ApplyClip();
    double inset = 0;
    PreparePen(true, &inset);
    QRectF f = ShapeRect(l, t, r, b, &inset);
    if (f.width() <= 0 || f.height() <= 0) return TRUE;
    QPointF c = f.center();
    CPoint p1 = m_state.map.LPtoDP(CPoint(x1, y1)), p2 = m_state.map.LPtoDP(CPoint(x2, y2));
    // Qt counts angles anticlockwise with y upwards, hence the minus sign on the device's downward
    // y. Dividing by height and width turns the direction into the angle on a circle squeezed into
    // the ellipse, which is what arcTo expects. The end points need not lie on the ellipse.
    double a1 = std::atan2(-(p1.y - c.y()) / f.height(), (p1.x - c.x()) / f.width()) * 180 / M_PI;
    double a2 = std::atan2(-(p2.y - c.y()) / f.height(), (p2.x - c.x()) / f.width()) * 180 / M_PI;
    // The sweep is brought to the wanted direction by whole turns: from 90 to 0 degrees the
    // difference of -90 becomes 270 anticlockwise and stays -90 clockwise. Equal angles give a
    // full turn instead of nothing.
    double sweep = a2 - a1;
    if (m_state.arcDirection == AD_CLOCKWISE) {
        while (sweep >= 0)
            sweep -= 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
    }
    QPainterPath path;
    if (kind == 2) {
        path.moveTo(c);
        path.arcTo(f, a1, sweep);
        // A pie starts at the centre, so closing it draws both radii; a chord starts on the
        // ellipse, so closing it draws the straight line between the ends.
        path.closeSubpath();
    } else {
        path.arcMoveTo(f, a1);
        path.arcTo(f, a1, sweep);
        if (kind == 1) path.closeSubpath();
    }
    FillAndStroke(path, path, kind != 0);
    return TRUE;
}

BOOL CDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ArcShape(0, l, t, r, b, x1, y1, x2, y2);
}
BOOL CDC::Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ArcShape(1, l, t, r, b, x1, y1, x2, y2);
}
BOOL CDC::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ArcShape(2, l, t, r, b, x1, y1, x2, y2);
}

BOOL CDC::Polygon(const POINT* pts, int count) {
    DibGuard dibGuard(this);
    if (!pts || count < 2) return FALSE;
    if (m_recorder) m_recorder->OnPoly(CMetaRecorder::kPolygon, pts, &count, 1);
    if (!CanDraw()) return TRUE;
    ApplyClip();
    PreparePen(false);
    QPolygonF poly;
    for (int i = 0; i < count; ++i) {
        CPoint d = m_state.map.LPtoDP(pts[i]);
        poly << QPointF(d.x, d.y);
    }
    QPainterPath path;
    path.addPolygon(poly);
    // Joins the last point to the first, so callers need not repeat the first point.
    path.closeSubpath();
    path.setFillRule(m_state.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    FillAndStroke(path, path, true);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* pts, int count) {
    DibGuard dibGuard(this);
    if (!pts || count < 2) return FALSE;
    if (m_recorder) m_recorder->OnPoly(CMetaRecorder::kPolyline, pts, &count, 1);
    if (!CanDraw()) return TRUE;
    ApplyClip();
    PrepareRop();
    if (!PreparePen(false)) return TRUE;
    QPolygonF poly;
    for (int i = 0; i < count; ++i) {
        CPoint d = m_state.map.LPtoDP(pts[i]);
        poly << QPointF(d.x, d.y);
    }
    // Thin polylines go to the painter as they are; only wide pens take the StrokePath route,
    // which may write pixels directly.
    if (m_painter->pen().isCosmetic()) {
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawPolyline(poly);
        return TRUE;
    }
    QPainterPath path;
    path.addPolygon(poly);
    StrokePath(path);
    return TRUE;
}

BOOL CDC::PolyPolygon(const POINT* pts, const int* counts, int polygons) {
    DibGuard dibGuard(this);
    if (!pts || !counts || polygons < 1) return FALSE;
    if (m_recorder) m_recorder->OnPoly(CMetaRecorder::kPolyPolygon, pts, counts, polygons);
    if (!CanDraw()) return TRUE;
    ApplyClip();
    PreparePen(false);
    QPainterPath path;
    // All polygons go into one path so that the fill rule works across them: under ALTERNATE a
    // ring inside another becomes a hole, which separate fills would not give.
    path.setFillRule(m_state.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const POINT* p = pts;
    for (int k = 0; k < polygons; ++k) {
        QPolygonF poly;
        for (int i = 0; i < counts[k]; ++i) {
            CPoint d = m_state.map.LPtoDP(p[i]);
            poly << QPointF(d.x, d.y);
        }
        // Moves to the next polygon's points before the short ones are skipped; otherwise every
        // later polygon would be read from the wrong place.
        p += counts[k];
        if (poly.size() < 2) continue;
        path.addPolygon(poly);
        path.closeSubpath();
    }
    FillAndStroke(path, path, true);
    return TRUE;
}

BOOL CDC::PolyBezier(const POINT* pts, int count) {
    DibGuard dibGuard(this);
    // One starting point and then three points for each curve: 4 and 7 are accepted, 5 is refused
    // since (5 - 1) % 3 is 1.
    if (!pts || count < 4 || (count - 1) % 3) return FALSE;
    if (!CanDraw()) return TRUE;
    ApplyClip();
    PrepareRop();
    if (!PreparePen(false)) return TRUE;
    auto dp = [&](int i) {
        CPoint d = m_state.map.LPtoDP(pts[i]);
        return QPointF(d.x, d.y);
    };
    QPainterPath path(dp(0));
    for (int i = 1; i + 2 < count; i += 3)
        path.cubicTo(dp(i), dp(i + 1), dp(i + 2));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPath(path);
    return TRUE;
}

// Fills with a brush that is not the selected one, by putting it in the slot for the time of the
// call. Select is used rather than SelectObject so that the recorder sees one filled rectangle and
// no change of brush.
void CDC::FillRect(LPCRECT rc, CBrush* brush) {
    DibGuard dibGuard(this);
    if (!rc || !brush || !brush->m_hObject) return;
    if (m_recorder) m_recorder->OnFillRect(rc, brush->m_hObject);
    if (!CanDraw()) return;
    HGDIOBJ saved = m_state.brush;
    // Select drops the slot's reference to the old brush, which might be its last; this extra one
    // keeps it alive until it is put back.
    Gdi::AddRef(saved);
    Select(m_state.brush, brush->m_hObject);
    // The fill ignores the current mix mode, which is restored below.
    int rop = std::exchange(m_state.rop2, R2_COPYPEN);
    ApplyClip();
    PrepareRop();
    if (PrepareBrush()) {
        m_painter->setPen(Qt::NoPen);
        m_painter->drawRect(DeviceRect(rc->left, rc->top, rc->right, rc->bottom));
    }
    m_state.rop2 = rop;
    Select(m_state.brush, saved);
    Gdi::Release(saved);
}

void CDC::FrameRect(LPCRECT rc, CBrush* brush) {
    if (!rc || !brush) return;
    QRect d = DeviceRect(rc->left, rc->top, rc->right, rc->bottom);
    // The edges are one logical unit thick but at least one device pixel, so the frame does not
    // vanish when the mapping shrinks.
    CSize unit = m_state.map.LPtoDP(CSize(1, 1));
    int w = std::max<int>(unit.cx, 1), h = std::max<int>(unit.cy, 1);
    CDC::State saved = m_state;
    (void)saved;
    auto fill = [&](QRect r) {
        CRect lr(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        // The four strips are worked out in device pixels and turned back into logical units,
        // because FillRect maps its rectangle again.
        DPtoLP(static_cast<LPRECT>(&lr));
        FillRect(&lr, brush);
    };
    if (d.isEmpty()) return;
    fill(QRect(d.left(), d.top(), d.width(), h));
    fill(QRect(d.left(), d.bottom() + 1 - h, d.width(), h));
    fill(QRect(d.left(), d.top(), w, d.height()));
    fill(QRect(d.right() + 1 - w, d.top(), w, d.height()));
}

void CDC::InvertRect(LPCRECT rc) {
    if (!rc) return;
    // Inverting twice brings the old pixels back.
    PatBlt(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

// Paints in a plain colour without touching the selected pen and brush or obeying the mix mode.
// DeviceRect sorts the corners, so negative widths and heights work, and Draw3dRect depends on
// that.
void CDC::FillSolidRect(LPCRECT rc, COLORREF c) {
    DibGuard dibGuard(this);
    if (!rc || !CanDraw()) return;
    ApplyClip();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRect d = DeviceRect(rc->left, rc->top, rc->right, rc->bottom);
    QPaintEngine* engine = m_painter->paintEngine();
    if (engine && !engine->isExtended()) {
        // Recording devices (PDF, printers) write every change of pen and brush
        // into the page: rectangles in a row, the bars of a barcode, keep theirs.
        // The pen and brush are made once, not for every bar.
        static const QPen none(Qt::NoPen);
        static QBrush ink(Qt::black);
        const QColor color = ToQColor(c);
        if (ink.color() != color) ink = QBrush(color);
        if (m_painter->pen() != none) m_painter->setPen(none);
        if (m_painter->brush() != ink) m_painter->setBrush(ink);
        m_painter->drawRect(d);
    } else {
        m_painter->fillRect(d, ToQColor(c));
    }
    m_state.bkColor = c; // as the framework does
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
    RECT rc{x, y, Sum(x, cx), Sum(y, cy)};
    FillSolidRect(&rc, c);
}

void CDC::Draw3dRect(LPCRECT rc, COLORREF tl, COLORREF br) {
    Draw3dRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, tl, br);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
    // FillSolidRect leaves its colour behind as the background colour, so the caller's value is
    // kept here and put back at the end.
    COLORREF bk = m_state.bkColor;
    FillSolidRect(x, y, cx - 1, 1, tl);
    FillSolidRect(x, y, 1, cy - 1, tl);
    // A width of -1 from the right edge covers the last column inside: with x 0 and cx 10 that is
    // pixel 9. The upper and left edges stop one pixel short, so the corners at both their ends
    // belong to the second colour.
    FillSolidRect(Sum(x, cx), y, -1, cy, br);
    FillSolidRect(x, Sum(y, cy), cx, -1, br);
    m_state.bkColor = bk;
}

void CDC::DrawFocusRect(LPCRECT rc) {
    DibGuard dibGuard(this);
    if (!rc || !CanDraw()) return;
    ApplyClip();
    QRect d = DeviceRect(rc->left, rc->top, rc->right, rc->bottom);
    // Works where there are pixels to invert and draws nothing on other devices.
    if (QImage* img = TargetImage()) {
        // Dotted and inverted, so that a second call takes it away.
        for (int x = d.left(); x <= d.right(); x += 2)
            for (int y : {d.top(), d.bottom()})
                if (img->rect().contains(x, y)) img->setPixel(x, y, img->pixel(x, y) ^ 0x00FFFFFF);
        // Begins two pixels down and stops before the bottom row, because the horizontal edges
        // have already inverted their own rows; a pixel inverted twice would show no dot.
        for (int y = d.top() + 2; y < d.bottom(); y += 2)
            for (int x : {d.left(), d.right()})
                if (img->rect().contains(x, y)) img->setPixel(x, y, img->pixel(x, y) ^ 0x00FFFFFF);
    }
}

// The region is used in device pixels, without mapping. Unlike FillRect it keeps the current mix
// mode. The extra reference on the selected brush again guards it while the other brush is in the
// slot.
BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush) {
    DibGuard dibGuard(this);
    if (!rgn || !brush || !CanDraw()) return FALSE;
    HGDIOBJ saved = m_state.brush;
    Gdi::AddRef(saved);
    Select(m_state.brush, brush->m_hObject);
    ApplyClip();
    PrepareRop();
    if (PrepareBrush()) {
        QPainterPath path;
        path.addRegion(rgn->Region());
        m_painter->setPen(Qt::NoPen);
        m_painter->drawPath(path);
    }
    Select(m_state.brush, saved);
    Gdi::Release(saved);
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* rgn) {
    return FillRgn(rgn, GetCurrentBrush());
}

BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int w, int h) {
    if (!rgn || !brush) return FALSE;
    // A pixel belongs to the inside when the pixels w to its left and right and h above and below
    // are all in the region; the frame is what remains. A square of 10 by 10 with w and h of 1 has
    // an inside of 8 by 8 and a frame of 36 pixels.
    QRegion inner = rgn->Region();
    QRegion shrunk = inner;
    for (int dx : {-w, w})
        shrunk = shrunk.intersected(inner.translated(dx, 0));
    for (int dy : {-h, h})
        shrunk = shrunk.intersected(inner.translated(0, dy));
    CRgn frame;
    frame.CreateRectRgn(0, 0, 0, 0);
    frame.m_hObject->region = inner.subtracted(shrunk);
    return FillRgn(&frame, brush);
}

BOOL CDC::InvertRgn(CRgn* rgn) {
    DibGuard dibGuard(this);
    QImage* img = TargetImage();
    if (!rgn || !img) return FALSE;
    // The rectangles of a QRegion do not overlap, so each pixel is inverted once.
    for (const QRect& r : rgn->Region())
        RasterOp::Blt(*img, r, nullptr, {}, {}, DSTINVERT);
    return TRUE;
}

// Pixels and blocks ------------------------------------------------------------

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
    DibGuard dibGuard(this);
    if (m_recorder) m_recorder->OnPatBlt(x, y, w, h, rop);
    if (!CanDraw()) return TRUE;
    // The far corner is formed in logical units with clamping, and negative sizes are sorted out
    // by DeviceRect.
    QRect d = DeviceRect(x, y, Sum(x, w), Sum(y, h));
    if (d.isEmpty()) return TRUE;
    ApplyClip();
    HBRUSH b = static_cast<HBRUSH>(m_state.brush);
    // Pixels are addressed directly only under an identity base transform, since device
    // coordinates equal image coordinates only then. The painter is closed during the work and
    // opened anew afterwards, with its clip to be set again.
    if (QImage* img = m_baseTransform.isIdentity() ? TargetImage() : nullptr) {
        // Raster devices run the operation on the pixels, inside the clip.
        m_painter->end();
        RasterOp::Pattern pat;
        pat.solid = ToQColor(b->brush.lbColor).rgb() & 0xFFFFFF;
        QImage tile;
        if (b->brush.lbStyle == BS_HATCHED) {
            tile = QImage(8, 8, QImage::Format_RGB32);
            for (int ty = 0; ty < 8; ++ty)
                for (int tx = 0; tx < 8; ++tx)
                    tile.setPixel(tx, ty,
                                  RasterOp::HatchBit(int(b->brush.lbHatch), tx, ty)
                                      ? ToQColor(b->brush.lbColor).rgb()
                                      : ToQColor(m_state.bkColor).rgb());
            pat.tile = &tile;
        } else if (b->brush.lbStyle == BS_PATTERN) {
            tile = b->pattern;
            pat.tile = &tile;
        } else if (b->brush.lbStyle == BS_NULL) {
            pat.solid = 0xFFFFFF; // a null brush is white for the operations
        }
        // A monochrome bitmap holds black and white alone, so the brush colour goes to the nearer
        // of the two, with 128 as the border.
        if (m_kind == kMemory && m_bitmap && m_bitmap->bitsPixel == 1)
            pat.solid = qGray(pat.solid) >= 128 ? 0xFFFFFF : 0;
        pat.origin = QPoint(m_state.brushOrg.x, m_state.brushOrg.y);
        // The pixel routine is not bound by the painter's clip, so the area is cut to it here and
        // worked through rectangle by rectangle.
        QRegion area = m_state.clip ? m_state.clip->intersected(d) : QRegion(d);
        for (const QRect& r : area)
            RasterOp::Blt(*img, r, nullptr, {}, pat, rop);
        m_painter->begin(img);
        m_clipDirty = true;
        return TRUE;
    }
    // Windows on the screen: the inverting operations by the painter's own
    // raster operations (the backing store has pixels).
    if (IsRasterDevice(m_kind) && (rop == DSTINVERT || rop == PATINVERT)) {
        // save and restore keep the inverting mode from leaking into later drawing.
        m_painter->save();
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        if (rop == DSTINVERT) {
            m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
            m_painter->fillRect(d, Qt::white);
        } else {
            PrepareBrush();
            m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            m_painter->setPen(Qt::NoPen);
            m_painter->drawRect(d);
        }
        m_painter->restore();
        m_clipDirty = true;
        return TRUE;
    }
    // Other devices: the operations that need no destination.
    switch (rop) {
    // Operations that would have to read the page first end up in the default case and draw
    // nothing on these devices.
    case BLACKNESS:
        m_painter->fillRect(d, Qt::black);
        break;
    case WHITENESS:
        m_painter->fillRect(d, Qt::white);
        break;
    case PATCOPY:
        PrepareRop();
        if (PrepareBrush()) {
            m_painter->setPen(Qt::NoPen);
            m_painter->drawRect(d);
        }
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL CDC::DrawImage(const QImage& source, QRect srcPixels, int x, int y, int w, int h, DWORD rop,
                    int sourceBitsPixel, COLORREF sourceBk) {
    DibGuard dibGuard(this);
    // A recording device context keeps the picture as a record too.
    if (m_recorder && !source.isNull() && srcPixels.width() && srcPixels.height())
        m_recorder->OnImage(x, y, w, h, source.copy(srcPixels.normalized()), rop);
    // A recorder has had its copy by now, so a recording context without a drawable target keeps
    // the picture although FALSE is returned.
    if (!CanDraw() || source.isNull()) return FALSE;
    CPoint a = m_state.map.LPtoDP(CPoint(x, y)),
           c = m_state.map.LPtoDP(CPoint(Sum(x, w), Sum(y, h)));
    // The signs carry the direction: a picture is mirrored when exactly one of target and source
    // is negative. A width of -10 onto a source width of 10 mirrors; -10 from -10 does not.
    int dw = c.x - a.x, dh = c.y - a.y;
    if (dw == 0 || dh == 0 || srcPixels.width() == 0 || srcPixels.height() == 0) return TRUE;
    // Negative sizes mirror.
    bool mirrorX = (dw < 0) != (srcPixels.width() < 0),
         mirrorY = (dh < 0) != (srcPixels.height() < 0);
    QRect dst(std::min(a.x, c.x), std::min(a.y, c.y), std::abs(dw), std::abs(dh));
    // The picture is made at its device size: no larger than any picture read.
    // The source rectangle comes from the file too, and copying it makes a
    // picture of its size wherever it lies.
    QRect src = srcPixels.normalized();
    if (!BmpFile::PixelsAllowed(dst.width(), dst.height()) ||
        !BmpFile::PixelsAllowed(src.width(), src.height()))
        return FALSE;
    // The whole of a 32-bit picture is shared, not copied: what changes it
    // below detaches it first.
    QImage part = src == source.rect() && source.format() == QImage::Format_RGB32
                      ? source
                      : source.copy(src).convertToFormat(QImage::Format_RGB32);
    if (mirrorX || mirrorY) part = part.mirrored(mirrorX, mirrorY);
    // Brought to the device size here, so that everything below works pixel for pixel: the offsets
    // for the raster operation hold, and a mask and the picture after it match row by row.
    if (part.size() != dst.size()) {
        bool smooth = m_state.stretchMode == HALFTONE;
        if (!smooth && sourceBitsPixel == 1 && part.width() > dst.width()) {
            // Shrinking masks keeps black (AND) or white (OR) lines as Windows does.
            smooth = false;
        }
        part = part.scaled(dst.size(), Qt::IgnoreAspectRatio,
                           smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    }
    bool destMono = m_kind == kMemory && m_bitmap && m_bitmap->bitsPixel == 1;
    // Between two monochrome surfaces, or two coloured ones, the pixels pass unchanged; the text
    // and background colours matter only when the depths differ.
    if (sourceBitsPixel == 1 && !destMono) {
        // Monochrome to colour: black takes the text colour, white the background.
        QRgb fg = ToQColor(m_state.textColor).rgb(), bg = ToQColor(m_state.bkColor).rgb();
        for (int yy = 0; yy < part.height(); ++yy) {
            auto* row = reinterpret_cast<QRgb*>(part.scanLine(yy));
            for (int xx = 0; xx < part.width(); ++xx)
                row[xx] = (row[xx] & 0xFFFFFF) ? bg : fg;
        }
    } else if (sourceBitsPixel != 1 && destMono) {
        // Colour to monochrome: the source's background colour becomes white.
        QRgb bk = ToQColor(sourceBk).rgb() & 0xFFFFFF;
        // The comparison is exact: with a white background in the source context every pixel that
        // is not pure white becomes black, which is how a mask is made from a picture.
        for (int yy = 0; yy < part.height(); ++yy) {
            auto* row = reinterpret_cast<QRgb*>(part.scanLine(yy));
            for (int xx = 0; xx < part.width(); ++xx)
                row[xx] = (row[xx] & 0xFFFFFF) == bk ? 0xFFFFFFFF : 0xFF000000;
        }
    }
    // ApplyClip would paint the waiting mask at this point, before the picture that belongs to it
    // has had the chance to join it.
    ApplyClipOnly();
    if (QImage* img = m_baseTransform.isIdentity() ? TargetImage() : nullptr) {
        m_painter->end();
        HBRUSH b = static_cast<HBRUSH>(m_state.brush);
        RasterOp::Pattern pat;
        pat.solid = ToQColor(b->brush.lbColor).rgb() & 0xFFFFFF;
        QImage tile;
        if (b->brush.lbStyle == BS_PATTERN) {
            tile = b->pattern;
            pat.tile = &tile;
        }
        QRegion area = m_state.clip ? m_state.clip->intersected(dst) : QRegion(dst);
        // The offset into the prepared picture is the distance of the clipped piece from the
        // target's corner, so each piece shows the right part.
        for (const QRect& r : area)
            RasterOp::Blt(*img, r, &part, r.topLeft() - dst.topLeft(), pat, rop);
        m_painter->begin(img);
        m_clipDirty = true;
        return TRUE;
    }
    // Printers and the PDF writer mix no pixels: a mask (AND, or D AND NOT S)
    // waits for the picture that follows it into the same place (OR) and the
    // two become one picture with transparency.
    if (rop == SRCAND || rop == 0x00220326) {
        // An earlier mask that found no partner is painted now, and text drawn before goes out
        // too, because there is room for a single waiting mask.
        FlushMask();
        m_pendingMask = PendingMask{part, dst, rop};
        return TRUE;
    }
    // The target rectangle must be the very same; a picture for another place leaves this branch
    // and the mask is then painted by itself further down.
    if ((rop == SRCPAINT || rop == SRCINVERT) && m_pendingMask && m_pendingMask->dst == dst) {
        QImage picture = part.convertToFormat(QImage::Format_ARGB32);
        const QImage& mask = m_pendingMask->mask;
        bool inverted = m_pendingMask->rop == 0x00220326;
        for (int yy = 0; yy < picture.height(); ++yy) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(yy));
            const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(yy));
            for (int xx = 0; xx < picture.width(); ++xx) {
                int keep = qGray(m[xx]); // how much of the page stays
                // Under SRCAND a black mask pixel keeps nothing of the page, so the picture gets
                // alpha 255 there; a white one gets alpha 0 and the page shows through. The
                // inverted operation reads it the other way round.
                int alpha = inverted ? keep : 255 - keep;
                row[xx] = qRgba(qRed(row[xx]), qGreen(row[xx]), qBlue(row[xx]), alpha);
            }
        }
        m_pendingMask.reset();
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter->drawImage(dst, picture);
        return TRUE;
    }
    // Everything from here on paints at once, so what is still waiting must go first.
    FlushMask();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    switch (rop) {
    case SRCCOPY:
        m_painter->drawImage(dst, part);
        break;
    case SRCAND:
        m_painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        m_painter->drawImage(dst, part);
        break;
    case SRCPAINT:
        m_painter->setCompositionMode(QPainter::CompositionMode_Lighten);
        m_painter->drawImage(dst, part);
        break;
    case NOTSRCCOPY:
        // This detaches the picture from the source if the two still share their pixels, so the
        // source is not inverted.
        part.invertPixels();
        m_painter->drawImage(dst, part);
        break;
    case BLACKNESS:
        m_painter->fillRect(dst, Qt::black);
        break;
    case WHITENESS:
        m_painter->fillRect(dst, Qt::white);
        break;
    default:
        m_painter->drawImage(dst, part);
        break;
    }
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
    // An operation that reads no source, or a call without one, is a matter of brush and target
    // alone.
    if (!RasterOp::UsesSource(rop) || !src) return PatBlt(x, y, w, h, rop);
    CSize size = m_state.map.LPtoDP(CSize(w, h));
    CSize ssize = src->m_state.map.LPtoDP(CSize(w, h));
    (void)size;
    // The same logical size is used on both sides and each context maps it by itself, so differing
    // mappings make this a stretching copy.
    return StretchBlt(x, y, w, h, src, xs, ys, w, h, rop) && ssize.cx >= 0;
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs,
                     DWORD rop) {
    if (!RasterOp::UsesSource(rop) || !src) return PatBlt(x, y, w, h, rop);
    // Brings a DIB source's rows into its image before they are read. DrawImage sets up a guard of
    // its own for the target.
    DibGuard sourceGuard(src);
    QImage* image = src->TargetImage();
    if (!image) return FALSE;
    CPoint a = src->m_state.map.LPtoDP(CPoint(xs, ys)),
           c = src->m_state.map.LPtoDP(CPoint(Sum(xs, ws), Sum(ys, hs)));
    // Width and height keep their signs, which DrawImage needs to see whether the picture is
    // mirrored.
    QRect srcRect(a.x, a.y, c.x - a.x, c.y - a.y);
    // The source's painter is closed while its image is read and opened again below. When a
    // context copies from itself this is left to DrawImage, which closes and reopens the same
    // painter.
    bool painting = src->m_painter && src->m_painter->isActive() && src != this;
    if (painting) src->m_painter->end();
    BOOL ok = DrawImage(*image, srcRect, x, y, w, h, rop, src->CompatibleBitsPixel(),
                        src->m_state.bkColor);
    if (painting) {
        src->m_painter->begin(image);
        src->m_clipDirty = true;
    }
    return ok;
}

// Decodes a DIB into a 32-bit image and hands it to DrawImage. bits must hold as many rows as the
// header states, each of DibRowBytes bytes. Returns 0 for missing data, sizes outside 1 to 65535
// or an unsupported depth, and otherwise the source height asked for.
int CDC::StretchDIBits(int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                       const BITMAPINFO* info, UINT, DWORD rop) {
    if (!bits || !info) return 0;
    const BITMAPINFOHEADER& bh = info->bmiHeader;
    int width = bh.biWidth, height = std::abs(bh.biHeight);
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return 0;
    int bpp = bh.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32 && bpp != 16) return 0;
    int row = DibRowBytes(width, bpp);
    const auto* src = static_cast<const BYTE*>(bits);
    // Without an explicit count a palette has its full size: 2, 16 or 256 colours for 1, 4 or 8
    // bits.
    int colours = bh.biClrUsed ? int(bh.biClrUsed) : (bpp <= 8 ? 1 << bpp : 0);
    QImage image(width, height, QImage::Format_RGB32);
    for (int yy = 0; yy < height; ++yy) {
        // A positive height means that the bottom row is stored first: for 100 rows the top line
        // of the image comes from stored row 99.
        const BYTE* r = src + size_t(bh.biHeight > 0 ? height - 1 - yy : yy) * size_t(row);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(yy));
        for (int xx = 0; xx < width; ++xx) {
            int index = -1;
            switch (bpp) {
            case 1:
                // The leftmost pixel is in the highest bit; with 4 bits it is likewise in the
                // upper half of the byte.
                index = (r[xx / 8] >> (7 - xx % 8)) & 1;
                break;
            case 4:
                index = (r[xx / 2] >> (xx % 2 ? 0 : 4)) & 15;
                break;
            case 8:
                index = r[xx];
                break;
            case 16: {
                WORD v = WORD(r[xx * 2] | (r[xx * 2 + 1] << 8));
                // Five bits for each colour, spread over 0 to 255: 31 gives 255 and 16 gives 131.
                out[xx] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31,
                               (v & 31) * 255 / 31);
                break;
            }
            case 24:
                out[xx] = qRgb(r[xx * 3 + 2], r[xx * 3 + 1], r[xx * 3]);
                break;
            case 32:
                out[xx] = qRgb(r[xx * 4 + 2], r[xx * 4 + 1], r[xx * 4]);
                break;
            }
            if (index >= 0) {
                // An index beyond the palette gives black instead of a read past the colour table.
                const RGBQUAD q = index < colours ? info->bmiColors[index] : RGBQUAD{};
                out[xx] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
            }
        }
    }
    // Source rows count from the bitmap's bottom edge in a bottom-up DIB.
    int top = bh.biHeight > 0 ? height - ys - hs : ys;
    // For a bottom-up bitmap of 100 rows, ys 0 and hs 20 give top 80, the lowest twenty rows of
    // the picture. The depth passed is 32 whatever the DIB has, so that a 1-bit DIB shows its own
    // palette and not the text and background colours.
    DrawImage(image, QRect(xs, top, ws, hs), x, y, w, h, rop, 32);
    return hs;
}

int CDC::SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xs, int ys, UINT, UINT scans,
                           const void* bits, const BITMAPINFO* info, UINT usage) {
    // Width and height are in device pixels here, while StretchDIBits expects logical units;
    // turning them round first makes the picture come out at its own pixel size.
    CSize d = m_state.map.DPtoLP(CSize(int(w), int(h)));
    StretchDIBits(x, y, d.cx, d.cy, xs, ys, int(w), int(h), bits, info, usage, SRCCOPY);
    return int(scans);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    DibGuard dibGuard(this);
    QImage* img = TargetImage();
    if (!img || !CanDraw()) return CLR_INVALID;
    CPoint d = m_state.map.LPtoDP(CPoint(x, y));
    // Points outside the image or the clip are refused, so CLR_INVALID tells the caller that
    // nothing was drawn. The value returned otherwise is the colour without its top byte.
    if (!img->rect().contains(d.x, d.y)) return CLR_INVALID;
    if (m_state.clip && !m_state.clip->contains(QPoint(d.x, d.y))) return CLR_INVALID;
    ApplyClip();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->fillRect(QRect(d.x, d.y, 1, 1), ToQColor(c));
    return c & 0xFFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const {
    DibGuard dibGuard(this);
    QImage* img = TargetImage();
    if (!img) return CLR_INVALID;
    CPoint d = m_state.map.LPtoDP(CPoint(x, y));
    // Reading checks the image's bounds but not the clip, which limits drawing alone.
    if (!img->rect().contains(d.x, d.y)) return CLR_INVALID;
    return FromQRgb(img->pixel(d.x, d.y));
}

// Text ---------------------------------------------------------------------------

const CFontSpec& CDC::CurrentFontSpec() const {
    return Gdi::FontSpec(static_cast<HFONT>(m_state.font));
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) {
    return ExtTextOut(x, y, 0, nullptr, Utf8Text(text, count), nullptr);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    return ExtTextOut(x, y, 0, nullptr, text, nullptr);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rc, LPCTSTR text, UINT count,
                     const int* dx) {
    return ExtTextOut(x, y, options, rc, Utf8Text(text, int(count)), dx);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rc, const CString& text, const int* dx) {
    if (m_recorder) m_recorder->OnText(x, y, options, rc, text.q(), dx);
    // With TA_UPDATECP the text starts at the current position and the x and y passed in are
    // ignored; DrawTextLine then moves the position along.
    bool update = m_state.textAlign & TA_UPDATECP;
    double ox = update ? m_state.position.x : x, oy = update ? m_state.position.y : y;
    DrawTextLine(ox, oy, text.q(), dx, options, (options & ETO_CLIPPED) ? rc : nullptr,
                 (options & ETO_OPAQUE) ? rc : nullptr);
    return TRUE;
}

// Lays out one line and draws it: background, glyphs, then the painter's transform put back. x and
// y are logical; clip and opaque are optional logical rectangles. The current position is updated
// even when nothing can be drawn.
void CDC::DrawTextLine(double x, double y, const QString& text, const int* dx, UINT options,
                       const RECT* clip, const RECT* opaque) {
    DibGuard dibGuard(this);
    (void)options;
    // Held for the whole call, as the font description must stay alive while the layout and the
    // reference below use it.
    const std::shared_ptr<const CFontSpec> shared =
        Gdi::SharedFontSpec(static_cast<HFONT>(m_state.font));
    const CFontSpec& spec = *shared;
    std::optional<CTextLayout> own;
    std::shared_ptr<const CTextLayout> kept;
    // Text with widths given by the caller gets a layout of its own, since the shared ones are
    // looked up by font, text and extra spacing and know nothing of dx.
    if (dx)
        own.emplace(spec, text, m_state.charExtra, dx);
    else
        kept = CTextLayout::Shared(shared, text, m_state.charExtra);
    const CTextLayout& layout = dx ? *own : *kept;
    UINT align = m_state.textAlign;
    if (align & TA_UPDATECP) {
        double dir = spec.angle * M_PI / 180;
        // The angle is anticlockwise, so rising text lowers y when y points down and raises it
        // when y points up. At 90 degrees with y down the position moves up by the line's length.
        double ySign = m_state.map.ScaleY() < 0 ? 1 : -1;
        // The value of TA_CENTER includes the bit of TA_RIGHT, so the full pattern is compared
        // first; otherwise centred text would be taken for right-aligned. Centred text leaves the
        // position alone.
        double along = (align & TA_CENTER) == TA_CENTER ? 0
                       : (align & TA_RIGHT)             ? -layout.Extent()
                                                        : layout.Extent();
        m_state.position = CPoint(int(std::lround(x + along * std::cos(dir))),
                                  int(std::lround(y + ySign * along * std::sin(dir))));
    }
    if (!CanDraw()) return;
    // Lines of text in a row wait in the batch while nothing else changes the page.
    CGlyphBatch* batch =
        m_glyphBatch && !opaque && !clip && m_state.bkMode != OPAQUE ? m_glyphBatch.get() : nullptr;
    // The batch survives when the clip is merely marked dirty but the painter already holds it. A
    // real change, a waiting mask or a line that cannot join sends out what is waiting first.
    if (!batch || m_pendingMask || (m_clipDirty && !ClipApplied())) FlushMask();
    ApplyClipOnly();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (opaque) {
        QRect d = DeviceRect(opaque->left, opaque->top, opaque->right, opaque->bottom);
        m_painter->fillRect(d, ToQColor(m_state.bkColor));
    }
    if (clip) {
        // The rectangle narrows the current clip for this line only; restore takes it off again.
        m_painter->save();
        m_painter->setClipRect(DeviceRect(clip->left, clip->top, clip->right, clip->bottom),
                               Qt::IntersectClip);
    }
    double along = 0, across = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        along = -layout.Extent() / 2;
    else if (align & TA_RIGHT)
        along = -layout.Extent();
    // TA_BASELINE includes the bit of TA_BOTTOM, hence again the full comparison first. across is
    // the way from the given point to the baseline: none, back up by the descent, or down by the
    // ascent.
    if ((align & TA_BASELINE) == TA_BASELINE)
        across = 0;
    else if (align & TA_BOTTOM)
        across = -spec.descent;
    else
        across = spec.ascent;
    QTransform line = layout.LineToDevice(DevicePointF(x, y), m_state.map.ScaleX(),
                                          m_state.map.ScaleY(), QPointF(along, across));
    line = line * m_baseTransform;
    // In OPAQUE mode the background box turns with the text, as it is drawn in the line's own
    // coordinates: from the ascent above the baseline to the descent below it, along the whole
    // extent. An opaque rectangle from the caller takes its place.
    if (m_state.bkMode == OPAQUE && !opaque) {
        m_painter->save();
        m_painter->setTransform(line);
        double sx = std::abs(m_state.map.ScaleX()), sy = std::abs(m_state.map.ScaleY());
        m_painter->fillRect(
            QRectF(0, -spec.ascent * sy, layout.Extent() * sx, (spec.ascent + spec.descent) * sy),
            ToQColor(m_state.bkColor));
        m_painter->restore();
    }
    layout.Draw(*m_painter, line, m_state.map.ScaleX(), m_state.map.ScaleY(),
                ToQColor(m_state.textColor), m_textMap.get(), batch);
    // Setting even the same transform again costs a PDF page a graphics state.
    if (m_painter->worldTransform() != m_baseTransform)
        m_painter->setWorldTransform(m_baseTransform);
    if (clip) {
        m_painter->restore();
        m_clipDirty = true;
    }
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    return GetTextExtent(CString(Utf8Text(text, count)));
}

CSize CDC::GetTextExtent(const CString& text) const {
    // The layout is kept: a line measured before it is drawn (the cells of a
    // list) is laid out once.
    const std::shared_ptr<const CFontSpec>& shared =
        Gdi::SharedFontSpec(static_cast<HFONT>(m_state.font));
    const CFontSpec& spec = *shared;
    const std::shared_ptr<const CTextLayout> layout =
        CTextLayout::Shared(shared, text.q(), m_state.charExtra);
    // Logical units, like the layout itself. Ascent and descent are rounded separately: 12.4 and
    // 3.4 give 12 + 3 = 15, where their rounded sum would be 16.
    return CSize(int(std::lround(layout->Extent())),
                 int(std::lround(spec.ascent) + std::lround(spec.descent)));
}

CSize CDC::GetTabbedTextExtent(const CString& text, int tabs, const int* stops) const {
    QStringList parts = text.q().split('\t');
    TEXTMETRIC tm;
    GetTextMetrics(&tm);
    int x = 0;
    for (int i = 0; i < parts.size(); ++i) {
        x += GetTextExtent(CString(parts[i])).cx;
        if (i + 1 < parts.size()) {
            // A single step serves for all tab stops: the first one given, or else eight average
            // characters.
            int step = tabs > 0 && stops ? stops[0] : tm.tmAveCharWidth * 8;
            if (step <= 0) step = 1;
            // Moves to the next multiple of the step, and a text that ends exactly on a stop goes
            // on to the following one: with a step of 64, both 64 and 70 become 128.
            x = (x / step + 1) * step;
        }
    }
    return CSize(x, tm.tmHeight);
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
    if (!tm) return FALSE;
    CurrentFontSpec().GetTextMetrics(tm);
    return TRUE;
}

// Both ends are included, so widths must have room for last - first + 1 values. FALSE comes back
// when the font has no face, with the array untouched.
BOOL CDC::GetCharWidth(UINT first, UINT last, int* widths) const {
    if (!widths || last < first) return FALSE;
    const CFontSpec& spec = CurrentFontSpec();
    if (!spec.face) return FALSE;
    for (UINT ch = first; ch <= last; ++ch) {
        char32_t c = char32_t(ch);
        CTextLayout layout(spec, QString::fromUcs4(&c, 1));
        widths[ch - first] = int(std::lround(layout.Extent()));
    }
    return TRUE;
}

BOOL CDC::GetCharABCWidths(UINT first, UINT last, ABC* abc) const {
    if (!abc || last < first) return FALSE;
    const CFontSpec& spec = CurrentFontSpec();
    if (!spec.face) return FALSE;
    for (UINT ch = first; ch <= last; ++ch) {
        quint32 g = spec.face->NominalGlyph(char32_t(ch));
        double adv = spec.face->GlyphAdvance(g) * spec.scale * spec.widthScale;
        float box[4] = {0, 0, 0, 0};
        spec.face->GlyphExtents(g, box);
        ABC& out = abc[ch - first];
        out.abcA = int(std::lround(box[0] * spec.scale * spec.widthScale));
        out.abcB = UINT(std::max<long>(std::lround(box[2] * spec.scale * spec.widthScale), 0));
        // C is what remains of the rounded advance, so the three add up to it exactly: an advance
        // of 10 with A 1 and B 8 leaves 1. It is negative when the glyph reaches past its advance.
        out.abcC = int(std::lround(adv)) - out.abcA - int(out.abcB);
    }
    return TRUE;
}

// Returns a glyph's metrics, bitmap or outline at the size it has on the device. gm is filled for
// each format once a face is found. A call without a buffer returns the bytes needed, and one with
// too small a buffer returns GDI_ERROR.
DWORD CDC::GetGlyphOutline(UINT ch, UINT format, GLYPHMETRICS* gm, DWORD size, void* buffer,
                           const MAT2*) const {
    const CFontSpec& spec = CurrentFontSpec();
    if (!spec.face) return GDI_ERROR;
    bool byIndex = format & GGO_GLYPH_INDEX;
    UINT kind = format & ~UINT(GGO_GLYPH_INDEX);
    quint32 glyph = byIndex ? quint32(ch) : spec.face->NominalGlyph(char32_t(ch));
    double em = spec.em * std::abs(m_state.map.ScaleY());
    double s = em / spec.face->UnitsPerEm();
    const QRawFont& raw = spec.face->RawFont(em);
    QPainterPath path = raw.pathForGlyph(glyph);
    QRectF box = path.boundingRect();
    GLYPHMETRICS metrics;
    // The outline's box is widened to whole pixels: from 0.3 to 7.2 it runs from 0 to 8, so 8
    // wide. The origin gives its upper left corner with y upwards, hence the minus sign on the
    // top.
    metrics.gmBlackBoxX = UINT(std::max(1.0, std::ceil(box.right()) - std::floor(box.left())));
    metrics.gmBlackBoxY = UINT(std::max(1.0, std::ceil(box.bottom()) - std::floor(box.top())));
    metrics.gmptGlyphOrigin = POINT{LONG(std::floor(box.left())), LONG(-std::floor(box.top()))};
    metrics.gmCellIncX = short(std::lround(spec.face->GlyphAdvance(glyph) * s * spec.widthScale));
    metrics.gmCellIncY = 0;
    // A glyph without an outline, such as a space, reports a box of one pixel, and a bitmap
    // request for it returns 0 bytes.
    if (path.isEmpty())
        metrics.gmBlackBoxX = metrics.gmBlackBoxY = 1, metrics.gmptGlyphOrigin = {0, 0};
    if (gm) *gm = metrics;
    if (kind == GGO_METRICS) return 0;
    if (kind == GGO_BITMAP || kind == GGO_GRAY2_BITMAP || kind == GGO_GRAY4_BITMAP ||
        kind == GGO_GRAY8_BITMAP) {
        int w = int(metrics.gmBlackBoxX), h = int(metrics.gmBlackBoxY);
        bool mono = kind == GGO_BITMAP;
        // Rows are filled up to a multiple of four bytes: a width of 9 takes 4 bytes at one bit
        // per pixel and 12 at one byte per pixel.
        int pitch = mono ? ((w + 31) / 32) * 4 : ((w + 3) / 4) * 4;
        DWORD needed = DWORD(pitch * h);
        if (path.isEmpty()) return 0;
        if (!buffer || size == 0) return needed;
        if (size < needed) return GDI_ERROR;
        QImage img(w, h, QImage::Format_Grayscale8);
        img.fill(0);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, !mono);
        // Moves the upper left corner of the box to pixel (0, 0).
        p.translate(-metrics.gmptGlyphOrigin.x, metrics.gmptGlyphOrigin.y);
        p.fillPath(path, Qt::white);
        p.end();
        int levels = kind == GGO_GRAY2_BITMAP ? 4 : kind == GGO_GRAY4_BITMAP ? 16 : 64;
        auto* out = static_cast<BYTE*>(buffer);
        std::memset(out, 0, needed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int v = img.constScanLine(y)[x];
                if (mono) {
                    if (v >= 128) out[y * pitch + x / 8] |= BYTE(0x80 >> (x % 8));
                } else {
                    // Maps coverage 0 to 255 onto 0 to levels, both included: with 64 levels, 255
                    // gives 64 and 128 gives 32.
                    out[y * pitch + x] = BYTE((v * levels + 127) / 255);
                }
            }
        return needed;
    }
    if (kind == GGO_NATIVE) {
        // Closed polygons of lines and quadratic splines, y up, 16.16 fixed.
        auto fx = [](double v) {
            FIXED f;
            // The value is split after rounding, with the fraction counted upwards from the lower
            // whole number: -1.5 becomes -98304, which is a value of -2 and a fraction of 32768.
            long fixed = std::lround(v * 65536);
            f.value = short(fixed >> 16);
            f.fract = WORD(fixed & 0xFFFF);
            return f;
        };
        std::vector<BYTE> data;
        auto put = [&](const void* p, size_t n) {
            const auto* b = static_cast<const BYTE*>(p);
            data.insert(data.end(), b, b + n);
        };
        // Curves are broken into short straight pieces here, so each contour goes out as a header
        // and one TT_PRIM_LINE record. The first point is in the header and the record counts
        // those after it.
        QList<QPolygonF> polys = path.toSubpathPolygons();
        for (const QPolygonF& poly : polys) {
            if (poly.size() < 2) continue;
            size_t start = data.size();
            TTPOLYGONHEADER hdr;
            hdr.dwType = TT_POLYGON_TYPE;
            hdr.pfxStart = POINTFX{fx(poly[0].x()), fx(-poly[0].y())};
            put(&hdr, sizeof hdr);
            WORD type = TT_PRIM_LINE, n = WORD(poly.size() - 1);
            put(&type, 2);
            put(&n, 2);
            for (int i = 1; i < poly.size(); ++i) {
                POINTFX pt{fx(poly[i].x()), fx(-poly[i].y())};
                put(&pt, sizeof pt);
            }
            // The length of a contour is known only after its points are written, so it is copied
            // over the start of the header, where the structure keeps its size field.
            DWORD cb = DWORD(data.size() - start);
            std::memcpy(data.data() + start, &cb, 4);
        }
        if (!buffer || size == 0) return DWORD(data.size());
        if (size < data.size()) return GDI_ERROR;
        std::memcpy(buffer, data.data(), data.size());
        return DWORD(data.size());
    }
    return GDI_ERROR;
}

// Copies part of a font table, or without a buffer returns how many bytes remain after offset. A
// missing face or table, a table value of 0 or an offset past the end gives GDI_ERROR.
DWORD CDC::GetFontData(DWORD table, DWORD offset, void* buffer, DWORD size) const {
    const CFontSpec& spec = CurrentFontSpec();
    if (!spec.face || table == 0) return GDI_ERROR;
    // Table tags arrive as the little-endian DWORD of the four letters.
    char tag[4] = {char(table), char(table >> 8), char(table >> 16), char(table >> 24)};
    QByteArray data = spec.face->Table(tag);
    if (data.isEmpty() || offset > DWORD(data.size())) return GDI_ERROR;
    DWORD available = DWORD(data.size()) - offset;
    if (!buffer || size == 0) return available;
    // The last piece may be shorter than asked: from offset 900 of a table of 1000 bytes, a
    // request for 200 copies 100 and returns 100.
    DWORD n = std::min(size, available);
    std::memcpy(buffer, data.constData() + offset, n);
    return n;
}

int CDC::GetTextFace(int count, LPTSTR face) const {
    const char* name = static_cast<HFONT>(m_state.font)->font.lfFaceName;
    int len = int(std::strlen(name));
    // Without a buffer the result counts the terminating NUL, so it can serve as the size to
    // allocate. With one, count includes the NUL and the result does not.
    if (!face || count <= 0) return len + 1;
    int n = std::min(len, count - 1);
    std::memcpy(face, name, size_t(n));
    face[n] = 0;
    return n;
}

int CDC::GetTextFace(CString& face) const {
    face = CString(static_cast<HFONT>(m_state.font)->font.lfFaceName);
    return face.GetLength();
}

// System colours ---------------------------------------------------------------

COLORREF GetSysColor(int index) {
    static constexpr COLORREF colours[] = {
        RGB(200, 200, 200), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128),
        RGB(240, 240, 240), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(0, 120, 215),   RGB(255, 255, 255), RGB(240, 240, 240),
        RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
        RGB(255, 255, 225)};
    // An index outside the table gives 0, which is also the value of black, so callers cannot tell
    // the two apart.
    return index >= 0 && index < int(std::size(colours)) ? colours[index] : 0;
}

// Each brush is made on first request and kept for the life of the program. The map owns it:
// callers must not delete it, and the pointer stays good as more brushes are added.
CBrush* GetSysColorBrush(int index) {
    static std::unordered_map<int, std::unique_ptr<CBrush>> brushes;
    auto& b = brushes[index];
    if (!b) b = std::make_unique<CBrush>(GetSysColor(index));
    return b.get();
}

// One measuring context shared by all callers, made on first use and not destroyed. A font or
// mapping set on it stays for the next caller, so users should put back what they change, for
// instance with SaveDC and RestoreDC.
CDC* GetReferenceDC() {
    static CDC* dc = [] {
        auto* d = new CDC;
        d->CreateReferenceDC();
        return d;
    }();
    return dc;
}
