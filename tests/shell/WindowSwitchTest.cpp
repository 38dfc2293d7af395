// Switching between the window kinds from the window menu: the card, list and
// address windows of a book come to the front or are opened, the current card
// stays, a choice is asked only when it is not plain, and Cancel changes nothing.
#include "address/TwSheetView.h"
#include "address/VavezView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/View.h"
#include "shell/MainFrame.h"
#include "tests/shell/AppTestSupport.h"

namespace {

class EnableProbe : public CCmdUI {
public:
    void Enable(BOOL bOn) override { enabled = bOn; }
    BOOL enabled = -1;
};

class WindowSwitchTest : public ShellAppFixture {
protected:
    CMainFrame* Frame() { return app->MainFrame(); }
    void Command(UINT id) {
        Frame()->SendMessage(WM_COMMAND, id);
        MessageQueue::ProcessPending();
    }
    BOOL Enabled(UINT id) {
        EnableProbe probe;
        probe.m_nID = id;
        probe.DoUpdate(Frame(), TRUE);
        return probe.enabled;
    }
    CView* ActiveView() {
        CMDIChildWnd* child = Frame()->MDIGetActive();
        return child ? child->GetActiveView() : nullptr;
    }
    CVavezDoc* ActiveBook() { return dynamic_cast<CVavezDoc*>(ActiveView()->GetDocument()); }
    bool IsImageWindow(CView* view) {
        return view && view->GetDocument() &&
               view->GetDocument()->GetDocTemplate() ==
                   static_cast<CDocTemplate*>(app->m_pImageTemplate);
    }
    BOOL StartWith(const QStringList& names) {
        QStringList paths;
        for (const QString& name : names) {
            paths << Path(name + ".kxa");
            CVavezDoc book;
            book.m_bAutoDelete = FALSE;
            book.OnNewDocument();
            for (const char* n : {"一郎", "二郎", "三郎"})
                book.SetItemText(n, 2, book.InsertEmptyRecord(CKstDBase::recNew), FALSE);
            if (!book.OnSaveDocument(CString(paths.last()))) return FALSE;
        }
        if (!Start({paths.first()})) return FALSE;
        MessageQueue::ProcessPending();
        for (int i = 1; i < paths.size(); ++i)
            app->OpenDocumentFile(CString(paths[i]));
        MessageQueue::ProcessPending();
        return TRUE;
    }
};

TEST_F(WindowSwitchTest, CardListAddressAndBackKeepTheCurrentCard) {
    ASSERT_TRUE(StartWith({"friends"}));
    Command(ID_WINDOW_CARD);
    ASSERT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CVavezView)));
    CVavezDoc* book = ActiveBook();
    book->MoveToCard(1);
    // The card window is active: its own command has nothing to switch to.
    EXPECT_FALSE(Enabled(ID_WINDOW_CARD));
    EXPECT_TRUE(Enabled(ID_WINDOW_LIST));
    EXPECT_TRUE(Enabled(ID_WINDOW_IMAGE));
    Command(ID_WINDOW_LIST);
    ASSERT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CTwSheetView)));
    EXPECT_EQ(ActiveBook(), book);
    Command(ID_WINDOW_IMAGE);
    EXPECT_TRUE(IsImageWindow(ActiveView()));
    Command(ID_WINDOW_CARD);
    ASSERT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CVavezView)));
    EXPECT_EQ(ActiveBook(), book);
    EXPECT_EQ(book->GetInfo(0), 1);
    // No design is open: the design window's command has nothing to offer.
    EXPECT_FALSE(Enabled(ID_WINDOW_DESIGN));
}

TEST_F(WindowSwitchTest, TheActiveBookIsChosenWithoutAsking) {
    ASSERT_TRUE(StartWith({"first", "second"}));
    CVavezDoc* second = dynamic_cast<CVavezDoc*>(Books().last());
    CString name;
    second->GetBaseName(name);
    ASSERT_EQ(name, CString("second"));
    POSITION pos = second->GetFirstViewPosition();
    auto* card = dynamic_cast<CMDIChildWnd*>(second->GetNextView(pos)->GetParentFrame());
    ASSERT_NE(card, nullptr);
    card->MDIActivate();
    MessageQueue::ProcessPending();
    ASSERT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CVavezView)));
    ScriptedMessageBoxes none;
    Command(ID_WINDOW_LIST);
    ASSERT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CTwSheetView)));
    EXPECT_EQ(ActiveBook(), second);
}

TEST_F(WindowSwitchTest, TheChooserListsTheBooksAndCancelChangesNothing) {
    ASSERT_TRUE(StartWith({"first", "second"}));
    Command(ID_WINDOW_IMAGE);
    ASSERT_TRUE(IsImageWindow(ActiveView()));
    CView* before = ActiveView();
    QStringList listed;
    ClickInNextDialog(IDCANCEL, "window-chooser.png", [&](CDialog* dlg) {
        auto* list = dynamic_cast<CListBox*>(dlg->GetDlgItem(15133));
        for (int i = 0; list && i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            listed << text.q();
        }
        CString label;
        dlg->GetDlgItemText(15135, label);
        EXPECT_TRUE(label.q().startsWith("宛名データ"));
    });
    Command(ID_WINDOW_CARD);
    EXPECT_EQ(listed, (QStringList{"first", "second"}));
    EXPECT_EQ(ActiveView(), before);
    // Chosen this time: the first book's card window.
    ClickInNextDialog(IDOK, QString(), [](CDialog* dlg) {
        dynamic_cast<CListBox*>(dlg->GetDlgItem(15133))->SetCurSel(0);
    });
    Command(ID_WINDOW_CARD);
    CString name;
    ActiveBook()->GetBaseName(name);
    EXPECT_EQ(name, CString("first"));
}

TEST_F(WindowSwitchTest, TheDesignWindowsOfferEachOther) {
    ASSERT_TRUE(StartWith({"friends"}));
    CDocument* first = app->m_pDesignTemplate->OpenDocumentFile(nullptr);
    CDocument* second = app->m_pDesignTemplate->OpenDocumentFile(nullptr);
    ASSERT_TRUE(first && second);
    MessageQueue::ProcessPending();
    ASSERT_EQ(ActiveView()->GetDocument(), second);
    EXPECT_TRUE(Enabled(ID_WINDOW_DESIGN));
    // From the second design the one offered is the first: it comes to the
    // front without a choice.
    Command(ID_WINDOW_DESIGN);
    EXPECT_EQ(ActiveView()->GetDocument(), first);
    // From the card window both are offered; Cancel stays in the card window,
    // the second is chosen next.
    Command(ID_WINDOW_CARD);
    ASSERT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CVavezView)));
    EXPECT_TRUE(Enabled(ID_WINDOW_DESIGN));
    int count = 0;
    ClickInNextDialog(IDCANCEL, QString(), [&](CDialog* dlg) {
        if (auto* list = dynamic_cast<CListBox*>(dlg->GetDlgItem(15133))) count = list->GetCount();
    });
    Command(ID_WINDOW_DESIGN);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CVavezView)));
    ClickInNextDialog(IDOK, QString(), [](CDialog* dlg) {
        dynamic_cast<CListBox*>(dlg->GetDlgItem(15133))->SetCurSel(1);
    });
    Command(ID_WINDOW_DESIGN);
    EXPECT_EQ(ActiveView()->GetDocument(), second);
}

} // namespace
