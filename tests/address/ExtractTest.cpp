// Extraction of cards: conditions of every kind on a small book, their store
// of names, the extraction mode's commands, and the wizard driven through its
// pages as a person does.
#include "DialogSteps.h"
#include "DocFixture.h"
#include "WizardSteps.h"

#include "address/ExtractCondition.h"
#include "address/ExtractPst.h"
#include "address/ExtrctForm.h"
#include "address/FormatNameDlg.h"
#include "platform/kst/DateFuncs.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/store/KstDBRecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using C = ExtractCondition;

// Puts four cards with deliberately different gaps into the book: 鈴木 and 田中 have no memo, and 田中
// has no birthday either. Expected results name cards by their first character, 山, 鈴, 佐 and 田, in
// book order.
class ExtractTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        // Ages and zodiac years depend on the current day, so it is pinned to 1 June 1998. On that
        // day 山田 is 35, 鈴木 24 and 佐藤 11. TearDown takes the fixed date back, or it would reach
        // into later tests of the same process.
        SetDateOfTodayForTest(1998, 6, 1);
        dir = TestSupport::TempDir() + "/extract";
        // The folder has the same name for each test, so it is emptied first. Otherwise condition
        // forms saved by one test would show up in the next, and the check that no stored forms
        // exist would depend on the order of the tests.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        App().strUFormFolder = CString(dir + "/");
        // Reading, name, birthday, first address, sender, memo.
        AddCard({{1, "やまだ たろう"},
                 {2, "山田　太郎"},
                 {4, "1962/12/24"},
                 {26, "東京都千代田区丸の内"},
                 {17, "ｺﾞﾙﾌ仲間"}});
        AddCard({{1, "すずき はなこ"},
                 {2, "鈴木　花子"},
                 {4, "1974/5/1"},
                 {26, "大阪府大阪市北区梅田"}});
        AddCard({{1, "さとう いちろう"},
                 {2, "佐藤　一郎"},
                 {4, "1987/1/20"},
                 {26, "東京都豊島区東池袋"},
                 {17, "大学の友人"}});
        AddCard({{1, "たなか"}, {2, "田中　次郎"}, {26, "北海道札幌市"}});
        // Sent a card in the base year's column (index 6) to the first two;
        // the second also a mourning mark in the year before.
        doc->SetItemText("1", 54, 0, FALSE, 6 + 8, 0);
        doc->SetItemText("1", 54, 1, FALSE, 6 + 8, 0);
        doc->SetItemText("2", 54, 1, FALSE, 5 + 8, 1);
        // Item 46 is a check item, set for 佐藤 alone. The selection mark that follows goes to card
        // 3, 田中, alone, so each of the two kinds of condition has exactly one card to find.
        doc->SetItemText("1", 46, 2, FALSE);
        doc->SetRecordMark(3, 0, FALSE);
        doc->CountMarkedRecord();
        doc->MoveToCard(0, FALSE);
    }
    void TearDown() override {
        SetDateOfTodayForTest(0, 0, 0);
        DocTest::TearDown();
    }
    // The names of the cards in the view.
    std::string Names() {
        std::string s;
        for (int i = 0; i < doc->GetRecordCount(); ++i) {
            if (!s.empty()) s += ",";
            // Takes three bytes, not three characters: each of the surnames' first kanji is three
            // bytes long in UTF-8. A test card whose name begins with an ASCII or other shorter
            // character would be cut in the wrong place.
            s += Stored(2, i).substr(0, 3);
        }
        return s;
    }
    QString dir;
};

C TextCond(int item, int cmp, const char* data) {
    C c;
    c.category = C::catText;
    c.item = item;
    c.comparison = cmp;
    c.data1 = data;
    return c;
}
// Serves both dates and numbers. With comparison 0 the value must match d1 itself, or fall in the
// month when d1 names only a year and month; d2 counts for cmpBetween and otherwise stays empty.
C Range(int category, int item, int cmp, const char* d1, const char* d2 = "") {
    C c;
    c.category = category;
    c.item = item;
    c.comparison = cmp;
    c.data1 = d1;
    c.data2 = d2;
    return c;
}
C Negated(C c) {
    c.negate = 1;
    return c;
}
// An empty year stands for the current one, 1998 under the pinned date. The condition asks whether
// the age reached in that year is a multiple of twelve.
C Zodiac(const char* year) {
    C c = Range(C::catDate, 4, 0, year);
    c.zodiac = TRUE;
    return c;
}
// The column is given without the offset that SetUp adds when it writes: historyColumn 6 finds
// what was stored at 6 + 8. Direction 0 is a card sent, 1 a card received.
C History(int column, int direction, int mark) {
    C c;
    c.category = C::catHistory;
    c.item = 54;
    c.historyColumn = column;
    c.direction = direction;
    c.comparison = mark;
    return c;
}
C Plain(int category, int item) {
    C c;
    c.category = category;
    c.item = item;
    return c;
}

// An empty names string means that no card meets the condition, and switches the test to its other
// branch: no extraction mode, and one message box.
struct Case {
    const char* what;
    C condition;
    const char* names; // first character of each extracted name, in order
};

class Conditions : public ExtractTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Conditions, ExtractTheCardsThatMeetThem) {
    const int n = doc->ExtractCards(GetParam().condition);
    const std::string expected = GetParam().names;
    if (expected.empty()) {
        EXPECT_EQ(n, 0);
        EXPECT_FALSE(doc->IsExtractMode());
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "該当するｶｰﾄﾞはありませんでした");
        EXPECT_EQ(boxes.Shown()[0].caption.ToStdString(), "ｶｰﾄﾞ抽出");
        return;
    }
    EXPECT_TRUE(doc->IsExtractMode());
    // GetInfo(8) has to agree with the number ExtractCards returned. Names then checks which cards
    // these are and that they keep their order in the book.
    EXPECT_EQ(doc->GetInfo(8), n);
    EXPECT_EQ(Names(), expected);
}

// Worked values for the less obvious rows: the age reached in 1998 is 36 for 山田, 24 for 鈴木 and 11
// for 佐藤, so the first two meet the zodiac condition; in 2010 it is 48, 36 and 23, with the same
// result. The counted age is one more than the difference of years, 1998 - 1987 + 1 = 12 for 佐藤.
// Between 1/1 and 5/1 only month and day count, and both ends belong to the range, so 5/1 of 鈴木 is
// in. 田中 has no birthday and fails such conditions even when they are negated.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Conditions,
    ::testing::Values(
        Case{"equal", TextCond(2, C::cmpEqual, "鈴木　花子"), "鈴"},
        Case{"equal to nothing", TextCond(17, C::cmpEqual, ""), "鈴,田"},
        Case{"contains", TextCond(26, C::cmpContains, "大阪市"), "鈴"},
        Case{"begins", TextCond(26, C::cmpBegins, "東京都"), "山,佐"},
        Case{"begins half-width", TextCond(17, C::cmpBegins, "ゴルフ"), "山"},
        Case{"ends", TextCond(26, C::cmpEnds, "池袋"), "佐"},
        Case{"ends, full-width data on half-width text", TextCond(17, C::cmpEnds, "仲間"), "山"},
        Case{"ends, occurs earlier only", TextCond(26, C::cmpEnds, "東京"), ""},
        Case{"date without year", Range(C::catDate, 4, 0, "12/24"), "山"},
        Case{"date month of a year", Range(C::catDate, 4, 0, "1987/1"), "佐"},
        Case{"date up to", Range(C::catDate, 4, C::cmpUpTo, "1974/5/1"), "山,鈴"},
        Case{"empty number is no number", Range(C::catNumber, 48, C::cmpUpTo, "5"), ""},
        Case{"date from", Range(C::catDate, 4, C::cmpFrom, "1970/1/1"), "鈴,佐"},
        Case{"date between months", Range(C::catDate, 4, C::cmpBetween, "1/1", "5/1"), "鈴,佐"},
        Case{"zodiac this year", Zodiac(""), "山,鈴"},
        Case{"zodiac of a typed year", Zodiac("2010"), "山,鈴"},
        Case{"zodiac negated skips cards without birthday", Negated(Zodiac("")), "佐"},
        Case{"age between", Range(C::catNumber, 5, C::cmpBetween, "20", "30"), "鈴"},
        Case{"age up to", Range(C::catNumber, 5, C::cmpUpTo, "24"), "鈴,佐"},
        Case{"counted age", Range(C::catNumber, 66, 0, "12"), "佐"},
        Case{"age negated skips cards without age", Negated(Range(C::catNumber, 5, 0, "35")),
             "鈴,佐"},
        Case{"sender empty is the default", TextCond(60, C::cmpEqual, "ﾃﾞﾌｫﾙﾄ"), "山,鈴,佐,田"},
        Case{"sent in the base year", History(6, 0, C::markSet), "山,鈴"},
        Case{"not sent in the base year", History(6, 0, C::markNone), "佐,田"},
        Case{"mourning mark received", History(5, 1, C::markMourning), "鈴"},
        Case{"check item", Plain(C::catCheck, 46), "佐"},
        Case{"selection mark", Plain(C::catMark, 255), "田"},
        Case{"negated text", Negated(TextCond(26, C::cmpBegins, "東京都")), "鈴,田"}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "ends,
        // occurs earlier only" becomes ends__occurs_earlier_only. Two descriptions that differ
        // only in punctuation would collide. The cast is needed because isalnum is undefined for
        // negative char values.
        std::string s;
        for (const char* p = info.param.what; *p; ++p)
            s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return s;
    });

TEST_F(ExtractTest, ScopesAddAndNarrowAnExtractionAndUndoTakesItBack) {
    // The extraction goes from 山,佐 to three cards when 札幌 adds 田, and then to one: of these three,
    // only 佐藤 was born in 1980 or later, and 田中 drops out for want of a birthday.
    ASSERT_EQ(doc->ExtractCards(TextCond(26, C::cmpBegins, "東京都")), 2);
    C add = TextCond(26, C::cmpContains, "札幌");
    add.scope = C::scopeAdd;
    ASSERT_EQ(doc->ExtractCards(add), 3);
    EXPECT_EQ(Names(), "山,佐,田");
    C narrow = Range(C::catDate, 4, C::cmpFrom, "1980/1/1");
    narrow.scope = C::scopeNarrow;
    ASSERT_EQ(doc->ExtractCards(narrow), 1);
    EXPECT_EQ(Names(), "佐");
    // Restarting examines the whole book again.
    C restart = TextCond(26, C::cmpBegins, "大阪");
    // 鈴木 was not in the narrowed extraction, so finding this card shows that a condition with the
    // default scope starts from all four cards.
    ASSERT_EQ(doc->ExtractCards(restart), 1);
    EXPECT_EQ(Names(), "鈴");
    // Undo goes back one extraction, to the narrowed result, and not to the whole book.
    doc->OnEditUndo();
    EXPECT_EQ(Names(), "佐");
    doc->OnEndExtractMode();
    EXPECT_FALSE(doc->IsExtractMode());
    EXPECT_EQ(doc->GetRecordCount(), 4);
}

TEST_F(ExtractTest, ExcludedCardsLeaveTheExtractionAndStayInTheBook) {
    ASSERT_EQ(doc->ExtractCards(TextCond(26, C::cmpContains, "都")), 2);
    doc->MarkAllRecord(1, FALSE);
    doc->MoveToCard(0, FALSE);
    boxes.Answer(IDYES);
    // The card that leaves is 山, the current one after MoveToCard(0). GetRecordCount follows the
    // extraction in this mode, so GetStoredCount is what shows that the book still holds four
    // cards.
    doc->OnExcludeFromExtract();
    EXPECT_EQ(Names(), "佐");
    EXPECT_EQ(doc->GetStoredCount(), 4);
    // The last card leaves: extraction mode ends with it.
    boxes.Answer(IDYES);
    doc->OnExcludeFromExtract();
    EXPECT_FALSE(doc->IsExtractMode());
    EXPECT_EQ(doc->GetRecordCount(), 4);
}

TEST_F(ExtractTest, ExtractedCardsAreSavedAsABookOfTheirOwn) {
    const QString own = dir + "/own.kxa";
    // The book needs a path of its own on disk before the extraction, since the test offers this
    // very path as the target and expects it to be refused.
    ASSERT_TRUE(doc->OnSaveDocument(CString(own)));
    doc->SetPathName(CString(own), FALSE);
    ASSERT_EQ(doc->ExtractCards(History(6, 0, C::markSet)), 2);
    int asked = 0;
    App().fileSaveDialog = [&](CString& path, const CString&, const CString&, const CString&) {
        // The book's own name first: refused, asked again.
        path = CString(++asked == 1 ? own : dir + "/greetings.kxa");
        return TRUE;
    };
    boxes.Answer(IDYES); // the file exists: overwrite
    boxes.Answer(IDOK);
    doc->OnSaveExtracted();
    EXPECT_EQ(asked, 2);
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown().back().text.ToStdString(),
              "編集中住所録と同名のﾌｧｲﾙ名は指定できません");
    CVavezDoc saved;
    saved.m_bAutoDelete = FALSE;
    ASSERT_TRUE(saved.OnOpenDocument(CString(dir + "/greetings.kxa")));
    ASSERT_EQ(saved.GetRecordCount(), 2);
    EXPECT_EQ(CKstAddrDB::ItemText(*saved.GetRecordObj(1), 2).ToStdString(), "鈴木　花子");
    // Saving leaves the open book as it was: still in extraction mode, with the two cards in view.
    EXPECT_EQ(doc->GetRecordCount(), 2);
    EXPECT_TRUE(doc->IsExtractMode());
}

// ---------------------------------------------------------------- the store

TEST_F(ExtractTest, FormsAreKeptByNameReplacedInPlaceAndReadAgain) {
    CKstDBRecord a(C::attrCount), b(C::attrCount), c(C::attrCount);
    Range(C::catDate, 4, C::cmpBetween, "1960/1/1", "1969/12/31").ToRecord(a);
    History(6, 1, C::markNone).ToRecord(b);
    Negated(TextCond(26, C::cmpEnds, "池袋")).ToRecord(c);
    {
        // The inner scope ends the first store before the second one loads, so what is compared
        // afterwards can only have come from the file.
        CExtrctForm forms;
        forms.LoadForms();
        forms.SetForm("六十年代", a);
        forms.SetForm("返事なし", b);
        // Stored with the wrong record a at first, then again with c. The title must stay at
        // position 2 and not be appended, and the record read back there must equal c.
        forms.SetForm("池袋以外", a);
        // Same name again: replaced where it stands.
        forms.SetForm("池袋以外", c);
        forms.SetForm("ﾃｽﾄ", a);
        forms.SetForm("テスト", b); // full width is another name
        // Removes the half-width name only. The full-width one moves up to position 3, and
        // removing a name that does not exist changes nothing, which leaves four of the five
        // titles entered.
        forms.RemoveForm("ﾃｽﾄ");
        forms.RemoveForm("ない名前");
        ASSERT_TRUE(forms.SaveForms());
    }
    CExtrctForm forms;
    ASSERT_TRUE(forms.LoadForms());
    CStringArray titles;
    ASSERT_EQ(forms.GetFormTitles(titles), 4);
    EXPECT_EQ(titles[0].ToStdString(), "六十年代");
    EXPECT_EQ(titles[1].ToStdString(), "返事なし");
    EXPECT_EQ(titles[2].ToStdString(), "池袋以外");
    EXPECT_EQ(titles[3].ToStdString(), "テスト");
    EXPECT_TRUE(C::FromRecord(*forms.GetForm(0)) ==
                Range(C::catDate, 4, C::cmpBetween, "1960/1/1", "1969/12/31"));
    EXPECT_TRUE(C::FromRecord(*forms.GetForm(1)) == History(6, 1, C::markNone));
    EXPECT_TRUE(C::FromRecord(*forms.GetForm(2)) == Negated(TextCond(26, C::cmpEnds, "池袋")));
    // The stored item is its identifier.
    EXPECT_EQ(forms.GetForm(1)->GetAttr(1), CKstAddrDB::ItemNoToID(54));
}

TEST_F(ExtractTest, AFormFileThatCannotBeReadIsAnEmptyStoreAndAFailedWriteIsReported) {
    {
        QFile f(dir + "/ExtrFrm.edb");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a store");
    }
    CExtrctForm forms;
    // The two failures are told apart: an unreadable file gives FALSE and no records but no
    // message box, while a failed write further down shows exactly one.
    EXPECT_FALSE(forms.LoadForms());
    EXPECT_EQ(forms.GetRecordCount(), 0);
    EXPECT_EQ(boxes.Count(), 0);
    // A folder in the way of the file: the write fails and says so.
    QFile::remove(dir + "/ExtrFrm.edb");
    // A folder cannot be opened as a file for writing, so SaveForms fails here without any change
    // of access rights.
    QDir().mkpath(dir + "/ExtrFrm.edb");
    CKstDBRecord r(C::attrCount);
    TextCond(2, 0, "x").ToRecord(r);
    forms.SetForm("a", r);
    boxes.Answer(IDOK);
    EXPECT_FALSE(forms.SaveForms());
    EXPECT_EQ(boxes.Count(), 1);
    // The form set above was never written. Clearing the flag gives it up, so the store does not
    // go out of scope still marked as changed.
    forms.SetDataModify(FALSE);
}

// ---------------------------------------------------------------- the wizard

class ExtractWizardTest : public ExtractTest {
protected:
    // Runs the wizard; each step runs on the page then shown, after the one before.
    int Run(CExtractPst& w, std::vector<std::function<void(CExtractPst&)>> steps) {
        return RunWizardSteps(std::move(steps), [&] { return w.DoWizard(); });
    }
    static void Click(CWnd& page, int id) {
        CWnd* w = page.GetDlgItem(id);
        ASSERT_NE(w, nullptr) << id;
        auto* b = qobject_cast<QAbstractButton*>(w->GetWidget());
        ASSERT_NE(b, nullptr);
        // Near the left end: a radio button answers on its mark and label only.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        QApplication::processEvents();
    }
    // Clicks the middle of the button, as suits push buttons, where Click aims at the left end for
    // radio buttons and check boxes.
    static void Press(CWnd& s, int id) {
        CWnd* w = s.GetDlgItem(id);
        ASSERT_NE(w, nullptr) << id;
        auto* b = qobject_cast<QAbstractButton*>(w->GetWidget());
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A missing or hidden control counts as not enabled. An EXPECT_FALSE on this therefore does
    // not tell a greyed control from one that the page does not show.
    static BOOL Enabled(CWnd& wnd, int id) {
        CWnd* w = wnd.GetDlgItem(id);
        return w && w->IsWindowEnabled() && w->IsWindowVisible();
    }
    static void Choose(CWnd& page, int id, const QString& line) { ChooseInCombo(page, id, line); }
    static void Type(CWnd& page, int id, const QString& text) { TypeInCombo(page, id, text); }
    static KstComboBoxCtrl* Combo(CWnd& page, int id) {
        return dynamic_cast<KstComboBoxCtrl*>(page.GetDlgItem(id)->GetWidget());
    }
    static std::string Sentence(CExtractPst& s) {
        CString text;
        s.m_confirm.GetDlgItemText(12804, text);
        return text.ToStdString();
    }
    void Png(CExtractPst& s, const char* name) {
        const QString d = qEnvironmentVariable("POSTCARD_PNG_DIR", TestSupport::TempDir());
        QDir().mkpath(d);
        EXPECT_TRUE(s.GetWidget()->grab().save(d + "/" + name + ".png"));
    }
};

TEST_F(ExtractWizardTest, ADateConditionIsBuiltStepByStepAndExtracts) {
    CExtractPst w(doc.get(), nullptr);
    const int r = Run(
        w, {[&](CExtractPst& s) {
                // Next stays off until the page holds enough for a condition. A kind alone is not
                // enough for a date: an item has to be chosen as well, after which the same button
                // is expected to be on.
                EXPECT_FALSE(Enabled(s, ID_WIZNEXT));       // nothing chosen yet
                EXPECT_TRUE(Enabled(s.m_category, 12981));  // a card is marked
                EXPECT_FALSE(Enabled(s.m_category, 13336)); // no stored forms
                Click(s.m_category, 12976);
                Choose(s.m_category, 13104, "誕生日");
                EXPECT_TRUE(Enabled(s, ID_WIZNEXT));
                Png(s, "extract_page0");
                Press(s, ID_WIZNEXT);
            },
            [&](CExtractPst& s) {
                EXPECT_EQ(s.GetActivePage(), &s.m_date)
                    << s.GetActiveIndex() << " " << s.m_category.GetCategory() << " "
                    << s.m_category.GetItem();
                EXPECT_TRUE(Enabled(s.m_date, 12884)); // the zodiac check for birthdays
                Type(s.m_date, 13105, "12/");
                // "12/" is only the beginning of a date, and Next goes off while the text cannot
                // be read as one. "1/1" is complete without a year.
                EXPECT_FALSE(Enabled(s, ID_WIZNEXT));
                Type(s.m_date, 13105, "1/1");
                EXPECT_TRUE(Enabled(s, ID_WIZNEXT));
                Click(s.m_date, 12874); // between
                // Choosing "between" asks for a second date that is still empty, so Next goes off
                // again although the first date is valid. It returns only when both ends are given
                // in the same form, here month and day.
                EXPECT_FALSE(Enabled(s, ID_WIZNEXT));
                EXPECT_TRUE(Enabled(s.m_date, 13106));
                Type(s.m_date, 13106, "1998/12/20"); // names a year the first lacks
                EXPECT_FALSE(Enabled(s, ID_WIZNEXT));
                Type(s.m_date, 13106, "5/1");
                EXPECT_TRUE(Enabled(s, ID_WIZNEXT));
                Png(s, "extract_page2");
                Press(s, ID_WIZNEXT);
            },
            [&](CExtractPst& s) {
                // No extraction yet: straight to the sentence, no scope page.
                EXPECT_EQ(s.GetActivePage(), &s.m_confirm);
                EXPECT_EQ(Sentence(s), "比較条件：誕生日の項目データの月日が、1/1 ～ 5/1 である");
                CString finish;
                s.GetDlgItem(ID_WIZFINISH)->GetWindowText(finish);
                EXPECT_EQ(finish.ToStdString(), "実行(&X)");
                Png(s, "extract_page6");
                Press(s, ID_WIZFINISH);
            }});
    ASSERT_EQ(r, ID_WIZFINISH);
    const C& c = w.GetCondition();
    EXPECT_EQ(c.category, C::catDate);
    EXPECT_EQ(c.item, 4);
    EXPECT_EQ(c.comparison, C::cmpBetween);
    EXPECT_EQ(c.data1.ToStdString(), "1/1");
    EXPECT_EQ(c.data2.ToStdString(), "5/1");
    // DoWizard only builds the condition; the caller runs it. The result matches the table above:
    // 5/1 of 鈴木 and 1/20 of 佐藤 lie in the range, 12/24 of 山田 does not.
    EXPECT_EQ(doc->ExtractCards(c), 2);
    EXPECT_EQ(Names(), "鈴,佐");
    // The data typed is offered again next time.
    CExtractPst again(doc.get(), nullptr);
    Run(again, {[&](CExtractPst& s) {
                    Click(s.m_category, 12976);
                    Choose(s.m_category, 13104, "誕生日");
                    Press(s, ID_WIZNEXT);
                },
                [&](CExtractPst& s) {
                    auto* combo = qobject_cast<QComboBox*>(s.m_date.GetDlgItem(13105)->GetWidget());
                    EXPECT_GE(combo->findText("1/1"), 0);
                    // Ends the wizard from inside the step, since Run returns only when DoWizard
                    // does.
                    s.EndDialog(IDCANCEL);
                }});
}

TEST_F(ExtractWizardTest, ATextConditionWithScopeIsSavedByNameAndChosenAgain) {
    // The open extraction is what makes the scope page appear later; the date test, without one,
    // goes from the date page straight to the sentence.
    ASSERT_EQ(doc->ExtractCards(TextCond(26, C::cmpBegins, "東京都")), 2);
    CExtractPst w(doc.get(), nullptr);
    const int r = Run(
        w, {[&](CExtractPst& s) {
                Choose(s.m_category, 13104, "個人ﾒﾓ");
                Press(s, ID_WIZNEXT);
            },
            [&](CExtractPst& s) {
                EXPECT_EQ(s.GetActivePage(), &s.m_string);
                // An empty text compares for equality only.
                EXPECT_FALSE(Enabled(s.m_string, 12735));
                Type(s.m_string, 13109, "友人");
                EXPECT_TRUE(Enabled(s.m_string, 12735));
                Click(s.m_string, 12739); // ends with
                Png(s, "extract_page1");
                Press(s, ID_WIZNEXT);
            },
            [&](CExtractPst& s) {
                EXPECT_EQ(s.GetActivePage(), &s.m_shibori);
                Click(s.m_shibori, 12808); // narrow
                Png(s, "extract_page5");
                Press(s, ID_WIZNEXT);
            },
            [&](CExtractPst& s) {
                EXPECT_EQ(Sentence(s), "比較条件：個人ﾒﾓの項目データの最語尾部分が\"友人\"である");
                Click(s.m_confirm, 12803); // those that do not meet it
                // Kept by name through the registration dialog.
                QTimer::singleShot(0, [&]() {
                    auto* dlg = dynamic_cast<CFormatNameDlg*>(
                        CWnd::FromWidget(QApplication::activeModalWidget()));
                    ASSERT_NE(dlg, nullptr);
                    CString caption;
                    dlg->GetWindowText(caption);
                    EXPECT_EQ(caption.ToStdString(), "抽出条件書式の登録");
                    Type(*dlg, 12708, "友人以外");
                    const QString d =
                        qEnvironmentVariable("POSTCARD_PNG_DIR", TestSupport::TempDir());
                    dlg->GetWidget()->grab().save(d + "/extract_form_name.png");
                    Press(*dlg, IDOK);
                });
                Press(s.m_confirm, 13337);
                EXPECT_EQ(s.GetActivePage(), &s.m_confirm);
                Press(s, ID_WIZFINISH);
            }});
    ASSERT_EQ(r, ID_WIZFINISH);
    C expected = Negated(TextCond(17, C::cmpEnds, "友人"));
    expected.scope = C::scopeNarrow;
    // Compares the whole condition, so the negation chosen on the last page and the scope chosen
    // before it both have to have arrived.
    EXPECT_TRUE(w.GetCondition() == expected);
    // Narrows 山,佐: the memo 大学の友人 of 佐藤 ends with 友人 and the condition is negated, so only 山田 with
    // ｺﾞﾙﾌ仲間 stays.
    EXPECT_EQ(doc->ExtractCards(w.GetCondition()), 1);
    EXPECT_EQ(Names(), "山");

    // The stored condition is chosen again: straight to the scope page, and
    // Back returns to the first page.
    CExtractPst again(doc.get(), nullptr);
    Run(again, {[&](CExtractPst& s) {
                    EXPECT_TRUE(Enabled(s.m_category, 13336));
                    // The stored form brings item, comparison and data with it, so the text page
                    // is skipped. The scope page still comes, since the narrowed extraction is
                    // open.
                    Click(s.m_category, 13336);
                    Choose(s.m_category, 13104, "友人以外");
                    Press(s, ID_WIZNEXT);
                },
                [&](CExtractPst& s) {
                    EXPECT_EQ(s.GetActivePage(), &s.m_shibori);
                    Press(s, ID_WIZBACK);
                    EXPECT_EQ(s.GetActivePage(), &s.m_category);
                    // The first page shows the stored condition's kind and item now.
                    Press(s, ID_WIZNEXT);
                    EXPECT_EQ(s.GetActivePage(), &s.m_string);
                    EXPECT_EQ(CString(Combo(s.m_string, 13109)->Text()).ToStdString(), "友人");
                    // Goes from the text page to the scope page and from there to the sentence
                    // without touching a control, so what the stored form filled in must survive
                    // both pages.
                    Press(s, ID_WIZNEXT);
                    Press(s, ID_WIZNEXT);
                    // The sentence is the same as before the negation was chosen: it describes the
                    // comparison alone, and the choice between meeting and not meeting it stands
                    // beside it on the page.
                    EXPECT_EQ(Sentence(s),
                              "比較条件：個人ﾒﾓの項目データの最語尾部分が\"友人\"である");
                    Press(s, ID_WIZFINISH);
                }});
    EXPECT_TRUE(again.GetCondition() == expected);
}

TEST_F(ExtractWizardTest, CancelChangesNothing) {
    CExtractPst w(doc.get(), nullptr);
    const int r = Run(w, {[&](CExtractPst& s) {
                          Click(s.m_category, 12981);
                          // The selection mark needs no item from the combo box, so choosing this
                          // kind alone turns Next on. That makes the cancel meaningful: a
                          // condition was already under way, and the item must still be -1
                          // afterwards.
                          EXPECT_TRUE(Enabled(s, ID_WIZNEXT));
                          Press(s, IDCANCEL);
                      }});
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(w.GetCondition().item, -1);
    EXPECT_FALSE(doc->IsExtractMode());
}

TEST_F(ExtractWizardTest, TheSentencesOfTheOtherKinds) {
    struct S {
        C c;
        const char* text;
    } cases[] = {
        {Zodiac(""), "比較条件：誕生日から今年中に迎える年齢を計算した結果が年男･年女にあたる"},
        {Zodiac("2010"),
         "比較条件：誕生日から2010年中に迎える年齢を計算した結果が年男･年女にあたる"},
        {Range(C::catNumber, 5, C::cmpFrom, "20"), "比較条件：年齢(満年齢) ≧ 20である"},
        {Range(C::catNumber, 66, C::cmpBetween, "20", "30"),
         "比較条件：20 ≦ 年齢(数え年) ≦ 30である"},
        {Range(C::catDate, 4, C::cmpBetween, "1998/4", "1998/5/10"), "比較条件："},
        {History(6, 1, C::markMourning), ""},
        {Plain(C::catCheck, 46), "比較条件：自宅宛がチェックされている"},
        {Plain(C::catMark, 255), "比較条件：選択ｶｰﾄﾞﾏｰｸがﾏｰｸされている"},
    };
    // The year's title of the base year (index 6).
    CString year;
    // The title of the year comes from the book, so the expected sentence for the history case is
    // put together at run time instead of being written in the table.
    doc->GetDUYearText(year, 6, 8);
    for (const S& s : cases)
        EXPECT_EQ(CExtractPst::MakeConditionText(*doc, s.c).ToStdString(),
                  *s.text
                      ? std::string(s.text)
                      : "比較条件：年賀状" + year.ToStdString() + ":受が喪ﾏｰｸにセットされている");
}

} // namespace
