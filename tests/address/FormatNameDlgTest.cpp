// Keeping settings under names: the names dialog run as a user runs it, with
// its combo box, buttons and questions, and the profile keys it leaves.
#include "address/FormatNameDlg.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinDefs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr char kSection[] = "FormatNameTest";

// The strings as an array (kept until the next call with the same slot).
const CStringArray& Strings(std::initializer_list<const char*> items, int slot = 0) {
    // Two slots let a test hold two arrays at once; a second call for slot 0 would change the
    // first array under its reader.
    static CStringArray arrays[2];
    CStringArray& a = arrays[slot];
    a.RemoveAll();
    for (const char* s : items)
        a.Add(CString(s));
    return a;
}

std::vector<std::string> Std(const CStringArray& a) {
    std::vector<std::string> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.push_back(a.GetAt(i).ToStdString());
    return v;
}

// The dialog with its end in sight of the test.
class Dlg : public CFormatNameDlg {
public:
    using CDialog::IsEnded;
    using CFormatNameDlg::CFormatNameDlg;
};

class FormatNameDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A null key clears the whole section, so keys left by an earlier test cannot leak in.
        // After that the titles list gives the order, and the setting of the name at position i
        // lies under i as two digits: "暑中" is at 1, so its setting is "01".
        profile.WriteProfileString(kSection, nullptr, nullptr);
        profile.WriteProfileStrings(kSection, "titles", Strings({"年賀", "暑中", "喪中"}));
        profile.WriteProfileString(kSection, "00", "A");
        profile.WriteProfileString(kSection, "01", "B");
        profile.WriteProfileString(kSection, "02", "C");
    }
    std::string Value(const char* key) {
        // The marker tells a removed key from an empty value.
        return profile.GetProfileString(kSection, key, "<none>").ToStdString();
    }
    std::vector<std::string> Titles() {
        CStringArray a;
        profile.GetProfileStrings(kSection, "titles", a);
        return Std(a);
    }
    // Runs steps inside the dialog once it is up; a dialog left open is cancelled.
    void Inside(Dlg& dlg, const std::function<void(CWnd&)>& steps) {
        // Gives Open() the dialog to watch. It is not reset later, so Open() belongs inside the
        // steps, while the dialog exists.
        open = &dlg;
        // The timer fires once the dialog's own event loop runs, so Inside has to be called before
        // the call that shows the dialog. The steps are copied because they run after Inside has
        // returned; the dialog is held by reference and must outlive them.
        QTimer::singleShot(0, [this, &dlg, steps]() {
            ASSERT_EQ(CWnd::FromWidget(QApplication::activeModalWidget()), &dlg);
            steps(dlg);
            // Without this a dialog left open would keep the test waiting for good.
            if (!dlg.IsEnded()) dlg.EndDialog(IDCANCEL);
        });
    }
    static KstComboBoxCtrl* Combo(CWnd& dlg) {
        return dynamic_cast<KstComboBoxCtrl*>(dlg.GetDlgItem(12708)->GetWidget());
    }
    static void TypeName(CWnd& dlg, const QString& name) {
        QLineEdit* edit = Combo(dlg)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        // Clearing by key is an edit by the user in Qt's eyes; setText would not send the
        // textEdited signal.
        QTest::keyClick(edit, Qt::Key_Delete);
        // Japanese comes in through the input method.
        QInputMethodEvent commit;
        commit.setCommitString(name);
        QApplication::sendEvent(edit, &commit);
        QApplication::processEvents();
    }
    static void Choose(CWnd& dlg, int row) {
        Combo(dlg)->setCurrentIndex(row);
        // Qt sends activated for a user's choice and not for setCurrentIndex, so it is sent by
        // hand.
        emit Combo(dlg)->activated(row);
        QApplication::processEvents();
    }
    static void Click(CWnd& dlg, int id) {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id)->GetWidget()),
                          Qt::LeftButton);
        QApplication::processEvents();
    }
    bool Open() const { return open && !open->IsEnded(); }

    CKsclProfile profile;
    Dlg* open = nullptr;
};

// Keys follow positions, so removing position 1 has to move "C" from "02" to "01" and drop "02".
// Otherwise "喪中" would load the setting of the deleted name.
TEST_F(FormatNameDlgTest, DeletingTheMiddleNameMovesTheLaterSettingDown) {
    Dlg dlg(kSection, "", &profile);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    bool deleteEnabled = false;
    int rowsAfter = -1;
    QString shownAfter;
    Inside(dlg, [&](CWnd& d) {
        deleteEnabled = d.GetDlgItem(12705)->IsWindowEnabled();
        Choose(d, 1);
        Click(d, 12705);
        rowsAfter = Combo(d)->count();
        shownAfter = Combo(d)->Text();
    });
    CString text;
    // The dialog and the steps run inside this call. It returns FALSE because the steps leave the
    // dialog open and it is then cancelled, yet the deletion stays.
    EXPECT_FALSE(dlg.LoadFormatText(text));
    EXPECT_TRUE(deleteEnabled);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "書式:\"暑中\"を削除します");
    EXPECT_EQ(rowsAfter, 2);
    EXPECT_EQ(shownAfter.toStdString(), "喪中"); // the same position
    EXPECT_EQ(Titles(), (std::vector<std::string>{"年賀", "喪中"}));
    EXPECT_EQ(Value("00"), "A");
    EXPECT_EQ(Value("01"), "C");
    EXPECT_EQ(Value("02"), "<none>");
}

// OK is pressed twice: No returns to the dialog with the name still typed, and Yes replaces the
// value. The name keeps its position, so the new text goes under "01" and the titles do not
// change.
TEST_F(FormatNameDlgTest, RegisteringUnderAnExistingNameAsksAndReplacesItsOwnKey) {
    Dlg dlg(kSection, "", &profile);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    boxes.Answer(IDYES);
    bool okWhileEmpty = true, stayedAfterNo = false;
    QString caption, prompt;
    Inside(dlg, [&](CWnd& d) {
        // Read before anything is typed, when there is no name to register under.
        okWhileEmpty = d.GetDlgItem(IDOK)->IsWindowEnabled();
        CString s;
        d.GetWindowText(s);
        caption = s.q();
        d.GetDlgItem(12709)->GetWindowText(s);
        prompt = s.q();
        TypeName(d, "暑中");
        Click(d, IDOK);
        stayedAfterNo = Open();
        Click(d, IDOK);
    });
    CString text = "B2";
    dlg.RegisterFormatText(text);
    // A successful registration hands the text back empty, so a caller that still needs it must
    // keep a copy.
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(okWhileEmpty);
    EXPECT_EQ(caption.toStdString(), "書式の登録");
    EXPECT_EQ(prompt.toStdString(), "登録書式名を入力または選択してください");
    EXPECT_TRUE(stayedAfterNo);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "既存の書式:\"暑中\"に上書き登録します");
    EXPECT_EQ(boxes.Shown()[0].caption.ToStdString(), "確認");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"年賀", "暑中", "喪中"}));
    EXPECT_EQ(Value("01"), "B2");
    EXPECT_EQ(dlg.GetName().ToStdString(), "暑中");
}

// A new name goes to the end: three names are there, so the fourth gets position 3 and key "03".
// With the list full the dialog refuses and stays open, so the user can overwrite or delete
// instead.
TEST_F(FormatNameDlgTest, ANewNameIsAppendedAndTheThirtyFirstRefused) {
    Dlg dlg(kSection, "宛名ﾚｲｱｳﾄの", &profile, TRUE);
    Inside(dlg, [&](CWnd& d) {
        TypeName(d, "寒中");
        Click(d, IDOK);
    });
    dlg.RegisterFormat(Strings({"x", "y"}));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"年賀", "暑中", "喪中", "寒中"}));
    CStringArray stored;
    profile.GetProfileStrings(kSection, "03", stored);
    EXPECT_EQ(Std(stored), (std::vector<std::string>{"x", "y"}));

    CStringArray many;
    // Plain numbers serve as names, enough to fill the list to its limit.
    for (int i = 0; i < CFormatNameDlg::kMaxNames; ++i)
        many.Add(CString(QString::number(i)));
    profile.WriteProfileStrings(kSection, "titles", many);
    Dlg full(kSection, "宛名ﾚｲｱｳﾄの", &profile, TRUE);
    ScriptedMessageBoxes boxes;
    QString caption;
    bool stayed = false;
    Inside(full, [&](CWnd& d) {
        CString s;
        d.GetWindowText(s);
        caption = s.q();
        TypeName(d, "新");
        Click(d, IDOK);
        stayed = Open();
    });
    full.RegisterFormat(Strings({"z"}));
    // The caption is the kind given to the constructor followed by "登録". An empty kind falls back
    // to "書式の".
    EXPECT_EQ(caption.toStdString(), "宛名ﾚｲｱｳﾄの登録");
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(),
              "これ以上新規登録できません\n上書き登録するか、不要になった宛名ﾚｲｱｳﾄを削除してから"
              "新規登録してください");
    // The refused name left the list at its limit.
    EXPECT_EQ(Titles().size(), size_t(CFormatNameDlg::kMaxNames));
}

// A typed name that is not registered is refused without closing, and a choice from the list then
// loads its setting: row 2 gives "C".
TEST_F(FormatNameDlgTest, LoadingTakesOnlyRegisteredNames) {
    Dlg dlg(kSection, "", &profile);
    ScriptedMessageBoxes boxes;
    bool stayed = false;
    QString prompt;
    Inside(dlg, [&](CWnd& d) {
        CString s;
        d.GetDlgItem(12709)->GetWindowText(s);
        prompt = s.q();
        TypeName(d, "無い");
        Click(d, IDOK);
        stayed = Open();
        Choose(d, 2);
        Click(d, IDOK);
    });
    CString text;
    EXPECT_TRUE(dlg.LoadFormatText(text));
    EXPECT_EQ(text.ToStdString(), "C");
    EXPECT_EQ(prompt.toStdString(), "書式名を選択してください");
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "不正な書式名です");

    // With no names left there is nothing to choose from, so loading reports it and returns FALSE.
    // No steps are queued, since the dialog must not come up at all.
    profile.WriteProfileString(kSection, nullptr, nullptr);
    Dlg none(kSection, "抽出条件の", &profile);
    EXPECT_FALSE(none.LoadFormatText(text));
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[1].text.ToStdString(), "抽出条件は登録されてません");
    EXPECT_EQ(boxes.Shown()[1].caption.ToStdString(), "ｴﾗｰ");
}

// Once the last name is gone there is nothing left to load, so the dialog ends by itself.
TEST_F(FormatNameDlgTest, DeletingTheLastNameInLoadModeCloses) {
    profile.WriteProfileStrings(kSection, "titles", Strings({"年賀"}));
    Dlg dlg(kSection, "", &profile);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    bool closed = false;
    Inside(dlg, [&](CWnd& d) {
        Choose(d, 0);
        Click(d, 12705);
        // Taken inside the steps, before Inside could cancel the dialog, so it shows that the
        // deletion closed it.
        closed = !Open();
    });
    CString text;
    EXPECT_FALSE(dlg.LoadFormatText(text));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Titles().empty());
    EXPECT_EQ(Value("00"), "<none>");
}

// This form of the dialog gets its names from the caller and no profile. It hands deletions back
// in m_deletedNames, which has to be read even after a cancel.
TEST_F(FormatNameDlgTest, ListModeReportsDeletedNamesEvenWhenCancelled) {
    Dlg dlg("宛名ﾚｲｱｳﾄの", Strings({"一", "二", "三"}));
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    Inside(dlg, [&](CWnd& d) {
        Choose(d, 0);
        Click(d, 12705);
        // Rows move up after a deletion: with "一" gone, row 1 is "三", not "二".
        Choose(d, 1);
        Click(d, 12705);
        if (!qEnvironmentVariableIsEmpty("POSTCARD_SHOTS"))
            d.GetWidget()->grab().save(qEnvironmentVariable("POSTCARD_SHOTS") + "/format-name.png");
    });
    CStringArray unused;
    dlg.RegisterFormat(unused);
    EXPECT_EQ(Std(dlg.m_deletedNames), (std::vector<std::string>{"一", "三"}));
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "宛名ﾚｲｱｳﾄ:\"一\"を削除します");
    CStringArray left;
    EXPECT_EQ(dlg.GetTitles(left), 1);
    EXPECT_EQ(Std(left), (std::vector<std::string>{"二"}));
}

// Uses the entries without showing the dialog. Three names make positions 0 to 2 valid, so loading
// 3 fails.
TEST_F(FormatNameDlgTest, EntriesAreSavedAndLoadedByIndex) {
    Dlg dlg(kSection, "", &profile);
    EXPECT_FALSE(dlg.LoadEntry(3));
    ASSERT_TRUE(dlg.LoadEntry(2));
    CStringArray data;
    EXPECT_EQ(dlg.GetEntryData(data), 1);
    EXPECT_EQ(Std(data), (std::vector<std::string>{"C"}));
    // The array lives in a static slot, so the pointer given below stays good through both saves.
    const CStringArray& d = Strings({"D"});
    dlg.SetEntryData(&d);
    // Position 5 lies past the end and is refused. Without a position the entry is appended, here
    // as 3 under key "03".
    EXPECT_FALSE(dlg.SaveEntry("x", 5));
    EXPECT_TRUE(dlg.SaveEntry("寒中"));
    EXPECT_EQ(Value("03"), "D");
    EXPECT_EQ(Titles().back(), "寒中");
}

} // namespace
