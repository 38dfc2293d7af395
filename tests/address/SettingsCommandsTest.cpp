// The address book's settings commands from the card window's menus: the
// dialogs come up, are filled in through their controls and change the cards
// or the settings.
#include "address/FontSettingDlg.h"
#include "address/SettingDialogs.h"
#include "platform/gdi/FontEnum.h"
#include "platform/kstctrl/KstTabCtrl.h"
#include "tests/address/CardWindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

namespace {
using namespace CardWindow;

// Adds helpers that work a dialog through its control ids. A test hands its steps to Inside before
// it sends the Command that opens the dialog, and checks what the steps recorded after Command has
// returned.
class SettingsCommandsTest : public CardWindowTest {
protected:
    // Qt emits activated only when a user picks an entry, not when the index is set by code, so it
    // is emitted by hand for the dialog to react to the choice.
    static void Choose(CWnd& dlg, int id, int row) {
        auto* c = qobject_cast<QComboBox*>(dlg.GetDlgItem(id)->GetWidget());
        c->setCurrentIndex(row);
        emit c->activated(row);
        QApplication::processEvents();
    }
    static bool Enabled(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled(); }
    static bool Visible(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowVisible(); }
    static bool Checked(CWnd& dlg, int id) {
        return qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id)->GetWidget())->isChecked();
    }
    // Each call with recNew adds one card, with its one-based number as the text of item 2.
    void Cards(int n) {
        for (int i = 0; i < n; ++i)
            doc->SetItemText(CString(QString::number(i + 1)), 2, CKstDBase::recNew, FALSE);
    }
    // The result starts at -1, so a read that stores nothing cannot be taken for an unset mark,
    // which is 0.
    int Value(int item, int record, int column = -1, int half = -1) {
        int v = -1;
        doc->GetItemData(v, item, record, column, half);
        return v;
    }
};

TEST_F(SettingsCommandsTest, ContinuousMarkingOfARangeGivenBackwards) {
    Open();
    Cards(10);
    // Naming the base class calls its version directly instead of an override in the document's
    // class. Card 4 starts with the office mark, so the home mark has something to displace.
    doc->CKstAddrDB::SetItemData(1, 47, 4, FALSE);
    bool okBefore = true, rangeEnabledAtFirst = true, markedEnabled = true;
    Inside([&](CWnd& d) {
        Shot(d.GetWidget(), "continuous-marking.png");
        // Read before any choice is made: OK has to stay disabled until there is something to
        // mark.
        okBefore = Enabled(d, IDOK);
        rangeEnabledAtFirst = Enabled(d, 12895);
        markedEnabled = Enabled(d, 12901);
        Choose(d, 12893, 6); // home as the address to print
        // Switches to marking a range. The two range controls were disabled until then.
        Click(d, 12900);
        auto* start = dynamic_cast<KstScrollBarCtrl*>(d.GetDlgItem(12895)->GetWidget());
        auto* end = dynamic_cast<KstScrollBarCtrl*>(d.GetDlgItem(12896)->GetWidget());
        start->setValue(8);
        end->setValue(3);
        Click(d, IDOK);
    });
    Command(33827);
    EXPECT_FALSE(okBefore);
    EXPECT_FALSE(rangeEnabledAtFirst);
    EXPECT_FALSE(markedEnabled); // no card is marked
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(Value(46, r), r >= 2 && r <= 7 ? 1 : 0) << r;
    EXPECT_EQ(Value(47, 4), 0); // home and office exclude each other
    // One undo step takes all of it back.
    Command(33855);
    EXPECT_EQ(Value(46, 5), 0);
    EXPECT_EQ(Value(47, 4), 1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(SettingsCommandsTest, ContinuousRecordMarksAndTheMourningMark) {
    Open();
    Cards(3);
    bool mourningFor55 = true, mourningFor54 = false;
    Inside([&](CWnd& d) {
        // Switches from address marks to record marks, which swaps combo box 12893 for 12897.
        Click(d, 12974);
        EXPECT_TRUE(Visible(d, 12897));
        EXPECT_FALSE(Visible(d, 12893));
        // Row 1 is chosen before row 0 to show that the mourning box is disabled for item 55 and
        // becomes available again for item 54.
        Choose(d, 12897, 1); // item 55
        mourningFor55 = Enabled(d, 12883);
        Choose(d, 12897, 0); // item 54
        mourningFor54 = Enabled(d, 12883);
        Click(d, 12883);
        Click(d, 12879); // received
        Shot(d.GetWidget(), "continuous-marking-records.png");
        Click(d, IDOK);
    });
    Command(33827);
    EXPECT_FALSE(mourningFor55);
    EXPECT_TRUE(mourningFor54);
    for (int r = 0; r < 3; ++r) {
        // With the mourning box ticked the mark is stored as 2, where the plain marks in the test
        // above are 1. Only half 1 is written; half 0 of the same column stays 0.
        EXPECT_EQ(Value(54, r, 14, 1), 2) << r; // the seventh year shown, received
        EXPECT_EQ(Value(54, r, 14, 0), 0) << r;
    }
}

TEST_F(SettingsCommandsTest, PostalCodeLayoutsAndTheirBroadcast) {
    Open();
    int changes = 0;
    GetAddressAppServices().settingsChanged = [&] { ++changes; };
    GetAddressAppServices().bPrZip7Dst = TRUE;
    GetAddressAppServices().bPrZipDst2Line = FALSE;
    GetAddressAppServices().bPrZip7Src = TRUE;
    Inside([&](CWnd& d) {
        // The checked buttons come from the flags set above: seven digits on one line for the
        // addressee and seven digits for the sender.
        EXPECT_TRUE(Checked(d, 13092));
        EXPECT_TRUE(Checked(d, 13095));
        Click(d, IDOK);
    });
    Command(33842);
    EXPECT_EQ(changes, 0); // nothing changed, nothing sent

    Inside([&](CWnd& d) {
        Click(d, 13093);
        Shot(d.GetWidget(), "zip-setting.png");
        Click(d, IDOK);
    });
    Command(33842);
    // Going from 13092 to 13093 changes only the two-line flag, and it is announced once, on OK.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(GetAddressAppServices().bPrZip7Dst);
    EXPECT_TRUE(GetAddressAppServices().bPrZipDst2Line);

    // Opening the dialog again shows that the stored flags select the right button. Then both
    // groups are changed under a single OK.
    Inside([&](CWnd& d) {
        EXPECT_TRUE(Checked(d, 13093));
        Click(d, 13092);
        Click(d, 13094);
        Click(d, IDOK);
    });
    Command(33842);
    EXPECT_TRUE(GetAddressAppServices().bPrZip7Dst);
    EXPECT_FALSE(GetAddressAppServices().bPrZipDst2Line);
    EXPECT_FALSE(GetAddressAppServices().bPrZip7Src);
}

TEST_F(SettingsCommandsTest, DataEntrySwitches) {
    Open();
    // This is a reference to the live settings, so the checks after each Command see what the
    // dialog stored.
    AddressAppServices& s = GetAddressAppServices();
    s.bCorpFuri = TRUE;
    s.bKabuFuri = TRUE;
    s.bDateRenewAuto = FALSE;
    bool legalAfterUncheck = true, legalValueKept = false;
    Inside([&](CWnd& d) {
        EXPECT_TRUE(Enabled(d, 13347));
        // Unticking 13349 disables 13347 but leaves its tick in place. That is why bKabuFuri is
        // still TRUE after OK while bCorpFuri has become FALSE.
        Click(d, 13349);
        legalAfterUncheck = Enabled(d, 13347);
        legalValueKept = Checked(d, 13347);
        Click(d, 12859);
        Shot(d.GetWidget(), "data-input.png");
        Click(d, IDOK);
    });
    Command(33861);
    EXPECT_FALSE(legalAfterUncheck);
    EXPECT_TRUE(legalValueKept);
    EXPECT_FALSE(s.bCorpFuri);
    EXPECT_TRUE(s.bKabuFuri);
    EXPECT_TRUE(s.bDateRenewAuto);

    Inside([&](CWnd& d) { // cancelled: nothing stored
        // The box opens ticked from the first round, so this click clears it. If Cancel stored
        // anything, the flag would now be FALSE.
        Click(d, 12859);
        Click(d, IDCANCEL);
    });
    Command(33861);
    EXPECT_TRUE(s.bDateRenewAuto);
}

TEST_F(SettingsCommandsTest, SenderPrintingToggles) {
    Open();
    AddressAppServices& s = GetAddressAppServices();
    s.bSenderValid = TRUE;
    // No dialog is involved: each command flips the flag, so two of them restore it.
    Command(33805);
    EXPECT_FALSE(s.bSenderValid);
    Command(33805);
    EXPECT_TRUE(s.bSenderValid);
}

TEST_F(SettingsCommandsTest, TheCustomerBarcodeSwitchWithoutAnAddressWindow) {
    Open();
    AddressAppServices& s = GetAddressAppServices();
    // Records what the update handler sets. A value still at -1 means the handler never made that
    // call.
    struct Item : CCmdUI {
        int check = -1, enabled = -1;
        void SetCheck(int n) override { check = n; }
        void Enable(BOOL b) override { enabled = b; }
    };
    // Asks the document for the state of the menu item the way MFC does before showing a menu,
    // with a new Item each time so no earlier answer remains. The pair holds the enabled state
    // first, then the check mark.
    auto item = [&] {
        Item ui;
        ui.m_nID = 33860;
        doc->OnCmdMsg(33860, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return std::pair(ui.enabled, ui.check);
    };
    SaveShowCustomerBarcode(TRUE);
    s.bPrZip7Dst = TRUE;
    EXPECT_EQ(item(), std::pair(1, 1));
    Command(33860);
    EXPECT_FALSE(LoadShowCustomerBarcode());
    EXPECT_EQ(item(), std::pair(1, 0));
    Command(33860);
    EXPECT_TRUE(LoadShowCustomerBarcode());
    // The three- and five-digit layout prints no barcode.
    s.bPrZip7Dst = FALSE;
    // Only the enabled state is compared, as the check mark does not matter on a disabled item.
    EXPECT_EQ(item().first, 0);
}

TEST_F(SettingsCommandsTest, ThePdaImportSaysTheLinkIsMissing) {
    Open();
    Cards(1);
    ScriptedMessageBoxes boxes;
    Command(33850);
    ASSERT_EQ(boxes.Count(), 1);
    // The card made above is still the only one, so the refused import added nothing.
    EXPECT_EQ(doc->GetRecordCount(), 1);
}

TEST(CustomerBarcodeDlg, SizeAndThickness) {
    CCustomerBarcodeDlg dlg;
    dlg.SetBarcodeSize(10);
    // Both start with the value opposite to the one expected, so the checks fail if the lambda
    // never runs.
    bool third = false, anyThickness = true;
    // The timer is queued before DoModal, whose event loop then runs it once the dialog is the
    // active modal widget.
    QTimer::singleShot(0, [&]() {
        CWnd* d = CWnd::FromWidget(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        auto checked = [d](int id) {
            return qobject_cast<QAbstractButton*>(d->GetDlgItem(id)->GetWidget())->isChecked();
        };
        third = checked(13280);
        // No thickness was set beforehand, so none of the three buttons may be checked.
        anyThickness = checked(13353) || checked(13354) || checked(13355);
        Shot(d->GetWidget(), "customer-barcode.png");
        qobject_cast<QAbstractButton*>(d->GetDlgItem(13355)->GetWidget())->click();
        d->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(third);
    EXPECT_FALSE(anyThickness);
    EXPECT_EQ(dlg.GetBarcodeSize(), 10);
    // The thickness is the zero-based position among 13353, 13354 and 13355, so the third button
    // gives 2.
    EXPECT_EQ(dlg.m_nThickness, 2);
}

} // namespace

namespace {
using namespace CardWindow;

// Adds nothing to the base; it gives the font tests a suite name of their own, since GoogleTest
// takes the suite name from the fixture class.
class FontSettingTest : public SettingsCommandsTest {};

TEST_F(FontSettingTest, TheListFontChangesAndTheListFollows) {
    Open();
    AddressAppServices& s = GetAddressAppServices();
    // Fonts as the system describes them.
    ASSERT_TRUE(GetLogFont("ＭＳ 明朝", &s.addressFont));
    s.addressFontSizeMode = 0;
    ASSERT_TRUE(GetLogFont("ＭＳ ゴシック", &s.zipFont));
    ASSERT_TRUE(GetLogFont("ＭＳ 明朝", &s.listFont));
    // A negative height means character height in pixels. The starting size is fixed here so the
    // point size shown can be worked out below.
    s.listFont.lfHeight = -13;
    int changes = 0;
    s.settingsChanged = [&] { ++changes; };
    // OK without a change sends nothing.
    QString caption, firstTab;
    Inside([&](CWnd& d) {
        CString c;
        d.GetWindowText(c);
        caption = c.q();
        Click(d, IDOK);
    });
    Command(33794);
    EXPECT_EQ(caption.toStdString(), "フォントの設定");
    EXPECT_EQ(changes, 0);

    bool pointsShownForList = false, radiosShownForAddress = false;
    int shownSize = 0;
    Inside([&](CWnd& d) {
        auto* tabs = dynamic_cast<KstTabCtrl*>(d.GetDlgItem(16476)->GetWidget());
        // The address font has relative sizes, so its tab shows the radio buttons, while the list
        // font's tab shows the combo box of points instead.
        radiosShownForAddress = Visible(d, 16390) && !Visible(d, 16389);
        Shot(d.GetWidget(), "font-setting.png");
        // Select takes a tab's index as -1 minus that index, so index 2 is passed as -3.
        tabs->Select(-1 - 2); // the list font's tab
        QApplication::processEvents();
        pointsShownForList = Visible(d, 16389) && !Visible(d, 16390);
        auto* points = qobject_cast<QComboBox*>(d.GetDlgItem(16389)->GetWidget());
        shownSize = points->currentText().toInt();
        Click(d, 16384); // bold
        const int row = points->findText("12");
        points->setCurrentIndex(row);
        emit points->activated(row);
        QApplication::processEvents();
        Shot(d.GetWidget(), "font-setting-list.png");
        Click(d, IDOK);
    });
    Command(33794);
    EXPECT_TRUE(radiosShownForAddress);
    EXPECT_TRUE(pointsShownForList);
    // The dialog has overwritten the stored height by now, so the starting font is rebuilt for the
    // comparison. At 96 dpi, 13 pixels are 9.75 points, shown as 10.
    LOGFONT before;
    before.lfHeight = -13;
    const int dpi = int(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
    EXPECT_EQ(shownSize, CFontSettingDlg::PointsOf(before, dpi)); // rounded up
    // Bold and size were both changed, yet there is a single notification.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s.listFont.lfWeight, 700);
    EXPECT_EQ(s.listFont.lfWidth, 0); // the glyphs keep their own width
    // The sign changes along with the size: -13 has become a positive number, which Windows reads
    // as cell height instead of character height.
    EXPECT_GT(s.listFont.lfHeight, 13);
    // Only the list font's tab was edited, so the address font must be as before.
    EXPECT_STREQ(s.addressFont.lfFaceName, "ＭＳ 明朝");
}

TEST_F(FontSettingTest, ARelativeSizeOfTheAddressFont) {
    Open();
    AddressAppServices& s = GetAddressAppServices();
    // No such font is installed, so the dialog has to open with a substitute face.
    s.addressFont.SetFaceName("NoSuchFace");
    s.addressFontSizeMode = 0;
    QString face;
    Inside([&](CWnd& d) {
        CString f;
        d.GetDlgItem(16475)->GetWindowText(f);
        face = f.q();
        EXPECT_TRUE(Checked(d, 16391)); // normal
        Click(d, 16392);                // larger
        Click(d, IDOK);
    });
    Command(33794);
    EXPECT_EQ(face.toStdString(), "ＭＳ 明朝"); // a face not installed falls back
    // The stored mode is not the button's position: normal, the state opened with, is 0, and the
    // larger size next to it is 2.
    EXPECT_EQ(s.addressFontSizeMode, 2);
    // Only the size was changed, yet OK also stores the substitute face in place of the unknown
    // one.
    EXPECT_STREQ(s.addressFont.lfFaceName, "ＭＳ 明朝");
}

} // namespace

namespace {
using namespace CardWindow;

// One list control serves all the tabs. Rows therefore returns the entries of whichever tab was
// selected last.
class DataListTest : public SettingsCommandsTest {
protected:
    static QListWidget* List(CWnd& d) {
        return qobject_cast<QListWidget*>(d.GetDlgItem(12815)->GetWidget());
    }
    static QStringList Rows(CWnd& d) {
        QStringList rows;
        for (int i = 0; i < List(d)->count(); ++i)
            rows << List(d)->item(i)->text();
        return rows;
    }
    // Turns a zero-based index into the negative form Select expects: 0 becomes -1 and 1 becomes
    // -2.
    static void Tab(CWnd& d, int index) {
        dynamic_cast<KstTabCtrl*>(d.GetDlgItem(12840)->GetWidget())->Select(-1 - index);
        QApplication::processEvents();
    }
};

TEST_F(DataListTest, PrunedListsAndTheDefaultHonorific) {
    Open();
    CStringArray companies;
    companies.Add("山田商事");
    companies.Add("鈴木工業");
    doc->SaveChoiceList(companies, 34);
    CStringArray honorifics;
    // The built-in honorifics are loaded first so that the new one is appended as the last row,
    // where the dialog steps look for it.
    doc->LoadChoiceList(honorifics, 3);
    honorifics.Add("各位");
    doc->SaveChoiceList(honorifics, 3);
    ScriptedMessageBoxes boxes;
    // Answers the question that comes up when a default honorific is chosen.
    boxes.Answer(IDYES);
    QStringList companiesAfterSwitch, honorificsAfterDelete;
    bool defaultOnCompanies = true, defaultOnHonorifics = false;
    Inside([&](CWnd& d) {
        defaultOnHonorifics = Visible(d, 12827);
        // Built-in and added honorifics selected together: only the added goes.
        List(d)->item(1)->setSelected(true);
        List(d)->item(List(d)->count() - 1)->setSelected(true);
        Click(d, 12816);
        honorificsAfterDelete = Rows(d);
        Tab(d, 1);
        defaultOnCompanies = Visible(d, 12827);
        List(d)->item(0)->setSelected(true);
        Click(d, 12816);
        // Switching tabs away and back refills the list, which shows that the deletion was kept by
        // the dialog and not just in the visible rows.
        Tab(d, 0);
        Tab(d, 1);
        companiesAfterSwitch = Rows(d);
        Tab(d, 0);
        // Leaves 御中 as the only selected row when the default button is clicked.
        List(d)->clearSelection();
        List(d)->item(3)->setSelected(true); // 御中
        Click(d, 12827);
        Shot(d.GetWidget(), "data-lists.png");
        Click(d, IDOK);
    });
    Command(33843);
    EXPECT_TRUE(defaultOnHonorifics);
    EXPECT_FALSE(defaultOnCompanies);
    EXPECT_FALSE(honorificsAfterDelete.contains(QString::fromUtf8("各位")));
    EXPECT_TRUE(honorificsAfterDelete.contains(QString::fromUtf8("様")));
    EXPECT_EQ(companiesAfterSwitch, QStringList{QString::fromUtf8("鈴木工業")});
    // Both deletions ran without a question; the single box is the one about the default
    // honorific.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "ﾃﾞﾌｫﾙﾄ敬称を\"御中\"に設定します");
    EXPECT_EQ(doc->GetDefaultHonorific().ToStdString(), "御中");
    // Reads the list back from the document to show that OK stored the shortened one.
    CStringArray stored;
    doc->LoadChoiceList(stored, 34);
    ASSERT_EQ(stored.GetSize(), 1);
    EXPECT_EQ(stored[0].ToStdString(), "鈴木工業");
}

TEST_F(DataListTest, CancelKeepsEveryList) {
    Open();
    CStringArray companies;
    companies.Add("山田商事");
    doc->SaveChoiceList(companies, 34);
    ScriptedMessageBoxes boxes;
    Inside([&](CWnd& d) {
        // Produces the one box checked below, which says that no honorific is selected, instead of
        // changing the default.
        Click(d, 12827); // nothing selected
        Tab(d, 1);
        List(d)->item(0)->setSelected(true);
        Click(d, 12816);
        Click(d, IDCANCEL);
    });
    Command(33843);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "選択されている敬称がありません");
    CStringArray stored;
    doc->LoadChoiceList(stored, 34);
    // The row was deleted in the dialog only. Cancel leaves the stored list with its single entry.
    EXPECT_EQ(stored.GetSize(), 1);
}

} // namespace
