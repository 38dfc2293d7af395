// A book of twenty varied cards composed on the standard layouts and drawn as
// pictures (one pixel a tenth of a millimetre) and into one PDF: every block
// inks inside its stroke, nothing strays off the paper, and the PDF's text
// copies out as composed. With POSTCARD_RENDER_DIR set the pictures and the
// PDF are kept there to be looked at.
#include "platform/gdi/DC.h"
#include "platform/gdi/PrintDevice.h"
#include "tests/TestSupport.h"
#include "tests/layout/LayoutFixture.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Items = std::vector<std::pair<int, const char*>>;

// Fills an address book from a fixed table of cards and puts it through the handler in two ways:
// as images whose ink is measured block by block, and as a PDF that pdftotext reads back. SetUp
// turns each table entry into one record, in table order, and the tests then use the index in
// Cards as the record number. Show loads a layout only when it differs from the current one,
// selects the record and composes it, after which the test draws.
struct FixtureCard {
    const char* layout;
    int office;
    Items items;
};

// Home and office cards, joint names, companies, long buildings, old and odd
// postal codes, a missing code.
const std::vector<FixtureCard>& Cards() {
    // Cards of one layout stand together, and that order matters: the image test starts a blank
    // label sheet whenever the label layout changes and names the file after the layout. Home
    // cards, with office 0, keep code and address in items 25 to 27, office cards in 38 to 40 with
    // the company from item 34.
    static const std::vector<FixtureCard> cards = {
        {"PVFD_001.kit",
         0,
         {{25, "100-0013"},
          {26, "東京都千代田区霞が関３丁目２番１号"},
          {2, "山田　太郎"},
          {3, "様"}}},
        {"PVFD_001.kit",
         0,
         {{25, "060-0001"},
          {26, "北海道札幌市中央区北一条西２丁目"},
          {27, "札幌グランドパレスマンションアネックス棟１２０３号室"},
          {2, "佐々木　花子"},
          {3, "様"}}},
        {"PVFD_001.kit",
         1,
         {{38, "530-0001"},
          {39, "大阪府大阪市北区梅田１－１－３"},
          {34, "株式会社大阪梅田商事"},
          {35, "総務部"},
          {2, "田中　一郎"},
          {3, "様"}}},
        {"PVFD_001.kit",
         0,
         {{25, "980-0811"},
          {26, "宮城県仙台市青葉区一番町四丁目六番一号"},
          {2, "伊達　政宗"},
          {3, "殿"}}},
        {"PVFD_001.kit",
         0,
         {{25, "１２３－４５６７"},
          {26, "東京都港区芝５－２３－１２"},
          {2, "鈴木　一郎"},
          {3, "様"},
          {6, "花子"},
          {7, "様"},
          {8, "次郎"},
          {9, "くん"},
          {10, "三郎"},
          {11, "くん"},
          {12, "桜"},
          {13, "ちゃん"}}},
        {"PVFD_001.kit",
         0,
         {{25, "812-0011"},
          {26, "福岡県福岡市博多区博多駅前２丁目１番地"},
          {27, "博多駅前第三ビル５Ｆ"},
          {2, "高橋　美咲"}}},
        {"PHFD_001.kit",
         0,
         {{25, "100-0013"},
          {26, "東京都千代田区霞が関３－２－１"},
          {27, "霞が関コモンゲート西館２３階"},
          {2, "山本　健"},
          {3, "様"}}},
        {"PHFD_001.kit",
         1,
         {{38, "450-0002"},
          {39, "愛知県名古屋市中村区名駅４丁目７－１"},
          {34, "株式会社名古屋精機"},
          {35, "営業部"},
          {36, "部長"},
          {2, "加藤　誠"},
          {3, "様"}}},
        {"PHFD_001.kit",
         0,
         {{25, "900-0006"},
          {26, "沖縄県那覇市おもろまち１丁目"},
          {2, "比嘉　優子"},
          {3, "様"},
          {6, "翔太"},
          {7, "くん"}}},
        {"PHFD_001.kit",
         0,
         {{25, "731-01"}, {26, "広島県広島市安佐南区"}, {2, "中村　修"}, {3, "様"}}},
        {"PHFD_001.kit", 0, {{26, "京都府京都市左京区下鴨"}, {2, "小林　静香"}, {3, "様"}}},
        {"EVLD_001.kit",
         1,
         {{38, "104-0061"},
          {39, "東京都中央区銀座４丁目５番６号"},
          {40, "銀座ビルディング８階"},
          {34, "有限会社銀座堂"},
          {2, "渡辺　剛"},
          {3, "様"}}},
        {"EVLD_001.kit",
         0,
         {{25, "650-0001"},
          {26, "兵庫県神戸市中央区加納町６丁目５－１"},
          {2, "松本　直樹"},
          {3, "様"}}},
        {"EVLD_002.kit",
         1,
         {{38, "220-0012"},
          {39, "神奈川県横浜市西区みなとみらい２－３－１"},
          {34, "株式会社横浜港湾サービス"},
          {35, "経理部"},
          {3, "御中"}}},
        {"EVLD_002.kit",
         0,
         {{25, "380-0846"}, {26, "長野県長野市旭町１１０８"}, {2, "井上　真理子"}, {3, "様"}}},
        {"_HAD_001.kit",
         0,
         {{25, "160-0022"}, {26, "東京都新宿区新宿３丁目３８－１"}, {2, "木村　拓也"}, {3, "様"}}},
        {"_HAD_001.kit",
         1,
         {{38, "540-0008"},
          {39, "大阪府大阪市中央区大手前１丁目"},
          {34, "株式会社大手前商会"},
          {2, "林　健一"},
          {3, "様"}}},
        {"_HAD_002.kit",
         0,
         {{25, "870-0021"}, {26, "大分県大分市府内町３丁目"}, {2, "清水　陽子"}, {3, "様"}}},
        {"_HAD_002.kit",
         0,
         {{25, "700-0024"},
          {26, "岡山県岡山市北区駅元町１－１"},
          {27, "岡山駅前マンション７０１号"},
          {2, "山口　達也"},
          {3, "様"}}},
        {"Rmlyt001.kit",
         0,
         {{25, "420-0853"}, {26, "静岡県静岡市葵区追手町９－６"}, {2, "斎藤　修一"}, {3, "様"}}},
    };
    return cards;
}

class FixtureBook : public LayoutFixture {
protected:
    // The base set-up runs first because the book and the handler used here belong to the fixture.
    void SetUp() override {
        LayoutFixture::SetUp();
        for (const FixtureCard& c : Cards()) {
            const int r = book->InsertEmptyRecord(CKstDBase::recNew);
            for (const auto& [item, text] : c.items)
                book->SetItemText(text, item, r, FALSE);
            // A company card without a person is addressed to the company.
            const bool person = std::any_of(c.items.begin(), c.items.end(),
                                            [](const auto& p) { return p.first == 2; });
            // Item 2 is the person's name. Only the harbour company's card in the table lacks it,
            // and it alone gets 0 here.
            book->SetItemData(person ? 1 : 0, 19, r, FALSE);
            book->SetItemData(c.office, 47, r, FALSE);
            for (int j = 20; j <= 24; ++j)
                book->SetItemData(1, j, r, FALSE);
        }
        handler->SetViewMode(1);
        handler->SetAddressBook(book.get());
    }
    void Show(int record, const char* layout) {
        if (handler->GetLayoutPath() != CString(layout)) ASSERT_TRUE(Load(layout));
        handler->SetCurrentRecord(record);
        handler->ComposeRecord(0);
    }
    // The layout's first cell moved to another cell of a label sheet.
    CPoint CellOffset(int cell) {
        RECT first, other;
        handler->GetCellRect(0, &first);
        handler->GetCellRect(cell, &other);
        // If cell 0 starts at (140, 215) and the wanted cell at (1100, 723), the offset is (960,
        // 508). Cell 0 itself gives (0, 0).
        return CPoint(other.left - first.left, other.top - first.top);
    }
};

TEST_F(FixtureBook, EveryCardInksInsideItsBlocks) {
    const QString keep = qEnvironmentVariable("POSTCARD_RENDER_DIR");
    // The label sheet lives outside the loop because several cards are drawn onto the same one,
    // while every other card gets its own image.
    QImage labels;
    QString labelLayout;
    int cell = 0;
    for (int r = 0; r < int(Cards().size()); ++r) {
        const FixtureCard& c = Cards()[size_t(r)];
        Show(r, c.layout);
        SIZE size;
        handler->GetLayoutSize(&size);
        const bool sheet = handler->HasCells();
        // A change of label layout saves the finished sheet, if there is one, and starts a white
        // one at cell 0.
        if (sheet && labelLayout != c.layout) {
            if (!labels.isNull() && !keep.isEmpty())
                labels.save(QDir(keep).filePath(labelLayout + ".png"));
            labels = QImage(size.cx, size.cy, QImage::Format_RGB32);
            labels.fill(Qt::white);
            labelLayout = c.layout;
            cell = 0;
        }
        QImage card(size.cx, size.cy, QImage::Format_RGB32);
        QImage& image = sheet ? labels : card;
        // A label sheet is cleared only when it is started; filling it here would wipe the cells
        // already drawn.
        if (!sheet) image.fill(Qt::white);
        // The counter moves on only for sheets, so the first card of a sheet goes to cell 0 and
        // the next to cell 1.
        const CPoint offset = sheet ? CellOffset(cell++) : CPoint(0, 0);
        {
            // The inner block ends the device context before the image is measured and saved.
            CDC dc;
            dc.AttachDevice(&image);
            handler->DrawLayout(&dc, offset);
        }
        for (int slot : {SLOT_ADDRESSEE_ADDRESS, SLOT_ADDRESSEE_NAME}) {
            CRect rc = handler->GetAddressStroke(slot)->GetBounds();
            rc.OffsetRect(offset);
            // Ink is counted within the exact stroke, while rc, grown by 15 pixels or 1.5 mm,
            // serves as the tolerance for the extent below.
            const CRect inner = rc;
            rc.InflateRect(15, 15);
            EXPECT_GT(InkIn(image, inner), 150) << r << " " << c.layout << " slot " << slot;
            // Nothing of the block beyond its stroke.
            const CRect extent = handler->GetAddressStroke(slot)->GetLinesExtent();
            // The extent is in layout coordinates and rc in image coordinates, so the offset is
            // taken off again: a stroke at left 100 moved by 960 gives rc.left 1045 and a limit of
            // 85. A block without lines has an empty extent and passes.
            EXPECT_TRUE(extent.IsRectEmpty() ||
                        (extent.left >= rc.left - offset.x && extent.right <= rc.right - offset.x &&
                         extent.top >= rc.top - offset.y && extent.bottom <= rc.bottom - offset.y))
                << r << " slot " << slot;
        }
        // Record 7 is saved as card-07.png. Sheets are left out because they are saved once, when
        // complete.
        if (!sheet && !keep.isEmpty())
            card.save(QDir(keep).filePath(QString("card-%1.png").arg(r, 2, 10, QChar('0'))));
    }
    // Inside the loop a sheet is saved only when the next begins, so the last one is saved here.
    if (!labels.isNull() && !keep.isEmpty()) labels.save(QDir(keep).filePath(labelLayout + ".png"));
}

TEST_F(FixtureBook, PostcardsToOnePdfWhoseTextCopiesOut) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    const QString keep = qEnvironmentVariable("POSTCARD_RENDER_DIR");
    const QString pdf = QDir(keep.isEmpty() ? TestSupport::TempDir() : keep).filePath("cards.pdf");
    DEVMODE dm;
    dm.dmPaperSize = DMPAPER_JAPANESE_POSTCARD;
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, PrintDevice::kPdfPrinter, pdf.toUtf8().constData(), &dm));
    dc.StartDoc("cards");
    QStringList names;
    for (int r = 0; r < int(Cards().size()); ++r) {
        const FixtureCard& c = Cards()[size_t(r)];
        // Only the layouts whose names start with P are printed, 11 of the 20 cards, since the
        // device is opened for postcard paper.
        if (QString(c.layout).startsWith('P') == false) continue;
        Show(r, c.layout);
        dc.StartPage();
        dc.SetMapMode(MM_ANISOTROPIC);
        // 254 logical units cover one inch of device pixels, so a unit is a tenth of a millimetre.
        // At 600 dots per inch, 1000 units become about 2362 pixels. The extents count only in a
        // mode such as MM_ANISOTROPIC, which is therefore set first.
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
        handler->DrawLayout(&dc);
        dc.EndPage();
        for (const auto& [item, text] : c.items)
            if (item == 2) names << QString(text).remove(u'　');
    }
    // The document is ended and the device context deleted before pdftotext opens the file, so
    // that it reads a finished PDF.
    dc.EndDoc();
    dc.DeleteDC();
    QProcess p;
    // The final dash sends the text to standard output, and the encoding option matches the
    // fromUtf8 call that reads it.
    p.start(pdftotext, {"-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text =
        QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression("\\s"));
    // Characters are looked for one by one, so a name passes whatever order or line breaks the
    // extraction gives it, as can happen with vertical text.
    for (const QString& name : names)
        for (const QChar ch : name)
            EXPECT_TRUE(text.contains(ch)) << name.toStdString();
    // This character occurs in addresses of the table but in none of the names, so it shows that
    // address text comes out as well.
    EXPECT_TRUE(text.contains("霞")) << text.left(200).toStdString();
}

} // namespace
