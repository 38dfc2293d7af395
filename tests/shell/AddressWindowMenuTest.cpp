// The address window's commands from the main window's menu bar reach its
// layout handler as they do from the window itself.
#include "AppTestSupport.h"

#include "layout/VavezHandler.h"
#include "platform/ui/FrameWnd.h"

namespace {

class AddressWindowMenu : public ShellAppFixture {};

TEST_F(AddressWindowMenu, TheMenuBarsNextCardStepsTheBook) {
    const QString path = Path("two.kxa");
    {
        CVavezDoc book;
        book.m_bAutoDelete = FALSE;
        book.OnNewDocument();
        for (const char* name : {"山田", "佐藤"})
            book.SetItemText(name, 2, book.InsertEmptyRecord(CKstDBase::recNew), FALSE);
        ASSERT_TRUE(book.OnSaveDocument(CString(path)));
    }
    ASSERT_TRUE(Start({path}));
    MessageQueue::ProcessPending();
    CVavezHandler* handler = nullptr;
    app->m_pMainWnd->SendMessageToDescendants(WM_VAVEZ_QUERY_HANDLER, 0, LPARAM(&handler), TRUE,
                                              TRUE);
    ASSERT_NE(handler, nullptr);
    CVavezDoc* book = handler->GetAddressBook();
    ASSERT_NE(book, nullptr);
    auto* main = dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd);
    CWnd* frame = handler->GetParentFrame();
    main->MDIActivate(frame);
    MessageQueue::ProcessPending();
    ASSERT_EQ(main->MDIGetActive(), frame);
    ASSERT_EQ(book->FixRecordNo(CKstDBase::recCurrent), 0);
    // As the menu bar sends it: to the main window.
    main->SendMessage(WM_COMMAND, ID_VAVEZ_NEXT_CARD, 0);
    MessageQueue::ProcessPending();
    EXPECT_EQ(book->FixRecordNo(CKstDBase::recCurrent), 1);
    // From the window itself, once.
    frame->SendMessage(WM_COMMAND, ID_VAVEZ_PREV_CARD, 0);
    MessageQueue::ProcessPending();
    EXPECT_EQ(book->FixRecordNo(CKstDBase::recCurrent), 0);
    for (CDocument* d : Books())
        d->SetModifiedFlag(FALSE);
}

} // namespace
