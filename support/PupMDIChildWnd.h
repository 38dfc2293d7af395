#pragma once
// CPupMDIChildWnd: the first base of the document frames. While the main frame
// shows a print preview the frame takes no system command, and while a long
// operation runs neither its menu bar nor its close box answers.
#include "platform/ui/FrameWnd.h"

class CPupMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(CPupMDIChildWnd)
public:
    CPupMDIChildWnd();
    ~CPupMDIChildWnd() override;

    // HTMENU and HTCLOSE become HTCLIENT while the progress indicator is open.
    static LRESULT HitTestDuringWork(LRESULT hit);
    // Whether the application's progress indicator is open.
    static BOOL IsWorking();
    // Whether a frame may close now (no long operation pumps messages).
    static BOOL AppAllowsClose();

protected:
    void OnSysCommand(UINT nID, LPARAM lParam);
    LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()
};
