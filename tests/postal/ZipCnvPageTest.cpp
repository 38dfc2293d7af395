// The conversion sheet as a person uses it: each page driven by its control ids
// from inside the sheet's modal loop, over the small dictionary.
#include "SmallDictionary.h"
#include "platform/ui/MessageBox.h"
#include "postal/ZipCnvPst.h"
#include "postal/ZipCnvSheet.h"
#include "postal/ZipPrefDlg.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

std::string S(const CString& s) {
    return s.ToStdString();
}

// Gives null for an id the dialog does not have. List and Edit also give null when the control is
// of another type.
QWidget* Item(CWnd* dlg, int id) {
    CWnd* w = dlg->GetDlgItem(id);
    return w ? w->GetWidget() : nullptr;
}
QListWidget* List(CWnd* dlg, int id) {
    return qobject_cast<QListWidget*>(Item(dlg, id));
}
QLineEdit* Edit(CWnd* dlg, int id) {
    return qobject_cast<QLineEdit*>(Item(dlg, id));
}
// Handles the events queued by the click before returning, so the caller can check the result at
// once.
void Click(CWnd* dlg, int id) {
    QTest::mouseClick(qobject_cast<QAbstractButton*>(Item(dlg, id)), Qt::LeftButton);
    QApplication::processEvents();
}
// Selects the line of a list that contains a text, as a click does.
void Pick(CWnd* dlg, int id, const char* text) {
    // The ASSERT lines leave only this helper, not the test that called it, which then goes on
    // with the old selection. The text is matched anywhere in the line because the lists put a
    // kana mark before the name, as in "ﾎ 北海道"; the first match wins.
    QListWidget* l = List(dlg, id);
    ASSERT_NE(l, nullptr);
    const auto found = l->findItems(QString::fromUtf8(text), Qt::MatchContains);
    ASSERT_FALSE(found.isEmpty()) << text;
    l->setCurrentItem(found.first());
    QApplication::processEvents();
}
bool OkEnabled(CZipCnvSheet& sheet) {
    return Item(&sheet, IDOK)->isEnabled();
}

void SavePicture(QWidget* w, const QString& name) {
    // POSTCARD_PNG_DIR chooses where the pictures are kept; without it they go to the test's
    // temporary folder. The folder is created first because saving an image does not create it.
    const QString dir = qEnvironmentVariable("POSTCARD_PNG_DIR", TestSupport::TempDir());
    QDir().mkpath(dir);
    EXPECT_TRUE(w->grab().save(dir + "/" + name));
}

// Runs a conversion that opens the sheet and does the steps inside it.
int ConvertWith(CZipCnvPst& pst, BOOL bWithPref, const std::function<void(CZipCnvSheet&)>& steps) {
    // Stays false when the conversion finishes without opening the sheet, in which case the steps
    // and their checks never ran and the test must not pass.
    bool ran = false;
    // Convert blocks until the sheet is closed, so the steps are queued beforehand and run from
    // the sheet's own event loop. An ASSERT in here leaves just the lambda, with the sheet still
    // open.
    QTimer::singleShot(0, [&]() {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        auto* sheet = DYNAMIC_DOWNCAST(CZipCnvSheet, CWnd::FromWidget(modal));
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
        ran = true;
        steps(*sheet);
    });
    // A step that went wrong must not leave the sheet open.
    QTimer watchdog;
    // The timer fires inside the modal loop after ten seconds. As a local object it is destroyed
    // on return, so it cannot reach a sheet opened later.
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&]() {
        // The cast gives null when the active modal window is something other than the sheet, and
        // such a window is left alone.
        if (auto* sheet =
                DYNAMIC_DOWNCAST(CZipCnvSheet, CWnd::FromWidget(QApplication::activeModalWidget())))
            sheet->EndDialog(IDCANCEL);
    });
    watchdog.start(10000);
    // The third argument allows the sheet to open. The answer is 1 after OK and 0 after Cancel.
    const int r = pst.Convert(bWithPref, TRUE, TRUE, FALSE);
    EXPECT_TRUE(ran);
    return r;
}

struct Sheet {
    // The folder text is a temporary that lives only until the constructor of pst returns.
    Sheet() : pst("ZipCode7", nullptr, CString(SmallDictionary::Folder()).c_str()) {}
    std::string Get(int i) {
        CString s;
        pst.GetItem(s, i);
        return S(s);
    }
    CZipCnvPst pst;
};

TEST(ZipCnvPage, CodeToAddressTypedAcrossBothFields) {
    Sheet s;
    ScriptedMessageBoxes boxes;
    // A code without an address cannot be settled by the conversion alone, so the sheet opens on
    // the code page with 999 and 9999 in its two fields.
    s.pst.SetItem("999-9999", CZipCnvPst::itemZip7);
    const int r = ConvertWith(s.pst, TRUE, [&](CZipCnvSheet& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), CZipCnvPst::pageZipToAdr);
        CZipCnvPage* page = sheet.GetConvPage(CZipCnvPst::pageZipToAdr);
        EXPECT_EQ(Edit(page, CZipToAdrPpg::IDC_FIRST3)->text(), "999");
        EXPECT_EQ(Edit(page, CZipToAdrPpg::IDC_REST)->text(), "9999");
        EXPECT_FALSE(OkEnabled(sheet));
        // A fourth digit in the first field carries on in the second.
        Edit(page, CZipToAdrPpg::IDC_FIRST3)->clear();
        Edit(page, CZipToAdrPpg::IDC_REST)->clear();
        // Typing starts in the first field. The loop below asks for the focused widget again for
        // each key, so it follows the focus when the page moves it: 0640941 ends up as 064 and
        // 0941.
        Edit(page, CZipToAdrPpg::IDC_FIRST3)->setFocus();
        for (const char* key : {"0", "6", "4", "0", "9", "4", "1"})
            QTest::keyClicks(QApplication::focusWidget(), key);
        EXPECT_EQ(Edit(page, CZipToAdrPpg::IDC_FIRST3)->text(), "064");
        EXPECT_EQ(Edit(page, CZipToAdrPpg::IDC_REST)->text(), "0941");
        Click(page, CZipToAdrPpg::IDC_CONVERT);
        QListWidget* list = List(page, CZipToAdrPpg::IDC_LIST);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(),
                  QString::fromUtf8("064-0941 : 北海道札幌市中央区旭ケ丘（丁目）"));
        // Without the prefecture the list follows at once.
        Click(page, CZipCnvPage::IDC_WITH_PREF);
        // The line changes without another press of the convert button, so the page rewrites the
        // results it already has.
        EXPECT_EQ(list->item(0)->text(),
                  QString::fromUtf8("064-0941 : 札幌市中央区旭ケ丘（丁目）"));
        // Nothing was selected in the list: a single result is enough to enable OK.
        EXPECT_TRUE(OkEnabled(sheet));
        SavePicture(sheet.GetWidget(), "zipcnv-code.png");
        Click(&sheet, IDOK);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(s.Get(CZipCnvPst::itemZip7), "064-0941");
    // Convert was asked for the prefecture, but the check box on the page decides. The note in
    // brackets shown in the list is not part of the address.
    EXPECT_EQ(s.Get(CZipCnvPst::itemAddress1), "札幌市中央区旭ケ丘");
    // The lookup of 999-9999 made on opening also found nothing, yet it raised no message.
    EXPECT_EQ(boxes.Count(), 0);
}

TEST(ZipCnvPage, CodeWithoutAddressIsToldAndOkStaysOff) {
    Sheet s;
    ScriptedMessageBoxes boxes;
    s.pst.SetItem("999-9999", CZipCnvPst::itemZip7);
    const int r = ConvertWith(s.pst, TRUE, [&](CZipCnvSheet& sheet) {
        CZipCnvPage* page = sheet.GetConvPage(CZipCnvPst::pageZipToAdr);
        // The first field keeps its 999, so the button looks up 999-9998.
        Edit(page, CZipToAdrPpg::IDC_REST)->setText("9998");
        Click(page, CZipToAdrPpg::IDC_CONVERT);
        EXPECT_EQ(List(page, CZipToAdrPpg::IDC_LIST)->count(), 0);
        EXPECT_FALSE(OkEnabled(sheet));
        Click(&sheet, IDCANCEL);
    });
    EXPECT_EQ(r, 0);
    // Only the pressed button reports a failure. The ASSERT also guards the access to the first
    // box below.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(S(boxes.Shown()[0].text), "該当する住所が見つかりません");
    EXPECT_EQ(S(boxes.Shown()[0].caption), "郵便番号変換");
}

TEST(ZipCnvPage, AddressToCodeThroughTheLists) {
    Sheet s;
    ScriptedMessageBoxes boxes;
    // This town has two codes, so the conversion leaves the choice to the sheet. The address is
    // complete enough to select the lists down to the ward.
    s.pst.SetItem("北海道札幌市中央区大通西", CZipCnvPst::itemAddress1);
    const int r = ConvertWith(s.pst, TRUE, [&](CZipCnvSheet& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), CZipCnvPst::pageAdrToZip);
        CZipCnvPage* page = sheet.GetConvPage(CZipCnvPst::pageAdrToZip);
        // The typed prefecture, city and ward are selected, the town's two codes listed.
        EXPECT_GT(List(page, CAdrToZipPpg::IDC_DIVISION)->count(), 1);
        EXPECT_EQ(List(page, CAdrToZipPpg::IDC_PREF)->currentItem()->text(),
                  QString::fromUtf8("ﾎ 北海道"));
        EXPECT_EQ(List(page, CAdrToZipPpg::IDC_CITY)->currentItem()->text(),
                  QString::fromUtf8("ｻ 札幌市"));
        EXPECT_EQ(List(page, CAdrToZipPpg::IDC_WORD)->currentItem()->text(),
                  QString::fromUtf8("ﾁ 中央区"));
        // The candidates are narrowed to the typed town 大通西. Picking the same ward by hand further
        // down lists all five of its lines.
        EXPECT_EQ(List(page, CAdrToZipPpg::IDC_CANDIDATES)->count(), 2);
        EXPECT_EQ(Item(page, CZipCnvPage::IDC_PROMPT)->property("text").toString(),
                  QString::fromUtf8("住所候補を選択してください"));
        // Another ward: its towns only; another city: its words, no towns yet.
        Pick(page, CAdrToZipPpg::IDC_WORD, "北区");
        // Changing the ward drops the typed town as a filter and lists what the new ward holds.
        EXPECT_EQ(List(page, CAdrToZipPpg::IDC_CANDIDATES)->count(), 1);
        // A city of one word has it chosen at once.
        Pick(page, CAdrToZipPpg::IDC_CITY, "石狩郡");
        EXPECT_EQ(List(page, CAdrToZipPpg::IDC_WORD)->count(), 1);
        EXPECT_EQ(List(page, CAdrToZipPpg::IDC_WORD)->currentRow(), 0);
        // The only word was selected without a click, so its towns are already listed.
        EXPECT_EQ(List(page, CAdrToZipPpg::IDC_CANDIDATES)->count(), 2);
        // A division without dictionary entries empties everything below it.
        Pick(page, CAdrToZipPpg::IDC_DIVISION, "東北");
        EXPECT_EQ(List(page, CAdrToZipPpg::IDC_PREF)->count(), 0);
        EXPECT_FALSE(Item(page, CAdrToZipPpg::IDC_PREF)->isEnabled());
        EXPECT_FALSE(Item(page, CAdrToZipPpg::IDC_CANDIDATES)->isEnabled());
        EXPECT_FALSE(OkEnabled(sheet));
        // Returning to the division does not bring back the earlier choices: prefecture, city and
        // ward have to be picked again from the top, and the prompt names the next one missing.
        Pick(page, CAdrToZipPpg::IDC_DIVISION, "北海道");
        EXPECT_EQ(Item(page, CZipCnvPage::IDC_PROMPT)->property("text").toString(),
                  QString::fromUtf8("都道府県を選択してください"));
        Pick(page, CAdrToZipPpg::IDC_PREF, "北海道");
        Pick(page, CAdrToZipPpg::IDC_CITY, "札幌市");
        // 札幌市 has several wards, so unlike 石狩郡 none is chosen for the user and the prompt asks for
        // one.
        EXPECT_EQ(Item(page, CZipCnvPage::IDC_PROMPT)->property("text").toString(),
                  QString::fromUtf8("区･町･村(自治体)を選択してください"));
        Pick(page, CAdrToZipPpg::IDC_WORD, "中央区");
        Pick(page, CAdrToZipPpg::IDC_CANDIDATES, "旭ケ丘");
        QListWidget* candidates = List(page, CAdrToZipPpg::IDC_CANDIDATES);
        ASSERT_EQ(candidates->count(), 5);
        EXPECT_TRUE(candidates->currentItem()->text().startsWith("064-0941 : "));
        EXPECT_TRUE(OkEnabled(sheet));
        SavePicture(sheet.GetWidget(), "zipcnv-address.png");
        // A double click in the candidates presses OK.
        emit candidates->itemDoubleClicked(candidates->currentItem());
        QApplication::processEvents();
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(s.Get(CZipCnvPst::itemZip7), "064-0941");
    EXPECT_EQ(s.Get(CZipCnvPst::itemAddress1), "北海道札幌市中央区旭ケ丘");
}

TEST(ZipCnvPage, TelephoneAndOfficePages) {
    Sheet s;
    ScriptedMessageBoxes boxes;
    s.pst.SetItem("北海道札幌市中央区大通西", CZipCnvPst::itemAddress1);
    const int r = ConvertWith(s.pst, TRUE, [&](CZipCnvSheet& sheet) {
        // The sheet opened on the address page. OK follows the page in front, and this one has no
        // result yet.
        ASSERT_TRUE(sheet.SetActivePage(CZipCnvPst::pageTelToZip));
        CZipCnvPage* tel = sheet.GetConvPage(CZipCnvPst::pageTelToZip);
        EXPECT_FALSE(OkEnabled(sheet));
        Edit(tel, CTelToZipPpg::IDC_AREA)->setText("03");
        Edit(tel, CTelToZipPpg::IDC_EXCHANGE)->setText("3456");
        Click(tel, CTelToZipPpg::IDC_SEARCH);
        // Area 03 and exchange 3456 lead to the four Tokyo wards of the small dictionary. OK is
        // enabled although no line has been picked by the test.
        EXPECT_EQ(List(tel, CTelToZipPpg::IDC_LIST)->count(), 4);
        EXPECT_TRUE(OkEnabled(sheet));
        Edit(tel, CTelToZipPpg::IDC_AREA)->setText("09");
        Edit(tel, CTelToZipPpg::IDC_EXCHANGE)->setText("9999");
        Click(tel, CTelToZipPpg::IDC_SEARCH); // an area of no municipality
        // A failed search must also remove the four earlier lines and disable OK, or the person
        // could accept an address of the previous number.
        EXPECT_EQ(List(tel, CTelToZipPpg::IDC_LIST)->count(), 0);
        EXPECT_FALSE(OkEnabled(sheet));

        ASSERT_TRUE(sheet.SetActivePage(CZipCnvPst::pageOfficeToZip));
        CZipCnvPage* office = sheet.GetConvPage(CZipCnvPst::pageOfficeToZip);
        EXPECT_EQ(Item(office, CZipCnvPage::IDC_PROMPT)->property("text").toString(),
                  QString::fromUtf8("事業所名を入力してください"));
        // The office page searches by name, and its result fills the company item as well as the
        // code.
        Edit(office, CBgmToZipPpg::IDC_NAME)->setText(QString::fromUtf8("会計検査院"));
        Click(office, CBgmToZipPpg::IDC_SEARCH);
        QListWidget* list = List(office, CBgmToZipPpg::IDC_LIST);
        ASSERT_EQ(list->count(), 1);
        EXPECT_TRUE(list->item(0)->text().startsWith("100-8941 : "));
        list->setCurrentRow(0);
        SavePicture(sheet.GetWidget(), "zipcnv-office.png");
        Click(&sheet, IDOK);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(s.Get(CZipCnvPst::itemZip7), "100-8941");
    EXPECT_EQ(s.Get(CZipCnvPst::itemCompany), "会計検査院");
    // The box count covers the whole conversion, so the successful searches on both pages must
    // have been silent.
    EXPECT_EQ(boxes.Count(), 1); // the telephone area without an address
}

TEST(ZipCnvPage, PrefectureChooserLinesAndAnswers) {
    DialogTemplates::Find(CZipPrefDlg::IDD);
    const std::vector<CString> names = {"東京都", "北海道", "大阪府"};
    const std::vector<CString> texts = {"北区", "札幌市北区"};
    struct Case {
        int button;
        int answer;
    };
    // Row 1 is selected in both cases. OK returns that row, while Cancel returns -1 in spite of
    // the selection.
    for (const Case c : {Case{IDOK, 1}, Case{IDCANCEL, -1}}) {
        CZipPrefDlg dlg(names, texts);
        // Queued before Choose, which blocks until the dialog ends. The lambda refers to dlg and
        // c, and both outlive that call.
        QTimer::singleShot(0, [&]() {
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.GetWidget()));
            QListWidget* list = List(&dlg, CZipPrefDlg::IDC_LIST);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 2); // as many lines as the shorter list
            EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("北海道札幌市北区"));
            list->setCurrentRow(1);
            Click(&dlg, c.button);
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Ends a dialog that is still open after ten seconds with a code that is neither IDOK nor
        // IDCANCEL.
        QObject::connect(&watchdog, &QTimer::timeout, [&]() { dlg.EndDialog(-2); });
        watchdog.start(10000);
        EXPECT_EQ(dlg.Choose(), c.answer);
    }
}

} // namespace

namespace {

// The chooser's lines as the cascade offers them, and the line a person takes.
class ChoosingSheet : public CZipCnvPst {
public:
    using CZipCnvPst::CZipCnvPst;
    // Grows with each call of ChoosePlace and is not cleared, so each case below uses a new
    // object.
    std::vector<std::string> offered;
    int pick = -1;

protected:
    // Stands in for the chooser dialog: it notes the joined lines up to the end of the shorter
    // list and answers with the index in pick, where -1 means cancelled.
    int ChoosePlace(const std::vector<CString>& names, const std::vector<CString>& texts) override {
        for (size_t i = 0; i < names.size() && i < texts.size(); ++i)
            offered.push_back(S(names[i] + texts[i]));
        return pick;
    }
    // Answers as if the sheet had been cancelled, so a conversion that gets this far ends without
    // opening a window.
    int RunSheet() override { return IDCANCEL; }
};

TEST(ZipCnvPage, SeveralPlacesAreOfferedToChoose) {
    struct Case {
        int pick;
        const char* pref;
        const char* city;
        int answer; // the chosen city's own record is picked by itself
    };
    // The index counts the offered places: 0 is 札幌市, 1 the Tokyo ward and 2 大阪市. After -1 the
    // conversion fails and leaves prefecture and city empty.
    for (const Case c :
         {Case{1, "東京都", "北区", 1}, Case{0, "北海道", "札幌市", 1}, Case{-1, "", "", 0}}) {
        ChoosingSheet pst("ZipCode7", nullptr, CString(SmallDictionary::Folder()).c_str());
        pst.pick = c.pick;
        pst.SetItem("北区", CZipCnvPst::itemAddress1);
        EXPECT_EQ(pst.Convert(TRUE, TRUE, TRUE, FALSE), c.answer);
        EXPECT_EQ(pst.offered,
                  (std::vector<std::string>{"北海道札幌市", "東京都北区", "大阪府大阪市"}));
        EXPECT_EQ(S(pst.GetPart(1)), c.pref) << c.pick;
        EXPECT_EQ(S(pst.GetPart(2)), c.city) << c.pick;
    }
    // One place only: nothing to choose.
    ChoosingSheet pst("ZipCode7", nullptr, CString(SmallDictionary::Folder()).c_str());
    // The town 豊島 belongs to just one of the wards called 北区, so the place is settled without a
    // call to ChoosePlace, whose answer here would be -1.
    pst.SetItem("北区豊島", CZipCnvPst::itemAddress1);
    EXPECT_EQ(pst.Convert(TRUE, TRUE, TRUE, FALSE), 1);
    EXPECT_TRUE(pst.offered.empty());
}

} // namespace
