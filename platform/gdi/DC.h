#pragma once
// CDC: a device context over QPainter with the Windows drawing state. Drawing
// calls take logical coordinates, convert them with the mapping exactly as
// Windows rounds, and draw in device pixels; text goes through the text engine.
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Mapping.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;
class QPrinter;
class CMetaRecorder;
class CGlyphBatch;
class CPdfTextMap;
struct DEVMODE;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    enum Kind { kNone, kDisplay, kMemory, kPrinter, kInfo, kMetafile, kImage };

    CDC();
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    static CDC* FromHandle(HDC h);

    // Devices. A device context draws on a paint device it owns a painter for,
    // on a painter someone else began (paint events of the window layer, which
    // gives the window's client size and resolution), on a memory bitmap, or
    // nowhere (information contexts, the reference device).
    BOOL AttachDevice(QPaintDevice* device, Kind kind = kImage);
    BOOL AttachPainter(QPainter* painter, QSize deviceSize, int dpiX = 96, int dpiY = 96,
                       Kind kind = kDisplay);
    // An information context of the given resolution and page (device pixels).
    BOOL CreateInfoContext(int dpiX, int dpiY, QSize pageSize, QSize paperSize = QSize(),
                           QPoint printableOffset = QPoint());
    // The reference device: 254 dots per inch, an A4 page, font-file metrics.
    BOOL CreateReferenceDC();
    BOOL CreateCompatibleDC(CDC* pDC);
    // Printer contexts: a printer of the CUPS list (driver and output ignored),
    // or the PDF writer for "PDF", an empty list or an output file name ending
    // in ".pdf". CreateIC makes an information context of the same printer.
    BOOL CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODE* devMode);
    BOOL CreateIC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODE* devMode);
    BOOL ResetDC(const DEVMODE* devMode);
    BOOL DeleteDC();
    void ReleaseAttribDC() {}
    Kind GetKind() const { return m_kind; }
    virtual BOOL IsPrinting() const { return m_bPrinting; }
    QPainter* Painter() const { return m_painter; }
    QPrinter* Printer() const { return m_printer.get(); }
    // The image a raster device context draws on (memory DCs: the selected
    // bitmap), or nullptr.
    QImage* TargetImage() const;

    // Printing.
    int StartDoc(LPCTSTR docName);
    int StartDoc(const DOCINFO* info);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    int SetAbortProc(ABORTPROC proc);

    // Objects.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    virtual CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    int SelectObject(CRgn* rgn);
    HGDIOBJ SelectObject(HGDIOBJ h);
    CGdiObject* SelectStockObject(int index);
    static CGdiObject* SelectGdiObject(HDC hDC, HGDIOBJ h);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette() { return 0; }
    CPen* GetCurrentPen() const { return CPen::FromHandle(HPEN(m_state.pen)); }
    CBrush* GetCurrentBrush() const { return CBrush::FromHandle(HBRUSH(m_state.brush)); }
    CFont* GetCurrentFont() const { return CFont::FromHandle(HFONT(m_state.font)); }
    CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle(m_bitmap); }
    CPalette* GetCurrentPalette() const;
    // The bits per pixel a compatible bitmap of this context gets.
    int CompatibleBitsPixel() const;

    // Mapping.
    int GetMapMode() const { return m_state.map.GetMapMode(); }
    int SetMapMode(int mode);
    CPoint GetViewportOrg() const { return m_state.map.GetViewportOrg(); }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CSize GetViewportExt() const { return m_state.map.GetViewportExt(); }
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CPoint GetWindowOrg() const { return m_state.map.GetWindowOrg(); }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint OffsetWindowOrg(int dx, int dy);
    CSize GetWindowExt() const { return m_state.map.GetWindowExt(); }
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    const CMapping& Mapping() const { return m_state.map; }
    void DPtoLP(LPPOINT pts, int count = 1) const;
    void DPtoLP(LPRECT rc) const;
    void DPtoLP(LPSIZE size) const;
    void LPtoDP(LPPOINT pts, int count = 1) const;
    void LPtoDP(LPRECT rc) const;
    void LPtoDP(LPSIZE size) const;
    CPoint DPtoLP(POINT p) const { return m_state.map.DPtoLP(p); }
    CPoint LPtoDP(POINT p) const { return m_state.map.LPtoDP(p); }
    // Himetric conversions of the framework (for OLE sizes).
    void HIMETRICtoDP(LPSIZE size) const;
    void DPtoHIMETRIC(LPSIZE size) const;
    void LPtoHIMETRIC(LPSIZE size) const;
    void HIMETRICtoLP(LPSIZE size) const;

    // State.
    int SaveDC();
    BOOL RestoreDC(int saved); // negative: relative to the latest
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    COLORREF SetBkColor(COLORREF c);
    int GetBkMode() const { return m_state.bkMode; }
    int SetBkMode(int mode);
    int GetROP2() const { return m_state.rop2; }
    int SetROP2(int mode);
    int GetPolyFillMode() const { return m_state.fillMode; }
    int SetPolyFillMode(int mode);
    int GetStretchBltMode() const { return m_state.stretchMode; }
    int SetStretchBltMode(int mode);
    UINT GetTextAlign() const { return m_state.textAlign; }
    UINT SetTextAlign(UINT flags);
    int GetTextCharacterExtra() const { return m_state.charExtra; }
    int SetTextCharacterExtra(int extra);
    CPoint GetBrushOrg() const { return m_state.brushOrg; }
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    int GetArcDirection() const { return m_state.arcDirection; }
    int SetArcDirection(int direction);
    CPoint GetCurrentPosition() const { return m_state.position; }

    // Clipping (regions in device units, rectangles in logical units).
    int SelectClipRgn(CRgn* rgn);
    int SelectClipRgn(CRgn* rgn, int mode);
    int IntersectClipRect(int l, int t, int r, int b);
    int IntersectClipRect(LPCRECT rc) {
        return IntersectClipRect(rc->left, rc->top, rc->right, rc->bottom);
    }
    int ExcludeClipRect(int l, int t, int r, int b);
    int ExcludeClipRect(LPCRECT rc) {
        return ExcludeClipRect(rc->left, rc->top, rc->right, rc->bottom);
    }
    int OffsetClipRgn(int dx, int dy);
    int GetClipBox(LPRECT rc) const;
    BOOL PtVisible(int x, int y) const;
    BOOL RectVisible(LPCRECT rc) const;
    int GetClipRgn(CRgn* rgn) const; // 1 with a clip region, 0 without, -1 on error

    int GetDeviceCaps(int index) const;

    // Lines and shapes.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(LPCRECT rc) { return Rectangle(rc->left, rc->top, rc->right, rc->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h);
    BOOL RoundRect(LPCRECT rc, POINT p) {
        return RoundRect(rc->left, rc->top, rc->right, rc->bottom, p.x, p.y);
    }
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL Ellipse(LPCRECT rc) { return Ellipse(rc->left, rc->top, rc->right, rc->bottom); }
    BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL Arc(LPCRECT rc, POINT s, POINT e) {
        return Arc(rc->left, rc->top, rc->right, rc->bottom, s.x, s.y, e.x, e.y);
    }
    BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL Chord(LPCRECT rc, POINT s, POINT e) {
        return Chord(rc->left, rc->top, rc->right, rc->bottom, s.x, s.y, e.x, e.y);
    }
    BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL Pie(LPCRECT rc, POINT s, POINT e) {
        return Pie(rc->left, rc->top, rc->right, rc->bottom, s.x, s.y, e.x, e.y);
    }
    BOOL Polygon(const POINT* pts, int count);
    BOOL Polyline(const POINT* pts, int count);
    BOOL PolyPolygon(const POINT* pts, const int* counts, int polygons);
    BOOL PolyBezier(const POINT* pts, int count);
    void FillRect(LPCRECT rc, CBrush* brush);
    void FrameRect(LPCRECT rc, CBrush* brush);
    void InvertRect(LPCRECT rc);
    void FillSolidRect(LPCRECT rc, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
    void Draw3dRect(LPCRECT rc, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(LPCRECT rc);
    BOOL FillRgn(CRgn* rgn, CBrush* brush);
    BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h);
    BOOL InvertRgn(CRgn* rgn);
    BOOL PaintRgn(CRgn* rgn);

    // Pixels and blocks.
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop);
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs,
                    DWORD rop);
    // Packed DIB bits (bottom-up unless the height is negative) onto the device.
    int StretchDIBits(int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                      const BITMAPINFO* info, UINT usage, DWORD rop);
    int SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xs, int ys, UINT startScan,
                          UINT scans, const void* bits, const BITMAPINFO* info, UINT usage);
    // Draws an image into a logical rectangle with a raster operation.
    BOOL DrawImage(const QImage& image, QRect srcPixels, int x, int y, int w, int h, DWORD rop,
                   int sourceBitsPixel = 32, COLORREF sourceBk = RGB(255, 255, 255));
    COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
    BOOL SetPixelV(int x, int y, COLORREF c) { return SetPixel(x, y, c) != CLR_INVALID; }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
    COLORREF GetNearestColor(COLORREF c) const { return c & 0x00FFFFFF; }

    // Text. Strings are UTF-8 (LPCTSTR) or CString; nCount counts characters
    // (UTF-16 units), -1 for the whole string; lpDx gives one advance per
    // character in logical units.
    BOOL TextOut(int x, int y, LPCTSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rc, LPCTSTR text, UINT count,
                    const int* dx);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rc, const CString& text, const int* dx);
    int DrawText(LPCTSTR text, int count, LPRECT rc, UINT format);
    int DrawText(const CString& text, LPRECT rc, UINT format);
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    CSize GetTabbedTextExtent(const CString& text, int tabs, const int* tabStops) const;
    BOOL GetTextMetrics(TEXTMETRIC* tm) const;
    BOOL GetOutputTextMetrics(TEXTMETRIC* tm) const { return GetTextMetrics(tm); }
    BOOL GetCharWidth(UINT first, UINT last, int* widths) const;
    BOOL GetCharABCWidths(UINT first, UINT last, ABC* abc) const;
    // Outlines and bitmaps of one character (or glyph index with GGO_GLYPH_INDEX)
    // in device units; the size needed when buffer is null.
    DWORD GetGlyphOutline(UINT ch, UINT format, GLYPHMETRICS* gm, DWORD size, void* buffer,
                          const MAT2* mat) const;
    // A table of the selected font ("cmap", "vmtx", ...; table 0: the whole
    // file is not available and answers GDI_ERROR).
    DWORD GetFontData(DWORD table, DWORD offset, void* buffer, DWORD size) const;
    int GetTextFace(int count, LPTSTR face) const;
    int GetTextFace(CString& face) const;
    // The resolved font of the selection, for the drawing code of this layer.
    const struct CFontSpec& CurrentFontSpec() const;

    // Metafiles.
    BOOL PlayMetaFile(HMETAFILE mf);
    BOOL PlayMetaFile(HENHMETAFILE emf, LPCRECT bounds);

    // Recording (metafile device contexts).
    void SetRecorder(CMetaRecorder* recorder) { m_recorder = recorder; }
    CMetaRecorder* Recorder() const { return m_recorder; }

protected:
    class DibGuard;
    struct State {
        CMapping map;
        HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr, palette = nullptr;
        COLORREF textColor = RGB(0, 0, 0), bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE, rop2 = R2_COPYPEN, fillMode = ALTERNATE, stretchMode = BLACKONWHITE;
        UINT textAlign = TA_LEFT | TA_TOP;
        int charExtra = 0, arcDirection = AD_COUNTERCLOCKWISE;
        CPoint brushOrg, position;
        std::optional<QRegion> clip; // device units
    };
    void InitState();
    // Forgets the states SaveDC kept, letting go of the objects they hold.
    void DropSavedStates();
    void SetDeviceMetrics(int dpiX, int dpiY, QSize pixels, QSize paper, QPoint offset, int bpp);
    HGDIOBJ Select(HGDIOBJ& slot, HGDIOBJ h);
    bool CanDraw() const { return m_painter && m_painter->isActive(); }
    void ApplyClip();
    void ApplyClipOnly();
    // Whether the painter has the transform and clip ApplyClipOnly would give it.
    bool ClipApplied() const;
    // Text waiting to be drawn first, then a mask waiting for its picture.
    void FlushMask();
    void FlushText();
    // Pen, brush and mix mode onto the painter; false when nothing is drawn.
    bool PreparePen(bool inside, double* insideInset = nullptr);
    bool PrepareBrush();
    void PrepareRop();
    QRect DeviceRect(int l, int t, int r, int b) const;
    QPointF DevicePointF(double x, double y) const;
    // Fills `fill` with the painter's brush and draws the outline of `stroke`;
    // solid fills of polygons on 32-bit images go straight to the pixels.
    void FillAndStroke(const QPainterPath& fill, const QPainterPath& stroke, bool doFill);
    // Draws the outline of `path` with the painter's pen; wide solid pens on
    // 32-bit images take the pixels from the lines directly.
    void StrokePath(const QPainterPath& path);
    // The 32-bit image under the painter when what is drawn may be written to
    // its pixels directly: copy mode, full opacity, no antialiasing, and no
    // transform but a shift by whole pixels (`shift`). `clip` is then the clip
    // on the image, if any. Null otherwise.
    QImage* DirectImage(QPoint& shift, std::optional<QRegion>& clip) const;
    QRectF ShapeRect(int l, int t, int r, int b, double* inset);
    BOOL ArcShape(int kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    void DrawTextLine(double x, double y, const QString& text, const int* dx, UINT options,
                      const RECT* clip, const RECT* opaque);
    void BeginBitmapPainter();
    void EndBitmapPainter();
    void ReleaseDevice();

    Kind m_kind = kNone;
    State m_state;
    std::vector<State> m_saved;
    QPainter* m_painter = nullptr;
    std::unique_ptr<QPainter> m_ownPainter;
    QPaintDevice* m_device = nullptr;
    QTransform m_baseTransform;
    HBITMAP m_bitmap = nullptr; // memory DCs
    std::unique_ptr<QPrinter> m_printer;
    ABORTPROC m_abortProc = nullptr;
    bool m_docStarted = false, m_pageStarted = false, m_firstPage = true;
    int m_dpiX = 96, m_dpiY = 96, m_bitsPixel = 32;
    QSize m_pixels, m_paper;
    QPoint m_offset;
    bool m_clipDirty = true;
    CMetaRecorder* m_recorder = nullptr;
    std::unique_ptr<CPdfTextMap> m_textMap;    // PDF output: the text of the glyphs
    std::unique_ptr<CGlyphBatch> m_glyphBatch; // printers: glyphs drawn as one run
    struct PendingMask {
        QImage mask;
        QRect dst;
        DWORD rop;
    };
    std::optional<PendingMask> m_pendingMask; // devices without pixels: see DrawImage
};

// System colours for the drawing code (COLOR_WINDOW ...), a fixed light theme.
enum : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_3DFACE = COLOR_BTNFACE,
    COLOR_3DSHADOW = COLOR_BTNSHADOW,
    COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT,
};
COLORREF GetSysColor(int index);
CBrush* GetSysColorBrush(int index);
// The reference device of the program (254 dots per inch), one for all.
CDC* GetReferenceDC();
