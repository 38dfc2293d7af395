/*
 * Frames one design window and routes its commands, messages, menu and caption. GetDesign finds
 * the document, GetHandler its layout handler, and both may give null, in which case the routing
 * falls back to the base class. OnCmdMsg and OnWndMsg offer commands and a fixed list of messages
 * to the handler before the frame's own maps see them. OnMDIActivate ends in-place editing and
 * tells the view about the change.
 */
#include "design/ZaveveChildWnd.h"

#include "design/ZorareView.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CZaveveChildWnd, CBaseMDIChildWnd)

BEGIN_MESSAGE_MAP(CZaveveChildWnd, CBaseMDIChildWnd)
ON_WM_CREATE()
ON_WM_MDIACTIVATE()
ON_MESSAGE(CZaveveChildWnd::WM_MENU_SET_CHANGED, OnMenuSetChanged)
ON_COMMAND_EX(ID_HRULER_BAR, OnBarCheck)
ON_COMMAND_EX(ID_VRULER_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_HRULER_BAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VRULER_BAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

namespace {
// The commands whose state the layout handler gives.
constexpr UINT kHandlerUpdates[] = {47510, 34773, 47512, ID_FILE_PRINT_PREVIEW, 34858};
// The layout's messages the frame hands on to its handler.
constexpr UINT kForwarded[] = {WM_VAVEZ_LAYOUT_CHANGED, WM_VAVEZ_SENDER_CHANGED,
                               WM_VAVEZ_ZIP_DISPLAY};
// Ends in-place editing of an embedded object, saving what changed.
constexpr UINT kEndInPlace = 34768;
} // namespace

CZaveveChildWnd::CZaveveChildWnd() {
    // The design's pictures draw with the frame palette.
    m_bPalette = TRUE;
}

// The frame's own active document comes first; the active view's document is used only when there
// is none. A document of another class gives null.
CZaveveDoc* CZaveveChildWnd::GetDesign() {
    CDocument* doc = GetActiveDocument();
    if (!doc)
        if (CView* view = GetActiveView()) doc = view->GetDocument();
    return dynamic_cast<CZaveveDoc*>(doc);
}

CVavezHandler* CZaveveChildWnd::GetHandler() {
    CZaveveDoc* design = GetDesign();
    return design ? dynamic_cast<CVavezHandler*>(design->GetVavezHandler()) : nullptr;
}

CZorareView* CZaveveChildWnd::GetDesignView() {
    return dynamic_cast<CZorareView*>(GetActiveView());
}

int CZaveveChildWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CBaseMDIChildWnd::OnCreate(lpcs) == -1) return -1;
    // Failing rulers return -1, which makes the creation of the whole window fail.
    return CreateRulers() ? 0 : -1;
}

void CZaveveChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
    CBaseMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    if (!bActivate) {
        // An object edited in place in the window is closed when it goes back.
        if (CView* view = GetActiveView()) view->SendMessage(WM_COMMAND, kEndInPlace, 0);
        // Idle work runs at once here instead of waiting for the message queue to empty.
        if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
    }
    if (CZorareView* view = GetDesignView()) view->OnFrameActivate(bActivate);
}

LRESULT CZaveveChildWnd::OnMenuSetChanged(WPARAM, LPARAM) {
    CZaveveDoc* design = GetDesign();
    CDocTemplate* tmpl = design ? design->GetDocTemplate() : nullptr;
    if (!tmpl) return 0;
    m_hMenuShared = tmpl->m_hMenuShared;
    CMDIFrameWnd* main = GetMDIFrame();
    // The main window shows the menu of the active child only, so an inactive frame just keeps the
    // new handle for later.
    if (main && main->MDIGetActive() == this) OnUpdateFrameMenu(TRUE, this, nullptr);
    return 0;
}

// A call with pHandlerInfo asks who would handle the command and must not run it, so it goes
// straight to the base class. Print preview skips the handler as well. When the handler returns
// FALSE the normal routing goes on.
BOOL CZaveveChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                               AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Commands reach the frame from its own window and, routed, from the main
    // window's menus and bars: either way the layout handler sees them first.
    if (nCode == CN_COMMAND && !pExtra && !pHandlerInfo && nID != ID_FILE_PRINT_PREVIEW)
        if (CVavezHandler* handler = GetHandler())
            if (handler->OnCommand(nID, 0, GetActiveView(), nullptr)) return TRUE;
    // Only the ids in kHandlerUpdates ask the handler for their state; the others go directly to
    // the base class.
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra && !pHandlerInfo &&
        std::find(std::begin(kHandlerUpdates), std::end(kHandlerUpdates), nID) !=
            std::end(kHandlerUpdates))
        if (CVavezHandler* handler = GetHandler())
            if (handler->OnUpdateCmdUI(static_cast<CCmdUI*>(pExtra))) return TRUE;
    return CBaseMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CZaveveChildWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (std::find(std::begin(kForwarded), std::end(kForwarded), message) != std::end(kForwarded))
        if (CVavezHandler* handler = GetHandler()) {
            // The handler's return value is not looked at: with a handler present these messages
            // count as handled, and the result is 0 unless the handler sets another. pResult may
            // be null.
            LRESULT result = 0;
            handler->OnMessage(message, wParam, lParam, &result, GetActiveView());
            if (pResult) *pResult = result;
            return TRUE;
        }
    return CBaseMDIChildWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// A changed design titled A gives "*文面  A"; without a design the text is empty.
CString CZaveveChildWnd::TitleText() {
    CZaveveDoc* design = GetDesign();
    if (!design) return CString();
    CString text = design->IsModified() ? "*" : "";
    text += "文面  ";
    text += design->GetTitle();
    return text;
}

void CZaveveChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    // The main window's title is refreshed even when this frame has no design or adds nothing to
    // the title.
    if (CMDIFrameWnd* main = GetMDIFrame()) main->OnUpdateFrameTitle(bAddToTitle);
    if (!bAddToTitle || !GetDesign()) return;
    const CString text = TitleText();
    CString now;
    GetWindowText(now);
    // The comparison spares the window a new caption when the text is the same.
    if (text != now) SetWindowText(text);
}
