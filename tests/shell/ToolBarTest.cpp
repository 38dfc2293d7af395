// The main frame's toolbars: each window kind and mode shows its own bars, the
// arrangement of each context and mode is kept in the profile and comes back
// after a restart, small and large buttons, and the toolbar choice.
#include "platform/ui/SelectToolBar.h"
#include "platform/ui/View.h"
#include "shell/MainFrame.h"
#include "shell/VavezDocTemplate.h"
#include "support/MDIChildWndFix.h"
#include "tests/shell/AppTestSupport.h"

#include <QToolBar>

#include <set>

namespace {

// These two are not class names. Activate takes them to mean a view of the image or the design
// template, whatever its class; other strings are compared with the runtime class names of the
// card template's views.
constexpr const char* kImage = "address side";
constexpr const char* kDesign = "design";

class ToolBarTest : public ShellAppFixture {
protected:
    CMainFrame* Frame() { return app->MainFrame(); }
    QMainWindow* Window() { return Frame()->MainWindow(); }
    // The result of GetToolBar is used unchecked, so the id must belong to a bar the frame has.
    QToolBar* Bar(UINT id) { return Frame()->GetToolBar(id)->ToolBar(); }
    // isVisibleTo tells whether a bar would show along with the window, so a bar counts even while
    // the window itself is not on screen. The set sorts the ids, which means the order of the bars
    // plays no part in a comparison.
    std::set<UINT> Shown() {
        std::set<UINT> ids;
        for (UINT id : {34680u, 34681u, 34682u, 34683u, 34684u, 34685u, 34686u, 34687u, 34688u,
                        34689u, 34691u, 34692u})
            if (Bar(id)->isVisibleTo(Window())) ids.insert(id);
        return ids;
    }
    // Call this before Start, so that the program comes up in the mode written: 1 for beginner, 0
    // for advanced.
    void SetManualMode(int beginner) {
        CKsclProfile p;
        p["System"]["ManualMode"].Write(beginner);
        ProfileStore::Instance().Flush();
    }
    // The book is written only if it is missing, so a second start in the same test opens the same
    // file again. Pending messages are handled before returning, because the tests look at the
    // windows straight away.
    BOOL StartWithBook() {
        const QString path = Path("friends.kxa");
        if (!QFileInfo::exists(path)) WriteBook(path, "山田");
        const BOOL ok = Start({path});
        MessageQueue::ProcessPending();
        return ok;
    }
    // The document frame whose view is of the class named (any view of the
    // address side for kImage), activated.
    CMDIChildWnd* Activate(const char* viewClass) {
        // The casts give the list one element type, which the loop over three different template
        // pointers needs.
        for (CDocTemplate* t : {static_cast<CDocTemplate*>(app->m_pCardTemplate),
                                static_cast<CDocTemplate*>(app->m_pImageTemplate),
                                static_cast<CDocTemplate*>(app->m_pDesignTemplate)}) {
            for (POSITION pos = t->GetFirstDocPosition(); pos;) {
                CDocument* doc = t->GetNextDoc(pos);
                for (POSITION v = doc->GetFirstViewPosition(); v;) {
                    CView* view = doc->GetNextView(v);
                    auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
                    const bool image = t == static_cast<CDocTemplate*>(app->m_pImageTemplate);
                    const bool design = t == static_cast<CDocTemplate*>(app->m_pDesignTemplate);
                    // The template decides what is compared. A view of the image template matches
                    // kImage alone and one of the design template kDesign alone, so "CTwSheetView"
                    // can only find a window of the card template. A view whose parent frame is no
                    // MDI child is skipped.
                    if (child && (image    ? CString(viewClass) == kImage
                                  : design ? CString(viewClass) == kDesign
                                           : CString(view->GetRuntimeClass()->m_lpszClassName) ==
                                                 viewClass)) {
                        child->MDIActivate();
                        // The bars are checked right after this call, so messages posted by the
                        // activation must be handled first.
                        MessageQueue::ProcessPending();
                        return child;
                    }
                }
            }
        }
        // Reached when no open view fits; callers assert on it.
        return nullptr;
    }
    // SendMessage runs the command before it returns, and the loop then handles what the command
    // has posted.
    void Command(UINT id) {
        Frame()->SendMessage(WM_COMMAND, id);
        MessageQueue::ProcessPending();
    }
};

TEST_F(ToolBarTest, EachWindowKindAndModeShowsItsOwnBars) {
    struct Case {
        UINT mode;
        const char* view; // null: no document window
        int context;
        std::set<UINT> bars;
    };
    // The cases run in one program, each on the state the one before it left. The case without a
    // window closes the documents, so it has to stay last.
    const Case cases[] = {
        {ID_MODE_ADVANCED, "CVavezView", tbcAddress, {34680, 34682, 34681}},
        {ID_MODE_BEGINNER, "CVavezView", tbcAddress, {34680, 34683, 34681}},
        {ID_MODE_ADVANCED, "CTwSheetView", tbcAddress, {34680, 34682, 34681}},
        {ID_MODE_ADVANCED, kImage, tbcImage, {34680, 34688, 34687, 34681, 34691, 34689}},
        {ID_MODE_BEGINNER, kImage, tbcImage, {34680, 34688, 34681, 34692, 34689}},
        {ID_MODE_BEGINNER, "CTwSheetView", tbcAddress, {34680, 34683, 34681}},
        {ID_MODE_BEGINNER, kDesign, tbcDesign, {34680, 34684, 34681, 34686, 34689}},
        {ID_MODE_ADVANCED, kDesign, tbcDesign, {34680, 34684, 34687, 34681, 34685, 34689}},
        {ID_MODE_ADVANCED, nullptr, tbcCommon, {34680, 34681}},
    };
    ASSERT_TRUE(StartWithBook());
    // The kDesign cases need an open design, which the book does not bring.
    ASSERT_NE(app->m_pDesignTemplate->OpenDocumentFile(nullptr), nullptr);
    MessageQueue::ProcessPending();
    Frame()->MoveWindow(0, 0, 1000, 640);
    Command(ID_WINDOW_LIST);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view ? c.view : "none") +
                     (c.mode == ID_MODE_BEGINNER ? " beginner" : " advanced"));
        Command(c.mode);
        if (c.view) {
            ASSERT_NE(Activate(c.view), nullptr);
        } else {
            // Closing may ask a question; No is given so that the test does not wait for a user.
            ScriptedMessageBoxes boxes;
            boxes.Answer(IDNO);
            app->CloseAllDocuments(FALSE);
            MessageQueue::ProcessPending();
        }
        EXPECT_EQ(Frame()->GetToolBarContext(), c.context);
        EXPECT_EQ(Shown(), c.bars);
        const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
        if (!out.isEmpty())
            Window()->grab().save(QStringLiteral("%1/toolbars-%2-%3.png")
                                      .arg(out, c.view ? c.view : "none",
                                           c.mode == ID_MODE_BEGINNER ? "beginner" : "advanced"));
    }
}

TEST_F(ToolBarTest, AMovedAndAHiddenBarComeBackSoAfterARestart) {
    SetManualMode(0);
    ASSERT_TRUE(StartWithBook());
    ASSERT_NE(Activate("CVavezView"), nullptr);
    Window()->addToolBar(Qt::LeftToolBarArea, Bar(34682));
    // This hides 34681 while a card window is active. The end of the test finds it visible for the
    // image window, which shows that the two arrangements are kept apart.
    ShowToolBar(Frame()->GetToolBar(34681), FALSE);
    // Switching to the common set keeps the card window's arrangement.
    ASSERT_NE(Activate(kImage), nullptr);
    Window()->addToolBar(Qt::BottomToolBarArea, Bar(34688));
    // The program ends here and is started again below, so what is found afterwards can only come
    // from what was stored.
    Close();

    ASSERT_TRUE(StartWithBook());
    ASSERT_NE(Activate("CVavezView"), nullptr);
    EXPECT_EQ(Window()->toolBarArea(Bar(34682)), Qt::LeftToolBarArea);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Shown(), (std::set<UINT>{34680, 34682}));
    ASSERT_NE(Activate(kImage), nullptr);
    EXPECT_EQ(Window()->toolBarArea(Bar(34688)), Qt::BottomToolBarArea);
    EXPECT_TRUE(Bar(34681)->isVisibleTo(Window()));
}

TEST_F(ToolBarTest, EachModeKeepsItsOwnArrangement) {
    ASSERT_TRUE(StartWithBook());
    ASSERT_NE(Activate("CVavezView"), nullptr);
    Command(ID_MODE_ADVANCED);
    Window()->addToolBar(Qt::BottomToolBarArea, Bar(34680));
    Command(ID_MODE_BEGINNER);
    // The move to the bottom was made in advanced mode, so beginner mode still has the bar at the
    // top.
    EXPECT_EQ(Window()->toolBarArea(Bar(34680)), Qt::TopToolBarArea);
    Window()->addToolBar(Qt::RightToolBarArea, Bar(34680));
    // Going back and forth once more shows that neither move has overwritten the other: bottom for
    // advanced, right for beginner.
    Command(ID_MODE_ADVANCED);
    EXPECT_EQ(Window()->toolBarArea(Bar(34680)), Qt::BottomToolBarArea);
    Command(ID_MODE_BEGINNER);
    EXPECT_EQ(Window()->toolBarArea(Bar(34680)), Qt::RightToolBarArea);
}

TEST_F(ToolBarTest, WithoutAStoredChoiceABeginnerGetsLargeButtons) {
    for (int beginner : {1, 0}) {
        SCOPED_TRACE(beginner);
        SetManualMode(beginner);
        ASSERT_TRUE(Start());
        EXPECT_EQ(Frame()->IsLargeIcons(), beginner);
        EXPECT_EQ(Bar(34680)->iconSize(), beginner ? QSize(28, 28) : QSize(16, 15));
        // The size derived from the mode is also stored as if it had been chosen.
        EXPECT_EQ(ProfileInt("ToolBar\\Data", "LargeIcon"), beginner);
        Close();
        CKsclProfile p;
        // Without this the second round would find the 1 stored by the first and show large
        // buttons in advanced mode.
        p["ToolBar\\Data"]["LargeIcon"].Delete();
    }
}

TEST_F(ToolBarTest, TheChoiceHidesTheUntickedBarsAndSwitchesTheButtonSize) {
    SetManualMode(0);
    ASSERT_TRUE(Start());
    std::vector<CString> names;
    // Answers in the user's place while the command below runs. It unticks one bar and asks for
    // large buttons, and IDOK makes the choice count.
    CSelectToolBar::SetResponder([&](CSelectToolBar& dlg) {
        for (CSelectToolBar::Entry& e : dlg.Entries()) {
            names.push_back(e.name);
            // An entry need not have a bar, so the pointer is tested before its id is read.
            if (e.bar && e.bar->GetDlgCtrlID() == 34681) e.checked = FALSE;
        }
        dlg.SetLargeIcon(TRUE);
        return IDOK;
    });
    Command(ID_SELECT_TOOLBAR);
    // The responder refers to names, a local of this test, so it must be gone before the test
    // ends.
    CSelectToolBar::SetResponder(nullptr);
    // A new book's card window is active.
    EXPECT_EQ(names, (std::vector<CString>{"共通", "ﾌｧｲﾙ", "ｳｨﾝﾄﾞｳ", "", "宛て名", "編集、設定"}));
    // An advanced card window shows 34680, 34681 and 34682; without the unticked 34681 two are
    // left.
    EXPECT_EQ(Shown(), (std::set<UINT>{34680, 34682}));
    EXPECT_TRUE(Frame()->IsLargeIcons());
    EXPECT_EQ(Bar(34680)->iconSize(), QSize(28, 28));
    EXPECT_EQ(ProfileInt("ToolBar\\Data", "LargeIcon"), 1);
}

TEST_F(ToolBarTest, EveryButtonHasItsPictureAndTip) {
    ASSERT_TRUE(Start());
    for (UINT id : {34680u, 34681u, 34682u, 34683u, 34684u, 34685u, 34686u, 34687u, 34688u, 34689u,
                    34691u, 34692u}) {
        CKstToolBarSupport* bar = Frame()->GetToolBar(id);
        for (int i = 0; i < bar->GetCount(); ++i) {
            // A separator has neither picture nor tip to check.
            if (bar->GetItemID(i) == ID_SEPARATOR) continue;
            SCOPED_TRACE(testing::Message() << id << " button " << bar->GetItemID(i));
            EXPECT_FALSE(bar->ButtonAction(i)->icon().isNull());
            EXPECT_FALSE(bar->ButtonAction(i)->text().isEmpty());
        }
    }
}

} // namespace
