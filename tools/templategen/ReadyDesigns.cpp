// The ready-made designs. Lengths are 0.1 mm from the paper's top left corner.
// Every picture in them is drawn here: a rising sun over waves, a fan with
// morning glories, a fir tree with snow, a folded letter, a calendar's ring
// binding; nothing comes from elsewhere.
#include "tools/templategen/ReadyDesigns.h"

#include "draw/FrameStroke.h"
#include "draw/ImageFileStroke.h"
#include "draw/StringStroke.h"
#include "draw/TemplateStroke.h"
#include "draw/WallPaperStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/BunTmplateHandler.h"
#include "layout/PaperInfo.h"
#include "layout/VavezHandler.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The two Latin letters are full-width and the space is an ordinary one. The strings go to
// SetFaceName as they stand, so a half-width spelling would ask for another face name.
constexpr const char* kMincho = "ＭＳ 明朝";
constexpr const char* kGothic = "ＭＳ ゴシック";

// Encodes a drawing in memory, so that Picture and Frame can hand it to their strokes as the bytes
// of a PNG file without a temporary file.
QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives the drawings a common start: an image without transparency, filled with the back colour,
// and an antialiased painter. Coordinates are pixels with y growing downwards, which is why the
// drawings subtract the sine to go up. The callback runs before Canvas returns.
QImage Canvas(int w, int h, QColor back, const std::function<void(QPainter&)>& paint) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return image;
}

// A red sun rising from blue waves, with gold rays.
QImage RisingSun() {
    return Canvas(400, 300, Qt::white, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 200, 60));
        for (int i = 0; i < 12; ++i) {
            // The half step centres the rays: twelve of them, 15 degrees apart, from 7.5 to 172.5
            // degrees. Each is a triangle 0.12 radian wide that starts at the sun's centre.
            const double a = M_PI * (i + 0.5) / 12;
            QPainterPath ray;
            ray.moveTo(200, 200);
            ray.lineTo(200 + 230 * std::cos(a - 0.06), 200 - 230 * std::sin(a - 0.06));
            ray.lineTo(200 + 230 * std::cos(a + 0.06), 200 - 230 * std::sin(a + 0.06));
            ray.closeSubpath();
            p.drawPath(ray);
        }
        // The painting order gives the depth. The disc hides the inner ends of the rays, and the
        // waves then hide the lower half of the disc.
        p.setBrush(QColor(210, 30, 40));
        p.drawEllipse(QPointF(200, 200), 90, 90);
        p.setBrush(QColor(40, 80, 170));
        for (int row = 0; row < 3; ++row) {
            QPainterPath wave;
            // The rows start at 205, 237 and 269, and each is filled down to the bottom edge at
            // 300, so a later row covers the lower part of the one before. A control point 22
            // above the ends lifts a crest by half of that, 11 pixels.
            const int y = 205 + row * 32;
            wave.moveTo(0, 300);
            wave.lineTo(0, y);
            for (int x = 0; x < 400; x += 50)
                wave.quadTo(x + 25, y - 22, x + 50, y);
            wave.lineTo(400, 300);
            wave.closeSubpath();
            p.setBrush(QColor(40 + row * 30, 80 + row * 30, 170 + row * 25));
            p.drawPath(wave);
        }
    });
}

// An open fan with three morning glories.
QImage FanAndFlowers() {
    return Canvas(400, 300, Qt::white, [](QPainter& p) {
        p.setPen(QPen(QColor(150, 110, 60), 3));
        for (int i = 0; i <= 10; ++i) {
            // Eleven ribs, 12.6 degrees apart, run from 27 degrees (0.15 of a half turn) to 153
            // degrees (0.85).
            const double a = M_PI * (0.15 + 0.07 * i);
            p.drawLine(QPointF(200, 280),
                       QPointF(200 + 190 * std::cos(a), 280 - 190 * std::sin(a)));
        }
        QPainterPath leaf;
        leaf.moveTo(200 + 190 * std::cos(M_PI * 0.15), 280 - 190 * std::sin(M_PI * 0.15));
        // The square is the box of a circle of radius 190 about the ribs' foot at (200, 280).
        // arcTo counts in degrees, so 27 and 126 must agree with the 0.15 and 0.85 used in
        // radians; otherwise a straight line would join the path to the arc.
        leaf.arcTo(QRectF(10, 90, 380, 380), 27, 126);
        leaf.lineTo(200 + 80 * std::cos(M_PI * 0.85), 280 - 80 * std::sin(M_PI * 0.85));
        // The inner edge has radius 80 about the same centre and is swept backwards from 153 to 27
        // degrees, so that the closed path is a band and does not cross itself.
        leaf.arcTo(QRectF(120, 200, 160, 160), 153, -126);
        leaf.closeSubpath();
        p.setPen(QPen(QColor(90, 140, 200), 2));
        // An alpha of 220 lets the ribs, drawn before, show faintly through the leaf.
        p.setBrush(QColor(200, 225, 250, 220));
        p.drawPath(leaf);
        const QPointF flowers[] = {{120, 150}, {200, 120}, {280, 150}};
        for (const QPointF& c : flowers) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(110, 60, 190));
            p.drawEllipse(c, 34, 34);
            p.setBrush(Qt::white);
            p.drawEllipse(c, 10, 10);
        }
    });
}

// A fir tree with snow and a star.
QImage FirTree() {
    return Canvas(300, 400, QColor(20, 40, 90), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 70, 30));
        p.drawRect(135, 320, 30, 50);
        p.setBrush(QColor(30, 130, 60));
        for (int i = 0; i < 3; ++i) {
            // The tiers start at 70, 150 and 230 and are 130 high, so each overlaps the next by
            // 50. The last one ends at 360, which leaves 10 pixels of the trunk in sight.
            const int top = 70 + i * 80, half = 60 + i * 30;
            const QPointF tri[] = {
                {150.0, double(top)}, {150.0 - half, top + 130.0}, {150.0 + half, top + 130.0}};
            p.drawPolygon(tri, 3);
        }
        p.setBrush(QColor(250, 210, 60));
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners, 36 degrees apart, alternate between radius 30 and 12, starting with a
            // point straight up.
            const double r = i % 2 ? 12 : 30, a = M_PI / 2 + i * M_PI / 5;
            star << QPointF(150 + r * std::cos(a), 60 - r * std::sin(a));
        }
        p.drawPolygon(star);
        p.setBrush(Qt::white);
        // The remainders scatter the flakes without a random generator, so each run draws the same
        // picture. Flake 5, for example, lands at 365 % 300 = 65 and 685 % 400 = 285.
        for (int i = 0; i < 40; ++i)
            p.drawEllipse(QPointF((i * 73) % 300, (i * 137) % 400), 4, 4);
        p.drawRect(0, 370, 300, 30);
    });
}

// A folded letter with a red seal.
QImage Letter() {
    return Canvas(300, 200, Qt::white, [](QPainter& p) {
        p.setPen(QPen(QColor(90, 90, 90), 4));
        p.setBrush(QColor(250, 245, 230));
        p.drawRect(20, 30, 260, 150);
        // The two lines of the flap meet at (150, 120), which is also the centre of the seal
        // painted over their joint.
        p.drawLine(20, 30, 150, 120);
        p.drawLine(280, 30, 150, 120);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 40));
        p.drawEllipse(QPointF(150, 120), 18, 18);
    });
}

// The ring binding across the top of a calendar page.
QImage Rings() {
    return Canvas(600, 60, Qt::white, [](QPainter& p) {
        p.setPen(QPen(QColor(100, 100, 110), 6));
        // drawArc counts in sixteenths of a degree, so 180 * 16 is the upper half of the ring. The
        // step of 45 gives 13 rings, from x = 30 to x = 570.
        for (int x = 30; x < 600; x += 45)
            p.drawArc(QRectF(x - 12, 8, 24, 40), 0, 180 * 16);
    });
}

// A video label's frame: a double line with rounded corners in blue.
QImage LabelFrame() {
    return Canvas(500, 300, Qt::white, [](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 70, 160), 14));
        // A pen is centred on its path: 14 wide at an inset of 10, it covers 3 to 17 pixels from
        // the edge. The inner line covers 29.5 to 34.5, so a white band stays between them.
        p.drawRoundedRect(QRectF(10, 10, 480, 280), 30, 30);
        p.setPen(QPen(QColor(120, 160, 220), 5));
        p.drawRoundedRect(QRectF(32, 32, 436, 236), 20, 20);
    });
}

// Builds one design in a document of its own. The steps return the object itself, so that they can
// be chained, and Written ends the chain by turning the document into bytes. A stroke made by a
// step is handed over with AddStroke; it is deleted here just where its picture was refused and it
// was never added.
class Design {
public:
    Design(const CPaperInfo& paper, const char* name) : m_doc(std::make_unique<CZaveveDoc>()) {
        // The unique_ptr owns the document, so the document must not delete itself as well.
        m_doc->m_bAutoDelete = FALSE;
        m_doc->SetInteractive(FALSE);
        // The paper is in place before OnNewDocument runs, so the new document starts from it.
        Handler()->SetPaper(paper);
        m_doc->OnNewDocument();
        Handler()->SetLayoutName(CString(name));
    }
    // The cast is unchecked and relies on the document's handler being a CVavezHandler.
    CVavezHandler* Handler() { return static_cast<CVavezHandler*>(m_doc->GetVavezHandler()); }
    CZaveveDoc* Doc() { return m_doc.get(); }

    // Colours the wallpaper, which is looked for in the first place of the stroke list. If another
    // kind of stroke stands there, the design is left as it is.
    Design& Back(COLORREF colour) {
        auto* wall =
            dynamic_cast<CWallPaperStroke*>(m_doc->GetStrokeAt(m_doc->GetFirstStrokePosition()));
        if (wall) wall->SetColor(colour);
        return *this;
    }
    // Adds a text frame. The rectangle is given to the stroke as well as to its attributes, and
    // both must agree. The callers pass align 1 for most titles and 2 for the date lines of the
    // New Year cards.
    Design& Text(const CRect& rc, const char* text, BOOL vertical, COLORREF colour,
                 const char* face = kMincho, int align = 0, BOOL merge = FALSE) {
        auto* frame = new CStringStroke(m_doc.get());
        const POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
        frame->CreateFromShape(corners, 2, nullptr, nullptr, 0, 0);
        frame->SetRect(&rc);
        // This is a reference into the frame, so the assignments below act on it directly. They
        // come before SetText and AdjustToFrame so that the fitting works with the final font,
        // direction and rectangle.
        BUNATTR& a = frame->Attributes();
        a.rcFrame = rc;
        a.nDirection = vertical ? 1 : 0;
        a.nCharWidth = a.nCharHeight = 60;
        a.nCharSpacing = 0;
        a.nLineSpacing = 2;
        a.crText = colour;
        a.lfFont.SetFaceName(face);
        a.lfFont.lfCharSet = SHIFTJIS_CHARSET;
        a.lfFont.lfWeight = 400;
        a.nAlign = short(align);
        a.crBack = BUNATTR_NO_BACK;
        a.bAutoFit = 1;
        if (merge) a.wFlags |= BUNATTR_ADDRESS_MERGE;
        frame->SetText(CString(text));
        frame->AdjustToFrame();
        m_doc->AddStroke(frame);
        return *this;
    }
    // A picture that cannot be loaded is left out and the rest of the design is still built.
    Design& Picture(const CRect& rc, const QImage& image) {
        auto* picture = new CImageFileStroke(m_doc.get());
        if (picture->LoadBytes(Png(image))) {
            picture->SetRect(&rc);
            m_doc->AddStroke(picture);
        } else {
            delete picture;
        }
        return *this;
    }
    // Adds an empty place for the user to fill; element is one of the CTemplateStroke::element
    // constants.
    Design& Place(int element, const CRect& rc) {
        auto* place = new CTemplateStroke(m_doc.get());
        place->SetElement(element);
        place->SetRect(&rc);
        m_doc->AddStroke(place);
        return *this;
    }
    // The frame is sent to the back once it is added, so that texts stay in front of it even if
    // they were added earlier.
    Design& Frame(const CRect& rc, const QImage& image) {
        auto* frame = new CFrameStroke(m_doc.get());
        if (frame->SetPictureBytes(Png(image))) {
            frame->SetRect(&rc);
            m_doc->SendToBack(m_doc->AddStroke(frame));
        } else {
            delete frame;
        }
        return *this;
    }
    // The file name goes into the result and not into the document. The bytes are returned by
    // value, so they outlive a Design that was a temporary.
    ReadyDesign Written(const char* file) {
        return ReadyDesign{CString(file), m_doc->SaveToBytes()};
    }

private:
    std::unique_ptr<CZaveveDoc> m_doc;
};

// Rectangles follow the turned card: the upright designs stay within 1000 by 1480, the horizontal
// ones within 1480 by 1000.
CPaperInfo Postcard(BOOL horizontal) {
    CPaperInfo paper;
    PaperOps::SetStandardPaperByKind(paper, CPaperInfo::kindPostcard);
    paper.m_nOrientation = horizontal ? 1 : 0;
    return paper;
}

// A4 label sheets of the first maker in the catalogue.
CPaperInfo LabelSheet(int cw, int ch, int cols, int rows, int ox, int oy, int gx, int gy,
                      const char* sheet) {
    // 2100 by 2970 is A4 in tenths of a millimetre. The cell sizes, counts, offsets and gaps are
    // in the same unit and order as the parameters.
    return CPaperInfo(CPaperInfo::kindA4, 2100, 2970, cw, ch, cols, rows, ox, oy, gx, gy,
                      CPaperInfo::shapeRect, 0, CString(sheet));
}

const char* const kNewYearGreeting = "旧年中は大変お世話になりました\r\n"
                                     "本年もどうぞよろしくお願い申し上げます";

} // namespace

// Builds the designs one after another and returns them with their file names. A design that needs
// nothing but strokes is one chained expression on a temporary; one that must reach its document
// or ask for a cell rectangle is a named variable in a block.
std::vector<ReadyDesign> MakeReadyDesigns() {
    std::vector<ReadyDesign> out;
    const COLORREF red = RGB(190, 20, 30), ink = RGB(30, 30, 30), blue = RGB(30, 60, 150),
                   green = RGB(20, 110, 50);

    // New Year, vertical: a large greeting, the sun, the message and the date.
    out.push_back(Design(Postcard(FALSE), "年賀状 謹賀新年（縦）")
                      .Back(RGB(255, 250, 238))
                      .Text({720, 80, 930, 820}, "謹賀新年", TRUE, red, kMincho, 1)
                      .Picture({80, 860, 920, 1400}, RisingSun())
                      .Text({260, 100, 680, 820}, kNewYearGreeting, TRUE, ink)
                      .Text({90, 100, 240, 820}, "令和九年　元旦", TRUE, ink, kMincho, 2)
                      .Written("HVFW001.kbp"));
    // New Year, vertical, with places to fill: title, illustration, text.
    {
        Design d(Postcard(FALSE), "年賀状 自由に作る（縦）");
        // The template kind belongs to the document and has no chained step, so it is set through
        // Doc() before the strokes are added.
        d.Doc()->SetTemplateKind(0);
        out.push_back(d.Back(RGB(255, 246, 246))
                          .Place(CTemplateStroke::elementTitle, {700, 80, 920, 760})
                          .Place(CTemplateStroke::elementIllustration, {80, 820, 920, 1380})
                          .Place(CTemplateStroke::elementText, {100, 80, 660, 760})
                          .Written("HVFW002.kbp"));
    }
    // New Year, horizontal.
    out.push_back(
        Design(Postcard(TRUE), "年賀状 あけましておめでとう（横）")
            .Back(RGB(255, 252, 240))
            .Text({80, 60, 1390, 260}, "あけましておめでとうございます", FALSE, red, kMincho, 1)
            .Picture({80, 300, 700, 940}, RisingSun())
            .Text({740, 320, 1390, 760}, kNewYearGreeting, FALSE, ink)
            .Text({740, 800, 1390, 920}, "令和九年　元旦", FALSE, ink, kMincho, 2)
            .Written("HHFW001.kbp"));
    // Summer greetings.
    out.push_back(Design(Postcard(FALSE), "暑中見舞い 朝顔（縦）")
                      .Back(RGB(240, 248, 255))
                      .Text({700, 80, 920, 900}, "暑中お見舞い申し上げます", TRUE, blue)
                      .Picture({80, 940, 920, 1400}, FanAndFlowers())
                      .Text({120, 80, 660, 900},
                            "厳しい暑さが続いておりますが\r\nいかがお過ごしでしょうか\r\n"
                            "くれぐれもご自愛ください",
                            TRUE, ink)
                      .Written("SVFW001.kbp"));
    out.push_back(
        Design(Postcard(TRUE), "暑中見舞い 扇（横）")
            .Back(RGB(240, 248, 255))
            .Text({80, 60, 1390, 240}, "暑中お見舞い申し上げます", FALSE, blue, kMincho, 1)
            .Picture({760, 300, 1390, 920}, FanAndFlowers())
            .Text({80, 320, 720, 900}, "厳しい暑さが続いておりますが\r\nくれぐれもご自愛ください",
                  FALSE, ink)
            .Written("SHFW001.kbp"));
    // Christmas.
    out.push_back(Design(Postcard(FALSE), "クリスマス もみの木（縦）")
                      .Back(RGB(250, 245, 235))
                      .Picture({100, 100, 600, 760}, FirTree())
                      .Text({760, 100, 880, 760}, "メリークリスマス", TRUE, green, kGothic)
                      .Text({100, 880, 900, 1120}, "Merry Christmas\r\nand a Happy New Year", FALSE,
                            red, kMincho, 1)
                      .Written("XVFW001.kbp"));
    out.push_back(
        Design(Postcard(TRUE), "クリスマス 雪の夜（横）")
            .Back(RGB(250, 245, 235))
            .Picture({80, 80, 640, 920}, FirTree())
            .Text({700, 160, 1390, 320}, "Merry Christmas", FALSE, red, kMincho, 1)
            .Text({700, 480, 1390, 900}, "楽しいクリスマスを\r\nお過ごしください", FALSE, green)
            .Written("XHFW001.kbp"));
    // A notice of a new address.
    out.push_back(Design(Postcard(FALSE), "移転のお知らせ（縦）")
                      .Text({760, 80, 920, 900}, "移転のお知らせ", TRUE, blue, kGothic)
                      .Picture({80, 1000, 500, 1380}, Letter())
                      .Text({120, 80, 700, 900},
                            "このたび下記へ移転いたしました\r\nお近くへお越しの際は\r\n"
                            "ぜひお立ち寄りください",
                            TRUE, ink)
                      .Written("TV0W001.kbp"));
    out.push_back(
        Design(Postcard(TRUE), "引越しのお知らせ（横）")
            .Text({80, 60, 1390, 220}, "引越しのお知らせ", FALSE, blue, kGothic, 1)
            .Picture({980, 620, 1390, 920}, Letter())
            .Text({80, 280, 1390, 600},
                  "このたび下記へ引越しいたしました\r\n新しい住まいにもぜひお越しください", FALSE,
                  ink)
            .Written("TH0W001.kbp"));
    // An invitation.
    out.push_back(Design(Postcard(FALSE), "同窓会のご案内（縦）")
                      .Back(RGB(248, 252, 244))
                      .Text({760, 80, 920, 900}, "同窓会のご案内", TRUE, green, kGothic)
                      .Text({120, 80, 700, 1380},
                            "皆様お元気でお過ごしでしょうか\r\n久しぶりに集まりませんか\r\n"
                            "日時　八月十五日　午後六時\r\n会場　駅前会館",
                            TRUE, ink)
                      .Written("IV0W001.kbp"));
    out.push_back(Design(Postcard(TRUE), "同窓会のご案内（横）")
                      .Back(RGB(248, 252, 244))
                      .Text({80, 60, 1390, 220}, "同窓会のご案内", FALSE, green, kGothic, 1)
                      .Text({80, 280, 1390, 920},
                            "久しぶりに集まりませんか\r\n日時　８月１５日　午後６時\r\n"
                            "会場　駅前会館",
                            FALSE, ink)
                      .Written("IH0W001.kbp"));
    // Calendars: the month in text frames under a ring binding.
    const char* const january = "日　月　火　水　木　金　土\r\n"
                                "　　　　　　　　　　１　２\r\n"
                                "３　４　５　６　７　８　９\r\n"
                                "10　11　12　13　14　15　16\r\n"
                                "17　18　19　20　21　22　23\r\n"
                                "24　25　26　27　28　29　30\r\n"
                                "31";
    // The month is plain text whose columns hold because a day takes one full-width digit or two
    // half-width ones, followed by a full-width space, in a fixed-pitch face. Five blank columns
    // put the 1st under 金. Another month needs a new table and new titles in both calendars.
    out.push_back(Design(Postcard(FALSE), "カレンダー 一月（縦）")
                      .Picture({40, 30, 960, 120}, Rings())
                      .Text({100, 160, 900, 400}, "2027　1月", FALSE, red, kGothic, 1)
                      .Text({100, 460, 900, 1380}, january, FALSE, ink, kGothic)
                      .Written("CV0W001.kbp"));
    out.push_back(Design(Postcard(TRUE), "カレンダー 一月（横）")
                      .Picture({40, 30, 1430, 120}, Rings())
                      .Text({80, 160, 520, 900}, "2027\r\n1月", FALSE, red, kGothic, 1)
                      .Text({560, 160, 1400, 900}, january, FALSE, ink, kGothic)
                      .Written("CH0W001.kbp"));
    // A video label sheet with a frame, for the wizard and the paper set-up.
    const CPaperInfo video = LabelSheet(1470, 890, 1, 3, 315, 150, 0, 80, "ｴｰﾜﾝ 28173");
    // The same design goes out under two names, with a new document for each pass.
    for (const char* file : {"VVAW001.kbp", "VVA_001.kbp"}) {
        Design d(video, "ｴｰﾜﾝ 28173：ビデオラベル 青い枠");
        RECT cell{};
        // The paper set in the constructor decides the cell. The frame and texts are placed
        // relative to its corners, so they follow if the sheet's measures change.
        d.Handler()->GetCellRect(0, &cell);
        CRect c(cell);
        d.Frame(c, LabelFrame())
            .Text({c.left + 120, c.top + 100, c.right - 120, c.top + 400}, "ビデオタイトル", FALSE,
                  blue, kGothic, 1)
            .Text({c.left + 120, c.top + 480, c.right - 120, c.bottom - 100},
                  "録画日　　年　　月　　日", FALSE, ink, kGothic, 1);
        out.push_back(d.Written(file));
    }
    // Photo stickers: a place for the photograph on each cell.
    {
        // The measures fill the sheet: 2 x 864 + 2 x 186 = 2100 across and 5 x 508 + 2 x 215 =
        // 2970 down.
        Design d(LabelSheet(864, 508, 2, 5, 186, 215, 0, 0, "ｴｰﾜﾝ 28915"),
                 "ｴｰﾜﾝ 28915：写真シール");
        RECT cell{};
        d.Handler()->GetCellRect(0, &cell);
        CRect c(cell);
        // A margin of 3 mm on each side turns the cell of 864 by 508 into a place of 804 by 448.
        c.DeflateRect(30, 30);
        out.push_back(d.Place(CTemplateStroke::elementIllustration, c).Written("PVA_001.kbp"));
    }
    // Name labels: the card's name printed on each label.
    {
        Design d(LabelSheet(700, 423, 3, 7, 0, 0, 0, 0, "ｴｰﾜﾝ 28315"), "ｴｰﾜﾝ 28315：ネームラベル");
        RECT cell{};
        d.Handler()->GetCellRect(0, &cell);
        CRect c(cell);
        // The cell of 700 by 423 leaves 620 by 303 for the name. This is the one text with the
        // merge flag, which goes with the bracketed field name in it.
        c.DeflateRect(40, 60);
        out.push_back(
            d.Text(c, "\\[氏名]　様", FALSE, ink, kMincho, 1, TRUE).Written("NVA_001.kbp"));
    }
    return out;
}
