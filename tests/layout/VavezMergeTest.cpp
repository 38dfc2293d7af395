// Merge output of a design for cards of a book: each card chosen expands its
// own address items and the merge text file's row that goes with it; what
// cannot begin says why and leaves no merge output begun; a design written
// out card by card and printed shows each card's name and picture.
#include "draw/MergeFields.h"
#include "draw/SasikomiPictureStroke.h"
#include "draw/StringStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/kst/ImageFilter.h"
#include "platform/ui/MessageBox.h"
#include "tests/TestSupport.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/MergeFrame.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {

class MergeOutputTest : public LayoutFixture {
protected:
    // Returns the record's number in the book, which the tests pass on both in the list of chosen
    // cards and to SetMergeRecord.
    int AddCard(const char* name, const char* address, const char* note) {
        const int r = book->InsertEmptyRecord(CKstDBase::recNew);
        book->SetItemText(name, 2, r, FALSE);
        book->SetItemText(address, 26, r, FALSE);
        book->SetItemText(note, 17, r, FALSE);
        return r;
    }
    // A merge text file of the rows (columns joined by commas), CP932.
    CString TextFile(const char* name, const QString& rows) {
        const QString path = QDir(TestSupport::TempDir()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Cp932::EncodeLenient(rows));
        return CString(path);
    }
    // A text frame of the design holding the text (with its merge kinds).
    static CStringStroke* AddFrame(CZaveveDoc* pDoc, const char* text, WORD wFlags) {
        return AddMergeFrame(pDoc, RECT{100, 100, 900, 400}, wFlags, text);
    }
    static void Records(CWordArray& out, const std::vector<int>& records) {
        // CWordArray holds 16-bit values, so a record number must stay below 65536; 65537 would
        // become 1.
        for (int r : records)
            out.Add(WORD(r));
    }
};

TEST_F(MergeOutputTest, EachCardChosenExpandsToItsOwnData) {
    const int cards[] = {AddCard("山田　太郎", "東京都千代田区", "一行目\n二行目"),
                         AddCard("佐藤　花子", "大阪府大阪市", "メモ"),
                         AddCard("鈴木　一郎", "北海道札幌市", "")};
    // The frame's flags tell the design which kinds of merge it needs; the text checked below is
    // expanded directly and not taken from the frame.
    AddFrame(design.get(), "\\[氏名]\\[項目2]", BUNATTR_ADDRESS_MERGE | BUNATTR_TEXT_MERGE);
    // The rows go with the cards in the order the cards are given.
    handler->SetMergeTextPath(TextFile("fruit.csv", "1,いちご\r\n2,みかん\r\n3,ぶどう\r\n"));
    CWordArray chosen;
    // The third card comes first and so gets row 1, いちご; the first card gets row 2, みかん. Row 3
    // goes with no card.
    Records(chosen, {cards[2], cards[0]});
    CMergeOutputScope scope(design.get(), book.get(), &chosen);
    ASSERT_TRUE(scope.IsBegun());
    EXPECT_TRUE(design->IsMergeOutput());
    const CString text("\\[氏名]様（\\[自宅住所1]）\\[個人ﾒﾓ]/\\[項目2]/\\[項目9]/\\[無い項目]");
    struct Case {
        int record;
        const char* expected;
    } cases[] = {
        {cards[2], "鈴木　一郎様（北海道札幌市）/いちご//\\[無い項目]"},
        {cards[0], "山田　太郎様（東京都千代田区）一行目\r\n二行目/みかん//\\[無い項目]"},
    };
    CDC screen;
    for (const Case& c : cases) {
        // The argument is the card's record number and not its place in chosen; the row is found
        // from that place.
        design->SetMergeRecord(c.record);
        EXPECT_EQ(ExpandMergeFields(text, GetMergeFieldSource(design.get(), &screen)).q(),
                  CString(c.expected).q());
    }
}

TEST_F(MergeOutputTest, FieldsAreTheHandlersOnlyWhileMergingOrPrinting) {
    AddCard("山田　太郎", "", "");
    handler->SetAddressBook(book.get());
    // screen has no device and printer is a PDF printer, so the two show how the answer depends on
    // the output device.
    CDC screen, printer;
    const QString pdf = QDir(TestSupport::TempDir()).filePath("fields.pdf");
    ASSERT_TRUE(printer.CreateDC(nullptr, "PDF", pdf.toUtf8().constData(), nullptr));
    // Outside a merge the handler answers for the printer but not for the screen; without a
    // document even the printer gets no source.
    EXPECT_EQ(GetMergeFieldSource(design.get(), &screen), nullptr);
    EXPECT_EQ(GetMergeFieldSource(design.get(), &printer), handler);
    EXPECT_EQ(GetMergeFieldSource(nullptr, &printer), nullptr);
    {
        CMergeOutputScope scope(design.get(), nullptr, nullptr);
        ASSERT_TRUE(scope.IsBegun());
        // A begun merge output makes the handler answer for the screen too.
        EXPECT_EQ(GetMergeFieldSource(design.get(), &screen), handler);
        // Without cards given the bound book's stay.
        design->SetMergeRecord(0);
        EXPECT_EQ(handler->GetMergeFieldText(CString("氏名")).q(), QStringLiteral("山田　太郎"));
        // No merge text file: its columns are empty.
        EXPECT_TRUE(handler->GetMergeFieldText(CString("項目1")).IsEmpty());
    }
    EXPECT_FALSE(design->IsMergeOutput());
    // Ending the output takes away the merge state but leaves the book bound before it began.
    EXPECT_EQ(handler->GetAddressBook(), book.get());
}

TEST_F(MergeOutputTest, WhatCannotBeginSaysWhyAndEndsTheOutput) {
    AddCard("山田　太郎", "", "");
    // This flag makes the merge text file a condition of beginning; in the test above, without
    // such a frame, output began with no file.
    AddFrame(design.get(), "\\[項目1]", BUNATTR_TEXT_MERGE);
    struct Case {
        const char* name;
        CString path;
        const char* message; // the first line of the message
        int boxes;
    } cases[] = {
        {"no file chosen", CString(), "差し込み用ﾃｷｽﾄﾌｧｲﾙが設定されてません", 1},
        {"missing file", CString(QDir(TestSupport::TempDir()).filePath("none.csv")),
         "差し込み用ﾃｷｽﾄﾌｧｲﾙを開けませんでした。", 1},
    };
    for (const Case& c : cases) {
        ScriptedMessageBoxes boxes;
        handler->SetMergeTextPath(c.path);
        CWordArray chosen;
        Records(chosen, {0});
        // Called without a scope, so no destructor can tidy up: BeginMergeOutput itself has to
        // undo its work, including the book it was passed.
        EXPECT_FALSE(design->BeginMergeOutput(book.get(), &chosen)) << c.name;
        EXPECT_FALSE(design->IsMergeOutput()) << c.name;
        EXPECT_EQ(handler->GetAddressBook(), nullptr) << c.name;
        ASSERT_EQ(boxes.Count(), c.boxes) << c.name;
        EXPECT_EQ(boxes.Shown()[0].text.q().section(u'\n', 0, 0), CString(c.message).q());
        // With no output begun there is no card to write, so the export must refuse and return
        // FALSE.
        EXPECT_FALSE(
            design->ExportMergeRecord(0, "x.png", KIF_TYPE_PNG, nullptr, nullptr, nullptr));
    }
}

TEST_F(MergeOutputTest, ThreeCardsWrittenAndPrintedShowTheirOwnNamesAndPictures) {
    const char* names[] = {"青木　一郎", "井上　花子", "上田　次郎"};
    const QColor colours[] = {QColor(200, 0, 0), QColor(0, 150, 0), QColor(0, 0, 220)};
    const QString dir = TestSupport::TempDir();
    std::vector<int> cards;
    QString rows;
    for (int i = 0; i < 3; ++i) {
        cards.push_back(AddCard(names[i], "東京都千代田区", ""));
        QImage photo(60, 60, QImage::Format_RGB32);
        photo.fill(colours[i]);
        const QString file = QDir(dir).filePath(QString("book-photo%1.png").arg(i));
        ASSERT_TRUE(photo.save(file));
        // One row a card, in card order, with the photo's path as its single column; this is what
        // 項目1 reads.
        rows += file + "\r\n";
    }
    CZaveveDoc merged;
    merged.m_bAutoDelete = FALSE;
    ASSERT_TRUE(merged.OnNewDocument());
    auto* h = dynamic_cast<CVavezHandler*>(merged.GetVavezHandler());
    ASSERT_NE(h, nullptr);
    h->SetMergeTextPath(TextFile("photos.txt", rows));
    // The frame asks for address items alone; the column is used by the picture stroke.
    CStringStroke* frame = AddFrame(&merged, "\\[氏名]様", BUNATTR_ADDRESS_MERGE);
    auto* picture = new CSasikomiPictureStroke(&merged);
    const RECT box{100, 500, 500, 900};
    picture->SetNormalRect(&box);
    picture->SetItemName(CString("項目1"));
    merged.AddStroke(picture);

    const QString pdf = QDir(dir).filePath("book-merge.pdf");
    CWordArray chosen;
    // Cards and rows are listed in the same order, so card i is paired with the photo in its own
    // colour.
    Records(chosen, cards);
    {
        CMergeOutputScope scope(&merged, book.get(), &chosen);
        ASSERT_TRUE(scope.IsBegun());
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, "PDF", pdf.toUtf8().constData(), nullptr));
        dc.StartDoc("merge");
        for (int i = 0; i < 3; ++i) {
            const QString png = QDir(dir).filePath(QString("merge-card-%1.png").arg(i));
            // The export also makes this card the current one: the loop never calls
            // SetMergeRecord, and the DrawStrokes below prints the card just written. It must stay
            // ahead of the printing.
            ASSERT_TRUE(merged.ExportMergeRecord(cards[size_t(i)], CString(png), KIF_TYPE_PNG,
                                                 nullptr, nullptr, nullptr));
            // At 96 pixels for 254 units, pixel (110, 265) is about (291, 701), close to the
            // centre of the box, which is (300, 700).
            const QImage page(png);
            ASSERT_FALSE(page.isNull());
            // The card's own picture in the merge picture's place (96 dpi).
            EXPECT_EQ(QColor(page.pixel(110, 265)), colours[i]) << "card " << i;
            dc.StartPage();
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(254, 254);
            dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
            merged.DrawStrokes(&dc);
            dc.EndPage();
        }
        dc.EndDoc();
    }
    EXPECT_FALSE(merged.IsMergeOutput());
    // The stored text keeps its fields.
    EXPECT_GE(frame->GetText().Find("\\["), 0);
    for (int i = 0; i < 3; ++i) {
        QProcess text;
        const QString n = QString::number(i + 1);
        // -f and -l with the same number limit the text to page i + 1, which ties each name to its
        // card.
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
