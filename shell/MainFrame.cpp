#include "shell/MainFrame.h"

#include "address/TwSheetView.h"
#include "address/VavezDoc.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "shell/PostcardApp.h"
#include "shell/VavezDocTemplate.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_CLOSE()
ON_COMMAND(ID_MODE_BEGINNER, OnModeBeginner)
ON_COMMAND(ID_MODE_ADVANCED, OnModeAdvanced)
ON_UPDATE_COMMAND_UI(ID_MODE_BEGINNER, OnUpdateModeBeginner)
ON_UPDATE_COMMAND_UI(ID_MODE_ADVANCED, OnUpdateModeAdvanced)
ON_COMMAND(ID_OPENING_AT_START, OnOpeningAtStart)
ON_COMMAND(ID_OPENING_WINDOW, OnOpeningWindow)
ON_UPDATE_COMMAND_UI(ID_OPENING_AT_START, OnUpdateOpeningAtStart)
ON_COMMAND(ID_SAVE_ALL, OnSaveAll)
ON_UPDATE_COMMAND_UI(ID_SAVE_ALL, OnUpdateSaveAll)
ON_COMMAND(ID_RESTORE_MODE, OnRestoreMode)
ON_UPDATE_COMMAND_UI(ID_RESTORE_MODE, OnUpdateRestoreMode)
ON_COMMAND(ID_WINDOW_LIST, OnWindowList)
ON_UPDATE_COMMAND_UI(ID_WINDOW_LIST, OnUpdateWindowList)
END_MESSAGE_MAP()

namespace {
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS,
                                ID_INDICATOR_NUM};
constexpr UINT kStatusBarId = 59393;

BOOL Beginner() {
    CPostcardApp* app = PostcardApp();
    return !app || app->m_nManualMode == 1;
}
} // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() {
    if (CPostcardApp* app = PostcardApp())
        if (app->m_pStatusBar == &m_wndStatusBar) app->m_pStatusBar = nullptr;
}

CString CMainFrame::TitleForMode(BOOL bBeginner) {
    CString title;
    title.LoadString(128);
    return title + (bBeginner ? "【ﾋﾞｷﾞﾅｰﾓｰﾄﾞ】" : "【ｱﾄﾞﾊﾞﾝｽﾄﾓｰﾄﾞ】");
}

void CMainFrame::RefreshTitle() {
    m_strTitle = TitleForMode(Beginner());
    UpdateFrameTitleForDocument(nullptr);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~LONG(FWS_ADDTOTITLE);
    return CMDIFrameWnd::PreCreateWindow(cs);
}

void CMainFrame::OnUpdateFrameTitle(BOOL) {
    // The frame shows the program and its mode, never the active document.
    UpdateFrameTitleForDocument(nullptr);
}

void CMainFrame::RecalcLayout(BOOL bNotify) {
    CMDIFrameWnd::RecalcLayout(bNotify);
    if (m_pMDIClient) m_pMDIClient->PostMessage(WM_MDIICONARRANGE, 0, 0);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    m_strTitle = TitleForMode(Beginner());
    SetWindowText(m_strTitle);

    CKsclProfile profile;
    profile.SetDefault(1);
    const BOOL shown = Beginner() || profile[26772][27770].GetInt() == 1;
    DWORD style = WS_CHILD | CBRS_BOTTOM | (shown ? WS_VISIBLE : 0);
    if (!m_wndStatusBar.Create(this, style, kStatusBarId)) return -1;
    if (!m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators)))) return -1;
    if (CPostcardApp* app = PostcardApp()) app->m_pStatusBar = &m_wndStatusBar;
    return 0;
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == ID_TIMER_AUTOSAVE)
        if (CPostcardApp* app = PostcardApp()) app->StartAutoSave(1);
}

void CMainFrame::OnClose() {
    SendMessageToDescendants(WM_COMMAND, ID_END_INPLACE, 0, TRUE, TRUE);
    m_bClosing = TRUE;
    const HWND self = m_hWnd;
    CMDIFrameWnd::OnClose();
    // A close the user cancelled leaves the frame open and not closing.
    if (CWnd::FromHandlePermanent(self) == this) m_bClosing = FALSE;
}

void CMainFrame::SaveStatusBarState() {
    CKsclProfile profile;
    profile[26772][27770].Write(
        m_wndStatusBar.GetSafeHwnd() && m_wndStatusBar.IsWindowVisible() ? 1 : 0);
}

void CMainFrame::SetMode(BOOL bBeginner) {
    CPostcardApp* app = PostcardApp();
    if (!app) return;
    app->m_nManualMode = bBeginner ? 1 : 0;
    app->PublishAddressServices();
    if (app->m_pCardTemplate) app->m_pCardTemplate->SwitchMenu(bBeginner);
    if (app->m_pListTemplate) app->m_pListTemplate->SwitchMenu(bBeginner);
    if (app->m_pImageTemplate) app->m_pImageTemplate->SwitchMenu(bBeginner);
    if (app->m_pDesignTemplate) app->m_pDesignTemplate->SwitchMenu(bBeginner);
    SendMessageToDescendants(WM_MODE_CHANGED, 0, 0, TRUE, TRUE);
    RefreshTitle();
    if (m_pMDIClient) m_pMDIClient->PostMessage(WM_MDIICONARRANGE, 0, 0);
    if (bBeginner) ShowControlBar(&m_wndStatusBar, TRUE, FALSE);
    SendMessage(WM_TOOLWINDOWS, 0, 0);
}

void CMainFrame::OnModeBeginner() {
    SetMode(TRUE);
}
void CMainFrame::OnModeAdvanced() {
    SetMode(FALSE);
}
void CMainFrame::OnUpdateModeBeginner(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(Beginner() ? 1 : 0);
}
void CMainFrame::OnUpdateModeAdvanced(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(Beginner() ? 0 : 1);
}

void CMainFrame::OnOpeningAtStart() {
    m_bOpening = !m_bOpening;
    CKsclProfile profile;
    profile[780][27794].Write(m_bOpening);
}

void CMainFrame::OnOpeningWindow() {
    if (CPostcardApp* app = PostcardApp()) app->ShowOpeningWindow(FALSE);
    CKsclProfile profile;
    profile[780][27794].Write(m_bOpening);
}

void CMainFrame::OnUpdateOpeningAtStart(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bOpening ? 1 : 0);
}

void CMainFrame::OnRestoreMode() {
    if (CPostcardApp* app = PostcardApp()) app->m_nRestoreMode = !app->m_nRestoreMode;
}

void CMainFrame::OnUpdateRestoreMode(CCmdUI* pCmdUI) {
    CPostcardApp* app = PostcardApp();
    pCmdUI->SetCheck(app && app->m_nRestoreMode ? 1 : 0);
}

namespace {
template <typename F> void ForModifiedDocuments(F f) {
    CPostcardApp* app = PostcardApp();
    if (!app) return;
    // The list window's books belong to the card template.
    CDocTemplate* templates[] = {app->m_pCardTemplate, app->m_pImageTemplate,
                                 app->m_pDesignTemplate};
    for (CDocTemplate* t : templates) {
        if (!t) continue;
        for (POSITION pos = t->GetFirstDocPosition(); pos;) {
            CDocument* doc = t->GetNextDoc(pos);
            if (doc->IsModified() && f(doc)) return;
        }
    }
}
} // namespace

void CMainFrame::OnSaveAll() {
    ForModifiedDocuments([](CDocument* doc) {
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = pos ? doc->GetNextView(pos) : nullptr;
        CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        if (frame)
            frame->SendMessage(WM_COMMAND,
                               doc->GetPathName().IsEmpty() ? ID_FILE_SAVE_AS : ID_FILE_SAVE);
        return false;
    });
}

void CMainFrame::OnUpdateSaveAll(CCmdUI* pCmdUI) {
    bool any = false;
    ForModifiedDocuments([&](CDocument*) { return any = true; });
    pCmdUI->Enable(any);
}

// ---------------------------------------------------------------- the list window

CVavezDoc* CMainFrame::ListWindowBook() {
    // The active window's address book, else the first one open.
    CMDIChildWnd* active = MDIGetActive();
    if (auto* book = dynamic_cast<CVavezDoc*>(active ? active->GetActiveDocument() : nullptr))
        return book;
    CPostcardApp* app = PostcardApp();
    if (!app || !app->m_pCardTemplate) return nullptr;
    POSITION pos = app->m_pCardTemplate->GetFirstDocPosition();
    return pos ? dynamic_cast<CVavezDoc*>(app->m_pCardTemplate->GetNextDoc(pos)) : nullptr;
}

void CMainFrame::OnWindowList() {
    CPostcardApp* app = PostcardApp();
    CVavezDoc* book = ListWindowBook();
    if (!app || !book || !app->m_pListTemplate) return;
    POSITION pos = book->GetFirstViewPosition();
    while (pos) {
        CView* view = book->GetNextView(pos);
        if (view && view->IsKindOf(RUNTIME_CLASS(CTwSheetView))) {
            if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()))
                frame->MDIActivate();
            return;
        }
    }
    CFrameWnd* frame = app->m_pListTemplate->CreateNewFrame(book, nullptr);
    if (frame) app->m_pListTemplate->InitialUpdateFrame(frame, book, TRUE);
}

void CMainFrame::OnUpdateWindowList(CCmdUI* pCmdUI) {
    pCmdUI->Enable(ListWindowBook() != nullptr);
}
