/*
 * Builds an application, a main frame and a document template for each test, then drives the card
 * window through real focus changes, input events and commands. Open must come first in a test,
 * since it sets the document, view and frame that the other helpers use. Typing alone leaves text
 * in a field; moving the focus away is what stores it, so the helpers are usually followed by
 * Focus on another control. TearDown closes the main window before it deletes the application.
 */
#pragma once
// The card window of a new or opened book inside a main frame, with helpers that
// type, click and read its fields as a user does.
#include "address/CardDialogs.h"
#include "address/VavezDoc.h"
#include "address/VavezFrame.h"
#include "address/VavezView.h"
#include "platform/kstctrl/KstBmpButtonCtrl.h"
#include "platform/kstctrl/KstEditCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/kstctrl/KstTimerButtonCtrl.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "tests/TestSupport.h"
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace CardWindow {

constexpr UINT kFrameRes = 9101, kBookRes = 9102;

// Saves a picture of the widget only when POSTCARD_SHOTS names a folder; otherwise it does
// nothing.
inline void Shot(QWidget* w, const char* name) {
    if (!qEnvironmentVariableIsEmpty("POSTCARD_SHOTS"))
        w->grab().save(qEnvironmentVariable("POSTCARD_SHOTS") + "/" + name);
}

class CCardTestApp : public CWinApp {
public:
    CCardTestApp() : CWinApp("ｶｰﾄﾞﾃｽﾄ") {}
};

class CardWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame and the document template look up these strings by id, so they are added
        // before either is made.
        StringTable::Add(kFrameRes, "ｶｰﾄﾞ ﾃｽﾄ");
        // Parts separated by line feeds, in the usual order of a document template string: the
        // empty first part is the window title, the fourth the file filter and the fifth the
        // extension.
        StringTable::Add(kBookRes, "\n住所録\n住所録\n住所録ﾌｧｲﾙ (*.kxa)\n.kxa\n\n");
        AddressAppServices s;
        SetAddressAppServices(s);
        app = new CCardTestApp;
        app->InitApplication();
        app->InitInstance();
        tmpl = new CMultiDocTemplate(kBookRes, RUNTIME_CLASS(CVavezDoc), RUNTIME_CLASS(CVavezFrame),
                                     RUNTIME_CLASS(CVavezView));
        app->AddDocTemplate(tmpl);
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(kFrameRes));
        app->m_pMainWnd = main;
        main->MoveWindow(0, 0, 1000, 760);
        main->ShowWindow(SW_SHOW);
        // The tests depend on keyboard focus, which needs an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main->GetWidget()));
    }
    void TearDown() override {
        // SetUp stores the main window only after its frame has loaded, so it is missing when that
        // failed.
        if (app->m_pMainWnd) {
            ScriptedMessageBoxes boxes;
            // Up to four questions, such as whether to save a changed book, are answered No; an
            // unanswered one would hold up the test.
            for (int i = 0; i < 4; ++i)
                boxes.Answer(IDNO);
            app->m_pMainWnd->SendMessage(WM_CLOSE);
        }
        MessageQueue::ProcessPending();
        // Closing the main window can leave a quit request behind, which would end the message
        // loop of the next test.
        MessageQueue::ClearQuit();
        delete app;
        SetAddressAppServices(AddressAppServices());
    }

    // A new book in its card window.
    void Open(const char* path = nullptr) {
        // Null makes a new book, a path opens that file. An ASSERT that fails in here leaves only
        // this helper, not the test that called it.
        doc = dynamic_cast<CVavezDoc*>(tmpl->OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        view = dynamic_cast<CVavezView*>(doc->GetNextView(pos));
        ASSERT_NE(view, nullptr);
        frame = view->GetCardFrame();
        ASSERT_NE(frame, nullptr);
        QApplication::processEvents();
    }
    // The id must belong to a control of the view; nothing here checks for a missing one.
    QWidget* W(int id) { return view->GetDlgItem(id)->GetWidget(); }
    void Focus(int id) {
        W(id)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Typing through the input method: the reading as pre-edit text, then the
    // converted text committed.
    void Type(int id, const QString& preedit, const QString& commit) {
        Focus(id);
        // The events go to the widget that really holds the focus, which may be an edit field
        // inside the control. Its text is selected first so that the new text replaces it.
        QWidget* w = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
        if (!preedit.isEmpty()) {
            QInputMethodEvent pre(preedit, {});
            QApplication::sendEvent(w, &pre);
        }
        QInputMethodEvent c;
        c.setCommitString(commit);
        QApplication::sendEvent(w, &c);
    }
    // Plain keys (a half-width field: no input method).
    void Keys(int id, const QString& text) {
        Focus(id);
        if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget())) e->selectAll();
        // An empty text types nothing and leaves the old content selected, so a field cannot be
        // emptied this way.
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    // Runs steps inside the next modal dialog; the steps end it.
    static void Inside(const std::function<void(CWnd&)>& steps) {
        // The timer fires in the event loop of the dialog, so this must be called before the step
        // that opens it.
        QTimer::singleShot(0, [steps]() {
            CWnd* dlg = CWnd::FromWidget(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            steps(*dlg);
        });
    }
    static void Click(CWnd& dlg, int id) {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id)->GetWidget()),
                          Qt::LeftButton, {}, QPoint(4, 4));
        QApplication::processEvents();
    }
    // Reads the stored record, not the screen, and so tells whether a field has been written back.
    std::string Item(int item, int record = CKstDBase::recCurrent) {
        CString s;
        doc->GetItemData(s, item, record);
        return s.ToStdString();
    }
    // Only line edits are read. Another kind of control gives an empty string, which looks the
    // same as an empty field.
    std::string Shown(int id) {
        QWidget* w = W(id);
        if (auto* e = dynamic_cast<QLineEdit*>(w)) return e->text().toStdString();
        return "";
    }
    void Command(UINT id) {
        main->SendMessage(WM_COMMAND, id, 0);
        QApplication::processEvents();
    }
    void TypeCard(const QString& nameReading, const QString& name, const QString& zip,
                  const QString& address) {
        Type(12547, nameReading, name);
        Keys(12556, zip);
        Type(12559, QString(), address);
        // Leaving the address field stores it, so the card is complete when this returns.
        Focus(12547);
    }

    // TearDown deletes only the application; the objects below are not deleted by the fixture.
    CCardTestApp* app = nullptr;
    CMultiDocTemplate* tmpl = nullptr;
    CMDIFrameWnd* main = nullptr;
    CVavezDoc* doc = nullptr;
    CVavezView* view = nullptr;
    CVavezFrame* frame = nullptr;
};

} // namespace CardWindow
