/*
 * Runs the program from start to exit: it checks the environment, hands a file to an instance that
 * is already running, loads the settings, opens or restores documents, and writes the settings
 * back at the end. Settings live in members, are published into shared service structures through
 * which the address, design and layout code call back, and are copied back before saving. Saving
 * and restoring are a pair: a save-all records open documents and their views in the profile, and
 * the next start rebuilds the windows from that record. InitInstance relies on its order, since
 * templates, main window, settings and restore build on one another.
 */
#include "shell/PostcardApp.h"

#include "address/AddressAppServices.h"
#include "address/FieldAssignDlg.h"
#include "address/FindReplaceDlg.h"
#include "address/Sender.h"
#include "address/SheetFrame.h"
#include "address/TwSheetView.h"
#include "address/VavezDoc.h"
#include "address/VavezFrame.h"
#include "address/VavezView.h"
#include "design/ZaveveChildWnd.h"
#include "design/ZorareView.h"
#include "draw/DesignAppServices.h"
#include "draw/ZaveveDoc.h"
#include "layout/LayoutSettingsDlgs.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "platform/core/Exception.h"
#include "platform/core/Time.h"
#include "platform/gdi/FaceTable.h"
#include "platform/profile/KsclProfile.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KsclVersioninfo.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/View.h"
#include "postal/ResMessageBox.h"
#include "postal/ZipCnvPst.h"
#include "shell/AboutDlg.h"
#include "shell/AppCommandLineInfo.h"
#include "shell/AutoSaveAction.h"
#include "shell/ImageFrame.h"
#include "shell/MainFrame.h"
#include "shell/NewDocDlg.h"
#include "shell/OpeningDlg.h"
#include "shell/RecoveryName.h"
#include "shell/SessionEnd.h"
#include "shell/SheetBunWizard.h"
#include "shell/ShellRegistration.h"
#include "shell/SplashWnd.h"
#include "shell/VavezDocTemplate.h"
#include "support/MDIChildWndFix.h"
#include "support/PictureChoice.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <set>

IMPLEMENT_DYNAMIC(CPostcardApp, CBaseWinApp)

namespace {
enum : UINT { ID_IMPORT_ADDRESS_BOOK = 47513, ID_HELP_KEYWORD = 47509 };
} // namespace

BEGIN_MESSAGE_MAP(CPostcardApp, CBaseWinApp)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_IMPORT_ADDRESS_BOOK, OnImportAddressBook)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
ON_COMMAND(ID_DEFAULT_HELP, OnHelpIndex)
ON_COMMAND(ID_HELP_KEYWORD, OnHelpKeyword)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_HELP_USING, OnHelpUsing)
ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateAlways)
END_MESSAGE_MAP()

namespace {

// Section and entry ids of the settings (their names are in the string table).
enum : UINT {
    secSystem = 780,
    entVersion = 781,
    entRevision = 782,
    entModulePath = 784,
    entAutoSave = 785,
    entAutoSaved = 786,
    entAsInterval = 787,
    entManualMode = 802,
    entOpening = 27794,
    entNameFuri = 27797,
    entCorpFuri = 27798,
    entKabuFuri = 27799,
    entAutoSelectPaper = 27802,
    entUseBrowser = 27805,
    secRestoreData = 26772,
    entRestoreMode = 24819,
    entImageWindow = 26775,
    secSheetView = 26781,
    entFaceName = 26782,
    entHeight = 26783,
    entWeight = 26784,
    entItalic = 26785,
    secVavez = 24777,
    entFontName = 24782,
    entZipName = 24814,
    entHonorific = 24778,
    entSenderValid = 24793,
    entLayoutFrame = 24804,
    entSelMgn = 24805,
    entAddCity = 24808,
    entJapOnOff = 24812,
    entDateRenew = 24818,
    entPrZip7Dst = 24863,
    entPrZip7Src = 24864,
    entPrZipDst2Line = 24865,
    entLayoutInfoAtn = 24867,
    entLayoutInfoBun = 24868,
    strUserTemplateKey = 27803,
    strTomuFileFolder = 27804,
    strZipDictionary = 24820,
    strLayoutExt = 811,
    strUnknownFile = 812,
    strDocumentExts = 813,
    strPictureExts = 814,
};
// Section of the restore list. EntryCount gives the number of entries, Entry1, Entry2 and so on
// hold the paths, each path is also a key that leads back to its entry name, and a sub-section per
// entry holds the view records.
constexpr const char* kRestoreFiles = "RestoreFiles";
// Sent to a view with a CString pointer in lParam; an answer of 1 means that the view put text
// there to be stored with its record.
constexpr UINT WM_VIEW_EXTRA = 0x0720;

// The recorded path of the entry that is being reopened, and empty at other times.
// FindRestoreRecord relies on this to tell a restored window from one the user opens.
CString g_strRestorePath;
// The document whose SaveModified runs inside a save-all (an untitled one asks
// for its recovery name without a path).
CDocument* g_pSavingDoc = nullptr;
// Documents recorded in the restore list by the save-all that runs now.
std::set<CDocument*> g_recorded;

CString Str(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// The lists of string 813 and 814 hold one extension per line.
bool ListContains(UINT id, const CString& ext) {
    // Both sides are put in upper case and whole lines are compared, so "bmp" matches "BMP" but
    // "bm" matches neither.
    const QStringList items = Str(id).q().toUpper().split(u'\n');
    return items.contains(ext.q().toUpper());
}

// Ties the key a view asks for to a cursor id; system selects between a cursor of the system and
// one from the program's resources in RegisterCursors.
struct CursorEntry {
    int key;
    UINT id;
    bool system;
};
// Keys are what the views pass to SetCursor.
constexpr CursorEntry kCursors[] = {
    {5, IDC_SIZENESW, true}, {6, IDC_SIZENS, true}, {7, IDC_SIZENWSE, true}, {8, IDC_SIZEWE, true},
    {9, 13892, false},       {1, 13889, false},     {2, 13890, false},       {3, 13891, false},
    {4, 13893, false},       {10, 13894, false},    {11, 13895, false},      {12, 13897, false},
    {13, 13896, false},      {15128, 15128, false}, {15131, 15131, false},   {15129, 15129, false},
    {15130, 15130, false},   {15132, 15132, false}, {14, 13824, false},      {15, 13825, false},
    {16, 13826, false},      {17, 13827, false},    {18, 13828, false},      {19, 13829, false},
    {20, 13830, false},      {21, 13831, false},    {22, 13832, false},      {23, 13833, false},
    {24, 13834, false},      {25, 13835, false},    {26, 13836, false},      {27, 13837, false},
    {28, 13838, false},      {29, 4109, false},     {30, 4110, false},       {31, 4123, false},
};
// Nine rows of four. A cursor added or dropped must change this number too, which catches an entry
// lost by accident.
static_assert(std::size(kCursors) == 36);

// Each value is written to its new place before the old one goes; a value of the same name already
// at the destination is overwritten.
void MoveValues(ProfileStore& store, const QString& from, const QString& to) {
    for (const QString& name : store.Values(from)) {
        if (const auto value = store.Get(from, name)) {
            store.Set(to, name, *value);
            store.Remove(from, name);
        }
    }
}

// Moves every sub-key and value of source below destination.
void CopyRegistryKey(ProfileStore& store, const QString& destination, const QString& source) {
    for (const QString& sub : store.Keys(source)) {
        const QString from = ProfileStore::Join(source, sub);
        const QString to = ProfileStore::Join(destination, sub);
        store.CreateKey(to);
        // The recursion empties the sub-key, values included, before the key itself is removed.
        CopyRegistryKey(store, to, from);
        store.RemoveKey(from, false);
    }
    MoveValues(store, source, destination);
}

// The older layout kept the sections straight below "VOLA\トムロ Ver.8"; they
// now live one level deeper, below the application's title.
void MoveOldRegistryKey(const QString& parent, const QString& newPath, const QString& oldName) {
    ProfileStore& store = ProfileStore::Instance();
    const QString oldKey = ProfileStore::Join(parent, oldName);
    if (!store.KeyExists(oldKey)) return;
    // The list is taken before the new key is made. The new key can lie inside the old one under
    // the same name, and a later listing would contain it and move it into itself.
    const QStringList subKeys = store.Keys(oldKey);
    const QString newKey = ProfileStore::Join(parent, newPath);
    // Tells the first move from later starts: when the new key already existed, its settings win
    // and nothing is copied over them section by section.
    bool created = false;
    store.CreateKey(newKey, &created);
    for (const QString& sub : subKeys) {
        const QString from = ProfileStore::Join(oldKey, sub);
        if (created) {
            const QString to = ProfileStore::Join(newKey, sub);
            store.CreateKey(to);
            CopyRegistryKey(store, to, from);
            store.RemoveKey(from, false);
        } else if (sub.compare(oldName, Qt::CaseInsensitive) != 0) {
            // The new key was there before, so old sections left beside it are dropped. The name
            // test spares the sub-key called like the old key, because that one holds the new
            // layout.
            store.RemoveKey(from, true);
        }
    }
    // Values directly below the old key are moved in both cases, whether or not the new key was
    // just created.
    MoveValues(store, oldKey, newKey);
}

CMDIFrameWnd* MdiMain() {
    return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
}

// Answers null for a document without a view, so callers must be ready for no frame.
CFrameWnd* FirstFrameOf(CDocument* pDoc) {
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* view = pos ? pDoc->GetNextView(pos) : nullptr;
    return view ? view->GetParentFrame() : nullptr;
}

// Reaches the windows below the main window, to any depth, and returns only when they have handled
// the message. Callers can therefore pass the address of a local variable in lParam and read the
// answer afterwards.
void Broadcast(UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessageToDescendants(message, wParam, lParam, TRUE, TRUE);
}

// Collects the documents into a list of its own, so a caller can save or record them in a loop
// without holding a position in the template. A null template gives an empty list.
QList<CDocument*> DocumentsOf(CDocTemplate* pTemplate) {
    QList<CDocument*> docs;
    if (!pTemplate) return docs;
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
        docs.append(pTemplate->GetNextDoc(pos));
    return docs;
}

// Every file dialog of the documents (open, save as) is the program's own.
class CAppDocManager : public CDocManager {
public:
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate) override {
        // Without the application object the framework's own dialog is used; otherwise the call
        // goes to CPostcardApp::DoPromptFileName, which asks before overwriting unless told not
        // to.
        CPostcardApp* app = PostcardApp();
        if (!app)
            return CDocManager::DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog,
                                                 pTemplate);
        return app->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
    }
};

} // namespace

CPostcardApp* PostcardApp() {
    return dynamic_cast<CPostcardApp*>(AfxGetApp());
}

// One guard for the whole process, built on the first call and kept until the process ends. The
// constructor calls this so that the guard exists before InitInstance asks it about another
// instance.
CKsclProhibitDupExecute& CPostcardApp::InstanceGuard() {
    static CKsclProhibitDupExecute guard(QStringLiteral("postcard"));
    return guard;
}

CPostcardApp::CPostcardApp() {
    InstanceGuard();
    // The printers choose paper only when the setting allows it.
    CKstPrinter::SetAutoSelectPaperSource([]() {
        // The application is looked up at each call rather than captured, so the answer is TRUE
        // when there is none.
        const auto* app = dynamic_cast<CPostcardApp*>(AfxGetApp());
        return app ? app->m_bAutoSelectPaper : TRUE;
    });
}

CPostcardApp::~CPostcardApp() {
    // ExitInstance deletes these objects too and sets the pointers to null, so the deletes here do
    // nothing after a normal exit.
    delete m_pFindDlg;
    m_pFindDlg = nullptr;
    delete m_pZipSheet;
    m_pZipSheet = nullptr;
    SetZipMessageBox(nullptr);
    // The picture options hold the address of a member of this object. They are reset only if they
    // still point here, so options someone else has set stay.
    if (GetPictureChoiceOptions().pDirManager == &m_dirDlgManager)
        GetPictureChoiceOptions() = PictureChoiceOptions();
    // The frame placer captured this object and must not outlive it.
    CMDIChildWndFix::SetFramePlacer(nullptr);
    delete m_pSender;
    m_pSender = nullptr;
}

// ---------------------------------------------------------------- start-up

int CPostcardApp::ScreenColorBits() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen to ask, 24 bits are assumed, which lets the colour check in InitInstance
    // pass.
    return screen ? screen->depth() : 24;
}

// Shows the opening window and carries out the choice at once, except for reopening the last
// files. That choice is only reported back: the result is TRUE when it was made during start-up,
// and InitInstance then runs the restore. Every other choice, and a cancelled window, gives FALSE.
int CPostcardApp::ShowOpeningWindow(BOOL bStartup) {
    CMainFrame* frame = MainFrame();
    COpeningDlg dlg(frame);
    dlg.m_bStartup = bStartup;
    dlg.m_bShowAtStart = frame ? frame->m_bOpening : TRUE;
    {
        CKsclProfile p;
        // The default of 0 stands in when no restore list was written, so the last-files choice is
        // offered only for a list with entries.
        p.SetDefault(0);
        dlg.m_bHasLastFiles = p[kRestoreFiles]["EntryCount"].GetInt() != 0;
    }
    int result = FALSE;
    if (dlg.DoModal() == IDOK) {
        // Shared by the two open choices; the template passed in limits the file dialog to its
        // kind of document.
        auto open = [this](CDocTemplate* tmpl) {
            CString name;
            if (DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE,
                                 tmpl))
                OpenDocumentFile(name);
        };
        switch (dlg.m_nChoice) {
        case COpeningDlg::choiceNewBook:
            NewDocumentOf(m_pCardTemplate);
            break;
        case COpeningDlg::choiceNewDesign:
            NewDocumentOf(m_pDesignTemplate);
            break;
        case COpeningDlg::choiceLastFiles:
            result = bStartup;
            break;
        case COpeningDlg::choiceOpenBook:
            open(m_pCardTemplate);
            break;
        case COpeningDlg::choiceOpenDesign:
            open(m_pDesignTemplate);
            break;
        case COpeningDlg::choiceImportBook:
            OnImportAddressBook();
            break;
        case COpeningDlg::choiceWizard:
            RunDesignWizard();
            break;
        case COpeningDlg::choiceSample:
            CreateDesignFromSample();
            break;
        default:
            break;
        }
    }
    // The check box for showing this window at start is taken over even if the window was
    // cancelled. The frame is looked up again because the choice above may have run for long.
    if (CMainFrame* f = MainFrame()) f->m_bOpening = dlg.m_bShowAtStart;
    return result;
}

// Makes an untitled document from the template. The result is null both for a missing template and
// after a failure, and a failure has already been explained to the user, so callers just stop.
CDocument* CPostcardApp::NewDocumentOf(CDocTemplate* pTemplate) {
    if (!pTemplate) return nullptr;
    try {
        return pTemplate->OpenDocumentFile(nullptr);
    } catch (CException* e) {
        // A document that cannot be made says why; the program goes on.
        CString text = "新しいﾌｧｲﾙを作成できません。";
        const CString cause = e->ErrorText();
        if (!cause.IsEmpty()) text += "\n" + cause;
        e->Delete();
        AppMessageBox(text, "新規作成", MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
}

void CPostcardApp::OnFileNew() {
    // Ends text editing in place in all views before the dialog opens, so that no half-finished
    // entry is left behind it.
    if (m_pMainWnd) m_pMainWnd->SendMessageToDescendants(WM_COMMAND, ID_END_INPLACE, 0, TRUE, TRUE);
    CNewDocDlg dlg(m_pMainWnd);
    switch (dlg.DoModal()) {
    case CNewDocDlg::resultBook:
        NewDocumentOf(m_pCardTemplate);
        break;
    case CNewDocDlg::resultDesign:
        NewDocumentOf(m_pDesignTemplate);
        break;
    case CNewDocDlg::resultWizard:
        RunDesignWizard();
        break;
    case CNewDocDlg::resultSample:
        CreateDesignFromSample();
        break;
    default:
        break;
    }
}

void CPostcardApp::RunDesignWizard() {
    // The wizard fills a working copy of the chosen ready-made design; Finish
    // makes the new design from it.
    CSheetBunWizard wizard("新規文面ｳｨｻﾞｰﾄﾞ", m_pMainWnd, 0);
    // Leaving by another button than Finish, or finishing without a working design, creates no
    // document.
    if (wizard.DoModal() != ID_WIZFINISH || !wizard.GetWorkDoc()) return;
    auto* design = dynamic_cast<CZaveveDoc*>(NewDocumentOf(m_pDesignTemplate));
    if (!design) return;
    if (!design->CopyDesignFrom(wizard.GetWorkDoc())) {
        AppMessageBox("文面を作成できませんでした。", "文面ウィザード", MB_OK | MB_ICONEXCLAMATION);
        // The new document was already open when the copy failed, so it is closed again rather
        // than left behind empty.
        design->OnCloseDocument();
        return;
    }
    design->SetDesignKind(wizard.GetWorkDoc()->GetDesignKind());
    // The picture categories of the image browser follow the card's kind.
    design->SetTemplateKind(wizard.GetWorkDoc()->GetTemplateKind());
    design->RedrawAllViews();
}

// Searches the known places for a folder named Bunrei and asks for the disc when none has one. The
// candidate list is rebuilt on each pass, so a disc mounted while the question was open is found
// after OK. Cancel gives an empty string.
CString CPostcardApp::FindSampleFolder() {
    for (;;) {
        // The samples lie on the program's second disc, mounted as removable media,
        // or were installed beside the program.
        QStringList candidates{GetProgramSubFolder(-1).q() + QStringLiteral("Bunrei")};
        const QString user = qEnvironmentVariable("USER");
        for (const QString& root : {QStringLiteral("/media/") + user, QStringLiteral("/media"),
                                    QStringLiteral("/run/media/") + user})
            for (const QString& disc : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                candidates.append(root + u'/' + disc + QStringLiteral("/Bunrei"));
        for (const QString& c : candidates)
            if (QFileInfo(c).isDir()) return CString(c);
        if (AfxMessageBox("CD-ROMﾃﾞｨｽｸ2を入れてください。", MB_OKCANCEL | MB_ICONINFORMATION) !=
            IDOK)
            return CString();
    }
}

void CPostcardApp::CreateDesignFromSample() {
    const CString folder = FindSampleFolder();
    // The sample folder replaces the start folder of the file dialogs for this one dialog; the
    // user's folder is put back before the result is looked at, so that leaving early cannot lose
    // it.
    const CString saved = m_strDialogFolder;
    m_strDialogFolder = folder;
    CString name;
    const BOOL chosen = DoPromptFileName(
        name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, m_pDesignTemplate);
    m_strDialogFolder = saved;
    if (!chosen || !m_pDesignTemplate) return;
    CDocument* design = NewDocumentOf(m_pDesignTemplate);
    if (!design) return;
    if (!m_pfnImportDesignFile || !m_pfnImportDesignFile(design, name)) {
        // An empty design in place of the sample would look like a success.
        AppMessageBox(CString(QStringLiteral("文例ﾌｧｲﾙ\"%1\"を読み込めませんでした。")
                                  .arg(QFileInfo(name.q()).fileName())),
                      "文例", MB_OK | MB_ICONEXCLAMATION);
        design->OnCloseDocument();
    }
}

CDC* CPostcardApp::CreatePrinterIC(int nKey) {
    // Key 0 fetches the default printer anew; any other keeps the one fetched.
    if (nKey == 0) m_printer.Clear();
    // Also fetches the default printer on the first call with another key, when no device is held
    // yet.
    if (!m_printer.HasDevice()) m_printer.SetDefaultPrinter();
    return m_printer.CreateIC();
}

CMainFrame* CPostcardApp::MainFrame() const {
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

BOOL CPostcardApp::InitInstance() {
    // Depths below 8 bits, meaning fewer than 256 colours, end the program before any window or
    // setting is touched.
    if (ScreenColorBits() < 8) {
        AfxMessageBox("このソフトは256色以上の環境で動作します。\n画面を切り替えて 256 "
                      "色以上の環境で実行してください",
                      MB_ICONHAND);
        return FALSE;
    }
    if (InstanceGuard().CheckPrevInstance(1)) {
        // The running program opens the file and comes to the front; nothing else
        // of this command line is handed over.
        CAppCommandLineInfo info;
        ParseCommandLine(info);
        QStringList files;
        if (!info.m_strFileName.IsEmpty()) files.append(info.m_strFileName.q());
        InstanceGuard().HandOver(files);
        return FALSE;
    }
    const int year = CTime::GetCurrentTime().GetYear();
    // The years 1970 and 2037 themselves are accepted. The check stands before the profile is
    // opened, so a clock that is far off changes no setting.
    if (year < 1970 || year > 2037) {
        AfxMessageBox("ﾏｼﾝの日付(年)がトムロの扱える範囲を超えています\nｺﾝﾄﾛｰﾙﾊﾟﾈﾙ - 日付と時刻 "
                      "で、本日の日付を修正してください",
                      MB_ICONHAND);
        return FALSE;
    }
    SetRegistryKey("VOLA");
    {
        CAppCommandLineInfo first;
        // The command line is parsed here just for the splash switch, which must be known before
        // the main frame exists. Later steps parse it again into an object of their own.
        ParseCommandLine(first);
        // POSTCARD_NOLOGO in the environment works as "/nologo" for scripted runs.
        CSplashWnd::EnableSplash(first.m_bShowSplash &&
                                 qEnvironmentVariableIsEmpty("POSTCARD_NOLOGO"));
    }
    // The profile path is set in two steps around the move: the old sections have to be in their
    // new place before anything is read below the longer path. A failed move is swallowed and the
    // program starts with whatever it finds there.
    try {
        MoveOldRegistryKey(QStringLiteral("HKEY_CURRENT_USER\\Software\\VOLA"),
                           QStringLiteral("トムロ Ver.8\\トムロ Ver.8"),
                           QStringLiteral("トムロ Ver.8"));
    } catch (CException* e) {
        e->Delete();
    }
    SetRegistryKey("VOLA\\トムロ Ver.8");
    ReadVersion();
    if (!CBaseWinApp::InitInstance()) return FALSE;
    // Installed before RegisterTemplates adds the templates, so that the documents' file dialogs
    // come from the program. A manager that is already there is kept.
    if (!m_pDocManager) m_pDocManager = new CAppDocManager;
    Enable3dControls();
    LoadStdProfileSettings(4);

    m_nShowCmdAtStart = m_nCmdShow;
    // Needed by RegisterTemplates, which passes it on as the beginner flag, and therefore read
    // ahead of the other settings.
    m_nManualMode = GetProfileIntById(secSystem, entManualMode, 1);
    RegisterTemplates();
    RegisterCursors();

    // The postal-code conversion's warnings reach the user through the program's box.
    SetZipMessageBox([](LPCTSTR text, LPCTSTR caption, UINT type) {
        return AppMessageBox(text, caption, type);
    });
    // Document frames take their recorded places while the last run's windows come back.
    CMDIChildWndFix::SetFramePlacer(
        [this](CFrameWnd* pFrame, CREATESTRUCT& cs, LPCSTR lpszViewClass, CString& text) {
            PlaceChildFrame(cs, lpszViewClass, pFrame, &text);
        });

    auto* frame = new CMainFrame;
    // Set before LoadFrame so that code running while the frame is created can already find the
    // main window; set back to null when the creation fails.
    m_pMainWnd = frame;
    if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        m_pMainWnd = nullptr;
        return FALSE;
    }

    // The sender store reads its file on first use, once the user-form folder is known.
    m_pSender = new CSender;
    // One find and replace dialog serves every book while the program runs.
    m_pFindDlg = new CFindReplaceDlg(frame, frame);

    try {
        // An empty folder is passed on as a null pointer, not as an empty string.
        const CString folder = m_strDictionaryFolder;
        m_pZipSheet = new CZipCnvPst(Str(strZipDictionary), nullptr,
                                     folder.IsEmpty() ? nullptr : LPCTSTR(folder));
    } catch (CException* e) {
        // Without the dictionary the program runs without postal-code conversion.
        e->Delete();
        m_pZipSheet = nullptr;
    }

    int nCmdShow = m_nCmdShow;
    CAppCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // The second path is kept only while the command line marks it as pending;
    // PublishAddressServices derives its pending flag from whether this string is empty.
    m_strSecondPath = cmdInfo.m_bSecondPathPending ? cmdInfo.m_strSecondPath : CString();

    // Files from a second start arrive here. Listening begins only after the main window exists,
    // because OpenHandedOverFiles drops the files when there is none.
    InstanceGuard().Listen([](const QStringList& files) {
        if (CPostcardApp* app = PostcardApp()) app->OpenHandedOverFiles(files);
    });
    frame->DragAcceptFiles(TRUE);
    SessionEnd::Install(frame);
    EnableShellOpen();
    ShellRegistration::Check();

    // For a file named on the command line the frame is shown before the settings load and the
    // file opens, so its window comes up inside a visible frame.
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) ShowMainFrame(m_nShowCmdAtStart);
    LoadSettings();
    // A command line that asks for a new file opens nothing at this point; the opening window or
    // the restore below decides what appears. Any other command runs now, and FALSE from it ends
    // the program.
    if (cmdInfo.m_nShellCommand != CCommandLineInfo::FileNew) {
        if (!ProcessShellCommand(cmdInfo)) return FALSE;
    }
    nCmdShow = m_nCmdShow == SW_SHOWNORMAL ? m_nShowCmdAtStart : m_nCmdShow;
    // A minimized start is turned into a normal one, so the opening window and any questions do
    // not appear over a hidden frame.
    if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED) nCmdShow = SW_SHOWNORMAL;
    if (!cmdInfo.m_strFileName.IsEmpty()) {
        ShowMainFrame(nCmdShow);
        return TRUE;
    }

    // Starts as 1 so that the restore runs when the opening window is skipped.
    int nRestore = 1;
    CKsclProfile profile;
    profile.SetDefault(0);
    // The flag is 1 if the last save-all was an auto-save, that is, if no ordinary save-all
    // followed it. The opening window is then skipped and control goes straight to
    // RestoreOpenDocuments, which asks about the auto-saved files.
    if (profile[secSystem][entAutoSaved].GetInt() == 0) {
        profile.SetDefault(1);
        frame->m_bOpening = profile[secSystem][entOpening].GetInt();
        if (frame->m_bOpening == 1) {
            ShowMainFrame(nCmdShow);
            nRestore = ShowOpeningWindow(TRUE);
            // Written back at once, since the user may have cleared the check box in the window
            // itself.
            profile[secSystem][entOpening].Write(frame->m_bOpening);
        }
    }
    if (nRestore == 1) {
        ShowMainFrame(nCmdShow);
        RestoreOpenDocuments();
    }
    return TRUE;
}

void CPostcardApp::ShowMainFrame(int nCmdShow) {
    if (!m_pMainWnd) return;
    m_pMainWnd->ShowWindow(nCmdShow);
    // The recorded position is applied after ShowWindow and before the first painting is forced by
    // UpdateWindow.
    if (CMainFrame* frame = MainFrame()) frame->ApplyRestoredPosition();
    m_pMainWnd->UpdateWindow();
}

void CPostcardApp::ReadVersion() {
    const CKsclVersioninfo info(m_pszExeName ? m_pszExeName : "postcard");
    const VS_FIXEDFILEINFO* fixed = info.GetFixedFileInfo();
    if (!fixed) return;
    // The main number is the high word of the file version, raised by one when the high word of
    // the product version's lower half is not 0: a 7 there becomes 8.
    m_nVersion = int(HIWORD(fixed->dwFileVersionMS)) + (HIWORD(fixed->dwProductVersionLS) ? 1 : 0);
    const int n = HIWORD(fixed->dwFileVersionLS);
    // One character holds the revision: 3 gives '3', 10 gives 'A' and 12 gives 'C'. LoadSettings
    // turns it back into a number before it stores it.
    m_chRevision = char(n < 10 ? '0' + n : 'A' + n - 10);
}

// Creates the four templates. Books have two, one for the card view and one for the list, over the
// same document class; designs and the address window share a document and a view class but differ
// in frame. The function hooks are filled only where nothing was set before, so a replacement
// installed earlier survives.
void CPostcardApp::RegisterTemplates() {
    const BOOL beginner = m_nManualMode == 1;
    m_pCardTemplate = new CVavezDocTemplate(129, 3052, beginner, 129, RUNTIME_CLASS(CVavezDoc),
                                            RUNTIME_CLASS(CVavezFrame), RUNTIME_CLASS(CVavezView));
    // Opening a book through this template also brings up its layout. The start-up and restore
    // paths switch this off while they work, so that the address window is opened once, at the
    // end.
    m_pCardTemplate->m_bLoadLayoutOnOpen = TRUE;
    m_pListTemplate =
        new CVavezDocTemplate(129, 3052, beginner, 131, RUNTIME_CLASS(CVavezDoc),
                              RUNTIME_CLASS(CSheetFrame), RUNTIME_CLASS(CTwSheetView));
    m_pDesignTemplate =
        new CZorareDocTemplate(132, 4073, beginner, 132, RUNTIME_CLASS(CZaveveDoc),
                               RUNTIME_CLASS(CZaveveChildWnd), RUNTIME_CLASS(CZorareView));
    m_pDesignTemplate->SetContainerInfo(4054);
    m_pImageTemplate =
        new CAtnImgDocTemplate(130, 3119, beginner, 130, RUNTIME_CLASS(CZaveveDoc),
                               RUNTIME_CLASS(CImageFrame), RUNTIME_CLASS(CZorareView));
    m_pImageTemplate->SetContainerInfo(4054);
    if (!m_pfnOpenAddressWindow)
        m_pfnOpenAddressWindow = [this](CDocument* pBook) { return OpenAddressWindow(pBook); };
    if (!m_pfnCreateDesignFromImage)
        m_pfnCreateDesignFromImage = [this](const CString& path) -> CDocument* {
            CDocument* doc = CreateDesignFromImageFile(m_pDesignTemplate, path);
            // Reports the failure here, because OpenDocumentFile returns the hook's answer without
            // a message of its own.
            if (!doc) AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
            return doc;
        };
    if (!m_pfnImportDesignFile)
        m_pfnImportDesignFile = [](CDocument* pDesign, const CString& path) -> BOOL {
            // A sample becomes the new design's strokes, layout and paper,
            // without an undo step.
            auto* design = dynamic_cast<CZaveveDoc*>(pDesign);
            if (!design) return FALSE;
            // Undo is switched off around the import and then returned to its earlier state, not
            // simply switched on, so a suspension already in force is kept.
            const BOOL suspended = design->SetUndoSuspended(TRUE);
            const BOOL read = design->ImportDesignFile(path, -1, nullptr, nullptr, FALSE, TRUE);
            design->SetUndoSuspended(suspended);
            return read;
        };
    AddDocTemplate(m_pCardTemplate);
    AddDocTemplate(m_pImageTemplate);
    AddDocTemplate(m_pListTemplate);
    AddDocTemplate(m_pDesignTemplate);
}

void CPostcardApp::RegisterCursors() {
    for (const CursorEntry& c : kCursors) {
        if (c.system)
            RegisterCursor(c.key, new CKsclSystemCursor(c.id));
        else
            RegisterCursor(c.key, new CKsclResourceCursor(c.id, nullptr));
    }
}

// ---------------------------------------------------------------- shutdown

int CPostcardApp::ExitInstance() {
    // The order matters: values held by the shared services are copied into members first, then
    // objects and services are taken down, and only then are the settings written.
    SessionEnd::Uninstall();
    delete m_pFindDlg;
    m_pFindDlg = nullptr;
    delete m_pZipSheet;
    m_pZipSheet = nullptr;
    // A sender's postal-code conversion may have changed the prefecture choice.
    m_bAddCity = GetAddressAppServices().bAddCity;
    // The fonts as the font settings left them.
    const AddressAppServices& services = GetAddressAppServices();
    // With an empty face name the member keeps the font it already has.
    if (services.addressFont.lfFaceName[0]) {
        m_fontAddress.SetLogFont(&services.addressFont);
        m_fontAddress.SetSizeMode(services.addressFontSizeMode);
    }
    if (services.zipFont.lfFaceName[0]) {
        m_fontZip.SetLogFont(&services.zipFont);
        m_fontZip.SetSizeMode(services.zipFontSizeMode);
    }
    // Saves the senders when they changed; the services still name their folder.
    delete m_pSender;
    m_pSender = nullptr;
    // The address books' services point into this object: back to their defaults.
    SetAddressAppServices(AddressAppServices());
    SetDesignAppServices(DesignAppServices());
    // Saving comes after the address and design services were reset, which is why the fonts and
    // the city choice were copied above. The layout services are not reset before this point, and
    // SaveSettings still reads two values from them.
    SaveSettings();
    InstanceGuard().ExitInstance();
    return CBaseWinApp::ExitInstance();
}

BOOL CPostcardApp::PreTranslateMessage(MSG* pMsg) {
    // Escape ends editing in place in every view, but the key is not used up here: the splash
    // window and the base class still get it.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_pMainWnd)
        m_pMainWnd->SendMessageToDescendants(WM_COMMAND, ID_END_INPLACE, 0, TRUE, TRUE);
    if (CSplashWnd::PreTranslateSplash(pMsg)) return TRUE;
    return CBaseWinApp::PreTranslateMessage(pMsg);
}

void CPostcardApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    // A help context set for the running dialog replaces the one asked for.
    DWORD context = m_nHelpContext ? m_nHelpContext : DWORD(dwData);
    // While a dialog has set its own context, a request for the keyword search turns into a
    // request for that context's page.
    if (m_nHelpContext && nCmd == HELP_PARTIALKEY) nCmd = HELP_CONTEXT;
    ShowHelpPage(HelpPageFor(context, nCmd));
}

// Returns the context in force before, so a caller can put it back when its dialog closes; 0 means
// that none is set.
DWORD CPostcardApp::SetHelpContext(DWORD dwContext) {
    const DWORD old = m_nHelpContext;
    m_nHelpContext = dwContext;
    return old;
}

// A call made while the loop is already running returns at once. The loop ends when m_bModalLoop
// turns false, also between two idle passes, or when a quit message is pending.
void CPostcardApp::RunModalLoop() {
    if (m_bInModalLoop) return;
    m_bInModalLoop = TRUE;
    LONG count = 0;
    while (m_bModalLoop) {
        // Idle passes until they want no more (a few at a time, so that messages
        // keep flowing), then the messages, waiting for one when idle is done.
        BOOL more = TRUE;
        for (int passes = 0; m_bModalLoop && more && passes < 100; ++passes)
            more = OnIdle(count++);
        if (!m_bModalLoop) break;
        QCoreApplication::processEvents(
            more ? QEventLoop::AllEvents : QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        if (MessageQueue::QuitPending()) break;
        // Idle work was finished before these events arrived, so the count starts from 0 and
        // OnIdle goes through its steps from the beginning.
        if (!more) count = 0;
    }
    m_bInModalLoop = FALSE;
}

// ---------------------------------------------------------------- settings

int CPostcardApp::GetProfileIntById(UINT nSection, UINT nEntry, int nDefault) {
    CKsclProfile profile;
    profile.SetDefault(nDefault);
    return profile[nSection][nEntry].GetInt();
}

// The user's data folder by the desktop convention: XDG_DATA_HOME if it is set, otherwise
// .local/share in the home folder. The result ends in a slash, and other code appends names to it
// directly.
CString CPostcardApp::UserFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return CString(base + QStringLiteral("/postcard/"));
}

CString CPostcardApp::GetProgramSubFolder(int nID) {
    CString folder(QCoreApplication::applicationDirPath() + u'/');
    // The value -1 asks for the program's own folder; any other is a string id whose text names
    // the folder below it. Both results end in a slash.
    if (nID != -1) folder += Str(UINT(nID)) + "/";
    return folder;
}

int CPostcardApp::GetModulePath(CString& path) {
    CKsclProfile profile;
    profile.SetDefault("");
    // An entry that was never written gives an empty path, and the returned length is then 0.
    path = profile[secSystem][entModulePath].GetStr();
    return path.GetLength();
}

// Gives the default by date: 29 January 1998 gives FALSE, 30 January 1998 gives TRUE, as does any
// day from February of that year on. For other years the year alone decides, so 1997 is FALSE and
// 1999 TRUE.
BOOL CPostcardApp::DefaultZip7Dst(int year, int month, int day) {
    if (year != 1998) return year > 1998;
    return month >= 2 || day >= 30;
}

void CPostcardApp::LoadDataFolders() {
    CString module;
    GetModulePath(module);
    CKsclProfile common(0, "", Str(strUserTemplateKey), 1);
    common.SetDefault("");
    m_strDataFolder = common[""][Str(strTomuFileFolder)].GetStr();
    // Without a folder in the common settings, the data folder is USER below the module path. That
    // path must already be in the profile, which is why LoadSettings writes it before it calls
    // this.
    if (m_strDataFolder.IsEmpty()) m_strDataFolder = module + "USER";
    m_strUFormFolder = module + "UForm/";
}

// Reads the whole profile into members and then publishes them. The default set with SetDefault
// stays in force for the reads that follow, so each group sets its own first; a read added in
// between takes over the default of the line above it.
void CPostcardApp::LoadSettings() {
    CKsclProfile p;
    const CString userFolder = UserFolder();
    QDir().mkpath(userFolder.q());
    p[secSystem][entModulePath].Write(userFolder);
    LoadDataFolders();
    // The sender store and the user's forms are written there from the first run.
    QDir().mkpath(m_strUFormFolder.q());
    // File dialogs start in the data folder; changes to this member last for the run.
    m_strDialogFolder = m_strDataFolder;
    ImportOldSettings();
    // A profile an older version wrote is brought up to this version once.
    p.SetDefault(0);
    // The stored version must be read before the new one is written further down, as both upgrade
    // steps use it to decide what is still to be done.
    const int storedVersion = p[secSystem][entVersion].GetInt();
    UpgradeOldSenders(p, storedVersion);
    RemoveOldPalette(p, storedVersion);

    p.SetDefault(1);
    // Read ahead of the interval, because SetAutoSaveInterval starts the timer only when this
    // switch is already on.
    m_bAutoSave = p[secSystem][entAutoSave].GetInt();
    p.SetDefault(60000);
    SetAutoSaveInterval(p[secSystem][entAsInterval].GetInt());
    p.SetDefault(1);
    m_nRestoreMode = p[secRestoreData][entRestoreMode].GetInt();

    p.SetDefault("ＭＳ 明朝");
    m_strListFace = p[secSheetView][entFaceName].GetStr();
    // A face that is not installed gives way to the first installed of the list.
    if (!FaceTable::IsAvailable(m_strListFace.q())) {
        // If none of these faces is installed either, the stored name stays.
        for (const char* face : {"ＭＳ 明朝", "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "System"}) {
            if (FaceTable::IsAvailable(QString::fromUtf8(face))) {
                m_strListFace = face;
                break;
            }
        }
    }
    p.SetDefault(16);
    m_nListHeight = p[secSheetView][entHeight].GetInt();
    p.SetDefault(400);
    m_nListWeight = p[secSheetView][entWeight].GetInt();
    p.SetDefault(0);
    m_nListItalic = p[secSheetView][entItalic].GetInt() & 0xFF;

    auto readInt = [&](UINT entry, int def) {
        // Sets the default anew on each call, so the entries read through this helper do not
        // depend on their order.
        p.SetDefault(def);
        return p[secVavez][entry].GetInt();
    };
    m_nSelMgn = readInt(entSelMgn, 1);
    // The lists' cell spacing starts from the stored level; the display settings
    // change it for the run only.
    CVavezDoc::SetSpacingLevel(m_nSelMgn);
    m_nLayoutInfoAtn = readInt(entLayoutInfoAtn, 0x30155);
    // The default is the address value just read, so a profile that has only that one gives the
    // design side the same flags.
    m_nLayoutInfoBun = readInt(entLayoutInfoBun, m_nLayoutInfoAtn);
    p.SetDefault("様");
    m_strHonorificDef = p[secVavez][entHonorific].GetStr();
    m_bSenderValid = readInt(entSenderValid, 1);
    m_bJapOnOff = readInt(entJapOnOff, 1);
    m_bDateRenewAuto = readInt(entDateRenew, 1);
    m_bAddCity = readInt(entAddCity, 1);
    const CTime today = CTime::GetCurrentTime();
    m_bPrZip7Dst =
        readInt(entPrZip7Dst, DefaultZip7Dst(today.GetYear(), today.GetMonth(), today.GetDay()));
    m_bPrZipDst2Line = readInt(entPrZipDst2Line, 0);
    m_bPrZip7Src = readInt(entPrZip7Src, 1);
    m_bLayoutFrame = readInt(entLayoutFrame, 1);
    // From here on SaveSettings may write. The flag comes after the reads above, so that an
    // earlier exit cannot store unread values.
    m_bSettingsLoaded = TRUE;

    p.SetDefault(0);
    p[secSystem][entVersion].Write(m_nVersion);
    // Reverses the character made in ReadVersion: '3' gives 3 and 'C' gives 12.
    const int revision = m_chRevision <= '9' ? m_chRevision - '0' : m_chRevision - 'A' + 10;
    p[secSystem][entRevision].Write(revision);

    auto readSystem = [&](UINT entry) {
        p.SetDefault(1);
        return BOOL(p[secSystem][entry].GetInt());
    };
    m_bNameFuri = readSystem(entNameFuri);
    m_bCorpFuri = readSystem(entCorpFuri);
    m_bKabuFuri = readSystem(entKabuFuri);
    m_bAutoSelectPaper = readSystem(entAutoSelectPaper);
    m_bUseBrowser = readSystem(entUseBrowser);
    GetPictureChoiceOptions().bUseBrowser = m_bUseBrowser;
    GetPictureChoiceOptions().pDirManager = &m_dirDlgManager;

    // The address and postal-code fonts: the first installed face of their lists
    // until the profile says otherwise.
    static const char* const kAddressFaces[] = {"ＡＲ行楷書体Ｈ", "ＡＲ楷書体Ｍ", "ＭＳ 明朝",
                                                nullptr};
    static const char* const kZipFaces[] = {"OCR-B", "ＭＳ ゴシック", "ＭＳ 明朝", nullptr};
    m_fontAddress.SetFaceName(kAddressFaces[0], kAddressFaces);
    m_fontAddress.ReadProfileByID(secVavez, entFontName, nullptr);
    m_fontZip.SetFaceName(kZipFaces[0], kZipFaces);
    m_fontZip.ReadProfileByID(secVavez, entZipName, nullptr);
    // The font settings of the address books edit them there from now on.
    AddressAppServices& services = GetAddressAppServices();
    // The services receive copies of the fonts; ExitInstance copies them back into the members so
    // that changes made during the run are saved.
    services.addressFont = m_fontAddress.m_lf;
    services.addressFontSizeMode = m_fontAddress.GetSizeMode();
    services.zipFont = m_fontZip.m_lf;
    services.zipFontSizeMode = m_fontZip.GetSizeMode();
    // Published last, when the members hold their final values, because the services take copies
    // of the numbers and strings.
    PublishAddressServices();
    PublishVavezServices();
}

void CPostcardApp::SaveSettings() {
    // When start-up stops before the settings were read, the members do not reflect the profile,
    // and writing them would replace the user's settings.
    if (!m_bSettingsLoaded) return;
    CKsclProfile p;
    p[secSystem][entAutoSave].Write(m_bAutoSave);
    p[secSystem][entAsInterval].Write(m_nAutoSaveInterval);
    p[secSystem][entManualMode].Write(m_nManualMode);
    p[secSheetView][entFaceName].Write(m_strListFace);
    p[secSheetView][entHeight].Write(m_nListHeight);
    p[secSheetView][entWeight].Write(m_nListWeight);
    p[secSheetView][entItalic].Write(m_nListItalic & 0xFF);
    m_fontAddress.WriteProfileByID(secVavez, entFontName, nullptr);
    m_fontZip.WriteProfileByID(secVavez, entZipName, nullptr);
    p[secVavez][entHonorific].Write(m_strHonorificDef);
    p[secVavez][entSenderValid].Write(m_bSenderValid);
    // The address window changes these through the layout's settings.
    m_bLayoutFrame = GetVavezAppServices().bLayoutFrame;
    m_nLayoutInfoAtn = int(GetVavezAppServices().dwFlagsAddress);
    p[secVavez][entLayoutFrame].Write(m_bLayoutFrame);
    p[secVavez][entLayoutInfoAtn].Write(m_nLayoutInfoAtn);
    p[secVavez][entLayoutInfoBun].Write(m_nLayoutInfoBun);
    p[secVavez][entJapOnOff].Write(m_bJapOnOff);
    p[secVavez][entDateRenew].Write(m_bDateRenewAuto);
    p[secVavez][entAddCity].Write(m_bAddCity);
    p[secVavez][entPrZip7Dst].Write(m_bPrZip7Dst);
    p[secVavez][entPrZip7Src].Write(m_bPrZip7Src);
    p[secVavez][entPrZipDst2Line].Write(m_bPrZipDst2Line);
    p[secRestoreData][entRestoreMode].Write(m_nRestoreMode);
    p[secSystem][entNameFuri].Write(m_bNameFuri);
    p[secSystem][entCorpFuri].Write(m_bCorpFuri);
    p[secSystem][entKabuFuri].Write(m_bKabuFuri);
    p[secSystem][entAutoSelectPaper].Write(m_bAutoSelectPaper);
    p[secSystem][entUseBrowser].Write(m_bUseBrowser);
    // The data folder lies in a common profile outside the program's own. A failure to write it is
    // ignored, so the settings already written above are still flushed.
    try {
        CKsclProfile common(0, "", Str(strUserTemplateKey), 1);
        common[""][Str(strTomuFileFolder)].Write(m_strDataFolder);
    } catch (CException* e) {
        e->Delete();
    }
    ProfileStore::Instance().Flush();
}

// Switches the control of the input method, stores the choice where the controls look for it as 1
// or 0, and returns the earlier state. A write that fails leaves the new state in force for this
// run.
BOOL CPostcardApp::SetImeControl(BOOL bOn) {
    const BOOL old = m_bJapOnOff;
    m_bJapOnOff = bOn;
    try {
        CKsclProfile controls(0, "", "Kestal\\KstCtrls", 1);
        controls[""]["IMEOnOff"].Write(bOn ? 1 : 0);
    } catch (CException* e) {
        e->Delete();
    }
    return old;
}

// Called while a document frame is being created. The record is found through the path being
// restored and the view class, so a window opened by the user at another time finds none and keeps
// the default placement.
void CPostcardApp::PlaceChildFrame(CREATESTRUCT& cs, LPCSTR lpszViewClass, CFrameWnd* pFrame,
                                   CString* pRecordText) {
    const CViewData* record = FindRestoreRecord(lpszViewClass);
    if (record && pRecordText) *pRecordText = record->m_strExtra;
    // A record without a readable placement leaves the default placement.
    if (record && record->HasPlacement()) {
        cs.x = int(record->m_rcNormal.left);
        cs.y = int(record->m_rcNormal.top);
        // The record keeps edges while the frame wants sizes: left 100 and right 740 give a width
        // of 640.
        cs.cx = int(record->m_rcNormal.right - record->m_rcNormal.left);
        cs.cy = int(record->m_rcNormal.bottom - record->m_rcNormal.top);
    }
    if (record && record->m_bActive && pFrame) SetFrameToActivate(pFrame);
}

// Copies the settings into the address services and hooks up their callbacks. The numbers and
// strings are copies, so a member changed later is not seen there until it is published again;
// settingsChanged brings changes the other way.
void CPostcardApp::PublishAddressServices() {
    AddressAppServices& s = GetAddressAppServices();
    s.bPrZip7Dst = m_bPrZip7Dst;
    s.bDateRenewAuto = m_bDateRenewAuto;
    s.bKabuFuri = m_bKabuFuri;
    s.bManualMode = m_nManualMode == 1;
    s.strDefaultHonorific = m_strHonorificDef;
    s.strDataFolder = m_strDataFolder;
    s.pZipSheet = m_pZipSheet;
    s.pFindDlg = m_pFindDlg;
    s.pSender = m_pSender;
    s.strUFormFolder = m_strUFormFolder;
    s.bPrZip7Src = m_bPrZip7Src;
    s.bCorpFuri = m_bCorpFuri;
    s.bAddCity = m_bAddCity;
    s.bAutoSaving = m_bAutoSaving;
    s.strCommandLineTarget = m_strSecondPath;
    s.bCommandLinePending = !m_strSecondPath.IsEmpty();
    s.getRecoveryFileName = [](const CString& path) {
        CString name = path;
        CDocument* doc = g_pSavingDoc;
        // The document being saved counts only if its path is the one asked about; otherwise a
        // name would be made from the title of the wrong document.
        if (!doc || doc->GetPathName() != path) doc = nullptr;
        // An empty path belongs to an untitled book and needs the document's title for its name. A
        // path without a matching document is turned into a recovery name from the path alone.
        if (path.IsEmpty() || doc) {
            GetRecoveryFileName(doc, name);
        } else {
            name = RecoveryName::ForDocument(path, TRUE, CString(), UserFolder());
        }
        return name;
    };
    s.fileSaveDialog = [](CString& path, const CString&, const CString&, const CString&) {
        CPostcardApp* app = PostcardApp();
        if (!app || !app->m_pDocManager) return FALSE;
        // A new book is proposed in the folder where the file dialogs start.
        if (path.IsEmpty() || !path.q().contains(u'/')) {
            QDir().mkpath(app->m_strDialogFolder.q());
            path = CString(QDir(app->m_strDialogFolder.q()).filePath(path.q()));
        }
        // The book asks before it replaces a file: the dialog does not ask too.
        return app->DoPromptFileName(path, AFX_IDS_SAVEFILE, 0, FALSE, app->m_pCardTemplate, FALSE);
    };
    s.fieldAssignment = RunFieldAssignment;
    s.isRecoveryFileName = [](const CString& path) { return IsRecoveryFileName(path); };
    s.isUntitledName = [](const CString& path) { return IsUntitledName(path); };
    s.recordDocumentViews = [](CVavezDoc& doc, const CString& path) {
        CString key = path;
        RecordDocumentViews(&doc, key);
    };
    s.broadcast = [](UINT message, WPARAM wParam, LPARAM lParam) {
        Broadcast(message, wParam, lParam);
    };
    s.addressWindowBook = []() -> CVavezDoc* {
        CVavezHandler* handler = nullptr;
        // A window that owns a handler writes its address into the local variable before the call
        // returns; the variable stays null when no address window is open.
        Broadcast(WM_VAVEZ_QUERY_HANDLER, 0, reinterpret_cast<LPARAM>(&handler));
        return handler ? handler->GetAddressBook() : nullptr;
    };
    s.addressWindowCommand = [](CVavezDoc& doc, UINT nID, CCmdUI* pUpdate) -> BOOL {
        CVavezHandler* handler = nullptr;
        Broadcast(WM_VAVEZ_QUERY_HANDLER, 0, reinterpret_cast<LPARAM>(&handler));
        // The command goes through only if the address window shows this very book. FALSE tells
        // the caller that nobody took it.
        if (!handler || handler->GetAddressBook() != &doc) return FALSE;
        // With pUpdate set, only the state of the menu item is asked for and the command is not
        // carried out.
        if (pUpdate) return handler->OnUpdateCmdUI(pUpdate);
        handler->OnCommand(nID, 0, nullptr, nullptr);
        return TRUE;
    };
    s.isOpenElsewhere = [](const CString& path, const CVavezDoc* self) {
        CPostcardApp* app = PostcardApp();
        if (!app) return FALSE;
        for (CDocument* doc : DocumentsOf(app->m_pCardTemplate))
            if (doc != self && doc->GetPathName().q().toUpper() == path.q().toUpper()) return TRUE;
        return FALSE;
    };
    s.progressBegin = [](const CString& label, DWORD total, BOOL bCancel) {
        if (CPostcardApp* app = PostcardApp())
            app->OpenIndicator(label, int(total), bCancel, 500, -1);
    };
    s.progressStep = [](DWORD done) {
        CPostcardApp* app = PostcardApp();
        // Without the application object the answer is TRUE, the same as for a non-zero
        // CheckCancel.
        return BOOL(!app || app->CheckCancel(int(done)) != 0);
    };
    s.progressEnd = [] {
        if (CPostcardApp* app = PostcardApp()) app->CloseIndicator(TRUE, 0);
    };
    s.bPrZipDst2Line = m_bPrZipDst2Line;
    s.bSenderValid = m_bSenderValid;
    s.bNameFuri = m_bNameFuri;
    // Brings settings edited through the services back into the members that SaveSettings writes.
    // A setting that can be edited there has to be listed here as well as in the publishing code,
    // or its old value is stored at exit.
    s.settingsChanged = [this] {
        const AddressAppServices& a = GetAddressAppServices();
        m_bPrZip7Dst = a.bPrZip7Dst;
        m_bPrZipDst2Line = a.bPrZipDst2Line;
        m_bPrZip7Src = a.bPrZip7Src;
        m_bSenderValid = a.bSenderValid;
        // The layout services keep a copy of their own, so the sender choice is passed on at once
        // and the next drawing can use it.
        GetVavezAppServices().bSenderPrinted = m_bSenderValid;
        m_bDateRenewAuto = a.bDateRenewAuto;
        m_bAddCity = a.bAddCity;
        m_bNameFuri = a.bNameFuri;
        m_bCorpFuri = a.bCorpFuri;
        m_bKabuFuri = a.bKabuFuri;
    };
    s.editDataConversion = [](CWnd* pParent) {
        CDataConvertDlg dlg(pParent);
        return BOOL(dlg.DoModal() == IDOK);
    };
    s.setHelpContext = [](DWORD context) {
        CPostcardApp* app = PostcardApp();
        return app ? app->SetHelpContext(context) : DWORD(0);
    };
    PublishDesignServices();
}

// The counterpart for designs: the same naming, recording and progress callbacks, bound to
// CZaveveDoc and the design template. Its progress has no cancel button, so progressStep returns
// nothing.
void CPostcardApp::PublishDesignServices() {
    DesignAppServices& d = GetDesignAppServices();
    d.bAutoSaving = m_bAutoSaving;
    d.getRecoveryFileName = [](const CZaveveDoc* doc, const CString& path) {
        CString name = path;
        // The document is always passed here, so an untitled design can get a recovery name from
        // its title.
        GetRecoveryFileName(const_cast<CZaveveDoc*>(doc), name);
        return name;
    };
    d.isRecoveryFileName = [](const CString& path) { return IsRecoveryFileName(path); };
    d.isUntitledName = [](const CString& path) { return IsUntitledName(path); };
    d.fileSaveDialog = [](CString& path, CZaveveDoc& doc) {
        CPostcardApp* app = PostcardApp();
        if (!app || !app->m_pDocManager) return FALSE;
        if (path.IsEmpty() || !path.q().contains(u'/')) {
            QDir().mkpath(app->m_strDialogFolder.q());
            path = CString(QDir(app->m_strDialogFolder.q()).filePath(path.q()));
        }
        return app->m_pDocManager->DoPromptFileName(path, 61444, 0, FALSE, doc.GetDocTemplate());
    };
    d.isOpenElsewhere = [](const CString& path, const CZaveveDoc* self) {
        CPostcardApp* app = PostcardApp();
        if (!app) return FALSE;
        for (CDocument* doc : DocumentsOf(app->m_pDesignTemplate))
            if (doc != self && doc->GetPathName().q().toUpper() == path.q().toUpper()) return TRUE;
        return FALSE;
    };
    d.recordDocumentViews = [](CZaveveDoc& doc, const CString& path) {
        CString key = path;
        RecordDocumentViews(&doc, key);
    };
    d.progressBegin = [](const CString& label, int total) {
        if (CPostcardApp* app = PostcardApp()) app->OpenIndicator(label, total, FALSE, 500, -1);
    };
    d.progressStep = [](int done) {
        if (CPostcardApp* app = PostcardApp()) app->CheckCancel(done);
    };
    d.progressEnd = [](BOOL bCompleted) {
        if (CPostcardApp* app = PostcardApp()) app->CloseIndicator(bCompleted, 100);
    };
}

// ---------------------------------------------------------------- auto-save

void CPostcardApp::SetAutoSaveInterval(int nMilliseconds) {
    m_nAutoSaveInterval = std::max(nMilliseconds, kMinAutoSaveInterval);
    StartAutoSave(0);
    if (m_bAutoSave && m_pMainWnd)
        m_pMainWnd->SetTimer(ID_TIMER_AUTOSAVE, UINT(m_nAutoSaveInterval), nullptr);
}

// Any mode first clears the three auto-save flags and stops the timer. Mode 1 then registers an
// idle action that saves when the program is not busy; the timer stays off meanwhile, so a long
// wait does not pile up further actions. RunAutoSave sets it going again.
void CPostcardApp::StartAutoSave(int nMode) {
    m_bAutoSaving = FALSE;
    GetAddressAppServices().bAutoSaving = FALSE;
    GetDesignAppServices().bAutoSaving = FALSE;
    if (m_pMainWnd) m_pMainWnd->KillTimer(ID_TIMER_AUTOSAVE);
    if (nMode != 1) return;
    CAutoSaveAction::Hooks hooks;
    hooks.isBusy = [this] {
        // A save in the middle of a drag, a question, a long operation or another
        // save would change what is being worked on under the user's hands.
        return BOOL(CWnd::GetCapture() != nullptr || QApplication::activeModalWidget() != nullptr ||
                    IsIndicator() || m_bInSaveAll);
    };
    hooks.tickCount = [] { return GetTickCount(); };
    hooks.save = [this] { RunAutoSave(); };
    hooks.pause = [] { QThread::msleep(5); };
    m_idleManager.RegisterIdle(new CAutoSaveAction(std::move(hooks)));
}

// The flag exists in three places, because the address and design code look at their own services
// while saving. All three must be set before SaveAllModified, and they are cleared through
// SetAutoSaveInterval at the end.
void CPostcardApp::RunAutoSave() {
    m_bAutoSaving = TRUE;
    GetAddressAppServices().bAutoSaving = TRUE;
    GetDesignAppServices().bAutoSaving = TRUE;
    SaveAllModified();
    // Armed again whatever the save-all answered.
    SetAutoSaveInterval(m_nAutoSaveInterval);
}

// ---------------------------------------------------------------- save-all

BOOL CPostcardApp::SaveAllModified() {
    // The earlier value is put back at the end, so a nested call does not end the busy state of
    // the outer one.
    const BOOL wasInSaveAll = m_bInSaveAll;
    m_bInSaveAll = TRUE;
    ClearRestoreEntries();
    // With the restore mode off, RecordDocumentViews still runs but AddRestoreEntry writes
    // nothing, and the list stays empty.
    m_bRecordRestore = m_nRestoreMode;
    g_recorded.clear();
    {
        CKsclProfile p;
        // Written before the documents are saved, so an auto-save that is cut short already counts
        // as one at the next start.
        p[secSystem][entAutoSaved].Write(m_bAutoSaving ? 1 : 0);
    }
    BOOL ok = TRUE;
    const CDocTemplate* templates[] = {m_pCardTemplate, m_pImageTemplate, m_pListTemplate,
                                       m_pDesignTemplate};
    for (const CDocTemplate* t : templates) {
        for (CDocument* doc : DocumentsOf(const_cast<CDocTemplate*>(t))) {
            // Set only around this one call; the recovery-name callback uses it to find the
            // document behind an empty path.
            g_pSavingDoc = doc;
            const BOOL saved = doc->SaveModified();
            g_pSavingDoc = nullptr;
            if (!saved) {
                ok = FALSE;
                break;
            }
        }
        if (!ok) break;
    }
    if (ok && m_bRecordRestore) {
        // Documents that had nothing to save are open all the same: record them too.
        for (const CDocTemplate* t : templates) {
            for (CDocument* doc : DocumentsOf(const_cast<CDocTemplate*>(t))) {
                // Documents that recorded themselves during their save are skipped, which keeps
                // them from appearing twice in the list.
                if (g_recorded.count(doc)) continue;
                CString key;
                RecordDocumentViews(doc, key);
            }
        }
    }
    // The status bar's state is stored by an ordinary save-all only, not by each auto-save.
    if (ok && !m_bAutoSaving)
        if (CMainFrame* frame = MainFrame()) frame->SaveStatusBarState();
    m_bRecordRestore = FALSE;
    g_recorded.clear();
    m_bInSaveAll = wasInSaveAll;
    return ok;
}

// ---------------------------------------------------------------- restore list

void CPostcardApp::ClearRestoreEntries() {
    CKsclProfile p;
    // With neither entry nor value given, the whole section is addressed, so the list starts again
    // from an empty one. The mark for the address window is cleared separately because it lies in
    // another section.
    p.WriteProfileString(kRestoreFiles, nullptr, nullptr);
    p[secRestoreData][entImageWindow].Write(0);
}

// Appends one document to the list. With two entries present the new one becomes Entry3: its path
// is stored under that name, the name under the path, and its views as RestoreView1 onwards in the
// sub-section RestoreFiles\Entry3. Nothing is written while recording is off.
void CPostcardApp::AddRestoreEntry(const CString& path, const std::vector<CViewData>& views) {
    if (!m_bRecordRestore) return;
    CKsclProfile p;
    p.SetDefault(0);
    const int n = p[kRestoreFiles]["EntryCount"].GetInt() + 1;
    p[kRestoreFiles]["EntryCount"].Write(n);
    CString entry;
    entry.Format("Entry%d", n);
    p[kRestoreFiles][entry].Write(path);
    p[kRestoreFiles][path].Write(entry);
    const CString sub = CString(kRestoreFiles) + "\\" + entry;
    p[sub]["RestoreViewCount"].Write(int(views.size()));
    for (size_t i = 0; i < views.size(); ++i) {
        CString name;
        name.Format("RestoreView%d", int(i + 1));
        p[sub][name].Write(views[i].Format());
    }
}

// Finds the view records of a path and keeps them in a map, so the profile is read once per path.
// It works only while m_bRecordRestore is on; pViews is null otherwise. An unknown path leaves
// pViews on an empty list, so callers go by the pointer.
BOOL CPostcardApp::LookupRestoreViews(const CString& path, const std::vector<CViewData>*& pViews) {
    pViews = nullptr;
    if (!m_bRecordRestore) return FALSE;
    auto it = m_mapRestoreViews.find(path.q());
    if (it != m_mapRestoreViews.end()) {
        pViews = &it->second;
        return TRUE;
    }
    std::vector<CViewData>& views = m_mapRestoreViews[path.q()];
    pViews = &views;
    CKsclProfile p;
    p.SetDefault("");
    const CString entry = p[kRestoreFiles][path].GetStr();
    if (entry.IsEmpty()) return FALSE;
    const CString sub = CString(kRestoreFiles) + "\\" + entry;
    p.SetDefault(0);
    // The stored count is limited to 256, so a damaged number cannot cause an endless read; a
    // negative one becomes 0.
    const int count = std::clamp(p[sub]["RestoreViewCount"].GetInt(), 0, 256);
    p.SetDefault("");
    for (int i = 1; i <= count; ++i) {
        CString name;
        name.Format("RestoreView%d", i);
        CViewData data;
        data.Parse(p[sub][name].GetStr());
        views.push_back(data);
    }
    return TRUE;
}

const CString& CPostcardApp::GetRestorePath() {
    return g_strRestorePath;
}

const CViewData* CPostcardApp::FindRestoreRecord(LPCSTR lpszViewClass) {
    // No document is being restored, so the window gets its default place.
    if (g_strRestorePath.IsEmpty()) return nullptr;
    const std::vector<CViewData>* views = nullptr;
    LookupRestoreViews(g_strRestorePath, views);
    if (!views) return nullptr;
    // The first record of the class answers, in the order in which the views were recorded.
    for (const CViewData& v : *views)
        if (v.m_strViewClass == lpszViewClass) return &v;
    return nullptr;
}

// Finds the template that can make a further window for a recorded view class: first by the fixed
// names, then by the class names the templates really use. Null means the recorded view cannot be
// rebuilt, and the caller passes over it.
CDocTemplate* CPostcardApp::TemplateForViewClass(const CString& viewClass) const {
    struct Entry {
        const char* name;
        CDocTemplate* tmpl;
    };
    const Entry table[] = {{"CVavezView", m_pCardTemplate},
                           {"CTwSheetView", m_pListTemplate},
                           {"CZorareView", m_pDesignTemplate}};
    for (const Entry& e : table)
        if (viewClass == e.name) return e.tmpl;
    // The window classes that stand in for those views meanwhile.
    for (CDocTemplate* t :
         {static_cast<CDocTemplate*>(m_pCardTemplate), static_cast<CDocTemplate*>(m_pListTemplate),
          static_cast<CDocTemplate*>(m_pDesignTemplate)})
        if (t && t->m_pViewClass && viewClass == t->m_pViewClass->m_lpszClassName) return t;
    return nullptr;
}

// Opens one book at start-up, or a new one for a null or empty path. The layout loading on open is
// turned off meanwhile, so the address window is opened by the call below while m_bRestoring is
// set, and turned on again whether or not the book opened.
CDocument* CPostcardApp::OpenStartupDocument(LPCTSTR lpszPath) {
    if (!m_pCardTemplate) return nullptr;
    m_pCardTemplate->m_bLoadLayoutOnOpen = FALSE;
    CDocument* doc = m_pCardTemplate->OpenDocumentFile(lpszPath && *lpszPath ? lpszPath : nullptr);
    if (doc) {
        m_pFrameToActivate = FirstFrameOf(doc);
        const BOOL restoring = m_bRestoring;
        m_bRestoring = TRUE;
        LoadAddressLayout(doc);
        m_bRestoring = restoring;
    }
    m_pCardTemplate->m_bLoadLayoutOnOpen = TRUE;
    return doc;
}

// Rebuilds the windows of the last run. It first decides between nothing, a new book and the full
// list, then opens the recorded files one by one, adds their further views, opens the address
// window last and finally activates the remembered frame. The restoring flags hold only for the
// duration of the list.
void CPostcardApp::RestoreOpenDocuments() {
    m_pFrameToActivate = nullptr;
    CKsclProfile p;
    p.SetDefault(0);
    // At most 1000 entries are followed, whatever the stored count says.
    const int count = std::clamp(p[kRestoreFiles]["EntryCount"].GetInt(), 0, 1000);
    m_bLastAutoSaved = p[secSystem][entAutoSaved].GetInt();
    enum { modeNone, modeNewBook, modeFull } mode = modeNone;
    // Restoring is wanted if the setting says so or if an auto-save came last. With entries the
    // list is used, without any a new book is opened; with neither reason nothing happens.
    if (m_nRestoreMode || m_bLastAutoSaved) mode = count >= 1 ? modeFull : modeNewBook;
    if (mode == modeFull && m_bLastAutoSaved) {
        // Only auto-saved files are asked about. No leaves the program without documents instead
        // of opening a new book.
        if (AfxMessageBox(796, MB_YESNO | MB_ICONQUESTION) == IDNO) mode = modeNone;
    }
    if (mode == modeNewBook) {
        OpenStartupDocument(nullptr);
    } else if (mode == modeFull && m_pCardTemplate) {
        // Needed for reading as well: LookupRestoreViews gives no records while this is off, and
        // the windows would all get default places.
        m_bRecordRestore = TRUE;
        m_pCardTemplate->m_bLoadLayoutOnOpen = FALSE;
        m_bRestoring = TRUE;
        m_bRestoreWithoutAsking = m_bLastAutoSaved;
        GetAddressAppServices().bRestoringAutoSaved = m_bLastAutoSaved;
        GetDesignAppServices().bRestoringAutoSaved = m_bRestoreWithoutAsking;
        BOOL opened = FALSE, layoutRecorded = FALSE;
        CDocument* firstBook = nullptr;
        const CString layoutExt = Str(strLayoutExt);
        for (int n = 1; n <= count; ++n) {
            CString entry;
            entry.Format("Entry%d", n);
            p.SetDefault("");
            const CString recorded = p[kRestoreFiles][entry].GetStr();
            // The recorded name is tested, not the original one: after an auto-save it can name a
            // recovery file, and that is the file that must exist. Entries whose file has gone are
            // skipped without a message.
            if (recorded.IsEmpty() || !QFileInfo(recorded.q()).isFile()) continue;
            // Set before the file is opened, because the frame is placed during the opening and
            // looks up its record by this path.
            g_strRestorePath = recorded;
            CString path = recorded;
            // After an auto-save the document is opened under its original name, while its view
            // records stay filed under the recorded one.
            if (m_bLastAutoSaved) GetOriginalFileName(path);
            // A layout file is not opened as a document of its own; it only shows that the address
            // window was open, and that window is brought back after the loop.
            if (RecoveryName::ExtensionOf(path).q().toUpper() == layoutExt.q().toUpper()) {
                layoutRecorded = TRUE;
                g_strRestorePath.Empty();
                continue;
            }
            CDocument* doc = OpenDocumentFile(path);
            if (doc) {
                opened = TRUE;
                if (!firstBook && doc->IsKindOf(RUNTIME_CLASS(CVavezDoc))) firstBook = doc;
                const std::vector<CViewData>* views = nullptr;
                // Looked up by the recorded path, as the list knows nothing of the original name.
                LookupRestoreViews(recorded, views);
                POSITION pos = doc->GetFirstViewPosition();
                CView* first = pos ? doc->GetNextView(pos) : nullptr;
                // Opening the document has already made one window. Records of its class apply to
                // that window, and records of other classes get a new frame.
                const CString firstClass = first ? first->GetRuntimeClass()->m_lpszClassName : "";
                for (const CViewData& v : views ? *views : std::vector<CViewData>()) {
                    CFrameWnd* frame = nullptr;
                    if (v.m_strViewClass != firstClass) {
                        if (CDocTemplate* t = TemplateForViewClass(v.m_strViewClass)) {
                            // The further frame shows the document that is already open; it does
                            // not load the file again.
                            frame = t->CreateNewFrame(doc, nullptr);
                            if (frame) t->InitialUpdateFrame(frame, doc, TRUE);
                        }
                    } else if (first) {
                        frame = first->GetParentFrame();
                    }
                    if (!frame) continue;
                    if (v.m_nShow == CViewData::showMinimized)
                        frame->ShowWindow(SW_SHOWMINIMIZED);
                    else if (v.m_nShow == CViewData::showMaximized)
                        frame->ShowWindow(SW_SHOWMAXIMIZED);
                }
            }
            g_strRestorePath.Empty();
        }
        // The address window needs a book, so it is opened only when the list held one; the first
        // book gets it. Either a recorded layout file or the stored mark is reason enough.
        if (opened && firstBook) {
            p.SetDefault(0);
            if (layoutRecorded || p[secRestoreData][entImageWindow].GetInt() == 1)
                LoadAddressLayout(firstBook);
        }
        m_bRestoring = FALSE;
        m_bRestoreWithoutAsking = FALSE;
        GetAddressAppServices().bRestoringAutoSaved = FALSE;
        GetDesignAppServices().bRestoringAutoSaved = FALSE;
        // The records were kept for this restore only; dropping them makes a later look-up read
        // the profile again.
        m_mapRestoreViews.clear();
        m_pCardTemplate->m_bLoadLayoutOnOpen = TRUE;
    }
    g_strRestorePath.Empty();
    m_bRecordRestore = FALSE;
    if (CMDIFrameWnd* main = MdiMain()) {
        // The handle is checked first, since the remembered frame may have been destroyed while
        // the other documents opened.
        if (m_pFrameToActivate && CWnd::FromHandlePermanent(m_pFrameToActivate->GetSafeHwnd())) {
            // Must be asked before MDIActivate, which would make the answer true in any case.
            const bool wasActive = main->MDIGetActive() == m_pFrameToActivate;
            main->MDIActivate(m_pFrameToActivate);
            if (wasActive && m_pFrameToActivate->IsKindOf(RUNTIME_CLASS(CZaveveChildWnd)))
                main->PostMessage(WM_TOOLWINDOWS, 1, 0);
        }
        main->MDIIconArrange();
    }
    m_bLastAutoSaved = FALSE;
}

// ---------------------------------------------------------------- recovery names

BOOL CPostcardApp::GetRecoveryFileName(CDocument* pDoc, CString& path) {
    const BOOL book = !pDoc || pDoc->IsKindOf(RUNTIME_CLASS(CVavezDoc));
    const CString title = pDoc ? pDoc->GetTitle() : CString();
    CString folder;
    if (CPostcardApp* app = PostcardApp()) app->GetModulePath(folder);
    if (folder.IsEmpty()) folder = UserFolder();
    path = RecoveryName::ForDocument(path, book, title, folder);
    return TRUE;
}

void CPostcardApp::GetOriginalFileName(CString& path) {
    path = RecoveryName::Original(path);
}
BOOL CPostcardApp::IsRecoveryFileName(const CString& path) {
    return RecoveryName::IsRecovery(path);
}
BOOL CPostcardApp::IsUntitledName(const CString& path) {
    return RecoveryName::IsUntitled(path);
}

// ---------------------------------------------------------------- opening

CDocument* CPostcardApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    // Ends editing in place before another document takes over the window.
    if (m_pMainWnd) m_pMainWnd->SendMessageToDescendants(WM_COMMAND, ID_END_INPLACE, 0, TRUE, TRUE);
    // A null name becomes an empty path, which has no extension and is therefore left to the
    // framework.
    const CString path(lpszFileName ? lpszFileName : "");
    const CString ext = RecoveryName::ExtensionOf(path);
    // No extension, or a recovery file's: the framework picks the template.
    if (ext.IsEmpty() || IsRecoveryFileName(path)) return CWinApp::OpenDocumentFile(path);
    // Pictures are not opened as files: the hook makes a new design from the picture. This test
    // comes before the one for documents, so an extension in both lists counts as a picture.
    if (ListContains(strPictureExts, ext)) {
        if (m_pfnCreateDesignFromImage) return m_pfnCreateDesignFromImage(path);
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    if (ListContains(strDocumentExts, ext)) return CWinApp::OpenDocumentFile(path);
    AppMessageBox(Str(strUnknownFile), "開く", MB_ICONEXCLAMATION);
    return nullptr;
}

// Gives a book the path that was put aside for it, and then empties the pending path so that a
// second call changes nothing. Other documents and books without a pending path are left alone.
void CPostcardApp::TakePendingPathName(CDocument* pDoc) {
    auto* book = dynamic_cast<CVavezDoc*>(pDoc);
    if (!book || book->GetPendingPathName().IsEmpty()) return;
    book->SetPathName(book->GetPendingPathName(), TRUE);
    book->SetPendingPathName(CString());
}

// Asks the open windows for an address handler. If there is one it is bound to this book;
// otherwise the hook opens a new window. TRUE therefore means that a new window was opened, and
// FALSE does not have to mean failure.
BOOL CPostcardApp::LoadAddressLayout(CDocument* pBook) {
    void* handler = nullptr;
    Broadcast(WM_VAVEZ_WHOHANDLER, 0, reinterpret_cast<LPARAM>(&handler));
    if (handler) {
        // The address window shows one book at a time: it switches to this one.
        void* bound = nullptr;
        Broadcast(WM_VAVEZ_BIND, reinterpret_cast<WPARAM>(pBook), reinterpret_cast<LPARAM>(&bound));
        return FALSE;
    }
    return m_pfnOpenAddressWindow ? m_pfnOpenAddressWindow(pBook) : FALSE;
}

BOOL CPostcardApp::OpenAddressWindow(CDocument* pBook) {
    auto* book = dynamic_cast<CVavezDoc*>(pBook);
    if (!book || !m_pImageTemplate) return FALSE;
    // The fonts, flags and layout folder are brought up to date before the new window and its
    // handler come into being.
    PublishVavezServices();
    auto* design = dynamic_cast<CZaveveDoc*>(m_pImageTemplate->OpenDocumentFile(nullptr));
    auto* handler = design ? dynamic_cast<CVavezHandler*>(design->GetVavezHandler()) : nullptr;
    if (!handler) return FALSE;
    // The address side of the window: the book's current card on the current
    // layout (the first standard postcard when there is none yet).
    handler->SetKind(CLayoutHandler::kindAddress);
    handler->SetViewMode(0);
    // The book is set before the layout is loaded, so the handler has its cards when the layout
    // arrives. If the loading fails the user is told, but the window stays open.
    handler->SetAddressBook(book);
    if (!handler->LoadLayout(nullptr, 0))
        AppMessageBox(CString("ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙの読み込みに失敗しました"), "ﾚｲｱｳﾄの読み込み",
                      MB_ICONEXCLAMATION);
    design->SetTitle(handler->GetLayoutName());
    // Building the window must not count as an edit, or closing it untouched would ask about
    // saving.
    design->SetModifiedFlag(FALSE);
    design->UpdateAllViews(nullptr, 0, nullptr);
    POSITION pos = design->GetFirstViewPosition();
    if (CView* view = pos ? design->GetNextView(pos) : nullptr)
        if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
    return TRUE;
}

void CPostcardApp::PublishVavezServices() {
    VavezAppServices& v = GetVavezAppServices();
    // A font that is not set leaves the one already in the services.
    if (m_fontAddress.IsSet()) v.addressFont = m_fontAddress;
    if (m_fontZip.IsSet()) v.zipFont = m_fontZip;
    TakeBookFonts();
    v.bSenderPrinted = m_bSenderValid;
    v.bZip7TwoRows = m_bPrZipDst2Line;
    v.bLayoutFrame = m_bLayoutFrame;
    v.dwFlagsAddress = DWORD(m_nLayoutInfoAtn);
    v.dwFlagsDesign = DWORD(m_nLayoutInfoBun);
    if (!m_strUFormFolder.IsEmpty()) v.strUserLayoutFolder = m_strUFormFolder + "Aimg/";
}

// ---------------------------------------------------------------- file dialogs

BOOL CPostcardApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                                    BOOL bOpenFileDialog, CDocTemplate* pTemplate,
                                    BOOL bAskOverwrite) {
    BOOL answered = FALSE;
    // A responder, where one is installed, answers in place of the dialog, and no window appears.
    if (CDocManager::AnswerByResponder(fileName, bOpenFileDialog, answered)) return answered;
    DWORD flags = OFN_HIDEREADONLY | lFlags;
    if (bAskOverwrite) flags |= OFN_OVERWRITEPROMPT;
    CPreviewFileDialog dlg(&m_dirDlgManager, bOpenFileDialog, nullptr, nullptr, flags, nullptr,
                           nullptr);
    // The dialog structure keeps only pointers, so the title, the filter bytes and the name buffer
    // are locals that live until DoModal has returned.
    const CString title = Str(nIDSTitle);
    dlg.m_ofn.lpstrTitle = title;
    if (!m_strDialogFolder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = m_strDialogFolder;
    CString filter, defExt;
    int count = 0;
    if (pTemplate) {
        if (AppendDocFilter(filter, pTemplate, "|", &defExt, &count)) dlg.m_ofn.nFilterIndex = 1;
    } else {
        // The first filter takes in both file types at once; the separate filters of the two
        // templates follow it.
        AppendFilter(filter, "トムロのﾌｧｲﾙ", "kxa;*.kxb", "|", &count);
        for (CDocTemplate* t : {static_cast<CDocTemplate*>(m_pCardTemplate),
                                static_cast<CDocTemplate*>(m_pDesignTemplate)})
            if (t) AppendDocFilter(filter, t, "|", nullptr, &count);
    }
    AppendAllFilter(filter, "|", &count);
    // The dialog expects names and patterns separated by zero bytes and closed by two of them:
    // "A|*.a|" becomes A, 0, *.a, 0 and the last 0 added here.
    const QByteArray filterBytes = [&] {
        QByteArray bytes = filter.q().toUtf8();
        bytes.replace('|', '\0');
        bytes.append('\0');
        return bytes;
    }();
    dlg.m_ofn.lpstrFilter = filterBytes.constData();
    dlg.m_ofn.nMaxCustFilter = DWORD(count);
    if (!defExt.IsEmpty()) dlg.m_ofn.lpstrDefExt = defExt;
    char buffer[4096] = {};
    // The proposed name is cut to 4095 bytes, and the zeroed buffer supplies the closing zero.
    const QByteArray name = fileName.q().toUtf8().left(int(sizeof buffer) - 1);
    memcpy(buffer, name.constData(), size_t(name.size()));
    dlg.m_ofn.lpstrFile = buffer;
    dlg.m_ofn.nMaxFile = sizeof buffer;
    if (dlg.DoModal() != IDOK) return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

// ---------------------------------------------------------------- second start

void CPostcardApp::OpenHandedOverFiles(const QStringList& files) {
    if (!m_pMainWnd) return;
    if (QApplication::activeModalWidget()) {
        // A question or dialog is open: the files wait until it is answered.
        QTimer::singleShot(300, QCoreApplication::instance(), [files] {
            if (CPostcardApp* app = PostcardApp()) app->OpenHandedOverFiles(files);
        });
        return;
    }
    // A minimized window is restored first, because raising it alone would not make it visible.
    if (m_pMainWnd->IsIconic()) m_pMainWnd->ShowWindow(SW_RESTORE);
    if (QWidget* w = m_pMainWnd->GetOuterWidget()) {
        w->raise();
        w->activateWindow();
    }
    for (const QString& file : files)
        OpenDocumentFile(CString(file));
}

// ---------------------------------------------------------------- commands

void CPostcardApp::OnUpdateAlways(CCmdUI* pCmdUI) {
    // New and Open stay available even when no document window is there to handle them.
    pCmdUI->Enable(TRUE);
}

void CPostcardApp::OnFileOpen() {
    CString name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE,
                          nullptr))
        return;
    OpenDocumentFile(name);
}

void CPostcardApp::OnImportAddressBook() {
    CString filter;
    AppendFilter(filter, "CSV形式住所録", ".csv;*.txt");
    AppendFilter(filter, "トムロDOS住所録", CString(".ADR").q().toLower().toUtf8().constData());
    filter += "Jｱﾄﾞﾚｽ形式住所録(*.jad)|*.jad|";
    AppendAllFilter(filter);
    CPreviewFileDialog dlg(nullptr, TRUE, "csv", nullptr,
                           OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter,
                           nullptr);
    dlg.m_ofn.lpstrTitle = "他住所録の読み込み";
    if (!m_strDialogFolder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = m_strDialogFolder;
    // While the dialog is open, help leads to the page of this command: 0x10000 plus 47513 is
    // 0x1B999. The context is cleared as soon as the dialog has closed.
    SetHelpContext(0x10000 + ID_IMPORT_ADDRESS_BOOK);
    const INT_PTR answer = dlg.DoModal();
    SetHelpContext(0);
    if (answer != IDOK || !m_pCardTemplate) return;
    m_pCardTemplate->OpenDocumentFile(dlg.GetPathName(), TRUE);
}

void CPostcardApp::OnAppAbout() {
    CAboutDlg dlg(m_pMainWnd);
    dlg.DoModal();
}

void CPostcardApp::OnHelpIndex() {
    WinHelp(0, HELP_FINDER);
}

void CPostcardApp::OnHelpKeyword() {
    WinHelp(0, HELP_PARTIALKEY);
}

void CPostcardApp::OnHelpUsing() {
    WinHelp(0, HELP_HELPONHELP);
}

void CPostcardApp::OnHelp() {
    // Uses the prompt context that AppMessageBox sets, so help asked for from a message box opens
    // the page of that message.
    WinHelp(m_dwPromptContext, HELP_CONTEXT);
}

// ---------------------------------------------------------------- help

CString CPostcardApp::HelpPageFor(DWORD dwContext, UINT nCmd) {
    // The contents and the keyword search open the index; a context its anchor there.
    if (nCmd == HELP_PARTIALKEY) return "index.html#keywords";
    if (nCmd == HELP_HELPONHELP) return "index.html#using";
    if (nCmd != HELP_CONTEXT || dwContext == 0) return "index.html";
    CString page;
    page.Format("index.html#h%lX", static_cast<unsigned long>(dwContext));
    return page;
}

BOOL CPostcardApp::ShowHelpPage(const CString& page) {
    // The page is split at the first "#", because the file test needs the bare file name:
    // "index.html#h1B999" gives "index.html" and "h1B999".
    const QString file = page.q().section(u'#', 0, 0);
    const QString anchor = page.q().section(u'#', 1);
    const QString path = GetProgramSubFolder(-1).q() + QStringLiteral("help/") + file;
    if (!QFileInfo(path).isFile()) {
        AppMessageBox(CString(QStringLiteral("ﾍﾙﾌﾟのﾍﾟｰｼﾞ\"%1\"が見つかりません。\n"
                                             "ﾍﾙﾌﾟはｲﾝｽﾄｰﾙされていないか、移動されています。")
                                  .arg(path)),
                      "ﾍﾙﾌﾟ", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    QUrl url = QUrl::fromLocalFile(path);
    // The anchor is added as a fragment of the URL; inside the local path the "#" would be taken
    // as part of the file name.
    if (!anchor.isEmpty()) url.setFragment(anchor);
    if (QDesktopServices::openUrl(url)) return TRUE;
    AppMessageBox(CString(QStringLiteral("ﾍﾙﾌﾟのﾍﾟｰｼﾞを表示するﾌﾞﾗｳｻﾞｰを起動できません。\n%1")
                              .arg(url.toString())),
                  "ﾍﾙﾌﾟ", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// ---------------------------------------------------------------- views record

void RecordDocumentViews(CDocument* pDoc, CString& key) {
    CPostcardApp* app = PostcardApp();
    if (!pDoc || !app) return;
    // The address window is no file of its own: it comes back with its book.
    if (DocumentsOf(app->m_pImageTemplate).contains(pDoc)) {
        if (app->m_bRecordRestore) {
            CKsclProfile p;
            p[secRestoreData][entImageWindow].Write(1);
        }
        // Marked as recorded although it has no entry of its own, so the second pass of the
        // save-all leaves it out.
        g_recorded.insert(pDoc);
        return;
    }
    CString name = pDoc->GetPathName();
    if (app->m_bAutoSaving) {
        if ((pDoc->IsModified() || pDoc->GetPathName().IsEmpty()) && key.IsEmpty()) {
            key = pDoc->GetPathName();
            CPostcardApp::GetRecoveryFileName(pDoc, key);
        }
        // A saved document with nothing new is recorded under its own name.
        if (!key.IsEmpty()) name = key;
    }
    // An untitled document outside an auto-save has no file to come back from and is not recorded.
    if (name.IsEmpty()) return;
    std::vector<CViewData> records;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos;) {
        CView* view = pDoc->GetNextView(pos);
        CString extra;
        const LRESULT answer =
            view->SendMessage(WM_VIEW_EXTRA, 0, reinterpret_cast<LPARAM>(&extra));
        CViewData data;
        // The extra text is stored only if the view answered 1; otherwise the record is made
        // without it.
        data.Capture(view, answer == 1 ? LPCSTR(extra) : nullptr);
        records.push_back(data);
    }
    if (!records.empty()) {
        app->AddRestoreEntry(name, records);
        g_recorded.insert(pDoc);
    }
    // A recorded book also notes that the address window is open, so the window comes back with
    // the books at the next start.
    if (app->m_bRecordRestore && pDoc->IsKindOf(RUNTIME_CLASS(CVavezDoc)) &&
        !DocumentsOf(app->m_pImageTemplate).isEmpty()) {
        CKsclProfile p;
        p[secRestoreData][entImageWindow].Write(1);
    }
}

// ---------------------------------------------------------------- message box

UINT AppMessageBoxStyle(UINT nType) {
    const UINT buttons = nType & MB_TYPEMASK;
    if ((nType & MB_ICONMASK) == 0 && (buttons == MB_OK || buttons == MB_OKCANCEL ||
                                       buttons == MB_YESNOCANCEL || buttons == MB_YESNO))
        nType |= MB_ICONEXCLAMATION;
    return nType;
}

int AppMessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType, UINT nIDHelp) {
    CWinApp* app = AfxGetApp();
    DWORD saved = 0;
    if (app) {
        // The help context is changed only for the time of this box and then put back, so a box
        // opened from within another does not disturb the outer one. Without a help id the context
        // in force stays.
        saved = app->m_dwPromptContext;
        if (nIDHelp) app->m_dwPromptContext = 0x30000 + nIDHelp;
    }
    const int result =
        MessageBoxes::Show(AfxGetMainWnd(), lpszText, lpszCaption, AppMessageBoxStyle(nType));
    if (app) app->m_dwPromptContext = saved;
    return result;
}
