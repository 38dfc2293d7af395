// The merge source answers each card's fields as the handler moves from card
// to card: address items by their fixed titles, notes with CR LF line breaks,
// merge-text columns from the record given for the card; a design printed for
// three cards of a book shows each card's name and picture.
#include "layout/VavezMergeSource.h"
#include "draw/SasikomiPictureStroke.h"
#include "draw/StringStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/gdi/DC.h"
#include "tests/TestSupport.h"
#include "tests/layout/LayoutFixture.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {

class MergeSourceTest : public LayoutFixture {
protected:
    // Items 2, 26 and 17 are what the merge fields 氏名, 自宅住所1 and 個人ﾒﾓ read back. The returned
    // record number is the one SetCurrentRecord takes.
    int AddCard(const char* name, const char* address, const char* note) {
        const int r = book->InsertEmptyRecord(CKstDBase::recNew);
        book->SetItemText(name, 2, r, FALSE);
        book->SetItemText(address, 26, r, FALSE);
        book->SetItemText(note, 17, r, FALSE);
        return r;
    }
};

TEST_F(MergeSourceTest, EachCardExpandsToItsOwnData) {
    const int cards[] = {AddCard("山田　太郎", "東京都千代田区", "一行目\n二行目"),
                         AddCard("佐藤　花子", "大阪府大阪市", "メモ"),
                         AddCard("鈴木　一郎", "北海道札幌市", "")};
    handler->SetAddressBook(book.get());
    CVavezMergeSource source(handler);
    // With two columns in the record, 項目9 expands to nothing, while the unknown name 無い項目 stays in
    // the text as written, brackets included.
    const CString text("\\[氏名]様（\\[自宅住所1]）\\[個人ﾒﾓ]/\\[項目2]/\\[項目9]/\\[無い項目]");
    const char* expected[] = {
        "山田　太郎様（東京都千代田区）一行目\r\n二行目/いちご/",
        "佐藤　花子様（大阪府大阪市）メモ/みかん/",
        "鈴木　一郎様（北海道札幌市）/ぶどう/",
    };
    const char* fruit[] = {"いちご", "みかん", "ぶどう"};
    for (int i = 0; i < 3; ++i) {
        // A card needs both steps: the handler's current record decides the address items and
        // SetTextRecord the columns. Leaving one out would mix two cards' data.
        handler->SetCurrentRecord(cards[i]);
        CStringArray columns;
        // Columns count from 1, so this one is 項目1 and the fruit is 項目2.
        columns.Add(CString("1"));
        columns.Add(CString(fruit[i]));
        source.SetTextRecord(columns);
        EXPECT_EQ(ExpandMergeFields(text, &source).q().toStdString(),
                  (CString(expected[i]).q() + QStringLiteral("/\\[無い項目]")).toStdString())
            << "card " << i;
    }
}

TEST_F(MergeSourceTest, FieldsWithoutDataAreEmpty) {
    CVavezMergeSource source(handler); // no book bound, no text record
    struct Case {
        const char* name;
        BOOL found;
    } cases[] = {{"氏名", FALSE}, {"項目1", FALSE}, {"項目0", FALSE}, {"存在しない", FALSE}};
    for (const auto& c : cases) {
        // The old value shows that a field without data clears the output string besides returning
        // FALSE.
        CString text("前の値");
        EXPECT_EQ(source.GetMergeFieldText(CString(c.name), text), c.found) << c.name;
        EXPECT_TRUE(text.IsEmpty()) << c.name;
    }
    CStringArray columns;
    columns.Add(CString("一"));
    source.SetTextRecord(columns);
    CString text;
    EXPECT_TRUE(source.GetMergeFieldText(CString("項目1"), text));
    EXPECT_EQ(text.q(), QStringLiteral("一"));
    // A leading zero and a trailing letter do not stop the name from finding column 1, the one
    // column given.
    EXPECT_TRUE(source.GetMergeFieldText(CString("項目01x"), text));
    EXPECT_FALSE(source.GetMergeFieldText(CString("項目2"), text));
}

TEST_F(MergeSourceTest, ScopeSetsTheSourceForTheJobOnly) {
    // The source outlives the scope, which points the document at it and takes the pointer away at
    // its end.
    CVavezMergeSource source(handler);
    {
        CMergeOutputScope scope(design.get(), &source);
        EXPECT_EQ(GetMergeFieldSource(design.get()), &source);
    }
    EXPECT_EQ(GetMergeFieldSource(design.get()), nullptr);
}

TEST_F(MergeSourceTest, ThreeCardsOfABookPrintTheirOwnNamesAndPictures) {
    const char* names[] = {"青木　一郎", "井上　花子", "上田　次郎"};
    const QColor colours[] = {QColor(200, 0, 0), QColor(0, 150, 0), QColor(0, 0, 220)};
    std::vector<int> cards;
    for (const char* n : names)
        cards.push_back(AddCard(n, "東京都千代田区", ""));
    CZaveveDoc merged;
    merged.m_bAutoDelete = FALSE;
    ASSERT_TRUE(merged.OnNewDocument());
    auto* h = dynamic_cast<CVavezHandler*>(merged.GetVavezHandler());
    ASSERT_NE(h, nullptr);
    h->SetAddressBook(book.get());
    auto* frame = new CStringStroke(&merged);
    const POINT corners[2] = {{100, 100}, {1300, 400}};
    frame->CreateFromShape(corners, 2, nullptr, nullptr, 0, 0);
    BUNATTR& a = frame->Attributes();
    a.rcFrame = RECT{100, 100, 1300, 400};
    a.nCharWidth = a.nCharHeight = 80;
    a.lfFont.SetFaceName("ＭＳ 明朝");
    a.lfFont.lfCharSet = SHIFTJIS_CHARSET;
    a.crBack = BUNATTR_NO_BACK;
    // The text holds an address field alone, so the frame is flagged for address merge.
    a.wFlags = BUNATTR_ADDRESS_MERGE;
    frame->SetText(CString("\\[氏名]様"));
    merged.AddStroke(frame);
    auto* picture = new CSasikomiPictureStroke(&merged);
    const RECT box{100, 500, 500, 900};
    picture->SetNormalRect(&box);
    // The picture takes its image from column 1, which the loop below fills with the path of the
    // card's photo.
    picture->SetItemName(CString("項目1"));
    merged.AddStroke(picture);

    const QString dir = TestSupport::TempDir();
    const QString pdf = QDir(dir).filePath("book-merge.pdf");
    CVavezMergeSource source(h);
    {
        // DrawStrokes is given no source; it finds the one set on the document here, so the
        // drawing has to happen inside this scope.
        CMergeOutputScope scope(&merged, &source);
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, "PDF", pdf.toUtf8().constData(), nullptr));
        dc.StartDoc("merge");
        for (int i = 0; i < 3; ++i) {
            QImage photo(60, 60, QImage::Format_RGB32);
            photo.fill(colours[i]);
            const QString file = QDir(dir).filePath(QString("book-photo%1.png").arg(i));
            ASSERT_TRUE(photo.save(file));
            h->SetCurrentRecord(cards[size_t(i)]);
            CStringArray columns;
            columns.Add(CString(file));
            source.SetTextRecord(columns);
            dc.StartPage();
            dc.SetMapMode(MM_ANISOTROPIC);
            // 254 units cover one inch on either device, so a unit is 0.1 mm. The raster below
            // uses 100 pixels for the same 254 units.
            dc.SetWindowExt(254, 254);
            dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
            merged.DrawStrokes(&dc);
            dc.EndPage();
            // The PDF is checked for text alone, so the same card is drawn again on an image whose
            // pixels can be read. Pixel (120, 280) lies at about (305, 711) in units, well inside
            // the picture's box of 100 to 500 by 500 to 900.
            QImage page(600, 400, QImage::Format_RGB32);
            page.fill(Qt::white);
            CDC raster;
            raster.AttachDevice(&page);
            raster.SetMapMode(MM_ANISOTROPIC);
            raster.SetWindowExt(254, 254);
            raster.SetViewportExt(100, 100);
            merged.DrawStrokes(&raster);
            raster.DeleteDC();
            // The card's own picture in the merge picture's place.
            EXPECT_EQ(QColor(page.pixel(120, 280)), colours[i]) << "card " << i;
        }
        dc.EndDoc();
    }
    EXPECT_EQ(GetMergeFieldSource(&merged), nullptr);
    for (int i = 0; i < 3; ++i) {
        QProcess text;
        const QString n = QString::number(i + 1);
        // One page is extracted at a time, so a name on the wrong page fails: card i belongs on
        // page i + 1.
        text.start("pdftotext", {"-f", n, "-l", n, pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(60000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput())
                                .remove(QRegularExpression("\\s"))
                                .remove(u'　');
        EXPECT_EQ(out, QString::fromUtf8(names[i]).remove(u'　') + QStringLiteral("様"))
            << "page " << n.toStdString();
    }
}

} // namespace
