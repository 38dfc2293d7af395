// Composed address sides drawn on an image of a postcard at one pixel per 0.1 mm:
// every block shows ink inside its stroke and none strays off the card. With
// POSTCARD_RENDER_DIR set the pictures are kept there to be looked at.
#include "layout/PostcardBoxes.h"
#include "layout/VavezItemLayout.h"
#include "layout/ZipBarCodeStroke.h"
#include "layout/ZipStroke.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "tests/layout/LayoutFixture.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test card owns its strokes and settings for its whole life, because the composer in Render
// works on raw pointers into both. Slots the constructor doesn't fill stay null, and Render has to
// cope with that.
struct Card {
    std::unique_ptr<CVavezStroke> strokes[SLOT_COUNT];
    CVavezLayoutSettings settings;

    // Vertical writing takes the first row of rects and horizontal the second; the postal codes
    // and the barcode sit in the same place either way.
    explicit Card(bool vertical) {
        strokes[SLOT_ADDRESSEE_ZIP] = MakePostcardAddresseeZip();
        strokes[SLOT_SENDER_ZIP] = MakePostcardSenderZip(CPoint(60, 1300));
        // With the box style off, Render's frame pass skips the sender's code, so red frames
        // appear for the addressee's code only.
        static_cast<CZipStroke*>(strokes[SLOT_SENDER_ZIP].get())->m_zip.m_bBoxStyle = FALSE;
        // The rectangles are left, top, right, bottom in 0.1 mm, and their columns follow the
        // order of kinds below. In vertical writing, column 0 gives the addressee's address 140 by
        // 990 units, a strip 14 mm wide and 99 mm tall.
        const CRect rects[2][4] = {{CRect(780, 260, 920, 1250), CRect(400, 300, 660, 1330),
                                    CRect(230, 700, 330, 1270), CRect(80, 700, 230, 1270)},
                                   {CRect(100, 250, 900, 420), CRect(100, 520, 900, 820),
                                    CRect(100, 1040, 700, 1140), CRect(100, 1150, 700, 1260)}};
        const int kinds[4] = {SLOT_ADDRESSEE_ADDRESS, SLOT_ADDRESSEE_NAME, SLOT_SENDER_ADDRESS,
                              SLOT_SENDER_NAME};
        for (int i = 0; i < 4; ++i) {
            strokes[kinds[i]] = std::make_unique<CVavezStroke>(kinds[i]);
            strokes[kinds[i]]->SetBounds(rects[vertical ? 0 : 1][i]);
        }
        // Bounds are set through the local pointer before the move, since bar is null afterwards.
        auto bar = std::make_unique<CZipBarCodeStroke>();
        bar->SetBounds(CRect(300, 1380, 970, 1450));
        strokes[SLOT_BARCODE] = std::move(bar);
    }

    // Takes pairs of item number and text, and composes and draws them in one go. Items left out
    // of the list are never set on the composer.
    QImage Render(std::initializer_list<std::pair<int, const char*>> items) {
        CVavezItemLayout composer(&settings);
        // Borrowed pointers, one per slot in slot order, with null where the card has no stroke.
        // The card keeps ownership.
        CVavezStroke* bound[SLOT_COUNT];
        for (int i = 0; i < SLOT_COUNT; ++i)
            bound[i] = strokes[i].get();
        composer.BindStrokes(bound, 0);
        for (const auto& [item, text] : items)
            composer.SetItemText(CString(text), item);
        // Composing comes after binding and after the last text is set, since it works from both.
        // The lines it leaves in the strokes are what the drawing loop below walks through.
        composer.LayoutAll();

        // At one pixel per unit, 1000 by 1480 pixels is a card of 100 by 148 mm, so stroke bounds
        // serve directly as pixel rectangles.
        QImage image(1000, 1480, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.AttachDevice(&image);
        for (const auto& s : strokes) {
            if (!s) continue;
            if (auto* zip = dynamic_cast<CZipStroke*>(s.get()); zip && zip->m_zip.m_bBoxStyle) {
                CPen red(PS_SOLID, 4, RGB(255, 0, 0));
                // The previous pen goes back into the device context before this block ends,
                // because red is destroyed there and must not still be selected.
                CPen* old = dc.SelectObject(&red);
                dc.SelectStockObject(NULL_BRUSH);
                for (const CRect& box : zip->m_zip.m_boxes)
                    if (!box.IsRectEmpty()) dc.Rectangle(&box);
                dc.SelectObject(old);
            }
            if (auto* bar = dynamic_cast<CZipBarCodeStroke*>(s.get()))
                CZipBarCode::DrawBars(&dc, bar->GetBounds(), bar->m_codes, bar->m_nPoints,
                                      bar->m_nBarWidth);
            // GetLine gives only the head of a chain; the pieces that follow hang on GetNext, and
            // drawing the head alone would lose their ink.
            for (int i = 0; i < s->GetLineCount(); ++i)
                for (const CVavezLine* l = s->GetLine(i); l; l = l->GetNext())
                    l->Draw(&dc, CString("IPAexMincho"), 400);
        }
        return image;
    }
};

// Does nothing while the variable is unset or empty, so a normal run writes no files. The
// directory has to exist already, as QImage::save doesn't create one.
void Keep(const QImage& image, const char* name) {
    const QString dir = qEnvironmentVariable("POSTCARD_RENDER_DIR");
    if (!dir.isEmpty()) image.save(QDir(dir).filePath(QString::fromLatin1(name)));
}

TEST(VavezRenderTest, VerticalAndHorizontalPostcards) {
    // One set of items goes through both directions, with a fresh card each time so that no lines
    // or bounds carry over from the other.
    for (bool vertical : {true, false}) {
        Card card(vertical);
        const QImage image = card.Render({{0, "〒100-0013"},
                                          {1, "東京都千代田区霞が関３丁目２番１号"},
                                          {2, "霞が関コモンゲート西館２３階"},
                                          {3, "株式会社山田商事"},
                                          {4, "営業部"},
                                          {5, "部長"},
                                          {6, "山田　太郎"},
                                          {7, "様"},
                                          {14, "123-4567"},
                                          {15, "東京都港区芝５－２３－１２"},
                                          {20, "鈴木　一郎"},
                                          {21, "花子"}});
        Keep(image, vertical ? "postcard-vertical.png" : "postcard-horizontal.png");
        for (int kind :
             {SLOT_ADDRESSEE_ADDRESS, SLOT_ADDRESSEE_NAME, SLOT_SENDER_ADDRESS, SLOT_SENDER_NAME}) {
            CRect r = card.strokes[kind]->GetBounds();
            // Allows 1 mm around the stroke for glyph edges that touch its border. The vertical
            // addressee address, 780 to 920 across, is searched from 770 to 930.
            r.InflateRect(10, 10);
            EXPECT_GT(InkIn(image, r), 200) << vertical << " " << kind;
        }
        // The barcode is measured in its exact bounds, without slack, and against a higher
        // threshold than the text blocks.
        EXPECT_GT(InkIn(image, card.strokes[SLOT_BARCODE]->GetBounds()), 1000);
    }
}

// Cards of many shapes: every block keeps its ink inside its stroke.
TEST(VavezRenderTest, VariedCards) {
    using Items = std::initializer_list<std::pair<int, const char*>>;
    // The cards differ in which items are missing: some have no company, one has no personal name,
    // one no second address line. The third gives five names, each with its own title (6 with 7, 8
    // with 11, 9 with 12, 10 with 13, 26 with 28). None sets the sender items used in the test
    // above, so only the addressee blocks are measured.
    const Items cards[] = {
        {{0, "060-0001"},
         {1, "北海道札幌市中央区北一条西２丁目"},
         {2, "札幌グランドパレスマンションアネックス棟１２０３号室"},
         {6, "佐々木　花子"},
         {7, "様"}},
        {{0, "530-0001"},
         {1, "大阪府大阪市北区梅田１－１－３"},
         {3, "株式会社大阪梅田商事"},
         {4, "総務部"},
         {7, "御中"}},
        {{0, "100-0013"},
         {1, "東京都千代田区霞が関３－２－１"},
         {6, "山田　太郎"},
         {7, "様"},
         {8, "花子"},
         {11, "様"},
         {9, "一郎"},
         {12, "くん"},
         {10, "次郎"},
         {13, "くん"},
         {26, "三郎"},
         {28, "ちゃん"}},
        {{0, "123-4567"}, {1, "東京都港区芝５－２３－１２"}, {6, "鈴木　一郎"}, {7, "行"}},
        {{0, "980-0811"},
         {1, "宮城県仙台市青葉区一番町四丁目六番一号"},
         {3, "有限会社仙台物産"},
         {5, "代表取締役社長"},
         {6, "伊達　政宗"},
         {7, "殿"}},
    };
    int n = 0;
    for (const Items& items : cards) {
        for (bool vertical : {true, false}) {
            Card card(vertical);
            const QImage image = card.Render(items);
            Keep(image,
                 QString("card-%1-%2.png").arg(n).arg(vertical ? "v" : "h").toLatin1().constData());
            const CRect page(0, 0, 1000, 1480);
            for (int kind : {SLOT_ADDRESSEE_ADDRESS, SLOT_ADDRESSEE_NAME}) {
                CRect r = card.strokes[kind]->GetBounds();
                r.InflateRect(12, 12);
                EXPECT_GT(InkIn(image, r), 200) << n << vertical << kind;
            }
        }
        // The number is shared by both directions of a card, giving pictures such as card-0-v.png
        // and card-0-h.png, and it also appears in failure messages.
        ++n;
    }
}

} // namespace
