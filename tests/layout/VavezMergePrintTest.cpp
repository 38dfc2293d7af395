// Merge printing of a design from its merge text file, to PDF through the
// whole print loop: a page for every row of the file (or of the chosen
// range), each with its own columns; an empty file prints nothing and says
// so; a design without a file asks for one first.
#include "draw/StringStroke.h"
#include "layout/SheetPOut.h"
#include "platform/core/Cp932.h"
#include "platform/ui/MessageBox.h"
#include "support/POutInfo.h"
#include "tests/TestSupport.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/MergeFrame.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// A test sets range, from and to, then calls PrintMergeDocument; the responder installed in SetUp
// copies them into the print sheet's info when the sheet opens. What happened is read back from
// sheets, maxPage and the text that Pages() takes out of the PDF.
class MergePrint : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        // Pages() depends on this tool. The skip returns from SetUp at once, but gtest still runs
        // TearDown, which therefore has to cope with merged and h being null.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        dir = TestSupport::TempDir();
        pdf = QDir(dir).filePath("merge-job.pdf");
        // A PDF left by an earlier job would pass for the output of this one, and the checks that
        // no file exists would fail.
        QFile::remove(pdf);
        merged = std::make_unique<CZaveveDoc>();
        merged->m_bAutoDelete = FALSE;
        ASSERT_TRUE(merged->OnNewDocument());
        merged->SetTitle("案内状");
        h = dynamic_cast<CVavezHandler*>(merged->GetVavezHandler());
        ASSERT_NE(h, nullptr);
        // Inside the postcard of a new design.
        AddMergeFrame(merged.get(), RECT{100, 100, 900, 400}, BUNATTR_TEXT_MERGE,
                      "\\[項目2]：\\[項目1]様");
        // The lambda holds this and the responder is static, so it outlives the fixture unless
        // TearDown clears it.
        CSheetPOut::SetResponder([this](CSheetPOut& sheet) -> INT_PTR {
            ++sheets;
            maxPage = int(sheet.m_pInfo->m_info.GetMaxPage());
            sheet.m_pInfo->SetOutputFile(CString(pdf));
            sheet.m_pInfo->SetPrintRange(range);
            sheet.m_pInfo->SetFromPage(UINT(from));
            sheet.m_pInfo->SetToPage(UINT(to));
            return CSheetPOut::resultFinish;
        });
    }
    void TearDown() override {
        CSheetPOut::SetResponder(nullptr);
        h = nullptr;
        merged.reset();
        LayoutFixture::TearDown();
    }
    QString WriteMerge(const char* name, const QString& text) {
        const QString path = QDir(dir).filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Cp932::EncodeLenient(text));
        return path;
    }
    // The text of each page of the PDF, without white space.
    QStringList Pages() const {
        if (!QFile::exists(pdf)) return {};
        QProcess p;
        p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        EXPECT_TRUE(p.waitForFinished(60000));
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
        // pdftotext ends each page with a form feed, so three pages split into four parts and the
        // empty tail is dropped. One part at most goes, so a blank last page still counts.
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.pop_back();
        // Without Unicode properties \s does not match the full-width space, so that one is
        // removed separately.
        for (QString& page : pages)
            page.remove(QRegularExpression("\\s")).remove(u'　');
        return pages;
    }

    QString dir, pdf;
    std::unique_ptr<CZaveveDoc> merged;
    CVavezHandler* h = nullptr;
    int sheets = 0, maxPage = 0;
    int range = CPOutInfo::rangeAll, from = 1, to = 1;
};

// The quotes keep the comma of the second row inside one column. The line break after the third
// row starts no fourth.
const char* const kRows = "青木,東京\r\n井上,\"大阪, 北区\"\r\n上田,札幌\r\n";

// The frame shows column 2 before column 1, so the row 青木,東京 becomes 東京：青木様. A range whose start
// is above its end, 3 to 1, prints rows 3, 2, 1.
TEST_F(MergePrint, EveryRowOrTheChosenRangeIsAPageOfItsOwn) {
    struct Case {
        const char* name;
        int range, from, to;
        QStringList pages;
    } cases[] = {
        {"all", CPOutInfo::rangeAll, 1, 1, {"東京：青木様", "大阪,北区：井上様", "札幌：上田様"}},
        {"pages", CPOutInfo::rangePages, 2, 3, {"大阪,北区：井上様", "札幌：上田様"}},
        {"backwards",
         CPOutInfo::rangePages,
         3,
         1,
         {"札幌：上田様", "大阪,北区：井上様", "東京：青木様"}},
    };
    h->SetMergeTextPath(CString(WriteMerge("rows.csv", QString::fromUtf8(kRows))));
    for (const Case& c : cases) {
        range = c.range;
        from = c.from;
        to = c.to;
        // Each job must write its own PDF; otherwise Pages() could read that of the case before.
        QFile::remove(pdf);
        ScriptedMessageBoxes boxes;
        EXPECT_TRUE(h->PrintMergeDocument()) << c.name;
        EXPECT_EQ(boxes.Count(), 0) << c.name;
        EXPECT_EQ(maxPage, 3) << c.name; // the rows counted, none more
        EXPECT_EQ(Pages(), c.pages) << c.name;
    }
    EXPECT_EQ(h->GetMergeRecordCount(), 0); // the file is let go after the job
}

TEST_F(MergePrint, AFileThatGivesNoPageSaysSoAndPrintsNothing) {
    struct Case {
        const char* name;
        QString path;
        const char* message;
    } cases[] = {
        {"empty", WriteMerge("empty.csv", ""),
         "差し込み用ﾃｷｽﾄﾌｧｲﾙにﾃﾞｰﾀがありません。\n印刷を中止します。"},
        {"blank lines", WriteMerge("blank.csv", "\r\n\r\n"),
         "差し込み用ﾃｷｽﾄﾌｧｲﾙにﾃﾞｰﾀがありません。\n印刷を中止します。"},
    };
    for (const Case& c : cases) {
        h->SetMergeTextPath(CString(c.path));
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(h->PrintMergeDocument()) << c.name;
        EXPECT_EQ(sheets, 0) << c.name;
        EXPECT_FALSE(QFile::exists(pdf)) << c.name;
        ASSERT_EQ(boxes.Count(), 1) << c.name;
        EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), c.message) << c.name;
        EXPECT_EQ(boxes.Shown()[0].caption.ToStdString(), "ﾃｷｽﾄ差し込み") << c.name;
    }
}

TEST_F(MergePrint, WithoutAFileTheUserIsAskedForOne) {
    const QString rows = WriteMerge("asked.csv", QString::fromUtf8(kRows));
    {
        // Cancelled: nothing printed, no file kept.
        ScriptedMessageBoxes boxes;
        // Answers are used in the order given: OK closes the message, Cancel closes the file
        // dialog that follows it.
        boxes.Answer(IDOK);
        boxes.Answer(IDCANCEL);
        EXPECT_FALSE(h->PrintMergeDocument());
        ASSERT_EQ(boxes.Count(), 2);
        EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "差し込み用ﾃｷｽﾄﾌｧｲﾙが設定されてません");
        EXPECT_EQ(boxes.Shown()[1].dialog, "FileOpen");
        EXPECT_EQ(boxes.Shown()[1].caption.ToStdString(), "差し込みﾃｷｽﾄﾌｧｲﾙの選択");
        EXPECT_TRUE(h->GetMergeTextPath().IsEmpty());
        EXPECT_FALSE(QFile::exists(pdf));
    }
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    // The second argument is the path the dialog returns; the handler keeps it and goes on to
    // print with it.
    boxes.Answer(IDOK, rows.toUtf8().constData());
    EXPECT_TRUE(h->PrintMergeDocument());
    EXPECT_EQ(h->GetMergeTextPath().q(), rows);
    EXPECT_EQ(Pages().size(), 3);
}

TEST_F(MergePrint, ADesignThatMergesNoTextPrintsOnce) {
    // This document has no frame with BUNATTR_TEXT_MERGE and no merge text path, yet no question
    // is asked and one page comes out. The fixture's merged stays unused, while its responder
    // still sends the output to pdf.
    CZaveveDoc plain;
    plain.m_bAutoDelete = FALSE;
    ASSERT_TRUE(plain.OnNewDocument());
    auto* ph = dynamic_cast<CVavezHandler*>(plain.GetVavezHandler());
    ScriptedMessageBoxes boxes;
    EXPECT_TRUE(ph->PrintMergeDocument());
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(maxPage, 1);
    EXPECT_EQ(Pages().size(), 1);
}

} // namespace
