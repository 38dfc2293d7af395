#pragma once
// A stand-in for the maker's image browser behind CViewerLink: it records what
// the program tells it and, once opened, plays a script of notifications to
// its owner window, one at a time from the event loop, as the real browser
// would while the user picks pictures.
#include "platform/ui/Wnd.h"
#include "support/ViewerLink.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <vector>

struct FakeImageBrowser {
    struct Step {
        WPARAM notify;
        CString path; // the browser's selected file at that step
    };
    // What the program told the browser.
    HWND owner = nullptr;
    CString fileTypes;
    CStringArray categories;
    int opened = 0;
    // The categories and file types the browser last opened on.
    CStringArray openCategories;
    CString openFileTypes;
    int connections = 0;
    int released = 0;
    BOOL visible = FALSE;
    CString selected;
    // The answers to "may this file be taken?", in order.
    std::vector<BOOL> acceptable;
    std::vector<Step> script;
    size_t played = 0;

    // Installs this browser behind the link for the life of the object.
    FakeImageBrowser() {
        CViewerLink::SetServerFactory([this] { return std::make_unique<Server>(*this); });
    }
    ~FakeImageBrowser() { CViewerLink::SetServerFactory(nullptr); }
    FakeImageBrowser(const FakeImageBrowser&) = delete;
    FakeImageBrowser& operator=(const FakeImageBrowser&) = delete;

    // The link's categories become this one (what an earlier use left).
    static void KeepCategory(const char* word) {
        CStringArray words;
        words.Add(word);
        CViewerLink::Instance().ClearCategories();
        CViewerLink::Instance().AddCategory(words);
    }

    // Lets the event loop run until the script has been played to its end.
    void Finish() {
        while (played < script.size())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    void Play(size_t next) {
        if (next >= script.size()) return;
        QTimer::singleShot(0, [this, next] {
            const Step step = script[next];
            selected = step.path;
            if (CWnd* wnd = CWnd::FromHandle(owner))
                wnd->SendMessage(CViewerLink::NotifyMessage(), step.notify, 0);
            ++played;
            Play(next + 1);
        });
    }

    class Server : public CViewerServer {
    public:
        explicit Server(FakeImageBrowser& b) : m_b(b) { ++m_b.connections; }
        ~Server() override {
            ++m_b.released;
            m_b.visible = FALSE;
        }
        CString GetMessageName() override { return "DiVivi::Notify"; }
        void SetOwner(HWND hWnd) override { m_b.owner = hWnd; }
        void SetFileTypes(const CString& types) override { m_b.fileTypes = types; }
        void SetCategories(const CStringArray& categories) override {
            m_b.categories.Copy(categories);
        }
        void OpenCategories() override {
            ++m_b.opened;
            m_b.openCategories.Copy(m_b.categories);
            m_b.openFileTypes = m_b.fileTypes;
            m_b.visible = TRUE;
            m_b.Play(0);
        }
        void Show(BOOL bShow) override { m_b.visible = bShow; }
        BOOL IsVisible() override { return m_b.visible; }
        CString GetSelectedPath() override { return m_b.selected; }
        void SetAcceptable(BOOL bAcceptable) override { m_b.acceptable.push_back(bAcceptable); }

    private:
        FakeImageBrowser& m_b;
    };
};
