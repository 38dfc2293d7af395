// Opening another program's address list as a person does: the field
// assignment dialog comes up with its guess, is confirmed or cancelled, and
// the cards come out of the assignment.
#include "DialogSteps.h"
#include "DictionaryFixture.h"

#include "address/FieldAssignDlg.h"
#include "platform/core/Cp932.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Ties together what the tests here share: a place to write source files, canned answers to the
// application's hooks, and Open, which drives the modal dialog from inside its own event loop. A
// test queues its message box answers first, then calls Open with the steps to run, and looks at
// the cards only after Open has returned.
class FieldAssignTest : public DictionaryDocTest {
protected:
    FieldAssignTest() : DictionaryDocTest("assign") {}
    void SetUp() override {
        DictionaryDocTest::SetUp();
        App().fieldAssignment = RunFieldAssignment;
        // Stands in for the save dialog: it names the new book and reports a confirmed choice.
        // CancelImportsNothing looks for this same path, so the two must change together.
        App().fileSaveDialog = [this](CString& path, const CString&, const CString&,
                                      const CString&) {
            path = CString(dir + "/book.kxa");
            return TRUE;
        };
        DialogTemplates::Find(CFieldAssignDlg::IDD);
    }
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a QString. The file is closed when f goes out of scope, so its bytes are flushed
    // before a caller can open the path.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir + "/" + name;
    }
    // Opens the file; the steps run inside the assignment dialog.
    BOOL Open(CVavezDoc& d, const QString& path,
              const std::function<void(CFieldAssignDlg&)>& steps) {
        bool ran = false;
        // Queued before OnOpenDocument because that call blocks while the dialog is up; the timer
        // fires once an event loop runs. A failing ASSERT leaves only this lambda, so ran stays
        // false and the check after opening fails as well.
        QTimer::singleShot(0, [&]() {
            auto* dlg = DYNAMIC_DOWNCAST(CFieldAssignDlg,
                                         CWnd::FromWidget(QApplication::activeModalWidget()));
            ASSERT_NE(dlg, nullptr);
            ran = true;
            steps(*dlg);
        });
        // An ASSERT that fails inside the steps returns before any button is clicked, which would
        // leave the dialog open for good. After 20 seconds this cancels it, so the test ends with
        // a failure instead of hanging. Being a local, the timer cannot fire after Open has
        // returned.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&]() {
            if (auto* dlg = DYNAMIC_DOWNCAST(CFieldAssignDlg,
                                             CWnd::FromWidget(QApplication::activeModalWidget())))
                dlg->EndDialog(IDCANCEL);
        });
        watchdog.start(20000);
        // The tests keep their documents on the stack, so the framework must not delete them when
        // they close.
        d.m_bAutoDelete = FALSE;
        const BOOL opened = d.OnOpenDocument(CString(path));
        EXPECT_TRUE(ran);
        return opened;
    }
    // Takes any CWnd so that it also serves the format name dialogs opened on top of the
    // assignment. Pending events are processed before it returns, so the next check sees the
    // result of the click.
    static void Click(CWnd& dlg, int id) {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id)->GetWidget()),
                          Qt::LeftButton);
        QApplication::processEvents();
    }
    // The item comes first and the zero-based record second: Field(d, 25, 1) is item 25 of the
    // second card.
    std::string Field(CVavezDoc& d, int item, int record) {
        return CKstAddrDB::ItemText(*d.GetRecordObj(record), item).ToStdString();
    }
};

// One title row and four cards on six physical lines. The rows carry the awkward cases: a comma
// and a line break inside quotes, empty cells, and full-width digits in an address. The second
// card has no postal code, so that it has to be looked up.
const char* const kHeaderCsv =
    "氏名,ふりがな,郵便番号,住所1,住所2,電話\r\n"
    "山田　太郎,やまだ たろう,100-0005,東京都千代田区丸の内1-2-3,\"丸の内ﾋﾞﾙ, "
    "305\",03-1234-5678\r\n"
    "鈴木　花子,すずき はなこ,,東京都渋谷区渋谷２丁目１－１,,03-2222-3333\r\n"
    "佐藤　一郎,さとう いちろう,170-0013,東京都豊島区東池袋,\"ﾊｲﾂ池袋\r\n2階\",090-1234-5678\r\n"
    "田中　次郎,たなか じろう,530-0001,大阪府大阪市北区梅田2-4-9,,06-1111-2222\r\n";

struct Encoding {
    // Becomes part of both the file name and the test name, so it must keep to letters, digits and
    // underscores.
    const char* name;
    std::function<QByteArray(const QString&)> encode;
};

class HeaderCsv : public FieldAssignTest, public ::testing::WithParamInterface<Encoding> {};

TEST_P(HeaderCsv, TitlesAssignTheColumnsAndMakeNoCard) {
    const QString path = Write(QString("list_%1.csv").arg(GetParam().name),
                               GetParam().encode(QString::fromUtf8(kHeaderCsv)));
    boxes.Answer(IDYES); // make the new book
    boxes.Answer(IDYES); // confirm the assignment
    CVavezDoc d;
    ASSERT_TRUE(Open(d, path, [this](CFieldAssignDlg& dlg) {
        // GetItemColumn goes from item number to zero-based source column. The third title, 郵便番号,
        // therefore puts item 25 on column 2, and item 4, which no title names, stays at kNone.
        EXPECT_EQ(dlg.GetItemColumn(2), 0);
        EXPECT_EQ(dlg.GetItemColumn(1), 1);
        EXPECT_EQ(dlg.GetItemColumn(25), 2);
        EXPECT_EQ(dlg.GetItemColumn(26), 3);
        EXPECT_EQ(dlg.GetItemColumn(27), 4);
        EXPECT_EQ(dlg.GetItemColumn(28), 5);
        EXPECT_EQ(dlg.GetItemColumn(4), CFieldAssignDlg::kNone);
        // The list numbers columns from one and shows the first card's value, not the title.
        EXPECT_EQ(dlg.ColumnLine(0).ToStdString(), "[01]: 山田　太郎");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(dlg.TargetLine(0).ToStdString().rfind("ﾌﾘｶﾞﾅ", 0), 0u);
        const QString dirPng = qEnvironmentVariable("POSTCARD_PNG_DIR", TestSupport::TempDir());
        QDir().mkpath(dirPng);
        // The picture has to be taken before the click on OK closes the dialog.
        EXPECT_TRUE(dlg.GetWidget()->grab().save(dirPng + "/field_assign.png"));
        Click(dlg, IDOK);
    }));
    // Four, because the title row makes no card and the quoted line break does not split the third
    // one in two.
    ASSERT_EQ(d.GetRecordCount(), 4);
    EXPECT_EQ(Field(d, 2, 0), "山田　太郎");
    EXPECT_EQ(Field(d, 1, 0), "やまだ たろう");
    EXPECT_EQ(Field(d, 27, 0), "丸の内ﾋﾞﾙ, 305");
    EXPECT_EQ(Field(d, 28, 0), "03-1234-5678");
    // The missing code comes from the dictionary.
    EXPECT_EQ(Field(d, 25, 1), "150-0002");
    EXPECT_EQ(Field(d, 27, 2), "ﾊｲﾂ池袋\r\n2階");
    EXPECT_EQ(Field(d, 2, 3), "田中　次郎");
    EXPECT_EQ(boxes.Shown().back().text.ToStdString(),
              "確定すると変更は出来ません。\n確定してよろしいですか？");
    EXPECT_EQ(boxes.Shown().back().caption.ToStdString(), "他住所録の読み込み");
}

// Both runs expect the same cards although Open is handed nothing but a path, so the import has to
// work out the encoding itself.
INSTANTIATE_TEST_SUITE_P(
    Encodings, HeaderCsv,
    ::testing::Values(Encoding{"utf8", [](const QString& s) { return s.toUtf8(); }},
                      Encoding{"cp932", [](const QString& s) { return Cp932::EncodeLenient(s); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A title row never counts against the card limit: a full book of rows
// with titles comes in whole, and only rows truly beyond the limit are
// dropped, with the limit message.
struct LimitCase {
    const char* name;
    bool titles;
    // Counts data rows only; the title row comes on top of it.
    int rows;
    int cards;
    bool limitMessage;
};

class CardLimitCsv : public FieldAssignTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CardLimitCsv, TitleRowIsNoCardAgainstTheLimit) {
    // Up to five lines are read, a full book plus a possible title row. Six rows with titles make
    // seven lines and bring an extra box first, so one more answer is queued. Five rows without
    // titles are all read, and the surplus card is met only later.
    constexpr DWORD kLimit = 4;
    QString text = GetParam().titles ? QString::fromUtf8("氏名,住所1\r\n") : QString();
    // arg fills both %1 places, so row n holds the name and house number n. Counting from one lets
    // the last card be checked against the expected card count.
    for (int i = 1; i <= GetParam().rows; ++i)
        text += QString::fromUtf8("山田　%1郎,東京都千代田区丸の内1-%1\r\n").arg(i);
    const QString path = Write(QString("limit_%1.csv").arg(GetParam().name), text.toUtf8());
    // Rows beyond a full book and a title row are not read, and that is said first.
    if (GetParam().rows + (GetParam().titles ? 1 : 0) > int(kLimit) + 1) boxes.Answer(IDOK);
    boxes.Answer(IDYES); // make the new book
    boxes.Answer(IDYES); // confirm the assignment
    CVavezDoc d(CVavezDoc::modeOwn, kLimit);
    ASSERT_TRUE(Open(d, path, [](CFieldAssignDlg& dlg) {
        // Without titles the user gives the names their column.
        ASSERT_TRUE(SelectAssignTarget(dlg, QString::fromUtf8("氏名")));
        // Acts on the target selected just before, so the selection must come first.
        dlg.AssignColumn(0);
        EXPECT_EQ(dlg.GetItemColumn(2), 0);
        Click(dlg, IDOK);
    }));
    ASSERT_EQ(d.GetRecordCount(), GetParam().cards);
    EXPECT_EQ(Field(d, 2, 0), "山田　1郎");
    EXPECT_EQ(Field(d, 2, GetParam().cards - 1),
              QString::fromUtf8("山田　%1郎").arg(GetParam().cards).toStdString());
    // Counts over all boxes shown, so a repeated limit message fails just as a missing one does.
    const auto limit = std::count_if(boxes.Shown().begin(), boxes.Shown().end(), [](auto& b) {
        return b.text.ToStdString() ==
               "ｶｰﾄﾞ数が最大に達してしまうため、ﾃﾞｰﾀの読み込みを中断しました";
    });
    EXPECT_EQ(limit, GetParam().limitMessage ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CardLimitCsv,
                         ::testing::Values(LimitCase{"full_with_titles", true, 4, 4, false},
                                           LimitCase{"over_with_titles", true, 6, 4, true},
                                           LimitCase{"full_without_titles", false, 4, 4, false},
                                           LimitCase{"one_over_without_titles", false, 5, 4, true},
                                           LimitCase{"over_without_titles", false, 7, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// There is no title row, so the columns have to be guessed from their contents and both lines must
// become cards.
TEST_F(FieldAssignTest, TabSeparatedTextIsReadByTabs) {
    const QString path = Write(
        "list.txt", QString("山田　太郎\t100-0005\t東京都千代田区丸の内1-2-3\t03-1234-5678\r\n"
                            "鈴木　花子\t150-0002\t東京都渋谷区渋谷２丁目１－１\t03-2222-3333\r\n")
                        .toUtf8());
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    CVavezDoc d;
    ASSERT_TRUE(Open(d, path, [](CFieldAssignDlg& dlg) {
        EXPECT_EQ(dlg.GetItemColumn(2), 0);
        EXPECT_EQ(dlg.GetItemColumn(25), 1);
        EXPECT_EQ(dlg.GetItemColumn(26), 2);
        EXPECT_EQ(dlg.GetItemColumn(28), 3);
        Click(dlg, IDOK);
    }));
    ASSERT_EQ(d.GetRecordCount(), 2);
    EXPECT_EQ(Field(d, 2, 1), "鈴木　花子");
    EXPECT_EQ(Field(d, 28, 1), "03-2222-3333");
}

TEST_F(FieldAssignTest, CancelImportsNothing) {
    const QString path = Write("cancel.csv", QByteArray(kHeaderCsv));
    boxes.Answer(IDYES); // make the new book
    boxes.Answer(IDYES); // yes, stop
    CVavezDoc d;
    EXPECT_FALSE(Open(d, path, [](CFieldAssignDlg& dlg) { Click(dlg, IDCANCEL); }));
    EXPECT_EQ(boxes.Shown().back().text.ToStdString(), "他住所録の読み込みを中止します");
    // The new book was agreed to and given a path before the cancel, yet no file may be left
    // there.
    EXPECT_FALSE(QFile::exists(dir + "/book.kxa"));
}

TEST_F(FieldAssignTest, AssignAndUnassignInTheDialog) {
    const QString path = Write("edit.csv", QByteArray("山田　太郎,メモ\r\n"));
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    CVavezDoc d;
    ASSERT_TRUE(Open(d, path, [](CFieldAssignDlg& dlg) {
        auto* targets = qobject_cast<QListWidget*>(dlg.GetDlgItem(13111)->GetWidget());
        auto* columns = qobject_cast<QListWidget*>(dlg.GetDlgItem(13112)->GetWidget());
        ASSERT_NE(targets, nullptr);
        ASSERT_NE(columns, nullptr);
        // The name line: select it, take the name away, give it the second column.
        const auto found = targets->findItems(QString::fromUtf8("氏名"), Qt::MatchStartsWith);
        ASSERT_FALSE(found.isEmpty());
        targets->setCurrentItem(found.first());
        QApplication::processEvents();
        Click(dlg, 12707);
        EXPECT_EQ(dlg.GetItemColumn(2), CFieldAssignDlg::kNone);
        // The item found before the click is read again, so the dialog must rewrite the line in
        // place rather than rebuild the list.
        EXPECT_TRUE(found.first()->text().contains(QString::fromUtf8("･･･未割り当て･･･")));
        columns->setCurrentRow(1);
        Click(dlg, 12703);
        EXPECT_EQ(dlg.GetItemColumn(2), 1);
        Click(dlg, IDOK);
    }));
    ASSERT_EQ(d.GetRecordCount(), 1);
    EXPECT_EQ(Field(d, 2, 0), "メモ");
}

} // namespace

namespace {

TEST_F(FieldAssignTest, NamedFormatsKeepColumnsFarToTheRight) {
    // A source of 250 columns: the name stands in the last one.
    QStringList cells;
    // Fills columns 0 to 248, which leaves the name at index 249.
    for (int c = 0; c < 249; ++c)
        cells << QString("x%1").arg(c);
    cells << QString::fromUtf8("山田　太郎");
    const QString path = Write("wide.csv", (cells.join(u',') + "\r\n").toUtf8());
    boxes.Answer(IDYES); // make the new book
    boxes.Answer(IDYES); // confirm the assignment
    CVavezDoc d;
    ASSERT_TRUE(Open(d, path, [](CFieldAssignDlg& dlg) {
        ASSERT_TRUE(SelectAssignTarget(dlg, QString::fromUtf8("氏名")));
        dlg.AssignColumn(249);
        ASSERT_EQ(dlg.GetItemColumn(2), 249);
        const CString format = dlg.FormatText();
        // Registered by name, unassigned, loaded again.
        QTimer::singleShot(0, [&]() {
            CWnd* names = CWnd::FromWidget(QApplication::activeModalWidget());
            ASSERT_NE(names, nullptr);
            auto* combo = qobject_cast<QComboBox*>(names->GetDlgItem(12708)->GetWidget());
            combo->lineEdit()->insert(QString::fromUtf8("幅広"));
            QApplication::processEvents();
            Click(*names, IDOK);
        });
        // This click blocks until the name dialog closes, so the timer that fills that dialog in
        // must already be set. The same holds for the load button below.
        Click(dlg, CFieldAssignDlg::IDC_REGISTER);
        Click(dlg, CFieldAssignDlg::IDC_UNASSIGN);
        EXPECT_EQ(dlg.GetItemColumn(2), CFieldAssignDlg::kNone);
        EXPECT_TRUE(dlg.GetDlgItem(CFieldAssignDlg::IDC_LOAD)->IsWindowEnabled());
        QTimer::singleShot(0, [&]() {
            CWnd* names = CWnd::FromWidget(QApplication::activeModalWidget());
            ASSERT_NE(names, nullptr);
            auto* combo = qobject_cast<QComboBox*>(names->GetDlgItem(12708)->GetWidget());
            combo->setCurrentIndex(0);
            // Setting the index from code does not emit activated, which Qt sends only for a
            // user's choice, so it is emitted by hand.
            emit combo->activated(0);
            QApplication::processEvents();
            Click(*names, IDOK);
        });
        Click(dlg, CFieldAssignDlg::IDC_LOAD);
        EXPECT_EQ(dlg.GetItemColumn(2), 249);
        // A format naming columns this source lacks leaves those items free.
        dlg.ApplyFormatText(format + CString(QString(",%1=300").arg(CKstAddrDB::ItemNoToID(1))));
        // Column 300 lies outside the 250 of this source, so item 1 stays free while the name's
        // entry in the same text still applies.
        EXPECT_EQ(dlg.GetItemColumn(1), CFieldAssignDlg::kNone);
        EXPECT_EQ(dlg.GetItemColumn(2), 249);
        Click(dlg, IDOK);
    }));
    ASSERT_EQ(d.GetRecordCount(), 1);
    EXPECT_EQ(Field(d, 2, 0), "山田　太郎");
}

} // namespace
