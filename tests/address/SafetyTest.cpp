// A process that saves, auto-saves or converts a book is killed at the worst
// moments; the book then opens with its old or its new content, complete.
#include "DocFixture.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// WriteBook makes exactly this many cards and TagOf insists on the same number, so a book cut
// short is told apart from a complete one.
constexpr int kCards = 300;

// Item 2 of card i holds "tag i", for example "old 7". The tag tells which save a book comes from,
// and the number shows that each card is in its place.
class SafetyTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        // The counter outlives the single test, so each test gets its own folder and finds no book
        // or recovery file of an earlier one.
        dir = TestSupport::TempDir() + QString("/safe%1").arg(++serial);
        QDir().mkpath(dir);
        book = dir + "/book.kxa";
        recovery = dir + "/book.~kxaTemp";
    }
    static CString Name(const char* tag, int i) {
        return CString(QString("%1 %2").arg(tag).arg(i));
    }
    void WriteBook(const char* tag) {
        CVavezDoc d;
        // The document lives on the stack, so it must not delete itself when it is closed.
        d.m_bAutoDelete = FALSE;
        d.OnNewDocument();
        for (int i = 0; i < kCards; ++i)
            d.SetItemText(Name(tag, i), 2, d.InsertEmptyRecord(CKstDBase::recNew), FALSE);
        ASSERT_TRUE(d.OnSaveDocument(CString(book)));
    }
    // Changes only the names and keeps the number of cards, so TagOf can read the result as a
    // whole book.
    static void Retag(CVavezDoc& d, const char* tag) {
        for (int i = 0; i < d.GetRecordCount(); ++i)
            d.SetItemText(Name(tag, i), 2, i, FALSE);
    }
    // Runs the body in a child process that is killed at the given safe-save point.
    static void RunKilledAt(int point, const std::function<void()>& body) {
        // The child works on a copy of the memory: the hook and the service flags it sets do not
        // reach the parent, but its files do.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // SIGKILL cannot be caught, so no destructor or buffered write runs after the chosen
            // point, and the disk stays as it was at that moment.
            GetAddressAppServices().safetyPoint = [point](int p) {
                if (p == point) ::kill(::getpid(), SIGKILL);
            };
            body();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A body that returns ends in a normal exit and fails here, so a point that is no longer
        // passed cannot go unnoticed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "point " << point << " was not reached";
    }
    // The tag the whole book carries; "" when the cards are not all of one.
    std::string TagOf(const QString& path, int answer = IDNO) {
        // The answer is meant for the question asked when a recovery file stands beside the book:
        // IDYES takes that file, IDNO opens the book itself.
        ScriptedMessageBoxes local;
        local.Answer(answer);
        CVavezDoc d;
        d.m_bAutoDelete = FALSE;
        if (!d.OnOpenDocument(CString(path))) return "<unreadable>";
        if (d.GetRecordCount() != kCards)
            return "<count " + std::to_string(d.GetRecordCount()) + ">";
        CString first;
        d.GetItemData(first, 2, 0);
        const QString tag = first.q().section(' ', 0, 0);
        for (int i = 0; i < kCards; ++i) {
            CString s;
            d.GetItemData(s, 2, i);
            // The number is compared too, so a card that is lost, moved or left from another save
            // gives "<mixed>". The markers in angle brackets can never equal a tag and show up in
            // the failure text.
            if (s.q() != QString("%1 %2").arg(tag).arg(i)) return "<mixed>";
        }
        return tag.toStdString();
    }

    static inline int serial = 0;
    QString dir, book, recovery;
};

TEST_F(SafetyTest, KilledWhileSaving) {
    const int points[] = {safeTempOpened, safeTempHalf, safeTempComplete, safeRenamed, safeDone};
    for (int point : points) {
        WriteBook("old");
        RunKilledAt(point, [&] {
            CVavezDoc d;
            d.m_bAutoDelete = FALSE;
            d.OnOpenDocument(CString(book));
            Retag(d, "new");
            d.OnFileSave();
        });
        // This relies on the points being numbered in the order they are passed. The rename is the
        // dividing line: a kill before it leaves "old", a kill at safeRenamed or safeDone leaves
        // "new".
        EXPECT_EQ(TagOf(book), point < safeRenamed ? "old" : "new") << "point " << point;
        // A later save goes through whatever the killed one left behind.
        CVavezDoc d;
        d.m_bAutoDelete = FALSE;
        ASSERT_TRUE(d.OnOpenDocument(CString(book)));
        Retag(d, "later");
        d.OnFileSave();
        EXPECT_EQ(TagOf(book), "later") << "point " << point;
    }
}

TEST_F(SafetyTest, KilledWhileAutoSaving) {
    const int points[] = {safeTempOpened, safeTempHalf, safeTempComplete, safeRenamed};
    for (int point : points) {
        // The last round left a recovery file; it has to go so that this round starts from the
        // book alone.
        QFile::remove(recovery);
        WriteBook("old");
        {
            // A first auto-save leaves a complete recovery file.
            CVavezDoc d;
            d.m_bAutoDelete = FALSE;
            ASSERT_TRUE(d.OnOpenDocument(CString(book)));
            Retag(d, "first");
            // With this flag set, OnFileSave writes the recovery file and leaves the book alone.
            // It is cleared again because later saves in this process share it.
            App().bAutoSaving = TRUE;
            d.OnFileSave();
            App().bAutoSaving = FALSE;
            ASSERT_TRUE(QFile::exists(recovery));
        }
        RunKilledAt(point, [&] {
            ScriptedMessageBoxes local;
            // The recovery file of the first auto-save already exists, so opening the book asks
            // about it, and Yes is queued before the open.
            local.Answer(IDYES);
            CVavezDoc d;
            d.m_bAutoDelete = FALSE;
            d.OnOpenDocument(CString(book));
            Retag(d, "second");
            GetAddressAppServices().bAutoSaving = TRUE;
            d.OnFileSave();
        });
        EXPECT_EQ(TagOf(recovery), point < safeRenamed ? "first" : "second") << "point " << point;
        // The book file itself never changes through auto-saving.
        EXPECT_EQ(TagOf(book, IDYES), point < safeRenamed ? "first" : "second")
            << "point " << point;
        EXPECT_EQ(TagOf(book, IDNO), "old") << "point " << point;
    }
}

TEST_F(SafetyTest, KilledWhileConverting) {
    QString text;
    // The second column becomes item 2, so the converted book carries the tag "conv" in the form
    // TagOf expects.
    for (int i = 0; i < kCards; ++i)
        text += QString("ﾖﾐ,conv %1\r\n").arg(i);
    const QString source = dir + "/list.csv";
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    const QString target = dir + "/list.kxa";
    const int points[] = {safeTempOpened, safeTempHalf, safeTempComplete, safeRenamed};
    for (int point : points) {
        QFile::remove(target);
        RunKilledAt(point, [&] {
            // With these two set, opening the source converts it into the target. They are set in
            // the child only, so the parent needs no reset.
            GetAddressAppServices().bCommandLinePending = TRUE;
            GetAddressAppServices().strCommandLineTarget = CString(target);
            CVavezDoc d;
            d.m_bAutoDelete = FALSE;
            d.OnOpenDocument(CString(source));
        });
        // There is no earlier target to fall back on, so before the rename the file must be absent
        // rather than old.
        if (point < safeRenamed)
            EXPECT_FALSE(QFile::exists(target)) << "point " << point;
        else
            EXPECT_EQ(TagOf(target), "conv") << "point " << point;
        // The file being converted is never touched.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), text.toUtf8());
    }
}

} // namespace
