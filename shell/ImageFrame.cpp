/*
 * Serves one MDI child window by looking up the layout handler of the design it shows and giving
 * it first claim on messages, commands and the caption. GetHandler searches afresh on each call
 * and nothing is kept between events, so each caller copes with null by falling back to the base
 * frame. A mode change is handled apart from this: it works from the image template and needs no
 * handler.
 */
#include "shell/ImageFrame.h"

#include "address/VavezDoc.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/View.h"
#include "shell/MainFrame.h"
#include "shell/PostcardApp.h"
#include "shell/VavezDocTemplate.h"

IMPLEMENT_DYNCREATE(CImageFrame, CBaseMDIChildWnd)

BEGIN_MESSAGE_MAP(CImageFrame, CBaseMDIChildWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_MODE_CHANGED, OnModeChanged)
END_MESSAGE_MAP()

int CImageFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CBaseMDIChildWnd::OnCreate(lpcs) == -1) return -1;
    if (!CreateRulers()) return -1;
    // The rulers are created but start hidden. A failure before this point returns -1, which makes
    // the window creation fail.
    ShowRulers(FALSE);
    return 0;
}

// The new menu is stored even when this frame is not the active one, so a later activation finds
// it. Only the active frame swaps the visible menu bar at once, and only then is the result 1.
LRESULT CImageFrame::OnModeChanged(WPARAM, LPARAM) {
    CPostcardApp* app = PostcardApp();
    CDocTemplate* tmpl = app ? app->m_pImageTemplate : nullptr;
    if (!tmpl) return 0;
    m_hMenuShared = tmpl->m_hMenuShared;
    CMDIFrameWnd* main = GetMDIFrame();
    if (!main || main->MDIGetActive() != this) return 0;
    OnUpdateFrameMenu(TRUE, this, nullptr);
    return 1;
}

CVavezHandler* CImageFrame::GetHandler() {
    // The active document, or before the frame was first activated the
    // document whose view the frame holds.
    CDocument* doc = GetActiveDocument();
    CPostcardApp* app = PostcardApp();
    if (!doc && app && app->m_pImageTemplate) {
        // The loop ends at the first document whose first view sits in this frame; further views
        // of a document are not looked at.
        for (POSITION pos = app->m_pImageTemplate->GetFirstDocPosition(); pos && !doc;) {
            CDocument* d = app->m_pImageTemplate->GetNextDoc(pos);
            POSITION vp = d->GetFirstViewPosition();
            CView* view = vp ? d->GetNextView(vp) : nullptr;
            if (view && view->GetParentFrame() == this) doc = d;
        }
    }
    // A cast of null gives null, so a frame without a document, or with one that is not a design,
    // ends in a null handler.
    auto* design = dynamic_cast<CZaveveDoc*>(doc);
    return design ? dynamic_cast<CVavezHandler*>(design->GetVavezHandler()) : nullptr;
}

BOOL CImageFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Both ends of the range are included. With a handler the message stops here, and the result
    // stays 0 unless the handler sets it; without one it goes on to the base.
    if (message >= WM_VAVEZ_ADDRESS_FONT && message <= WM_VAVEZ_SLOT_CHANGED) {
        if (CVavezHandler* handler = GetHandler()) {
            LRESULT result = 0;
            handler->OnMessage(message, wParam, lParam, &result, GetActiveView());
            if (pResult) *pResult = result;
            return TRUE;
        }
    }
    // Closing: the handler keeps the layout first.
    if (message == WM_CLOSE)
        if (CVavezHandler* handler = GetHandler())
            handler->OnCommand(ID_VAVEZ_CLOSE, 0, GetActiveView(), nullptr);
    // WM_CLOSE still arrives here after the handler has had its command. The command's return
    // value is not used, so it cannot hold the window open.
    return CBaseMDIChildWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CImageFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Commands of the frame's own window and those the main window's menus
    // route here both go to the layout handler first.
    if (nCode == CN_COMMAND && !pExtra && !pHandlerInfo)
        if (CVavezHandler* handler = GetHandler())
            if (handler->OnCommand(nID, 0, GetActiveView(), nullptr)) return TRUE;
    // A non-null pHandlerInfo means the framework only asks who would handle the command, so
    // neither branch runs the handler for it.
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra && !pHandlerInfo)
        if (CVavezHandler* handler = GetHandler())
            if (handler->OnUpdateCmdUI(static_cast<CCmdUI*>(pExtra))) return TRUE;
    return CBaseMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CImageFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
    // The base writes its own title first, and the caption replaces it below. The early returns
    // therefore leave a usable title when there is no handler or no book.
    CBaseMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    CVavezHandler* handler = GetHandler();
    if (!bAddToTitle || !handler) return;
    CVavezDoc* book = handler->GetAddressBook();
    if (!book) return;
    const CString caption = handler->GetLayoutName() + CString(" ") + book->GetTitle();
    CString now;
    GetWindowText(now);
    // Comparing first avoids setting the same text again on repeated title updates.
    if (caption != now) SetWindowText(caption);
}
