// The layout forms of the senders' joint names: the forms a sender is offered,
// the bits a chosen form leaves in the sender store, the sample card of each
// writing direction, and the way to the dialog from the layout settings.
#include "layout/SenderJointLayoutDlg.h"
#include "address/Sender.h"
#include "layout/LayoutSettingsDlgs.h"
#include "layout/VavezItemLayout.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "tests/layout/LayoutFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <functional>

namespace {

CWnd* ActiveDialog() {
    return CWnd::FromWidget(QApplication::activeModalWidget());
}

// Opens the dialog and runs the steps inside it. DoModal blocks, so the steps are queued first and
// run once the dialog's event loop turns. They must close the dialog, here with IDCANCEL, or
// DoModal does not return.
INT_PTR RunInside(CDialog& dlg, const std::function<void(CWnd&)>& steps) {
    QTimer::singleShot(0, [&]() {
        CWnd* d = ActiveDialog();
        ASSERT_NE(d, nullptr);
        steps(*d);
    });
    return dlg.DoModal();
}

KstListBoxCtrl* Forms(CWnd& d) {
    return dynamic_cast<KstListBoxCtrl*>(
        d.GetDlgItem(CSenderJointLayoutDlg::IDC_FORMS)->GetWidget());
}

// Gives the tests five senders, used by index in the order they are added: 0 has one name, 1 a
// name with an addition, 2 three names, 3 a company with two names, 4 two names.
class SenderJoint : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        const QString dir = TestSupport::TempDir() + "/joint-senders";
        // Sender files left by an earlier test would be loaded again and shift the indices.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        store.SetFolder(CString(dir + "/"));
        store.Load();
        Add("自宅", {{CSender::fieldName, "鈴木　一郎"}});
        Add("旧姓",
            {{CSender::fieldName, "鈴木　花子"}, {CSender::fieldAddition, "（旧姓 山本）"}});
        Add("家族", {{CSender::fieldName, "鈴木　一郎"}, {7, "花子"}, {9, "次郎"}});
        Add("会社", {{CSender::fieldCompany, "株式会社ABC"},
                     {CSender::fieldName, "鈴木　一郎"},
                     {7, "花子"}});
        Add("夫婦", {{CSender::fieldName, "鈴木　一郎"}, {7, "花子"}});
        GetAddressAppServices().pSender = &store;
        GetAddressAppServices().broadcast = [this](UINT m, WPARAM, LPARAM) {
            if (m == WM_VAVEZ_SENDER_CHANGED) ++senderChanged;
        };
    }
    void TearDown() override {
        // The services point into this fixture, which is destroyed after the test.
        GetAddressAppServices().pSender = nullptr;
        LayoutFixture::TearDown();
    }
    void Add(const char* title, std::initializer_list<std::pair<int, const char*>> fields) {
        const int index = store.GetSenderCount();
        // The first field goes to newSender, which creates the sender and raises the count. With
        // two senders index is 2, equal to the count; after the first call the count is 3, and the
        // remaining fields go to sender 2.
        for (const auto& [field, text] : fields)
            store.SetSenderField(field, CString(text),
                                 index == store.GetSenderCount() ? CSender::newSender : index);
        store.SetSenderName(index, CString(title));
    }
    // The chosen form as a number from 0 to 3, made of a high and a low bit. Design layouts and
    // the others have separate pairs of bits in the store.
    int Form(int sender, BOOL design) {
        return design ? 2 * store.GetBunJointFormHi(sender) + store.GetBunJointFormLo(sender)
                      : 2 * store.GetVavezJointFormHi(sender) + store.GetVavezJointFormLo(sender);
    }

    CSender store;
    int senderChanged = 0;
};

// The names set the number of forms to one, two or four. The visible list and GetFormCount must
// agree, and the set button stays disabled while no form is chosen.
TEST_F(SenderJoint, TheSendersNamesDecideTheFormsOffered) {
    ASSERT_EQ(store.GetSenderCount(), 5);
    struct Case {
        int sender;
        bool jointWithCompany;
        int forms;
    } cases[] = {
        {0, false, 1}, // a name alone
        {1, false, 2}, // a name with its addition
        {2, false, 4}, // three names
        {4, false, 2}, // two names
        {3, false, 1}, // a company's sender: its joint names do not count
        {3, true, 2},  // unless the layout prints them with the company
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        CSenderJointLayoutDlg dlg(FALSE);
        dlg.SetPreselectedSender(c.sender);
        dlg.SetPreviewFlags(c.jointWithCompany ? VAVEZ_JOINT_WITH_COMPANY : 0);
        // Stays -1, which no case expects, if the steps did not run.
        int listed = -1;
        RunInside(dlg, [&](CWnd& d) {
            listed = Forms(d)->count();
            EXPECT_FALSE(d.GetDlgItem(CSenderJointLayoutDlg::IDC_SET)->IsWindowEnabled());
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dlg.GetFormCount(), c.forms);
        EXPECT_EQ(listed, c.forms);
    }
}

// Setting a form writes both bits for one kind of layout and leaves the other kind's alone. Among
// four forms entry 3 is form 3, but among two entry 1 is form 2, high bit set and low bit clear.
// The first two cases share a sender, so going from form 3 to form 1 must also clear the high bit.
TEST_F(SenderJoint, SettingAFormStoresItsBitsForItsKindOfLayout) {
    struct Case {
        int sender;
        int entry;
        BOOL design;
        int form;
    } cases[] = {
        {2, 3, FALSE, 3},
        {2, 1, FALSE, 1},
        // With two forms the second entry is form 2.
        {1, 1, FALSE, 2},
        {2, 2, TRUE, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        senderChanged = 0;
        const int other = Form(c.sender, !c.design);
        CSenderJointLayoutDlg dlg(c.design);
        dlg.SetPreselectedSender(c.sender);
        RunInside(dlg, [&](CWnd& d) {
            Forms(d)->setCurrentRow(c.entry);
            // This is the entry in the list, not the form number that gets stored.
            EXPECT_EQ(dlg.GetSelectedForm(), c.entry);
            EXPECT_TRUE(d.GetDlgItem(CSenderJointLayoutDlg::IDC_SET)->IsWindowEnabled());
            qobject_cast<QAbstractButton*>(
                d.GetDlgItem(CSenderJointLayoutDlg::IDC_SET)->GetWidget())
                ->click();
            // The dialog stays open for the next sender.
            EXPECT_EQ(ActiveDialog(), &d);
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(Form(c.sender, c.design), c.form);
        EXPECT_EQ(Form(c.sender, !c.design), other);
        EXPECT_EQ(senderChanged, 1);
    }
    // Kept in the sender file.
    CSender again;
    // Dropping the last part of the path leaves the folder. The test does not save the store
    // itself, so a second CSender finds the form there only if setting it wrote the file.
    again.SetFolder(store.GetSenderFilePath().q().section('/', 0, -2) + "/");
    ASSERT_TRUE(again.Load());
    EXPECT_TRUE(again.GetVavezJointFormHi(1));
    EXPECT_FALSE(again.GetVavezJointFormLo(1));
}

// The other direction brings another sample layout, while the chosen sender and its four forms
// stay.
TEST_F(SenderJoint, TheDirectionReloadsTheSampleAndKeepsTheSender) {
    CSenderJointLayoutDlg dlg(FALSE);
    dlg.SetPreselectedSender(2);
    CString vertical, horizontal;
    int selected = -1;
    RunInside(dlg, [&](CWnd& d) {
        ASSERT_NE(dlg.GetPreview(), nullptr);
        vertical =
            static_cast<CVavezHandler*>(dlg.GetPreview()->GetVavezHandler())->GetLayoutName();
        KeepPng(d.GetWidget()->grab().toImage(), "sender-joint-layout-vertical.png");
        qobject_cast<QAbstractButton*>(
            d.GetDlgItem(CSenderJointLayoutDlg::IDC_HORIZONTAL)->GetWidget())
            ->click();
        // The preview is asked for again, as loading the other sample may have replaced it.
        ASSERT_NE(dlg.GetPreview(), nullptr);
        horizontal =
            static_cast<CVavezHandler*>(dlg.GetPreview()->GetVavezHandler())->GetLayoutName();
        selected =
            qobject_cast<QComboBox*>(d.GetDlgItem(CSenderJointLayoutDlg::IDC_SENDER)->GetWidget())
                ->currentIndex();
        Forms(d)->setCurrentRow(1);
        // Every form shows the sender's names on the sample card.
        const QImage shot = d.GetWidget()->grab().toImage();
        const QRect item = Forms(d)->visualItemRect(Forms(d)->item(0));
        // The item's rectangle is in viewport coordinates but the picture shows the whole dialog,
        // so it is mapped first. Leaving off four pixels on each side keeps the item's edges out
        // of the ink count.
        const QPoint at = Forms(d)->viewport()->mapTo(d.GetWidget(), item.topLeft());
        EXPECT_GT(InkIn(shot, CRect(at.x() + 4, at.y() + 4, at.x() + item.width() - 4,
                                    at.y() + item.height() - 4)),
                  20);
        KeepPng(shot, "sender-joint-layout.png");
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(vertical, CString("通常はがき 縦書き"));
    EXPECT_EQ(horizontal, CString("通常はがき 横書き"));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(dlg.GetFormCount(), 4);
}

// The company option chosen in the settings reaches the handler just while the joint dialog is
// open. With it the company's sender is offered two forms, where it would have one without.
TEST_F(SenderJoint, TheLayoutSettingsOpenItWithTheirJointOptionsForAWhile) {
    ASSERT_TRUE(Load("PVFD_001.kit"));
    handler->SetKind(CLayoutHandler::kindAddress);
    // The bit is cleared first, so finding it later shows that the settings dialog put it there.
    const DWORD before = handler->GetConversionFlags() & ~DWORD(VAVEZ_JOINT_WITH_COMPANY);
    handler->SetConversionFlags(before);
    DWORD during = 0;
    int forms = -1;
    CLayoutItemsDlg settings(handler);
    const INT_PTR result = RunInside(settings, [&](CWnd& d) {
        // Joint names with the company, then the forms of the company's sender.
        qobject_cast<QAbstractButton*>(d.GetDlgItem(13189)->GetWidget())->click();
        // The click below blocks inside the second dialog, so the steps for that dialog have to be
        // queued beforehand.
        QTimer::singleShot(0, [&]() {
            auto* joint = dynamic_cast<CSenderJointLayoutDlg*>(ActiveDialog());
            ASSERT_NE(joint, nullptr);
            during = handler->GetConversionFlags();
            auto* combo = qobject_cast<QComboBox*>(
                joint->GetDlgItem(CSenderJointLayoutDlg::IDC_SENDER)->GetWidget());
            combo->setCurrentIndex(3);
            // Qt emits activated for a choice by the user and not for setCurrentIndex, so the
            // signal is sent by hand to make the dialog take up sender 3.
            emit combo->activated(3);
            forms = joint->GetFormCount();
            joint->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        qobject_cast<QAbstractButton*>(d.GetDlgItem(CLayoutItemsDlg::IDC_JOINT_LAYOUT)->GetWidget())
            ->click();
        // The flags are restored as soon as the joint dialog closes, while the settings are still
        // open.
        EXPECT_EQ(handler->GetConversionFlags(), before);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(during & VAVEZ_JOINT_WITH_COMPANY);
    EXPECT_EQ(forms, 2);
    // Cancelling the settings drops the option that was clicked.
    EXPECT_EQ(handler->GetConversionFlags(), before);
}

} // namespace
