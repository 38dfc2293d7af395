#pragma once
// The application object: start-up and shutdown, the settings every window
// reads, the four document templates, the opening of files by extension, the
// auto-save with its recovery files and the restore of the last run's windows.
#include "layout/AtnFont.h"
#include "platform/core/String.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/KsclProhibitDupExecute.h"
#include "shell/BaseWinApp.h"
#include "shell/ViewData.h"
#include "support/KstPrinter.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDC;
class CKsclProfile;
class CDocument;
class CDocTemplate;
class CFrameWnd;
class CMainFrame;
class CVavezDocTemplate;
class CZorareDocTemplate;
class CZipCnvPst;
class CSender;
class COldSettingCopier;
class CFindReplaceDlg;

class CPostcardApp : public CBaseWinApp {
    DECLARE_DYNAMIC(CPostcardApp)
public:
    CPostcardApp();
    ~CPostcardApp() override;

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int ExitInstance() override;
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
    BOOL InitApplication() override { return CWinApp::InitApplication(); }
    BOOL SaveAllModified() override;
    void WinHelp(DWORD_PTR dwData, UINT nCmd = 1) override;

    // ---- settings ----
    void LoadSettings();
    void SaveSettings();
    void LoadDataFolders();
    int GetProfileIntById(UINT nSection, UINT nEntry, int nDefault);
    BOOL SetImeControl(BOOL bOn);
    int GetModulePath(CString& path);
    CString GetDataFolder() const { return m_strDataFolder; }
    CString GetUFormFolder() const { return m_strUFormFolder; }
    // The program's own folder (read-only data) with a trailing "/", then the
    // text of the string id and "/" (-1: the folder alone).
    static CString GetProgramSubFolder(int nID);
    // The user's folder of this program ($XDG_DATA_HOME/postcard/): the place
    // of "Module Path" (recovery files of untitled documents, USER, UForm).
    static CString UserFolder();
    // "PrZip7Dst" when nothing is stored: from 30 January 1998 on, 7 digits.
    static BOOL DefaultZip7Dst(int year, int month, int day);
    // Hands the settings that the address books read to their services.
    void PublishAddressServices();
    // The design documents' part of the same settings and hooks.
    void PublishDesignServices();

    // ---- auto-save ----
    void SetAutoSaveInterval(int nMilliseconds);
    void StartAutoSave(int nMode);
    // The least interval: an interval of nothing would save at every idle moment.
    static constexpr int kMinAutoSaveInterval = 60000;
    // What the auto-save's idle step does when it is time: save every modified
    // document to its recovery file, then arm the timer again.
    void RunAutoSave();

    // ---- restore list ----
    void AddRestoreEntry(const CString& path, const std::vector<CViewData>& views);
    BOOL LookupRestoreViews(const CString& path, const std::vector<CViewData>*& pViews);
    void SetFrameToActivate(CFrameWnd* pFrame) { m_pFrameToActivate = pFrame; }
    void RestoreOpenDocuments();
    void ClearRestoreEntries();
    // The path of the document being restored (empty otherwise).
    static const CString& GetRestorePath();
    // The record of the frame being created for the restored document, when it
    // has one for a view of that class (the child-frame base asks it).
    const CViewData* FindRestoreRecord(LPCSTR lpszViewClass);
    // A new child frame takes the placement of its record and, when it was the
    // active one, is activated after the restore.
    void PlaceChildFrame(CREATESTRUCT& cs, LPCSTR lpszViewClass, CFrameWnd* pFrame,
                         CString* pRecordText = nullptr);

    // ---- recovery names ----
    static BOOL GetRecoveryFileName(CDocument* pDoc, CString& path);
    static void GetOriginalFileName(CString& path);
    static BOOL IsRecoveryFileName(const CString& path);
    static BOOL IsUntitledName(const CString& path);

    // ---- documents ----
    // Opens or retargets the address window of a book.
    BOOL LoadAddressLayout(CDocument* pBook);
    // The address window of a book: a new address-side design bound to it.
    BOOL OpenAddressWindow(CDocument* pBook);
    // The address layout's share of the settings.
    void PublishVavezServices();
    // The name chosen when a converted book was opened becomes its path.
    void TakePendingPathName(CDocument* pDoc);
    // Opens a book for the opening window's new-book choice or the restore.
    CDocument* OpenStartupDocument(LPCTSTR lpszPath);
    // The template of a recorded view class, or null.
    CDocTemplate* TemplateForViewClass(const CString& viewClass) const;

    // Files handed over by a second start of the program: opened here, the main
    // window brought to the front.
    void OpenHandedOverFiles(const QStringList& files);

    // ---- file dialogs ----
    // The program's file dialog: the title of the string id, the extra flags, open
    // or save, the template's filter (else the program's files, every template's and
    // all files), starting in the dialog folder. bAskOverwrite FALSE: the caller
    // asks itself before it replaces a file.
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate, BOOL bAskOverwrite = TRUE);
    CDirDlgManager m_dirDlgManager;

    // ---- help ----
    // The page and anchor of a help context (pages lie in "help/" beside the program).
    static CString HelpPageFor(DWORD dwContext, UINT nCmd);
    // Opens the page in the desktop's browser; a page not installed gets a message.
    BOOL ShowHelpPage(const CString& page);

    // ---- services ----
    DWORD SetHelpContext(DWORD dwContext);
    void RunModalLoop();

    // Seams of the start-up that tests answer: the screen's colour depth, the
    // opening window (1: go on with the restore).
    virtual int ScreenColorBits();
    // Runs the opening window and carries out the choice; TRUE when the last files
    // were chosen at a start (the caller restores them).
    virtual int ShowOpeningWindow(BOOL bStartup);
    // A new document of the template; one that cannot be made is reported.
    CDocument* NewDocumentOf(CDocTemplate* pTemplate);
    // The design wizard, and a new design from a sample file.
    void RunDesignWizard();
    void CreateDesignFromSample();
    // The folder of the sample designs; empty when the user gives up looking.
    virtual CString FindSampleFolder();

    CMainFrame* MainFrame() const;
    // A new information context of the program's printer (the default printer,
    // fetched once; key 0 fetches it anew), the caller's to delete; null without
    // a printer.
    CDC* CreatePrinterIC(int nKey);

    // ---- members ----
    CVavezDocTemplate* m_pCardTemplate = nullptr;
    CVavezDocTemplate* m_pListTemplate = nullptr;
    CZorareDocTemplate* m_pDesignTemplate = nullptr;
    CZorareDocTemplate* m_pImageTemplate = nullptr;
    CZipCnvPst* m_pZipSheet = nullptr;
    CFindReplaceDlg* m_pFindDlg = nullptr;
    // The one sender store of the program, shared by every address book and layout.
    CSender* m_pSender = nullptr;
    int m_nVersion = 0;
    char m_chRevision = '0';
    CString m_strDialogFolder;
    int m_nMailVersion = 1;

    BOOL m_nRestoreMode = TRUE;
    CFrameWnd* m_pFrameToActivate = nullptr;
    BOOL m_bRecordRestore = FALSE;
    std::map<QString, std::vector<CViewData>> m_mapRestoreViews;
    BOOL m_bLastAutoSaved = FALSE;
    BOOL m_bRestoring = FALSE;
    CString m_strSecondPath;

    // While set, a design whose recovery file exists opens that file without asking.
    BOOL m_bRestoreWithoutAsking = FALSE;
    // Pictures are edited in the bitmap editor ("Use TPAINT" of section 文面).
    BOOL m_bUseBitmapEditor = TRUE;
    // Embedded objects may be activated in place.
    BOOL m_bInPlaceActivation = TRUE;
    // The address font and the postal-code font of the address side.
    CAtnFont m_fontAddress;
    CAtnFont m_fontZip;
    CKstPrinter m_printer;

    // Settings (read at start, written at exit).
    int m_nManualMode = 1;
    BOOL m_bAutoSave = FALSE;
    int m_nAutoSaveInterval = 0;
    BOOL m_bAutoSaving = FALSE;
    BOOL m_bSettingsLoaded = FALSE;
    BOOL m_bNameFuri = TRUE, m_bCorpFuri = TRUE, m_bKabuFuri = TRUE;
    BOOL m_bAutoSelectPaper = TRUE, m_bUseBrowser = TRUE;
    CString m_strListFace = "ＭＳ 明朝";
    int m_nListHeight = 16, m_nListWeight = 400, m_nListItalic = 0;
    int m_nSelMgn = 1;
    int m_nLayoutInfoAtn = 0x30155, m_nLayoutInfoBun = 0x30155;
    CString m_strHonorificDef = "様";
    BOOL m_bSenderValid = TRUE, m_bJapOnOff = TRUE, m_bDateRenewAuto = TRUE, m_bAddCity = TRUE;
    BOOL m_bPrZip7Dst = TRUE, m_bPrZipDst2Line = FALSE, m_bPrZip7Src = TRUE;
    BOOL m_bLayoutFrame = TRUE;
    CString m_strDataFolder;
    CString m_strUFormFolder;

    DWORD m_nHelpContext = 0;
    BOOL m_bModalLoop = FALSE;

    // Where the postal-code dictionary is looked for (empty: beside the program).
    CString m_strDictionaryFolder;
    // The design side's hooks: a design made from a picture, and the address
    // window of a book. Without them pictures cannot be opened and books open
    // without an address window.
    std::function<CDocument*(const CString& path)> m_pfnCreateDesignFromImage;
    std::function<BOOL(CDocument* pBook)> m_pfnOpenAddressWindow;
    // Reads a design file into a new design (FALSE: it could not be read).
    std::function<BOOL(CDocument* pDesign, const CString& path)> m_pfnImportDesignFile;

    // The single-instance guard.
    static CKsclProhibitDupExecute& InstanceGuard();

protected:
    void OnFileNew();
    void OnFileOpen();
    void OnImportAddressBook();
    void OnAppAbout();
    void OnHelpIndex();
    void OnHelpKeyword();
    void OnHelpUsing();
    void OnHelp();
    void OnUpdateAlways(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bInModalLoop = FALSE;
    BOOL m_bInSaveAll = FALSE;
    int m_nShowCmdAtStart = SW_SHOWNORMAL;
    void RegisterCursors();
    void RegisterTemplates();
    void ReadVersion();
    // The settings of an older installation, taken over at a user's first start
    // when the user agrees.
    void ImportOldSettings();
    std::unique_ptr<CKsclProfile> FindOldSettings(int& nVersion);
    void ImportGeneralSettings(CKsclProfile& source, int nVersion);
    void ImportAddressSettings(CKsclProfile& source, int nVersion);
    void ImportListFont(CKsclProfile& source, int nVersion);
    void ImportDesignDefaults(CKsclProfile& source, int nVersion);
    // The senders of the old store when the program has none yet.
    void ImportSenders(COldSettingCopier& copier, int nVersion);
    // The steps of a profile an older version wrote: its senders into the sender
    // store, its colour palette section removed.
    void UpgradeOldSenders(CKsclProfile& profile, int nStoredVersion);
    void RemoveOldPalette(CKsclProfile& profile, int nStoredVersion);
    void ShowMainFrame(int nCmdShow);
};

// The one application object.
CPostcardApp* PostcardApp();

// Records the document's views in the restore list under its path (or, while
// auto-saving a modified or untitled document, under its recovery name).
void RecordDocumentViews(CDocument* pDoc, CString& key);

// The program's message box with an explicit caption; nIDHelp 0 for none.
int AppMessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType, UINT nIDHelp = 0);
// The icon AppMessageBox adds to a box that has none.
UINT AppMessageBoxStyle(UINT nType);
