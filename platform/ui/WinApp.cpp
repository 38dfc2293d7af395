/*
 * Provides the application object together with start-up, message loop and shutdown. AfxWinMain
 * makes a QApplication if there is none, takes the CWinApp that registered itself in its
 * constructor and leads it through InitApplication, InitInstance and Run, at whose end
 * ExitInstance stores the recent files and flushes the settings. Document commands are passed to a
 * CDocManager that exists from the first template on, and settings go to the ProfileStore under
 * the application's path. CRecentFileList keeps its paths there and shows them as menu entries
 * whose command numbers lead back to OnOpenRecentFile.
 */
#include "platform/ui/WinApp.h"

#include "platform/profile/ProfileStore.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Wnd.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QTranslator>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
// Set by the constructor of CWinApp, so the application object must exist before AfxWinMain is
// called; otherwise that returns -1.
CWinApp* g_app = nullptr;
QString Q(LPCTSTR s) {
    return QString::fromUtf8(s ? s : "");
}
QString SectionPath(LPCTSTR section) {
    return ProfileStore::Join(ProfileStore::ApplicationPath(), Q(section));
}
} // namespace

CWinApp* AfxGetApp() {
    return g_app;
}
CWnd* AfxGetMainWnd() {
    return g_app ? g_app->GetMainWnd() : nullptr;
}
HINSTANCE AfxGetResourceHandle() {
    return nullptr;
}
HINSTANCE AfxGetInstanceHandle() {
    return nullptr;
}

// ---- command line ---------------------------------------------------------------

void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) {
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

// Case does not matter, and a flag that is not known here is ignored without an error.
void CCommandLineInfo::ParseParamFlag(const char* pszParam) {
    const CString flag(pszParam);
    struct Entry {
        const char* name;
        int command;
    };
    static constexpr Entry kFlags[] = {
        {"pt", FilePrintTo},           {"p", FilePrint},           {"dde", FileDDE},
        {"Register", AppRegister},     {"Regserver", AppRegister}, {"Unregister", AppUnregister},
        {"Unregserver", AppUnregister}};
    for (const Entry& e : kFlags) {
        if (flag.CompareNoCase(e.name) == 0) {
            m_nShellCommand = e.command;
            return;
        }
    }
    if (flag.CompareNoCase("Embedding") == 0)
        m_bRunEmbedded = TRUE;
    else if (flag.CompareNoCase("Automation") == 0)
        m_bRunAutomated = TRUE;
    else if (flag.CompareNoCase("nologo") == 0)
        m_bShowSplash = FALSE;
}

// Plain arguments are taken by position: after "/pt" they are file, printer, driver and port. The
// command is tested as each one arrives, so "/pt" has to precede the names after the file. Surplus
// arguments are dropped.
void CCommandLineInfo::ParseParamNotFlag(const char* pszParam) {
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
    if (!bLast) return;
    // This can be decided only at the end, since a flag may follow the file name. A file alone
    // turns FileNew into FileOpen, whereas "/p" with a file stays FilePrint.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
    m_bShowSplash = m_bShowSplash && !m_bRunEmbedded && !m_bRunAutomated;
}

// ---- recent files ---------------------------------------------------------------

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat,
                                 int nSize)
    : m_nStart(nStart), m_strSection(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nSize(std::clamp(nSize, 0, 16)) {}

void CRecentFileList::Add(LPCTSTR lpszPathName) {
    const QString path = QFileInfo(Q(lpszPathName)).absoluteFilePath();
    if (path.isEmpty() || m_nSize == 0) return;
    // Removing before prepending moves a known file to the front instead of listing it twice: a,
    // b, c becomes c, a, b when c is added. With room for three, adding d then pushes out b.
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > m_nSize)
        m_files.removeLast();
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex >= 0 && nIndex < m_files.size()) m_files.removeAt(nIndex);
}

void CRecentFileList::ReadList() {
    m_files.clear();
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        const CString file = app->GetProfileString(m_strSection, entry, "");
        // Stored names count from 1, the list from 0. Empty entries are skipped and the gap
        // closes: with only File1 and File3 stored, the latter gets index 1.
        if (!file.IsEmpty()) m_files.append(file.q());
    }
}

void CRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // A null entry name removes the whole section. Without this, a list that became shorter would
    // leave its old last entries behind, and ReadList would bring them back.
    app->WriteProfileString(m_strSection, nullptr, nullptr);
    for (int i = 0; i < m_files.size(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        app->WriteProfileString(m_strSection, entry, CString(m_files.at(i)));
    }
}

// The menu itself holds one placeholder entry. It shows the newest file, and the others are
// inserted behind it as extra actions, which are rebuilt at each update.
void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    QAction* first = pCmdUI ? pCmdUI->m_pAction : nullptr;
    if (!first) return;
    QMenu* menu = nullptr;
    // The cast yields null for anything that is no QMenu, so menu stays null when the action sits
    // only in a toolbar, for example.
    for (QObject* o : first->associatedObjects())
        if ((menu = qobject_cast<QMenu*>(o))) break;
    // The original text is saved once, before the first file name overwrites it; it returns when
    // the list is empty.
    if (!first->property("postcardMruText").isValid())
        first->setProperty("postcardMruText", first->text());
    if (menu) {
        // Extras of the previous update go first, or they would pile up. actions() returns a copy
        // of the list, so deleting inside the loop does not disturb it.
        for (QAction* a : menu->actions())
            if (a->property("postcardMruExtra").toBool()) {
                menu->removeAction(a);
                delete a;
            }
    }
    if (m_files.isEmpty()) {
        first->setText(first->property("postcardMruText").toString());
        first->setEnabled(false);
        return;
    }
    auto label = [](int i, const QString& path) {
        // The number is filled in first and the name last, so a "%1" inside a file name is left
        // alone. The first file reads like "&1 report.txt", with the digit as its access key.
        return QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName());
    };
    first->setText(label(0, m_files.at(0)));
    first->setEnabled(true);
    if (!menu) return;
    const QList<QAction*> actions = menu->actions();
    const int at = int(actions.indexOf(first));
    // Each extra is inserted before this same action, which keeps them in list order. When the
    // placeholder is the last entry, before is null and insertAction appends.
    QAction* before = at + 1 < actions.size() ? actions.at(at + 1) : nullptr;
    for (int i = 1; i < m_files.size(); ++i) {
        auto* a = new QAction(label(i, m_files.at(i)), menu);
        a->setProperty("postcardMruExtra", true);
        // The number is the start plus the list index, and OnOpenRecentFile subtracts the start
        // again to find the file.
        a->setProperty("postcardCommand", uint(m_nStart + UINT(i)));
        CMenu::ConnectCommand(a, m_nStart + UINT(i));
        menu->insertAction(before, a);
    }
}

// ---- thread ---------------------------------------------------------------------

int CWinThread::ExitInstance() {
    return MessageQueue::QuitCode();
}

int CWinThread::Run() {
    MessageQueue::RunLoop();
    // Widgets of windows destroyed inside the last events go now, before the end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ExitInstance();
}

BOOL CWinThread::OnIdle(LONG lCount) {
    // Only the first round of an idle period refreshes the command states, and only for a window
    // that can be seen.
    if (lCount <= 0 && m_pMainWnd && m_pMainWnd->GetSafeHwnd() && m_pMainWnd->IsWindowVisible()) {
        // The toolbars and status bars take their states from their update handlers.
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        // Tested again, because a handler of the message just sent may have closed the main
        // window.
        if (m_pMainWnd)
            m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
    return lCount < 0;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg->hwnd) {
        // A thread message goes to the map of the application.
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(pMsg->message);
        if (!e) return FALSE;
        AFX_MSGCALL call;
        call.message = pMsg->message;
        call.wParam = pMsg->wParam;
        call.lParam = pMsg->lParam;
        // The handler is called directly, as there is no window to dispatch to; TRUE marks the
        // message as dealt with.
        e->pfn(this, call);
        return TRUE;
    }
    CWnd* main = GetMainWnd();
    return CWnd::WalkPreTranslateTree(main ? main->GetSafeHwnd() : nullptr, pMsg);
}

// TRUE lets a message start a new round of idle work. Mouse moves and paints do not, or the
// command states would be gathered again at every step of the mouse.
BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    return pMsg->message != WM_MOUSEMOVE && pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

// ---- application ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        // The pointer refers to the text held by m_strAppName, so it has to be set again whenever
        // that string changes, as InitApplication does.
        m_pszAppName = m_strAppName;
    }
    g_app = this;
}

CWinApp::~CWinApp() {
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitApplication() {
    // A name given to the constructor wins, then the title from the string resources, and last the
    // name Qt knows.
    if (m_strAppName.IsEmpty()) {
        CString title;
        if (title.LoadString(AFX_IDS_APP_TITLE))
            m_strAppName = title;
        else
            m_strAppName = QCoreApplication::applicationName();
        m_pszAppName = m_strAppName;
    }
    return TRUE;
}

// An override has to call this before Run, because it installs the message queue whose loop Run
// enters.
BOOL CWinApp::InitInstance() {
    MessageQueue::Install();
    return TRUE;
}

int CWinApp::ExitInstance() {
    // The recent files are written into the store first, then flushed with the other settings; in
    // the opposite order the list would miss this flush.
    if (m_pRecentFileList) SaveStdProfileSettings();
    ProfileStore::Instance().Flush();
    return CWinThread::ExitInstance();
}

int CWinApp::Run() {
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0) CWinThread::OnIdle(lCount);
    // Idle round 0 does the work and asks for another; round 1 does nothing here and returns
    // FALSE, which ends the idle period. A derived application can add work of its own for higher
    // counts.
    return lCount < 1;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    return CWinThread::PreTranslateMessage(pMsg);
}

// The manager is created on demand. Until then the calls below act as if no document existed:
// opening returns null, the count is 0 and SaveAllModified agrees.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!m_pDocManager) m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified() {
    return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    if (m_pDocManager) m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() {
    return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    for (int i = 0; i < m_arguments.size(); ++i) {
        const QString& arg = m_arguments.at(i);
        // "/x" is a flag only when it is no path: an absolute path begins with "/" too.
        const bool slashFlag = arg.startsWith(QLatin1Char('/')) &&
                               arg.indexOf(QLatin1Char('/'), 1) < 0 && !QFileInfo::exists(arg);
        // "/p" is a flag unless a file of that name exists, "/home/a.txt" is a path because of its
        // second slash, and a lone "-" or "/" is a plain argument.
        const bool flag = arg.size() > 1 && (arg.startsWith(QLatin1Char('-')) || slashFlag);
        const QByteArray utf8 = (flag ? arg.mid(1) : arg).toUtf8();
        // The last argument is marked so that ParseLast can settle the command. Without arguments
        // nothing is parsed and the command keeps its initial value.
        rCmdInfo.ParseParam(utf8.constData(), flag, i + 1 == m_arguments.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The command takes the normal route first, so a derived application's own handler for
        // ID_FILE_NEW is used; the direct call is the fallback when no handler took it.
        if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr)) OnFileNew();
        // Success is measured by the main window, which must exist once the new document is shown.
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    default:
        return TRUE;
    }
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey;
    // The application name is copied as it is now, so it must be known before this call; a name
    // set later does not change the path of the settings.
    m_strProfileName = m_pszAppName ? m_pszAppName : "";
    m_pszProfileName = m_strProfileName;
    ProfileStore::SetApplicationKey(m_strRegistryKey.q(), m_strProfileName.q());
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    const auto value = ProfileStore::Instance().Get(SectionPath(lpszSection), Q(lpszEntry));
    if (!value) return UINT(nDefault);
    const auto n = value->AsInt();
    // A stored value that cannot be read as a number counts as absent. The result is unsigned: a
    // default of -1 comes back as 4294967295 and has to be cast by the caller.
    return n ? UINT(*n) : UINT(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    return ProfileStore::Instance().Set(SectionPath(lpszSection), Q(lpszEntry),
                                        ProfileValue::FromDword(DWORD(nValue)));
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    const auto value = ProfileStore::Instance().Get(SectionPath(lpszSection), Q(lpszEntry));
    if (value && value->IsText()) return CString(value->ToString());
    return CString(lpszDefault ? lpszDefault : "");
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    ProfileStore& store = ProfileStore::Instance();
    // A null entry removes the whole section and a null value removes just that entry; an empty
    // string, in contrast, is stored as a value.
    if (!lpszEntry) {
        store.RemoveKey(SectionPath(lpszSection), true);
        return TRUE;
    }
    if (!lpszValue) {
        store.Remove(SectionPath(lpszSection), Q(lpszEntry));
        return TRUE;
    }
    return store.Set(SectionPath(lpszSection), Q(lpszEntry),
                     ProfileValue::FromString(Q(lpszValue)));
}

// On success the caller owns the buffer and frees it with delete[]. At least one byte is
// allocated, so an empty value still gives a pointer that is not null. On FALSE the outputs are
// null and 0.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData,
                               UINT* pBytes) {
    *ppData = nullptr;
    *pBytes = 0;
    const auto value = ProfileStore::Instance().Get(SectionPath(lpszSection), Q(lpszEntry));
    if (!value) return FALSE;
    *pBytes = UINT(value->data.size());
    *ppData = new BYTE[std::max<size_t>(*pBytes, 1)];
    memcpy(*ppData, value->data.constData(), *pBytes);
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData,
                                 UINT nBytes) {
    return ProfileStore::Instance().Set(
        SectionPath(lpszSection), Q(lpszEntry),
        ProfileValue::FromBinary(QByteArray(reinterpret_cast<const char*>(pData), int(nBytes))));
}

// Call it after SetRegistryKey, since the list is read at once from the path set there. A second
// call replaces the list, and a size of 0 leaves none, which disables the menu entry.
// CRecentFileList limits the size to 16, the number of commands in the message map's range.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    m_nMaxMRU = nMaxMRU;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU == 0) return;
    m_pRecentFileList =
        new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", int(nMaxMRU));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
    const DWORD saved = m_dwPromptContext;
    if (nIDPrompt) m_dwPromptContext = 0x30000 + nIDPrompt;
    const int result = MessageBoxes::Show(nullptr, lpszPrompt, m_pszAppName, nType);
    // Restoring the saved value lets message boxes nest: when an inner one closes, the outer one
    // has its own context again.
    m_dwPromptContext = saved;
    return result;
}

void CWinApp::WinHelp(DWORD_PTR, UINT) {}

void CWinApp::DoWaitCursor(int nCode) {
    // The count does not drop below 0, even with more ends than begins. A code of 0 changes
    // neither the count nor the cursor.
    m_nWaitCursorCount = std::max(0, m_nWaitCursorCount + nCode);
    if (nCode > 0)
        BeginWaitCursor();
    else if (nCode < 0)
        EndWaitCursor();
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
    // The resource number itself travels as the handle; it is not an address and must not be
    // dereferenced.
    return reinterpret_cast<HCURSOR>(UINT_PTR(nIDResource));
}
HCURSOR CWinApp::LoadStandardCursor(UINT idc) const {
    return LoadCursorFromSystem(idc);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    if (!m_pRecentFileList) return FALSE;
    const int index = int(nID - ID_FILE_MRU_FILE1);
    const CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty()) return FALSE;
    // A file that does not open leaves the list. The command still returns TRUE, because it was
    // handled and must not be routed further.
    if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
    return TRUE;
}

void CWinApp::OnFileNew() {
    if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
    if (m_pDocManager) m_pDocManager->OnFileOpen();
}

void CWinApp::OnAppExit() {
    // Leaving goes through WM_CLOSE, the same way as closing the main window, so whatever that
    // window asks before closing is asked here too.
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

bool AfxInstallQtTranslations() {
    static QTranslator* texts = nullptr;
    // Set only after a successful load: later calls then return at once, while a failed one can be
    // repeated. The translator is a child of the application object, so that must exist before the
    // call.
    if (texts) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    texts = t;
    return true;
}

int AfxWinMain(int argc, char** argv) {
    std::unique_ptr<QApplication> qtApp;
    // An application object made by the caller is used as it is; one made here lives until this
    // function returns.
    if (!qApp) qtApp = std::make_unique<QApplication>(argc, argv);
    AfxInstallQtTranslations();
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    // Starts after the program's name. A QApplication created above has already taken the options
    // it knows out of argc and argv, so they do not arrive here.
    for (int i = 1; i < argc; ++i)
        app->m_arguments.append(QString::fromLocal8Bit(argv[i]));
    // InitInstance runs only when InitApplication succeeded. After a failure the main window is
    // destroyed if it exists, and ExitInstance is still called so that the settings are flushed.
    if (!app->InitApplication() || !app->InitInstance()) {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
