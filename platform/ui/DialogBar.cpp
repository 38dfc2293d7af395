/*
 * Builds a bar from a dialog template and keeps it in a toolbar at an edge of the main window.
 * Create nests two widgets: an outer toolbar, which docks and shows, and a fixed-size body, which
 * is the bar's own window and the parent of the controls. Commands and notifications the bar
 * leaves unhandled travel up to its owner, while OnUpdateCmdUI brings command states back down to
 * the controls. DockTo later moves the same toolbar to another edge.
 */
#include "platform/ui/DialogBar.h"

#include "platform/ui/DialogControlSet.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FrameWnd.h"

#include <QMainWindow>
#include <QToolBar>

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BEGIN_MESSAGE_MAP(CDialogBar, CControlBar)
END_MESSAGE_MAP()

namespace {
// A dock bar id, when given, decides alone; the alignment bits of the style count only when the id
// is 0. An id of 0 with CBRS_ALIGN_BOTTOM gives the bottom area, and whatever matches no test goes
// to the top.
Qt::ToolBarArea BarArea(UINT style, UINT dockBarID) {
    if (dockBarID == AFX_IDW_DOCKBAR_LEFT || (!dockBarID && (style & CBRS_ALIGN_LEFT)))
        return Qt::LeftToolBarArea;
    if (dockBarID == AFX_IDW_DOCKBAR_RIGHT || (!dockBarID && (style & CBRS_ALIGN_RIGHT)))
        return Qt::RightToolBarArea;
    if (dockBarID == AFX_IDW_DOCKBAR_BOTTOM || (!dockBarID && (style & CBRS_ALIGN_BOTTOM)))
        return Qt::BottomToolBarArea;
    return Qt::TopToolBarArea;
}
} // namespace

CDialogBar::CDialogBar() = default;

// Without a finished Create there is no control set, hence the test.
CDialogBar::~CDialogBar() {
    if (m_controls) m_controls->Release();
}

void CDialogBar::PostNcDestroy() {
    if (m_controls) m_controls->Clear();
    CControlBar::PostNcDestroy();
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    const DialogTemplate* t = DialogTemplates::Find(nIDTemplate);
    CFrameWnd* frame = pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))
                           ? static_cast<CFrameWnd*>(pParentWnd)
                       : pParentWnd ? pParentWnd->GetParentFrame()
                                    : nullptr;
    QMainWindow* mw = frame ? frame->MainWindow() : nullptr;
    // Checked before any widget exists, so this early FALSE leaves nothing to undo.
    if (!t || !mw) return FALSE;
    m_nIDTemplate = nIDTemplate;
    // The bar's window lies in a fixed bar of the frame's edge; its size is the template's.
    auto* holder = new QToolBar(mw);
    holder->setMovable(false);
    holder->setFloatable(false);
    holder->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(holder);
    const QFont font = DialogUnits::DialogFont(t->pointSize);
    body->setFont(font);
    const QRect size = DialogUnits(font).Map(CRect(0, 0, t->rect.Width(), t->rect.Height()));
    body->setFixedSize(size.size());
    m_sizeDefault = CSize(size.width(), size.height());
    holder->addWidget(body);
    mw->addToolBar(BarArea(nStyle, 0), holder);
    if (!CreateBar(pParentWnd, nStyle | WS_CHILD, nID, body)) {
        // The body is a child of the holder and goes with it.
        delete holder;
        return FALSE;
    }
    // The holder is what shows, hides and docks.
    body->setVisible(true);
    SetOuterWidget(holder);
    holder->setVisible(nStyle & WS_VISIBLE);
    // DockTo reads the alignment from here when it is called with a dock bar id of 0.
    m_dwBarStyle = nStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_TOOLTIPS | CBRS_FLYBY |
                             CBRS_HIDE_INPLACE);
    m_controls = std::make_unique<DialogControlSet>();
    m_controls->Build(*t, this, font);
    // Sent only after Build, so that a handler finds the controls in place.
    SendMessage(WM_INITDIALOG, 0, 0);
    return TRUE;
}

LRESULT CDialogBar::HandleInitDialog(WPARAM, LPARAM) {
    return TRUE;
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The bar's controls speak to the frame that owns it.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    CWnd* owner = GetOwner();
    // A bar that is its own owner would send the command to itself without end.
    return owner && owner != this && owner->SendMessage(WM_COMMAND, wParam, lParam) != 0;
}

BOOL CDialogBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
    CWnd* owner = GetOwner();
    // Having an owner is enough for TRUE here, even if its answer is 0; OnCommand instead returns
    // TRUE only for a nonzero answer.
    if (!owner || owner == this) return FALSE;
    *pResult = owner->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    // Each control with an id takes the state of its command's update handler.
    QList<CWnd*> controls;
    GetChildWindows(controls);
    for (CWnd* c : controls) {
        const int id = c->GetDlgCtrlID();
        // Build turns a template id of -1 into 0xFFFF, so such controls carry no command.
        if (id <= 0 || id == 0xFFFF) continue;
        struct ControlCmdUI : CCmdUI {
            CWnd* control = nullptr;
            void Enable(BOOL bOn) override {
                m_bEnableChanged = TRUE;
                control->EnableWindow(bOn);
            }
            void SetCheck(int) override {}
            void SetText(LPCTSTR lpszText) override { control->SetWindowText(lpszText); }
        } state;
        state.control = c;
        state.m_pOther = this;
        state.m_nID = UINT(id);
        state.DoUpdate(pTarget, bDisableIfNoHndler && !c->IsKindOf(RUNTIME_CLASS(CControlBar)));
    }
}

void CDialogBar::DockTo(CFrameWnd* pFrame, UINT nDockBarID) {
    CControlBar::DockTo(pFrame, nDockBarID);
    QMainWindow* mw = pFrame ? pFrame->MainWindow() : nullptr;
    auto* holder = qobject_cast<QToolBar*>(GetOuterWidget());
    // For a toolbar the main window already holds, addToolBar only moves it.
    if (mw && holder) mw->addToolBar(BarArea(m_dwBarStyle, nDockBarID), holder);
}
