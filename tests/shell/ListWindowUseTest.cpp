// A new user's way through the list window: a book of a few hundred cards is
// opened, the list window comes up from the window menu's command, the cards
// are sorted by their reading, a cell is edited, the book saved and reopened.
#include "address/TwSheetView.h"
#include "address/VavezDoc.h"
#include "platform/core/Time.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "shell/MainFrame.h"
#include "shell/PostcardApp.h"
#include "tests/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class UserApp : public CPostcardApp {
public:
    int ScreenColorBits() override { return 24; }
    int ShowOpeningWindow(BOOL) override { return 1; }
};

TEST(ListWindowUse, OpenSwitchSortEditSaveReopen) {
    const QString dir = TestSupport::TempDir() + "/listuse";
    QDir().mkpath(dir + "/data");
    ProfileStore::UseFile(dir + "/profile.json");
    qputenv("XDG_DATA_HOME", (dir + "/data").toUtf8());
    const QString path = dir + "/friends.kxa";
    {
        CVavezDoc book;
        book.m_bAutoDelete = FALSE;
        book.OnNewDocument();
        static const char* const kana[] = {"ﾀ", "ｱ", "ﾊ", "ｶ", "ﾏ", "ｻ", "ﾅ", "ﾔ", "ﾗ", "ﾜ"};
        for (int i = 0; i < 300; ++i) {
            const int r = book.InsertEmptyRecord(CKstDBase::recNew);
            book.SetItemText(FormatString("%s%03d", kana[(i * 7) % 10], i), 1, r, FALSE);
            book.SetItemText(FormatString("名前%03d", i), 2, r, FALSE);
        }
        ASSERT_TRUE(book.OnSaveDocument(CString(path)));
    }
    auto app = std::make_unique<UserApp>();
    app->m_arguments = {path};
    app->InitApplication();
    ASSERT_TRUE(app->InitInstance());
    MessageQueue::ProcessPending();
    auto* main = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);
    // The window menu's list command opens the list window of the book.
    main->SendMessage(WM_COMMAND, ID_WINDOW_LIST);
    MessageQueue::ProcessPending();
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    auto* list = dynamic_cast<CTwSheetView*>(child->GetActiveView());
    ASSERT_NE(list, nullptr);
    auto* book = list->GetDocument();
    ASSERT_EQ(book->GetRecordCount(), 300);
    // Sort by reading from the column's title menu.
    list->SetMenuColumn(list->FindItemColumn(1));
    main->SendMessage(WM_COMMAND, CTwSheetView::idSortFirst);
    CString first;
    book->GetItemData(first, 1, 0);
    EXPECT_EQ(first.Left(1), CString("ｱ"));
    // Edit the name of the first card in place.
    list->SetFocus();
    list->SetCursor({list->FindItemColumn(2), -1, 0});
    QTest::keyClick(list->GetWidget(), Qt::Key_Return);
    MessageQueue::ProcessPending();
    ASSERT_NE(list->GetCellEditor(), nullptr);
    qobject_cast<QLineEdit*>(list->GetCellEditor()->GetWidget())->setText("新しい名前");
    QTest::keyClick(list->GetCellEditor()->GetWidget(), Qt::Key_Return);
    MessageQueue::ProcessPending();
    CString name;
    book->GetItemData(name, 2, 0);
    EXPECT_EQ(name, CString("新しい名前"));
    if (const char* shots = getenv("POSTCARD_SHOTS"))
        main->GetOuterWidget()->grab().toImage().save(QDir(shots).filePath("list-in-app.png"));
    // Save, close, and read the book again.
    main->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    EXPECT_FALSE(book->IsModified());
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        main->SendMessage(WM_CLOSE);
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        app->ExitInstance();
    }
    MessageQueue::ProcessPending();
    MessageQueue::ClearQuit();
    app.reset();
    CVavezDoc again;
    again.m_bAutoDelete = FALSE;
    ASSERT_TRUE(again.OnOpenDocument(CString(path)));
    CString reading, saved;
    again.GetItemData(reading, 1, 0);
    again.GetItemData(saved, 2, 0);
    EXPECT_EQ(reading.Left(1), CString("ｱ"));
    EXPECT_EQ(saved, CString("新しい名前"));
}

} // namespace
