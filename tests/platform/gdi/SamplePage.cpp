/*
 * Paints a fixed test page through a CDC in tenths of a millimetre. The boxes are kept with y
 * growing downwards, and R flips them into the upward axis that Draw works in. Draw selects local
 * pens, brushes and a font into the context and puts back the ones it found before they are
 * destroyed; mapping mode, colours and text alignment stay as it set them.
 */
#include "SamplePage.h"

#include "platform/gdi/DC.h"

namespace SamplePage {

const char* const kVerticalText = "〒１２３－４５６７　東京都千代田区「見本」ー、。ぁ ABC 2F";
const Box kHatchBox{50, 50, 350, 300};
const Box kMaskBox{400, 50, 600, 250};
const Box kTextColumn{800, 50, 950, 1450};
const Box kInsideFrame{50, 350, 350, 650};

namespace {
// Low-metric coordinates with y down on paper.
RECT R(const Box& b) {
    // kHatchBox {50, 50, 350, 300} becomes {50, -50, 350, -300}.
    return RECT{b.left, -b.top, b.right, -b.bottom};
}
} // namespace

void Draw(CDC& dc) {
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetBkMode(TRANSPARENT);

    CBrush hatch(HS_DIAGCROSS, RGB(0, 0, 200));
    CPen thin(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&thin);
    CBrush* oldBrush = dc.SelectObject(&hatch);
    RECT h = R(kHatchBox);
    dc.Rectangle(&h);

    // A thick pen drawn inside its frame: nothing leaves the rectangle.
    CPen inside(PS_INSIDEFRAME, 40, RGB(200, 0, 0));
    CBrush yellow(RGB(255, 255, 0));
    dc.SelectObject(&inside);
    dc.SelectObject(&yellow);
    RECT f = R(kInsideFrame);
    dc.Rectangle(&f);

    CPen green(PS_SOLID, 10, RGB(0, 150, 0));
    CPen dash(PS_DASH, 0, RGB(0, 0, 0));
    CBrush cyan(RGB(0, 200, 200));
    dc.SelectObject(&green);
    dc.SelectObject(&cyan);
    dc.Ellipse(50, -700, 350, -900);
    dc.RoundRect(400, -700, 700, -900, 80, 80);
    // Arcs run counterclockwise by GDI's default, so the pie, from right to top, is the upper
    // right quarter, and the chord and arc are upper halves.
    dc.Pie(50, -950, 250, -1150, 250, -1050, 150, -950);
    dc.Chord(300, -950, 500, -1150, 500, -1050, 300, -1050);
    dc.Arc(550, -950, 750, -1150, 750, -1050, 550, -1050);
    POINT star[5] = {{150, -1200}, {210, -1400}, {50, -1270}, {250, -1270}, {90, -1400}};
    // Areas enclosed an even number of times stay empty: the star's centre and the inner square of
    // the rings.
    dc.SetPolyFillMode(ALTERNATE);
    dc.Polygon(star, 5);
    POINT rings[8] = {{300, -1200}, {500, -1200}, {500, -1400}, {300, -1400},
                      {350, -1250}, {450, -1250}, {450, -1350}, {350, -1350}};
    int counts[2] = {4, 4};
    dc.PolyPolygon(rings, counts, 2);
    dc.SelectObject(&dash);
    POINT zig[4] = {{550, -1200}, {650, -1400}, {700, -1200}, {750, -1400}};
    dc.Polyline(zig, 4);
    dc.MoveTo(400, -300);
    dc.LineTo(700, -300);

    // A masked picture: a red disc on a square whose black corners stay
    // transparent (mask AND, picture OR).
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap picture, mask;
    picture.CreateBitmap(64, 64, 1, 32, nullptr);
    mask.CreateBitmap(64, 64, 1, 1, nullptr);
    CBitmap* oldBmp = mem.SelectObject(&mask);
    mem.PatBlt(0, 0, 64, 64, WHITENESS);
    CBrush black(RGB(0, 0, 0));
    CPen none(PS_NULL, 0, 0);
    mem.SelectObject(&black);
    mem.SelectObject(&none);
    mem.Ellipse(0, 0, 65, 65);
    // Frees the mask from mem, since GDI lets a bitmap be selected into only one context at a time
    // and maskDC needs it below.
    mem.SelectObject(&picture);
    mem.PatBlt(0, 0, 64, 64, BLACKNESS);
    CBrush red(RGB(220, 0, 0));
    mem.SelectObject(&red);
    mem.Ellipse(0, 0, 65, 65);
    RECT m = R(kMaskBox);
    CDC maskDC;
    maskDC.CreateCompatibleDC(&dc);
    CBitmap* oldMask = maskDC.SelectObject(&mask);
    mem.SelectObject(&picture);
    // The one-bit mask takes the text colour for 0 and the background colour for 1, so black
    // clears the disc and white keeps the page.
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetStretchBltMode(COLORONCOLOR);
    // The height is -250 - -50 = -200, negative because it runs down an upward axis.
    dc.StretchBlt(m.left, m.top, m.right - m.left, m.bottom - m.top, &maskDC, 0, 0, 64, 64, SRCAND);
    dc.StretchBlt(m.left, m.top, m.right - m.left, m.bottom - m.top, &mem, 0, 0, 64, 64, SRCPAINT);
    maskDC.SelectObject(oldMask);
    mem.SelectObject(oldBmp);

    // The vertical address line.
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -38;
    lf.lfEscapement = lf.lfOrientation = 2700;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.SetFaceName("@ＭＳ 明朝");
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetTextAlign(TA_TOP | TA_LEFT);
    // Turned by 270 degrees, the text has its top facing right, so it hangs leftwards from the
    // column's right edge.
    dc.TextOut(kTextColumn.right, -kTextColumn.top, CString(kVerticalText));
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

} // namespace SamplePage
