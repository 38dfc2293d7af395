/*
 * Runs the list window around its splitter and toolbar. OnCreateClient builds the splitter whose
 * panes are the list views, and OnCreate adds the toolbar once the window exists. After that the
 * frame mostly passes things on: editing keys typed in the edit bar go to the pane the bar serves,
 * activation announces the book to the program, and a mode change brings in the template's new
 * menu. Losing activation and entering a preview both end an open cell edit with a commit.
 */
#include "address/SheetFrame.h"

#include "address/TwSheetView.h"
#include "address/VavezDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Menu.h"

IMPLEMENT_DYNCREATE(CSheetFrame, CMDIChildWndFix)

namespace {
// The main frame's message that the program's mode changed.
constexpr UINT kModeChanged = 5030;
} // namespace

BEGIN_MESSAGE_MAP(CSheetFrame, CMDIChildWndFix)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_MDIACTIVATE()
ON_MESSAGE(kModeChanged, OnModeChanged)
END_MESSAGE_MAP()

int CSheetFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIChildWndFix::OnCreate(lpcs) == -1) return -1;
    // The toolbar is created as a child of this window, so the base must have run first. Returning
    // -1 makes the creation of the frame fail.
    if (!m_wndToolBar.CreateFor(this)) return -1;
    return 0;
}

BOOL CSheetFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    // One pane at first; the user splits off a lower row and a right column.
    return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), pContext,
                                WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                                AFX_IDW_PANE_FIRST);
}

void CSheetFrame::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    if (bPreview) {
        if (CTwSheetView* pane = m_wndToolBar.GetSafeHwnd() ? m_wndToolBar.GetListPane() : nullptr)
            pane->EndCellEdit(TRUE);
        // An empty table in place of the frame's own, so that the document's
        // table does not take over either.
        if (!m_hAccelNone) {
            const ACCEL none{0, 0, 0};
            m_hAccelNone = CreateAcceleratorTable(&none, 0);
        }
        // The frame's own table is set aside in m_hAccelSaved. The way back runs only while the
        // empty table is in use, so a preview end without a start leaves the keys alone.
        m_hAccelSaved = m_hAccelShared;
        m_hAccelShared = m_hAccelNone;
    } else if (m_hAccelShared == m_hAccelNone) {
        m_hAccelShared = m_hAccelSaved;
        m_hAccelSaved = nullptr;
    }
    CMDIChildWndFix::OnSetPreviewMode(bPreview, pState);
}

void CSheetFrame::OnDestroy() {
    // With no pane set, no list view finds itself served by the bar in its own OnDestroy, so none
    // hands the bar on to a neighbour while the whole frame closes.
    m_wndToolBar.SetListPane(nullptr);
    CMDIChildWndFix::OnDestroy();
}

BOOL CSheetFrame::PreTranslateMessage(MSG* pMsg) {
    // Enter, Esc and Tab in the edit bar's editor are the list's editing keys.
    CListToolBar* bar = GetListToolBar();
    CTwSheetView* pane = bar ? bar->GetListPane() : nullptr;
    // A preview goes straight to CFrameWnd, past the MDI child's handling and past the edit bar
    // keys below.
    if (m_bPreviewMode) return CFrameWnd::PreTranslateMessage(pMsg);
    if (pMsg->message == WM_KEYDOWN && pane && bar->EditorHasFocus()) {
        const BOOL shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        UINT command = 0;
        if (pMsg->wParam == VK_RETURN) command = CTwSheetView::idEnter;
        if (pMsg->wParam == VK_ESCAPE) command = CTwSheetView::idEscape;
        if (pMsg->wParam == VK_TAB)
            command = shift ? CTwSheetView::idShiftTab : CTwSheetView::idTab;
        if (command) {
            // Sent, not posted: the list has finished with the key before TRUE keeps it from the
            // editor.
            pane->SendMessage(WM_COMMAND, command);
            return TRUE;
        }
    }
    return CMDIChildWndFix::PreTranslateMessage(pMsg);
}

CTwSheetView* CSheetFrame::GetListView() const {
    return dynamic_cast<CTwSheetView*>(GetActiveView());
}

void CSheetFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    CDocument* doc = const_cast<CSheetFrame*>(this)->GetActiveDocument();
    if (!doc) return;
    CString name;
    name.LoadString(777);
    CString caption;
    // A modified book gives "* " and the name, an unmodified one two spaces and the name, so the
    // name starts at the same character either way. The book's title follows without a separator.
    caption.Format("%s %s", doc->IsModified() ? "*" : " ", (LPCSTR)name);
    caption += doc->GetTitle();
    CString now;
    GetWindowText(now);
    if (now != caption) {
        SetWindowText(caption);
        CMDIChildWnd::OnUpdateFrameTitle(FALSE);
        SetWindowText(caption);
    }
}

void CSheetFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
    CMDIChildWndFix::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    if (bActivate) {
        if (auto* book = dynamic_cast<CVavezDoc*>(GetActiveDocument())) {
            const AddressAppServices& app = GetAddressAppServices();
            if (app.broadcast) app.broadcast(WM_VAVEZ_BIND, WPARAM(book), 0);
        }
    } else if (CTwSheetView* view = GetListView()) {
        view->EndCellEdit(TRUE);
    }
}

LRESULT CSheetFrame::OnModeChanged(WPARAM, LPARAM) {
    CDocument* doc = GetActiveDocument();
    CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
    if (!tmpl) return 0;
    m_hMenuShared = tmpl->m_hMenuShared;
    CMDIFrameWnd* main = GetMDIFrame();
    // Only the active child's menu is on show. Another child just keeps the new handle for its
    // next activation.
    if (main && main->MDIGetActive() == this) OnUpdateFrameMenu(TRUE, this, nullptr);
    return 0;
}
