// Merge text files read as records of columns, with the indicator or the
// owner's progress bar following the read.
#include "address/TextMergeDB.h"
#include "address/AddressAppServices.h"
#include "platform/core/Cp932.h"
#include "platform/ui/Controls.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Replaces the progress services with ones that write each call to a log, so a test can compare
// the exact order of the calls.
class TextMergeDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddressAppServices s;
        s.progressBegin = [this](const CString& label, DWORD total, BOOL cancel) {
            log << QString("begin %1 %2 %3").arg(label.q()).arg(total).arg(cancel);
        };
        s.progressStep = [this](DWORD done) {
            log << QString("step %1").arg(done);
            return FALSE; // a cancel asked for is not taken
        };
        s.progressEnd = [this] { log << "end"; };
        SetAddressAppServices(s);
    }
    void TearDown() override { SetAddressAppServices(AddressAppServices()); }
    // Uses EXPECT_TRUE because GoogleTest's ASSERT macros return without a value, which a function
    // returning CString cannot do.
    CString Write(const char* name, const QByteArray& bytes) {
        const QString path = TestSupport::TempDir() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return CString(path);
    }
    static std::string Columns(const CTextMergeDB& db, int record) {
        CStringArray columns;
        if (!db.GetRecordColumns(record, columns)) return "<none>";
        QStringList parts;
        for (int i = 0; i < columns.GetSize(); ++i)
            parts << columns[i].q();
        return parts.join('|').toStdString();
    }
    QStringList log;
};

// Four lines of text give three records: the quoted comma and the quoted line break stay inside
// their columns. The total of 3 is known before the first step, and the steps count from 0.
TEST_F(TextMergeDBTest, ReadsEveryRecordWithTheIndicatorAndNoCancel) {
    const CString path =
        Write("merge.csv", Cp932::EncodeLenient(QStringLiteral("品名,数量\r\n\"りんご, 青森\",3\r\n"
                                                               "みかん,\"1\r\n2\"\r\n")));
    CTextMergeDB db;
    ASSERT_TRUE(db.OnOpenDocument(path));
    EXPECT_EQ(db.GetRecordCount(), 3);
    EXPECT_EQ(Columns(db, 0), "品名|数量");
    EXPECT_EQ(Columns(db, 1), "りんご, 青森|3");
    EXPECT_EQ(Columns(db, 2), "みかん|1\r\n2");
    EXPECT_EQ(Columns(db, 3), "<none>");
    EXPECT_EQ(
        log, (QStringList{"begin ﾃｷｽﾄﾌｧｲﾙ読み込み中･･･ 3 0", "step 0", "step 1", "step 2", "end"}));
}

// An empty file opens successfully with no records, and neither begin nor end is called.
TEST_F(TextMergeDBTest, AnEmptyFileOpensNoIndicator) {
    CTextMergeDB db;
    ASSERT_TRUE(db.OnOpenDocument(Write("empty.txt", QByteArray())));
    EXPECT_EQ(db.GetRecordCount(), 0);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(TextMergeDBTest, TheOwnersProgressBarReachesTheEnd) {
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(nullptr, WS_CHILD, CRect(0, 0, 100, 10), nullptr, 1));
    CTextMergeDB db;
    db.SetProgressWindow(&progress);
    ASSERT_TRUE(db.OnOpenDocument(Write("tab.txt", QByteArray("a\tb\nc\td\n"))));
    EXPECT_EQ(Columns(db, 1), "c|d");
    // The bar ends at 100 although there are only two records, so the position is a share of the
    // whole and not a record count.
    EXPECT_EQ(progress.GetPos(), 100);
    // With a progress bar set by the owner, the indicator services are not called at all.
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
