#include "DrawTestSupport.h"
#include "tests/TestSupport.h"

#include "draw/OneLineStringStroke.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace DrawTest;

namespace {
std::unique_ptr<COneLineStringStroke> OneLine(const char* text, BYTE kind, RECT path,
                                              BYTE direction = COneLineStringStroke::kHorizontal) {
    auto s = std::make_unique<COneLineStringStroke>();
    s->m_strText = CString(text);
    s->m_nPathKind = kind;
    s->m_rcPath = path;
    s->m_nDirection = direction;
    s->m_lf.SetFaceName("ＭＳ 明朝");
    s->m_lf.lfCharSet = SHIFTJIS_CHARSET;
    s->m_lf.lfWeight = FW_NORMAL;
    s->m_crText = RGB(30, 30, 140);
    s->m_crFrame = RGB(200, 40, 40);
    s->m_bFrameInTextColour = 0;
    s->SetNormalRect(&path);
    return s;
}

int Ink(const QImage& image, QRect r) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            if (qGray(image.pixel(x, y)) < 160) ++n;
    return n;
}
} // namespace

TEST(OneLineString, StoresEveryValue) {
    auto s = OneLine("春の便り", COneLineStringStroke::kPolyline, {100, 100, 700, 400});
    s->m_points = {{0, 0}, {300, 200}, {599, 0}};
    s->m_nArcAngle = 120;
    s->m_dwReserved = 7;
    const QByteArray bytes = StoredObject(s.get());
    std::unique_ptr<CStroke> back(LoadStroke(bytes));
    auto* t = dynamic_cast<COneLineStringStroke*>(back.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(StoredObject(t), bytes);
    EXPECT_EQ(t->m_points.size(), 3u);
    EXPECT_EQ(t->GetStrokeType(), 25);
    EXPECT_EQ(t->GetTypeName().q().toStdString(), "１行文字列");

    const int at = int(StoredClassTag("COneLineStringStroke").size()) + 1 + 16 + 8;
    // Version 1 is followed by a byte that must be 1; version 3 is unknown.
    for (const QByteArray& bad : {bytes.left(at) + QByteArray("\x01\x02", 2) + bytes.mid(at + 1),
                                  bytes.left(at) + QByteArray("\x03", 1) + bytes.mid(at + 1)}) {
        try {
            delete LoadStroke(bad);
            ADD_FAILURE() << "read";
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::badSchema);
            e->Delete();
        }
    }
    std::unique_ptr<CStroke> v1(
        LoadStroke(bytes.left(at) + QByteArray("\x01\x01", 2) + bytes.mid(at + 1)));
    EXPECT_TRUE(v1);
}

TEST(OneLineString, DrawsInARectangleAndAlongPaths) {
    QImage image(1200, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(300, 300);
    auto rect = OneLine("謹賀新年", COneLineStringStroke::kRect, {20, 20, 420, 140});
    rect->m_nFrameKind = COneLineStringStroke::kDouble;
    auto bars = OneLine("迎春", COneLineStringStroke::kRect, {20, 170, 420, 270});
    bars->m_nFrameKind = COneLineStringStroke::kBars;
    auto tall = OneLine("ラーメン－店", COneLineStringStroke::kRect, {450, 20, 550, 560});
    tall->m_nFrameKind = COneLineStringStroke::kNoFrame;
    auto line = OneLine("まっすぐな道", COneLineStringStroke::kLine, {600, 40, 980, 200});
    line->m_points = {{0, 0}, {379, 159}};
    line->m_nFrameKind = COneLineStringStroke::kNoFrame;
    auto arc = OneLine("あけましておめでとう", COneLineStringStroke::kArcUp, {580, 260, 1000, 560});
    arc->m_nArcAngle = 160;
    arc->m_nFrameKind = COneLineStringStroke::kNoFrame;
    for (auto* s : {line.get(), arc.get()})
        s->RecalcLayout();
    for (auto* s : {rect.get(), bars.get(), tall.get(), line.get(), arc.get()})
        s->Draw(&dc);
    dc.DeleteDC();
    KeepPng(image, "one-line-text.png");
    auto px = [](RECT r) {
        return QRect(r.left * 300 / 254, r.top * 300 / 254, (r.right - r.left) * 300 / 254,
                     (r.bottom - r.top) * 300 / 254);
    };
    for (auto* s : {rect.get(), bars.get(), tall.get(), line.get(), arc.get()}) {
        RECT b;
        s->GetRect(&b);
        EXPECT_GT(Ink(image, px(b)), 300) << s->m_strText.q().toStdString();
    }
    // The covered bounds of a path hold the whole path.
    RECT b;
    arc->GetRect(&b);
    EXPECT_LE(b.left, 580);
    EXPECT_GE(b.right, 1000);
}
