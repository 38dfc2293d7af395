/*
 * Runs the program's MDI frame from creation to shutdown and answers the commands that concern the
 * whole program. OnCreate builds the status bar, palette and toolbars and then registers the frame
 * as colour palette host and activation listener; OnDestroy withdraws both registrations. Settings
 * shared with other windows sit on the object from PostcardApp(), which may be null, while lasting
 * choices are written through CKsclProfile. SetMode carries a switch between beginner and advanced
 * mode through menus, title, child windows and bars. The window-kind commands turn a command ID
 * into a WindowRequest, from which both the menu state and the chooser dialog work.
 */
#include "shell/MainFrame.h"

#include "address/AddressAppServices.h"
#include "address/TwSheetView.h"
#include "address/VavezDoc.h"
#include "address/VavezView.h"
#include "design/ZaveveChildWnd.h"
#include "layout/VavezHandler.h"
#include "platform/kst/KstPalette.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/SheetCommon.h"
#include "platform/ui/View.h"
#include "shell/ColorPaletteWnd.h"
#include "shell/CommonPaletteWnd.h"
#include "shell/MailSend.h"
#include "shell/OleEditSettingsDlg.h"
#include "shell/PageAutoSave.h"
#include "shell/PageEnvDodaz.h"
#include "shell/PageUserFolder.h"
#include "shell/PenBoxWnd.h"
#include "shell/PostcardApp.h"
#include "shell/PreviewSettingsDlg.h"
#include "shell/SplashWnd.h"
#include "shell/VavezDocTemplate.h"
#include "shell/WindowChooserDlg.h"
#include "support/FrameState.h"
#include "support/MDIChildWndFix.h"
#include "support/PictureChoice.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

// The six literal message numbers routed to OnIgnoredMessage are the same as in
// kIgnoredFrameMessages in the header, so the two lists have to change together.
IMPLEMENT_DYNAMIC(CMainFrame, CHelpHelper)

BEGIN_MESSAGE_MAP(CMainFrame, CHelpHelper)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_ACTIVATE()
ON_WM_SYSCOMMAND()
ON_WM_PALETTECHANGED()
ON_WM_QUERYNEWPALETTE()
ON_MESSAGE(WM_GET_FRAME_PALETTE, OnGetFramePalette)
ON_MESSAGE(WM_GET_FRAME_PALETTE2, OnGetFramePalette)
ON_MESSAGE(0x179B, OnIgnoredMessage)
ON_MESSAGE(0x179C, OnIgnoredMessage)
ON_MESSAGE(0x17B5, OnIgnoredMessage)
ON_MESSAGE(0x17B6, OnIgnoredMessage)
ON_MESSAGE(0x17BF, OnIgnoredMessage)
ON_MESSAGE(0x17C4, OnIgnoredMessage)
ON_MESSAGE(WM_GET_PRODUCT_KEY, OnGetProductKey)
ON_MESSAGE(WM_MAIL_MERGE_BEGIN, OnMailMerge)
ON_MESSAGE(WM_MAIL_MERGE_RECORD, OnMailMerge)
ON_MESSAGE(WM_MAIL_MERGE_END, OnMailMerge)
ON_COMMAND(ID_HOME_PAGE, OnHomePage)
ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
ON_COMMAND(ID_DEFAULT_HELP, OnHelpFinder)
ON_COMMAND(ID_HELP, OnFrameHelp)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_COMMAND(ID_OLE_EDIT_SETTINGS, OnOleEditSettings)
ON_COMMAND(ID_IMAGE_BROWSER_SETTINGS, OnImageBrowserSettings)
ON_COMMAND(ID_PDA_LINK_SETTINGS, OnPdaLinkSettings)
ON_COMMAND(ID_SEND_MAIL, OnSendMail)
ON_UPDATE_COMMAND_UI(ID_SEND_MAIL, OnUpdateSendMail)
ON_COMMAND(ID_MAIL_HISTORY, OnMailHistory)
ON_COMMAND(ID_MAIL_SETTINGS, OnMailSettings)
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
ON_COMMAND_RANGE(ID_WINDOW_CARD, ID_WINDOW_DESIGN, OnWindowKind)
ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_CARD, ID_WINDOW_DESIGN, OnUpdateWindowKind)
ON_COMMAND(ID_SELECT_TOOLBAR, OnSelectToolBar)
ON_COMMAND(ID_PEN_BOX, OnPenBox)
ON_COMMAND(ID_COLOR_PALETTE, OnColorPalette)
ON_UPDATE_COMMAND_UI(ID_PEN_BOX, OnUpdatePenBox)
ON_UPDATE_COMMAND_UI(ID_COLOR_PALETTE, OnUpdateColorPalette)
ON_MESSAGE(WM_TOOLWND_CLOSED, OnToolWindowClosed)
ON_MESSAGE(WM_TOOLWINDOWS, OnToolWindows)
ON_MESSAGE(WM_PEN_KIND, OnPenKind)
ON_MESSAGE(WM_BRUSH_KIND, OnBrushKind)
ON_MESSAGE(WM_TOOL_COLOR, OnToolColor)
ON_MESSAGE(WM_PALETTE_CLOSED, OnPaletteClosed)
ON_MESSAGE(WM_PALETTE_MORE_COLORS, OnPaletteMoreColors)
ON_COMMAND(ID_ENVIRONMENT, OnEnvironment)
ON_COMMAND(ID_PREVIEW_SETTINGS, OnPreviewSettings)
END_MESSAGE_MAP()

namespace {
// The prompt and its extra text, the position and the size have panes of their
// own; the key indicators follow them.
constexpr UINT kIndicators[] = {ID_SEPARATOR,      ID_SEPARATOR,      ID_SEPARATOR,    ID_SEPARATOR,
                                ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
constexpr UINT kStatusBarId = 59393;
// The widest texts of the extra, position and size panes.
constexpr const char* kPaneWidthTexts[] = {"ﾚﾃﾞｨﾚﾃﾞｨ", "X=-9999.9 Y=-9999.9",
                                           "幅=-9999.9 高さ=-9999.9"};
constexpr const char* kProductKey = "Dodaz";
// RemoveOwnCardsFromClipboard recognises the program's cards by this name alone, so it has to
// equal the format name under which they are put on the clipboard.
constexpr const char* kAddressClipFormat = "Dodaz-Address";
constexpr const char* kHomePageFile = "vola.url";

// Mode 1 is the beginner mode and any other value counts as advanced. Without an application
// object the answer is beginner, so the title and the status bar can still be set up.
BOOL Beginner() {
    CPostcardApp* app = PostcardApp();
    return !app || app->m_nManualMode == 1;
}
} // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() {
    // The comparison is between CColorPaletteHost addresses: this is converted to that second base
    // class first. A host registered by someone else in the meantime is left alone.
    if (&GetColorPaletteHost() == this) SetColorPaletteHost(nullptr);
    SaveDrawingAttributes();
    // The status bar is a member and dies with the frame, so the application must not keep its
    // address. This also covers a frame whose OnCreate failed at the toolbars, after the pointer
    // had been handed out.
    if (CPostcardApp* app = PostcardApp())
        if (app->m_pStatusBar == &m_wndStatusBar) app->m_pStatusBar = nullptr;
    // The frame owns the palette. The pointer is still null when OnCreate failed before making it,
    // and deleting null does nothing.
    delete m_pPalette;
}

CString CMainFrame::TitleForMode(BOOL bBeginner) {
    CString title;
    title.LoadString(128);
    return title + (bBeginner ? "【ﾋﾞｷﾞﾅｰﾓｰﾄﾞ】" : "【ｱﾄﾞﾊﾞﾝｽﾄﾓｰﾄﾞ】");
}

// The stored title has to change first, because the update with a null document builds the window
// text from m_strTitle alone.
void CMainFrame::RefreshTitle() {
    m_strTitle = TitleForMode(Beginner());
    UpdateFrameTitleForDocument(nullptr);
}

// With FWS_ADDTOTITLE set, the framework would combine the active document's name with the frame
// title.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~LONG(FWS_ADDTOTITLE);
    return CHelpHelper::PreCreateWindow(cs);
}

// The global flag follows the base class call, so code that runs during the switch still sees the
// previous state.
void CMainFrame::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    CHelpHelper::OnSetPreviewMode(bPreview, pState);
    g_bPrintPreview = bPreview;
}

void CMainFrame::OnUpdateFrameTitle(BOOL) {
    // The frame shows the program and its mode, never the active document.
    UpdateFrameTitleForDocument(nullptr);
}

// The icons are arranged by a posted message, which is handled only after the current layout work
// has returned. The client window is tested because a layout can be asked for before it exists.
void CMainFrame::RecalcLayout(BOOL bNotify) {
    CMDIFrameWnd::RecalcLayout(bNotify);
    if (m_pMDIClient) m_pMDIClient->PostMessage(WM_MDIICONARRANGE, 0, 0);
}

// Returning -1 makes the creation of the window fail. The host and listener registrations come
// last, so none of the failing paths leaves them pointing at a frame that was never finished.
int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CHelpHelper::OnCreate(lpcs) == -1) return -1;
    m_strTitle = TitleForMode(Beginner());
    SetWindowText(m_strTitle);
    CSplashWnd::ShowSplash(this);

    // A missing entry reads as 1, so the bar shows on a first run. Beginner mode shows it whatever
    // is stored; in advanced mode a stored 0 still creates the bar, only without WS_VISIBLE.
    // SaveStatusBarState writes this entry.
    CKsclProfile profile;
    profile.SetDefault(1);
    const BOOL shown = Beginner() || profile[26772][27770].GetInt() == 1;
    DWORD style = WS_CHILD | CBRS_BOTTOM | (shown ? WS_VISIBLE : 0);
    if (!m_wndStatusBar.Create(this, style, kStatusBarId)) return -1;
    if (!m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators)))) return -1;
    {
        CClientDC dc(&m_wndStatusBar);
        // Pane 0 is the prompt and keeps its width, hence i + 1: the three texts size panes 1, 2
        // and 3, and the key indicators in panes 4 to 6 are not touched. Each pane gets the width
        // of its widest text plus 8 pixels.
        for (int i = 0; i < int(std::size(kPaneWidthTexts)); ++i) {
            UINT id, paneStyle;
            int width;
            m_wndStatusBar.GetPaneInfo(i + 1, id, paneStyle, width);
            m_wndStatusBar.SetPaneInfo(i + 1, id, paneStyle,
                                       dc.GetTextExtent(kPaneWidthTexts[i]).cx + 8);
        }
    }
    m_panes.Attach(&m_wndStatusBar);
    m_panes.MakeCurrent();
    m_panes.ShowSizePane(FALSE);
    if (CPostcardApp* app = PostcardApp()) app->m_pStatusBar = &m_wndStatusBar;

    // The palette object is made even when the entry count is 0; it then merely gets no halftone
    // colours, and the palette handlers, which test only the pointer, still reach it.
    m_pPalette = new CKstPalette(this);
    if (KsdGetSystemPaletteEntryCount() != 0) m_pPalette->CreateHalftonePalette();
    ReadDesignSettings();
    if (!CreateToolBars()) return -1;
    SetColorPaletteHost(this);
    // The listener captures this, so it must be cleared before the frame goes; OnDestroy does so.
    // A frame that is gone is reported without its context.
    CMDIChildWndFix::SetActivationListener(
        [this](CMDIChildWndFix* pFrame, int nContext, bool gone) {
            if (gone)
                OnChildFrameGone(pFrame);
            else
                OnChildFrameActivated(pFrame, nContext);
        });
    return 0;
}

// SetDefault governs the reads that follow it until the next call, so the order of these lines
// matters. With an empty profile the bitmap editor is on, m_nUseClipNgPrn is 0 and
// m_nIniDrawAfterSelect is 1. For the bitmap editor only a stored 1 means on.
void CMainFrame::ReadDesignSettings() {
    CKsclProfile profile;
    profile.SetDefault(1);
    if (CPostcardApp* app = PostcardApp())
        app->m_bUseBitmapEditor = profile[secDesign][entUseTPaint].GetInt() == 1;
    profile.SetDefault(0);
    m_nUseClipNgPrn = profile[secDesign][entUseClipNgPrn].GetInt();
    profile.SetDefault(1);
    m_nIniDrawAfterSelect = profile[secDesign][entIniDrawAfterSelect].GetInt();
    ReadDrawingAttributes();
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == ID_TIMER_AUTOSAVE)
        if (CPostcardApp* app = PostcardApp()) app->StartAutoSave(1);
    CHelpHelper::OnTimer(nIDEvent);
}

void CMainFrame::OnClose() {
    // Sent rather than posted, so in-place editing has ended everywhere before the base class
    // starts closing documents.
    SendMessageToDescendants(WM_COMMAND, ID_END_INPLACE, 0, TRUE, TRUE);
    if (IsPenBoxCreated()) m_pPenBox->DestroyTool();
    if (IsColorPaletteCreated()) m_pColorPalette->DestroyTool();
    // The arrangement of the bars shown now is kept for the next run.
    if (m_nToolBarContext != tbcNone) m_tbOperator.SavePosition(this);
    // Set before the base class call, so code that runs while the documents close can tell that
    // the whole frame is going.
    m_bClosing = TRUE;
    // The base class may destroy the window and delete this object. The handle is therefore copied
    // to a local, and afterwards this is only compared, not dereferenced, until the lookup has
    // shown that the frame still exists.
    const HWND self = m_hWnd;
    CHelpHelper::OnClose();
    // A close the user cancelled leaves the frame open and not closing.
    if (CWnd::FromHandlePermanent(self) == this) m_bClosing = FALSE;
}

void CMainFrame::OnDestroy() {
    // What is waiting is handled before the windows go.
    if (CPostcardApp* app = PostcardApp()) app->MessageLoop(1, 0);
    CSplashWnd::HideSplash();
    if (IsPenBoxCreated()) m_pPenBox->DestroyTool();
    if (IsColorPaletteCreated()) m_pColorPalette->DestroyTool();
    // Called directly with empty parameters to close the common palette, which may still be open
    // for a dialog's colour button.
    OnDestroyColorPalette(0, 0);
    if (&GetColorPaletteHost() == this) SetColorPaletteHost(nullptr);
    // The child windows are destroyed after the parent has received this message, so without this
    // step their going would still call back into a frame that is being taken down.
    CMDIChildWndFix::SetActivationListener(nullptr);
    CHelpHelper::OnDestroy();
    if (m_panes.GetStatusBar()) m_panes.Attach(nullptr);
    RemoveOwnCardsFromClipboard();
}

void CMainFrame::RemoveOwnCardsFromClipboard() {
    // The cards this program put on the clipboard go with it; their text stays
    // for other programs.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // The clipboard exists only with a QGuiApplication, hence the test above. If another program
    // has since replaced the contents, ownsClipboard is false and nothing is changed.
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard->mimeData();
    if (!clipboard->ownsClipboard() || !mime || !mime->hasFormat(kAddressClipFormat)) return;
    // The text is copied before setMimeData, which replaces the object mime points to. The
    // clipboard takes ownership of the new object, so it is not deleted here. Cards with text
    // leave just the text; cards without text leave empty data.
    auto* rest = new QMimeData;
    if (mime->hasText()) rest->setText(mime->text());
    clipboard->setMimeData(rest);
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    // A beginner working in a floating bar keeps the frame active and gets the
    // context's floating bars back that were hidden.
    if (Beginner() && IsToolBarWindow(pWndOther)) {
        if (ShowHiddenFloatingBars()) RecalcLayout();
        // The base class is told that the frame is active even though Windows reports a
        // deactivation, so it does not treat the move to the bar as leaving the frame.
        nState = WA_ACTIVE;
    }
    CHelpHelper::OnActivate(nState, pWndOther, bMinimized);
    // The input method setting is applied again on every activation change, including when the
    // frame loses activation.
    if (CPostcardApp* app = PostcardApp()) app->SetImeControl(app->m_bJapOnOff);
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of the command internally, so they are masked off: 0xF122
    // becomes 0xF120, which is SC_RESTORE.
    if ((nID & 0xFFF0) == SC_RESTORE) {
        CPostcardApp* app = PostcardApp();
        CMDIChildWnd* active = MDIGetActive();
        // The message is posted, so the tool windows are dealt with only after the base class
        // below has restored the frame.
        if (app && !app->m_bRecordRestore && active &&
            active->IsKindOf(RUNTIME_CLASS(CZaveveChildWnd)))
            PostMessage(WM_TOOLWINDOWS, 1, 0);
    }
    // No list of a combo box stays open over a moved or resized frame.
    SendMessageToDescendants(CB_SHOWDROPDOWN, FALSE, 0, TRUE, TRUE);
    CHelpHelper::OnSysCommand(nID, lParam);
}

void CMainFrame::OnPaletteChanged(CWnd* pFocusWnd) {
    if (m_pPalette && m_pPalette->OnPaletteChanged(pFocusWnd)) InvalidatePaletteViews(TRUE);
}

BOOL CMainFrame::OnQueryNewPalette() {
    const BOOL changed = m_pPalette ? m_pPalette->OnQueryNewPalette() : FALSE;
    if (changed) InvalidatePaletteViews(FALSE);
    return changed;
}

void CMainFrame::InvalidatePaletteViews(BOOL bErase) {
    if (!m_pMDIClient) return;
    for (CWnd* child = m_pMDIClient->GetWindow(GW_CHILD); child;
         child = child->GetWindow(GW_HWNDNEXT)) {
        auto* frame = dynamic_cast<CMDIChildWndFix*>(child);
        if (!frame || !frame->m_bPalette) continue;
        if (CView* view = frame->GetActiveView()) view->Invalidate(bErase);
    }
}

// The caller gets a borrowed pointer: the frame deletes the palette in its destructor. It is null
// until OnCreate has made the palette.
LRESULT CMainFrame::OnGetFramePalette(WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>(m_pPalette);
}

LRESULT CMainFrame::OnIgnoredMessage(WPARAM, LPARAM) {
    return 0;
}

LRESULT CMainFrame::OnMailMerge(WPARAM, LPARAM) {
    // Without the mail wizard no design is chosen for it: nothing to merge
    // into, and the parameters (a record array, a path) are not looked at.
    return 0;
}

LRESULT CMainFrame::OnGetProductKey(WPARAM, LPARAM lParam) {
    // The sender passes the address of its own CString, which works only within this process; a
    // null address is passed over.
    if (auto* key = reinterpret_cast<CString*>(lParam)) *key = kProductKey;
    return 0;
}

// The file name is appended directly, so the folder has to end with a separator. Without an
// application object the result is the bare file name, relative to the current directory.
CString CMainFrame::HomePagePath() {
    CString folder;
    if (CPostcardApp* app = PostcardApp()) app->GetModulePath(folder);
    return folder + kHomePageFile;
}

void CMainFrame::OnHomePage() {
    const CString path = HomePagePath();
    // A missing file and a file the system fails to open lead to the same message.
    if (!QFileInfo::exists(path.q()) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path.q()))) {
        CString text;
        text.Format("ﾎｰﾑﾍﾟｰｼﾞを開けません。\n%s が見つかりません。", LPCTSTR(path));
        AppMessageBox(text, "ﾎｰﾑﾍﾟｰｼﾞ", MB_OK | MB_ICONEXCLAMATION);
    }
}

void CMainFrame::OnHelpFinder() {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_FINDER);
}

void CMainFrame::OnFrameHelp() {
    // The command goes straight to the application object, because this handler has already taken
    // ID_HELP out of the normal routing.
    if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);
}

void CMainFrame::OnContextHelp() {
    // There is no help cursor: the help of what is active now opens.
    OnFrameHelp();
}

void CMainFrame::OnOleEditSettings() {
    CPostcardApp* app = PostcardApp();
    if (!app) return;
    COleEditSettingsDlg dlg(this);
    // The dialog works on a copy, so cancelling changes nothing. OnEnvironment edits the same
    // setting and writes the same profile entry.
    dlg.m_bUseBitmapEditor = app->m_bUseBitmapEditor;
    if (dlg.DoModal() != IDOK) return;
    app->m_bUseBitmapEditor = dlg.m_bUseBitmapEditor != 0;
    CKsclProfile profile;
    profile[secDesign][entUseTPaint].Write(app->m_bUseBitmapEditor ? 1 : 0);
}

void CMainFrame::OnImageBrowserSettings() {
    // The image browser has no counterpart here: its settings have nothing to set.
    AppMessageBox("ｲﾒｰｼﾞﾌｧｲﾙﾌﾞﾗｳｻﾞがｲﾝｽﾄｰﾙされていません。", "ｲﾒｰｼﾞﾌｧｲﾙﾌﾞﾗｳｻﾞの設定",
                  MB_OK | MB_ICONEXCLAMATION);
}

void CMainFrame::OnPdaLinkSettings() {
    AppMessageBox("PDA との通信ｿﾌﾄｳｪｱがｲﾝｽﾄｰﾙされていません。", "PDA との通信の設定",
                  MB_OK | MB_ICONEXCLAMATION);
}

void CMainFrame::OnSendMail() {
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    // The book stays null when the address service has not been set or has no book to give; the
    // document is null when no child window is active.
    CVavezDoc* bound = nullptr;
    if (GetAddressAppServices().addressWindowBook)
        bound = GetAddressAppServices().addressWindowBook();
    CMailSend::Send(doc, bound);
}

void CMainFrame::OnUpdateSendMail(CCmdUI* pCmdUI) {
    CMDIChildWnd* active = MDIGetActive();
    pCmdUI->Enable(active && active->GetActiveDocument());
}

void CMainFrame::OnMailHistory() {
    CMailSend::ShowNotInstalled("ﾒｰﾙ履歴");
}

void CMainFrame::OnMailSettings() {
    CMailSend::ShowNotInstalled("ﾒｰﾙ送信の設定");
}

void CMainFrame::OnEnvironment() {
    CPostcardApp* app = PostcardApp();
    if (!app) return;
    CSheetCommon sheet("環境設定", this);
    // The pages are locals that carry the values both ways: they are filled before DoModal and
    // read back only after IDOK.
    CPageEnvDodaz env;
    CPageAutoSave autoSave;
    CPageUserFolder folder;
    sheet.AddPage(&env);
    sheet.AddPage(&autoSave);
    sheet.AddPage(&folder);
    sheet.SetUseApply(FALSE);
    sheet.SetUseContext(TRUE);
    env.m_bAutoSelectPaper = app->m_bAutoSelectPaper;
    env.m_bRestore = app->m_nRestoreMode;
    env.m_bOpening = m_bOpening;
    env.m_bUseBitmapEditor = app->m_bUseBitmapEditor;
    env.m_bImeControl = app->m_bJapOnOff;
    env.m_bUseClipNgPrn = m_nUseClipNgPrn;
    env.m_bUseBrowser = app->m_bUseBrowser;
    env.m_bDrawAfterSelect = m_nIniDrawAfterSelect;
    const BOOL autoSaveWas = app->m_bAutoSave;
    autoSave.m_bAutoSave = autoSaveWas;
    // The application keeps milliseconds and the page whole minutes: 600000 shows as 10 and
    // returns as 10 * 60000. The division drops any remainder, so 90000 shows as 1 and is stored
    // as 60000 after OK.
    autoSave.m_nInterval = app->m_nAutoSaveInterval / 1000 / 60;
    folder.m_strFolder = app->m_strDataFolder;
    // No auto-save while the sheet is open.
    app->m_bAutoSave = FALSE;
    // The interval is unchanged here; the call follows the changed flag. On cancel and on OK the
    // flag is likewise set before the interval.
    app->SetAutoSaveInterval(app->m_nAutoSaveInterval);
    if (sheet.DoModal() != IDOK) {
        app->m_bAutoSave = autoSaveWas;
        app->SetAutoSaveInterval(app->m_nAutoSaveInterval);
        return;
    }
    app->m_bAutoSelectPaper = env.m_bAutoSelectPaper != 0;
    app->m_nRestoreMode = env.m_bRestore != 0;
    m_bOpening = env.m_bOpening != 0;
    CKsclProfile profile;
    profile[780][27794].Write(m_bOpening);
    app->m_bUseBitmapEditor = env.m_bUseBitmapEditor != 0;
    profile[secDesign][entUseTPaint].Write(app->m_bUseBitmapEditor ? 1 : 0);
    app->SetImeControl(env.m_bImeControl != 0);
    app->m_bUseBrowser = env.m_bUseBrowser != 0;
    // The picture chooser keeps its own copy of this option, which has to follow the
    // application's.
    GetPictureChoiceOptions().bUseBrowser = app->m_bUseBrowser;
    app->m_bAutoSave = autoSave.m_bAutoSave != 0;
    app->SetAutoSaveInterval(autoSave.m_nInterval * 60000);
    m_nUseClipNgPrn = env.m_bUseClipNgPrn != 0;
    m_nIniDrawAfterSelect = env.m_bDrawAfterSelect != 0;
    profile[secDesign][entUseClipNgPrn].Write(m_nUseClipNgPrn);
    profile[secDesign][entIniDrawAfterSelect].Write(m_nIniDrawAfterSelect);
    app->m_strDataFolder = folder.m_strFolder;
    // Publishing comes last, when the data folder and the other application fields already hold
    // their new values.
    app->PublishAddressServices();
    app->PublishDesignServices();
}

void CMainFrame::OnPreviewSettings() {
    CPostcardApp* app = PostcardApp();
    if (!app) return;
    CPreviewSettingsDlg dlg(this);
    // The names cross over: the dialog's "with preview" is the manager's use-preview flag, and its
    // "save preview" is the manager's use-sample flag.
    dlg.m_bWithPreview = app->m_dirDlgManager.IsUsePreview();
    dlg.m_bSavePreview = app->m_dirDlgManager.IsUseSample();
    if (dlg.DoModal() != IDOK) return;
    app->m_dirDlgManager.SetUsePreview(dlg.m_bWithPreview != 0);
    app->m_dirDlgManager.SetUseSample(dlg.m_bSavePreview != 0);
}

// A bar whose window is gone, or whose parent frame is hidden, counts as not visible and stores 0.
// The call therefore has to come while the frame is still shown.
void CMainFrame::SaveStatusBarState() {
    CKsclProfile profile;
    profile[26772][27770].Write(
        m_wndStatusBar.GetSafeHwnd() && m_wndStatusBar.IsWindowVisible() ? 1 : 0);
}

void CMainFrame::SetMode(BOOL bBeginner) {
    CPostcardApp* app = PostcardApp();
    if (!app) return;
    // The mode is stored before anything else, because RefreshTitle and the menu check marks read
    // it back through Beginner().
    app->m_nManualMode = bBeginner ? 1 : 0;
    app->PublishAddressServices();
    if (app->m_pCardTemplate) app->m_pCardTemplate->SwitchMenu(bBeginner);
    if (app->m_pListTemplate) app->m_pListTemplate->SwitchMenu(bBeginner);
    if (app->m_pImageTemplate) app->m_pImageTemplate->SwitchMenu(bBeginner);
    if (app->m_pDesignTemplate) app->m_pDesignTemplate->SwitchMenu(bBeginner);
    // Sent synchronously after the menus have been switched, so every descendant has handled the
    // new mode before the title and the bars change.
    SendMessageToDescendants(WM_MODE_CHANGED, 0, 0, TRUE, TRUE);
    RefreshTitle();
    if (m_pMDIClient) m_pMDIClient->PostMessage(WM_MDIICONARRANGE, 0, 0);
    // This method expects the advanced flag, hence the negation. The next line forces the status
    // bar on for beginners; going to advanced leaves it as it is.
    ReLayoutForMode(!bBeginner);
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
    // The flag is written as it stands once ShowOpeningWindow has returned, to the same entry that
    // OnOpeningAtStart and OnEnvironment use.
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
// Calls f for each modified document of the three templates and stops as soon as f returns true.
// Templates that do not exist are skipped, and without an application object f is not called.
template <typename F> void ForModifiedDocuments(F f) {
    CPostcardApp* app = PostcardApp();
    if (!app) return;
    // The list window's books belong to the card template.
    CDocTemplate* templates[] = {app->m_pCardTemplate, app->m_pImageTemplate,
                                 app->m_pDesignTemplate};
    for (CDocTemplate* t : templates) {
        if (!t) continue;
        for (POSITION pos = t->GetFirstDocPosition(); pos;) {
            // GetNextDoc moves pos on before f runs, so the walk does not depend on the current
            // document's place in the list.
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
        // The command goes to the document's own frame, so it is routed to that document and not
        // to the active one. A document without a path is sent to Save As, and one without a view
        // is passed over. Returning false keeps the walk going.
        if (frame)
            frame->SendMessage(WM_COMMAND,
                               doc->GetPathName().IsEmpty() ? ID_FILE_SAVE_AS : ID_FILE_SAVE);
        return false;
    });
}

void CMainFrame::OnUpdateSaveAll(CCmdUI* pCmdUI) {
    bool any = false;
    // The assignment is also the return value, so the search ends at the first modified document.
    ForModifiedDocuments([&](CDocument*) { return any = true; });
    pCmdUI->Enable(any);
}

// ---------------------------------------------------------------- window kinds

WindowRequest CMainFrame::RequestFor(UINT nID) const {
    // An unknown ID or a missing application object returns this request unfilled. OnWindowKind
    // and OnUpdateWindowKind both take their request from here, so the menu state and the dialog
    // rest on the same templates.
    WindowRequest r;
    CPostcardApp* app = PostcardApp();
    if (!app) return r;
    CDocTemplate* card = app->m_pCardTemplate;
    switch (nID) {
    case ID_WINDOW_CARD:
        r = {card, card, RUNTIME_CLASS(CVavezView), TRUE, 776, FALSE};
        break;
    case ID_WINDOW_LIST:
        r = {card, app->m_pListTemplate, RUNTIME_CLASS(CTwSheetView), TRUE, 777, FALSE};
        break;
    case ID_WINDOW_IMAGE:
        r = {card, app->m_pImageTemplate, nullptr, TRUE, 779, TRUE};
        break;
    case ID_WINDOW_DESIGN:
        r = {app->m_pDesignTemplate, app->m_pDesignTemplate, nullptr, FALSE, 779, FALSE};
        break;
    default:
        break;
    }
    return r;
}

void CMainFrame::OnWindowKind(UINT nID) {
    const WindowRequest request = RequestFor(nID);
    // A minimised window has to be restored through ActivateFrame, since MDIActivate alone would
    // leave it an icon. A null or non-MDI frame is ignored.
    auto activate = [this](CWnd* frame) {
        auto* child = dynamic_cast<CMDIChildWnd*>(frame);
        if (!child) return;
        if (child->IsIconic())
            child->ActivateFrame(SW_SHOWDEFAULT);
        else
            child->MDIActivate();
    };
    if (nID == ID_WINDOW_IMAGE) {
        // An open address window answers for itself; no choice is asked.
        CWnd* frame = nullptr;
        // The address of the local variable can be passed because the message is sent and every
        // receiver has returned before it is read. If no window fills it in, the chooser dialog
        // below takes over.
        SendMessageToDescendants(WM_VAVEZ_QUERY_FRAME, 0, reinterpret_cast<LPARAM>(&frame), TRUE,
                                 TRUE);
        if (frame) {
            activate(frame);
            return;
        }
    }
    CWindowChooserDlg dlg(&request, this);
    if (dlg.DoModal() != IDOK) return;
    if (CView* view = dlg.GetChosenView()) activate(view->GetParentFrame());
}

void CMainFrame::OnUpdateWindowKind(CCmdUI* pCmdUI) {
    const WindowRequest request = RequestFor(pCmdUI->m_nID);
    // The image window depends only on an open document in its list template, so it is decided
    // before the test for an active child window.
    if (pCmdUI->m_nID == ID_WINDOW_IMAGE) {
        pCmdUI->Enable(request.pListTemplate && request.pListTemplate->GetFirstDocPosition());
        return;
    }
    if (!MDIGetActive()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    CView* active = CWindowChooserDlg::ActiveView();
    if (pCmdUI->m_nID == ID_WINDOW_DESIGN) {
        BOOL other = FALSE;
        // Candidates gets no view to leave out; each view is compared with the active one here
        // instead. One design with a single, active view leaves the command disabled, while a
        // second design or a second view of the same one enables it.
        for (CDocument* doc : CWindowChooserDlg::Candidates(request, nullptr))
            for (POSITION pos = doc->GetFirstViewPosition(); pos && !other;)
                other = doc->GetNextView(pos) != active;
        pCmdUI->Enable(other);
        return;
    }
    // For the card and list windows the active view is handed to Candidates, and one remaining
    // document is enough to enable the command.
    pCmdUI->Enable(!CWindowChooserDlg::Candidates(request, active).empty());
}
