/*
 * Builds the card window with its two docked bars, passes the navigation bar's events on and keeps
 * the frame as large as the form needs. Button events run through the event sink map to the view,
 * the mark event to the view's document; until SetCardView has supplied a view, they have no
 * effect. In the other direction, the counter, mark and button states are set on controls looked
 * up by id, and a control that is not found is skipped. A mode change brings in the document
 * template's menu.
 */
#include "address/VavezFrame.h"

#include "address/AddressAppServices.h"
#include "address/VavezDoc.h"
#include "address/VavezView.h"
#include "platform/kstctrl/KstBmpButtonCtrl.h"
#include "platform/kstctrl/KstTimerButtonCtrl.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinDefs.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

IMPLEMENT_DYNCREATE(CVavezFrame, CMDIChildWndFix)

namespace {
constexpr UINT kIndexBarId = 34676, kNaviBarId = 34677, kCounterId = 33830, kMarkId = 33828;
constexpr UINT kModeChanged = 5030;
} // namespace

BEGIN_EVENTSINK_MAP(CCardNaviBar, CDialogBar)
ON_EVENT_RANGE(CCardNaviBar, 33782, 33783, 3, OnStep, VTS_PI4)
ON_EVENT_RANGE(CCardNaviBar, 33786, 33787, 3, OnStep, VTS_PI4)
ON_EVENT_RANGE(CCardNaviBar, 33782, 33783, 2, OnReleased, VTS_NONE)
ON_EVENT_RANGE(CCardNaviBar, 33786, 33787, 2, OnReleased, VTS_NONE)
ON_EVENT(CCardNaviBar, kMarkId, 1, OnMark, VTS_I4 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

void CCardNaviBar::OnStep(UINT nId, LONG* pStop) {
    // When the view refuses the step, the flag tells the auto-repeating button to stop. Without a
    // view the flag is left as it was.
    if (m_pView && !m_pView->OnNaviButton(nId, TRUE) && pStop) *pStop = 1;
}

void CCardNaviBar::OnReleased(UINT nId) {
    if (m_pView) m_pView->OnNaviButton(nId, FALSE);
}

// The values sent by the button are ignored; the document's current record is the one marked.
void CCardNaviBar::OnMark(long, long, long) {
    CVavezDoc* doc = m_pView ? m_pView->GetDocument() : nullptr;
    if (doc) doc->SetRecordMark(doc->FixRecordNo(CKstDBase::recCurrent), 2, TRUE);
}

BEGIN_MESSAGE_MAP(CVavezFrame, CMDIChildWndFix)
ON_WM_CREATE()
ON_MESSAGE(kModeChanged, OnModeChanged)
END_MESSAGE_MAP()

// The card view draws with the frame's palette.
CVavezFrame::CVavezFrame() {
    m_bPalette = TRUE;
}
CVavezFrame::~CVavezFrame() = default;

int CVavezFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIChildWndFix::OnCreate(lpcs) == -1) return -1;
    // The frame must allow docking before DockControlBar can place the bars.
    EnableDocking(CBRS_ALIGN_ANY);
    if (!m_wndIndex.Create(this, 3048, WS_CHILD | WS_VISIBLE | CBRS_RIGHT, kIndexBarId)) return -1;
    m_wndIndex.SetWindowText("ｲﾝﾃﾞｯｸｽ");
    if (!m_wndNavi.Create(this, 3049, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kNaviBarId)) return -1;
    m_wndNavi.SetWindowText("ｶｰﾄﾞNo.");
    DockControlBar(&m_wndIndex, AFX_IDW_DOCKBAR_RIGHT);
    DockControlBar(&m_wndNavi, AFX_IDW_DOCKBAR_BOTTOM);
    return 0;
}

LRESULT CVavezFrame::OnModeChanged(WPARAM, LPARAM) {
    CDocument* doc = GetActiveDocument();
    CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
    if (!tmpl) return 0;
    m_hMenuShared = tmpl->m_hMenuShared;
    CMDIFrameWnd* main = GetMDIFrame();
    // The menu bar belongs to the main window, so only the active card window may change it now;
    // another one has its new menu stored for when it is activated.
    if (main && main->MDIGetActive() == this) OnUpdateFrameMenu(TRUE, this, nullptr);
    return 1;
}

void CVavezFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CMDIChildWndFix::OnUpdateFrameTitle(bAddToTitle);
    CDocument* doc = GetActiveDocument();
    if (!bAddToTitle || !doc) return;
    CString caption;
    caption.Format("%s カード %s", doc->IsModified() ? "*" : " ", LPCTSTR(doc->GetTitle()));
    CString now;
    GetWindowText(now);
    // The title is set only when it differs, which spares needless repaints.
    if (now != caption) SetWindowText(caption);
}

void CVavezFrame::SetCardView(CVavezView* pView) {
    m_wndNavi.m_pView = pView;
}

void CVavezFrame::SetCardNumber(int nPos, int nCount) {
    CString text;
    if (nPos > nCount)
        text = "新規ｶｰﾄﾞ";
    else
        text.Format("%5d / %5d", nPos, nCount);
    if (CWnd* counter = m_wndNavi.GetDlgItem(kCounterId)) counter->SetWindowText(text);
}

CString CVavezFrame::GetCardNumberText() const {
    CString text;
    if (CWnd* counter = m_wndNavi.GetDlgItem(kCounterId)) counter->GetWindowText(text);
    return text;
}

void CVavezFrame::ShowMark(BOOL bMarked) {
    CWnd* w = m_wndNavi.GetDlgItem(kMarkId);
    if (auto* mark = w ? dynamic_cast<KstBmpButtonCtrl*>(w->GetWidget()) : nullptr)
        mark->SetState(0, bMarked ? 1 : 0);
}

void CVavezFrame::EnableNavi(BOOL bBack, BOOL bForward) {
    // The ids do not run in order of direction: 33782 and 33786 step back, 33783 and 33787 step
    // forward.
    for (UINT id : {33782u, 33786u})
        if (CWnd* w = m_wndNavi.GetDlgItem(int(id))) w->EnableWindow(bBack);
    for (UINT id : {33787u, 33783u})
        if (CWnd* w = m_wndNavi.GetDlgItem(int(id))) w->EnableWindow(bForward);
}

void CVavezFrame::FitToForm(SIZE form) {
    // m_bFitting keeps a resize made below from starting another fit while this one runs.
    if (form.cx <= 0 || form.cy <= 0 || m_bFitting) return;
    QMainWindow* mw = MainWindow();
    QMdiSubWindow* sub = SubWindow();
    if (!mw) return;
    m_bFitting = TRUE;
    // The frame grows or shrinks by what the view lacks or has to spare.
    CView* view = GetActiveView();
    QWidget* central = mw->centralWidget();
    QSize extra(0, 0);
    if (view && central) {
        const QSize client = central->size();
        // Only the difference is applied to the outer size, so borders and bars keep their room. A
        // form of 600 x 400 in a client area of 500 x 450 gives +100 and -50, and an outer 560 x
        // 520 becomes 660 x 470, cut to the MDI area if that is smaller.
        extra = QSize(form.cx - client.width(), form.cy - client.height());
    }
    QWidget* outer = sub ? static_cast<QWidget*>(sub) : static_cast<QWidget*>(mw);
    if (!outer->isMaximized() && !outer->isMinimized()) {
        QSize size = outer->size() + extra;
        if (QWidget* area = sub ? static_cast<QWidget*>(sub->mdiArea()) : nullptr)
            size = size.boundedTo(area->size());
        outer->resize(size);
    }
    // Taken from the size actually reached, after any cut to the MDI area.
    m_maxTrack = CSize(outer->width(), outer->height());
    m_bFitting = FALSE;
}
