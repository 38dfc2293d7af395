#pragma once
// CMDIChildWndFix: the base of every document frame. A new frame starts from the
// maximized and minimized state of the frame that last received such a system
// command; while the windows of the last run are restored it takes its recorded
// place; it asks for the frame palette when it becomes active and its views draw
// with it; it does not close while a long operation runs. It tells the main
// frame when it becomes active and when it goes, so that the frame shows the
// toolbars of the window kind.
#include "platform/core/String.h"
#include "support/PupMDIChildWnd.h"

#include <functional>

class CMDIChildWndFix : public CPupMDIChildWnd {
    DECLARE_DYNCREATE(CMDIChildWndFix)
public:
    // Places a frame being created for a view class at its recorded place (while
    // the last run's windows are restored) and answers the record's own text. The
    // application installs it at start-up.
    using FramePlacer = std::function<void(CFrameWnd* pFrame, CREATESTRUCT& cs,
                                           LPCSTR lpszViewClass, CString& recordText)>;
    static void SetFramePlacer(FramePlacer placer);
    // Told when a document frame becomes active (gone false) and when it is
    // destroyed (gone true), with the toolbar context the frame declares.
    using ActivationListener =
        std::function<void(CMDIChildWndFix* pFrame, int nContext, bool gone)>;
    static void SetActivationListener(ActivationListener listener);

    CMDIChildWndFix();
    ~CMDIChildWndFix() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The toolbar context of this window kind (1 address book, 2 design, 3 the
    // address side); -1 lets the main frame tell it by the frame's document.
    virtual int GetToolBarContext() const { return -1; }

    BOOL m_bMaximized = FALSE;
    BOOL m_bMinimized = FALSE;
    // Set by a frame whose views draw with the frame palette.
    BOOL m_bPalette = FALSE;
    // The text of the window record applied at creation (empty otherwise).
    CString m_strRecordText;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    void OnClose();
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
