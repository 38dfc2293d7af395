// The settings of the address side: the data-conversion flags and the layout
// settings of a standard postcard layout, run as the user runs them.
#include "layout/LayoutSettingsDlgs.h"
#include "layout/VavezItemLayout.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "tests/layout/LayoutFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <functional>

namespace {

// Runs a dialog with the steps inside it; answers its result.
INT_PTR RunInside(CDialog& dlg, const std::function<void(CWnd&)>& steps) {
    // DoModal runs its own event loop and returns only when the dialog closes, so the steps are
    // queued first and run once that loop turns and the dialog is the active modal widget. The
    // steps must end with IDOK or IDCANCEL, or DoModal keeps waiting. The captures by reference
    // hold because this frame waits meanwhile.
    QTimer::singleShot(0, [&]() {
        CWnd* d = CWnd::FromWidget(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        steps(*d);
    });
    return dlg.DoModal();
}

// click() emits the button's clicked signal as a user's click does, which setting the check state
// alone would not. The id must be that of a button.
void Click(CWnd& d, UINT id) {
    qobject_cast<QAbstractButton*>(d.GetDlgItem(int(id))->GetWidget())->click();
}

bool Checked(CWnd& d, UINT id) {
    return qobject_cast<QAbstractButton*>(d.GetDlgItem(int(id))->GetWidget())->isChecked();
}

bool Enabled(CWnd& d, UINT id) {
    return d.GetDlgItem(int(id))->IsWindowEnabled() != FALSE;
}

void Shot(CWnd& d, const char* name) {
    if (const char* shots = getenv("POSTCARD_SHOTS"))
        d.GetWidget()->grab().save(QString(shots) + "/" + name);
}

// The base SetUp comes first because it installs fresh services with a silent broadcast, which
// would replace the counting one. The counting lambda holds this, and the base TearDown installs
// new services before the fixture goes.
class LayoutSettings : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        GetAddressAppServices().broadcast = [this](UINT m, WPARAM, LPARAM) {
            if (m == WM_VAVEZ_LAYOUT_CHANGED) ++changes;
        };
        GetAddressAppServices().bPrZip7Dst = TRUE;
        handler->SetKind(CLayoutHandler::kindAddress);
    }
    int changes = 0;
};

TEST_F(LayoutSettings, DataConversionSetsItsBitsAndTellsOnlyOfAChange) {
    GetVavezAppServices().dwFlagsAddress = 0x30155;
    // From 0x30155 the second case clears 0x20000; the third sets 0x2 and 0x20000000, which gives
    // 0x20030157.
    struct Case {
        const char* what;
        std::vector<UINT> clicks;
        DWORD flags;
        int changes;
    } cases[] = {
        {"nothing changed", {}, 0x30155, 0},
        {"no prefecture", {13186}, 0x10155, 1},
        {"horizontal addresses to kanji, abbreviations kept", {12810, 12813}, 0x20030157, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags are shared settings that OK writes to, so they and the count are set back
        // before every case.
        GetVavezAppServices().dwFlagsAddress = 0x30155;
        changes = 0;
        CDataConvertDlg dlg;
        // Starts as the wrong answer, so that the check below fails if the steps never ran.
        bool prefectureShown = false;
        const INT_PTR result = RunInside(dlg, [&](CWnd& d) {
            // The box has the reverse sense of its bit: it is unchecked while 0x20000 is set, and
            // a click clears the bit.
            prefectureShown = !Checked(d, 13186);
            for (UINT id : c.clicks)
                Click(d, id);
            if (c.clicks.size() > 1) Shot(d, "data-conversion.png");
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(prefectureShown);
        EXPECT_EQ(GetVavezAppServices().dwFlagsAddress, c.flags);
        EXPECT_EQ(changes, c.changes);
    }
}

TEST_F(LayoutSettings, AFreeBlockListsItsItemsAndOkShowsThem) {
    ASSERT_TRUE(Load("PVFD_001.kit"));
    ASSERT_EQ(handler->GetSlotState(SLOT_ADDRESSEE_ADDRESS), 1);
    // The expected list is worked out from the handler before the dialog opens: the items that
    // belong to the address block and have a state other than 0, in item order.
    std::vector<int> addressItems;
    for (int item = 0; item < CLayoutItemsDlg::items; ++item)
        if (CVavezItemLayout::ItemToSlotKind(item) == SLOT_ADDRESSEE_ADDRESS &&
            handler->GetFreeItemState(item) != 0)
            addressItems.push_back(item);
    ASSERT_FALSE(addressItems.empty());
    CLayoutItemsDlg dlg(handler);
    const INT_PTR result = RunInside(dlg, [&](CWnd& d) {
        auto* list = dynamic_cast<KstListBoxCtrl*>(d.GetDlgItem(13110)->GetWidget());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 0);
        // The address block laid out freely: its items listed, checked.
        Click(d, 12851);
        EXPECT_EQ(dlg.Listed(), addressItems);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_TRUE(list->IsChecked(i)) << i;
        // A second free block comes after a divider, never before the first.
        Click(d, 12853);
        // In the list -1 stands for the divider. With three address items it would sit at index 3,
        // the first place after them.
        ASSERT_GT(dlg.Listed().size(), addressItems.size());
        EXPECT_NE(dlg.Listed().front(), -1);
        EXPECT_EQ(dlg.Listed()[addressItems.size()], -1);
        EXPECT_TRUE(list->IsDivider(int(addressItems.size())));
        Click(d, 12852);
        EXPECT_EQ(dlg.Listed(), addressItems);
        // The sender's name laid out freely: TEL/FAX and e-mail rows go grey.
        EXPECT_TRUE(Enabled(d, 12860) || !Enabled(d, 13171));
        Click(d, 12855);
        EXPECT_FALSE(Enabled(d, 12860));
        EXPECT_FALSE(Enabled(d, 12870));
        Click(d, 12854);
        // Unchecked here, the first item must come out in state 2, while the others, still
        // checked, get state 1.
        list->SetChecked(0, false);
        Click(d, 13170);
        Shot(d, "layout-settings.png");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(handler->GetSlotState(SLOT_ADDRESSEE_ADDRESS), 2);
    EXPECT_EQ(handler->GetSlotState(SLOT_ADDRESSEE_NAME), 1);
    EXPECT_EQ(handler->GetFreeItemState(addressItems[0]), 2);
    for (size_t i = 1; i < addressItems.size(); ++i)
        EXPECT_EQ(handler->GetFreeItemState(addressItems[i]), 1) << addressItems[i];
    // Bits 24 to 27 hold one small number: 0x02000000 shifted down by 24 and masked with 0xF is 2.
    EXPECT_EQ((handler->GetConversionFlags() >> 24) & 0xF, 2u);
    EXPECT_EQ(GetVavezAppServices().dwFlagsAddress, handler->GetConversionFlags());
    // However many clicks were made, one message goes out for the whole dialog.
    EXPECT_EQ(changes, 1);
}

TEST_F(LayoutSettings, CancelChangesNothingAndTheBarcodeRowNeedsSevenDigits) {
    ASSERT_TRUE(Load("PVFD_001.kit"));
    // Set before the dialog is made, since the barcode row is enabled or greyed by this setting.
    GetAddressAppServices().bPrZip7Dst = FALSE;
    const DWORD flags = handler->GetConversionFlags();
    CLayoutItemsDlg dlg(handler);
    bool barcodeRow = true;
    const INT_PTR result = RunInside(dlg, [&](CWnd& d) {
        barcodeRow = Enabled(d, 12867);
        // The same click made the address block free in the test with OK; after Cancel its state
        // must still be 1 and no message may have gone out.
        Click(d, 12851);
        Click(d, 13178);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(barcodeRow);
    EXPECT_EQ(handler->GetSlotState(SLOT_ADDRESSEE_ADDRESS), 1);
    EXPECT_EQ(handler->GetConversionFlags(), flags);
    EXPECT_EQ(changes, 0);
}

} // namespace
