#pragma once
// What an address book needs of the application object: its settings, the
// conversion sheet, recovery-file names, dialogs and the progress indicator.
// The application fills one set at start-up; tests set their own. Every entry
// has a default that works without an application.
#include "platform/core/String.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>
#include <vector>

class CZipCnvPst;
class CFindReplaceDlg;
class CVavezDoc;
class CSender;
class CFrameWnd;
class CCmdUI;
class CWnd;
struct CREATESTRUCT;

struct AddressAppServices {
    // Addressee postal-code layout: TRUE for the two 7-digit layouts.
    BOOL bPrZip7Dst = TRUE;
    // Registration date stamped after every change of a card.
    BOOL bDateRenewAuto = FALSE;
    // Readings of legal forms are cut from company readings.
    BOOL bKabuFuri = FALSE;
    // The application setting stored under "ManualMode".
    BOOL bManualMode = FALSE;
    CString strDefaultHonorific = "様";
    // The addressee's 7-digit code laid out in two rows.
    BOOL bPrZipDst2Line = FALSE;
    // Sender postal-code layout: TRUE for the 7-digit form.
    BOOL bPrZip7Src = TRUE;
    // The sender is printed on the address side.
    BOOL bSenderValid = TRUE;
    // Company readings are filled in automatically.
    BOOL bCorpFuri = TRUE;
    // Name readings are taken from the input method as the name is typed.
    BOOL bNameFuri = TRUE;
    // Postal-code look-ups add the prefecture (the sheet may change it).
    BOOL bAddCity = TRUE;
    // The folder of the user's forms and the sender file ("...UForm/").
    CString strUFormFolder;
    // The application's one sender store (null: none).
    CSender* pSender = nullptr;
    // The application's list font, each book's list font at its start.
    LOGFONT listFont{};
    // The address font and the postal-code font of the address side, with
    // their size modes (0 normal, 1 smaller, 2 larger).
    LOGFONT addressFont{};
    int addressFontSizeMode = 0;
    LOGFONT zipFont{};
    int zipFontSizeMode = 0;
    // Folder proposed for new books.
    CString strDataFolder;
    // The postal-code conversion sheet; null when there is no dictionary.
    CZipCnvPst* pZipSheet = nullptr;
    // The application's one find and replace dialog (null: none).
    CFindReplaceDlg* pFindDlg = nullptr;
    // The application is auto-saving its documents right now.
    BOOL bAutoSaving = FALSE;
    // Windows of a run that ended with an auto-save are being restored.
    BOOL bRestoringAutoSaved = FALSE;
    // A conversion target given on the command line (taken once).
    CString strCommandLineTarget;
    BOOL bCommandLinePending = FALSE;

    // Recovery name of a book path (default: same folder and name with
    // ".~kxaTemp"; the path itself when its folder cannot be written).
    std::function<CString(const CString& path)> getRecoveryFileName;
    std::function<BOOL(const CString& path)> isRecoveryFileName;
    std::function<BOOL(const CString& path)> isUntitledName;

    // The file-save dialog: answers FALSE when cancelled; path holds the
    // proposal on entry and the choice on return.
    std::function<BOOL(CString& path, const CString& title, const CString& filter,
                       const CString& defExt)>
        fileSaveDialog;
    // The field-assignment dialog for imports: for each item 0 to 60 the source
    // field (-1 none) and the address chosen for printing (26 or 39). Without
    // it the source is taken to have the book's own layout.
    std::function<BOOL(CVavezDoc& target, CVavezDoc& source, const CString& sourcePath,
                       BOOL bAppend, std::vector<int>& fields, int& printAddress)>
        fieldAssignment;
    // Another open book under this path (compared in upper case).
    std::function<BOOL(const CString& path, const CVavezDoc* self)> isOpenElsewhere;
    // The document's windows recorded for the next start under that path.
    std::function<void(CVavezDoc& doc, const CString& path)> recordDocumentViews;
    // Sends a message to every window under the main frame (default: the main
    // frame's SendMessageToDescendants).
    std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> broadcast;
    // The book the address window is bound to (null: none); the address
    // window's side answers it.
    std::function<CVavezDoc*()> addressWindowBook;
    // The check of a card's postal code against its address after an edit.
    std::function<void(CVavezDoc& doc, int nAddressItem, int nRecord)> checkZipAddress;
    // The status-bar progress indicator.
    std::function<void(const CString& label, DWORD total, BOOL bCancel)> progressBegin;
    std::function<BOOL(DWORD done)> progressStep; // FALSE: the user cancelled
    std::function<void()> progressEnd;
    // Hands a command (pUpdate null) or its update to the address window that
    // shows the book; FALSE when none shows it.
    std::function<BOOL(CVavezDoc& doc, UINT nID, CCmdUI* pUpdate)> addressWindowCommand;
    // The settings above were changed by the address book (the application
    // takes them back into its own settings).
    std::function<void()> settingsChanged;
    // The data-conversion settings of address layouts (dialog 3076); TRUE on
    // OK. Unset: the command does nothing.
    std::function<BOOL(CWnd* pParent)> editDataConversion;
    // Sets the application's help context and answers the one before (dialogs
    // that have no help page of their own run with 0).
    std::function<DWORD(DWORD context)> setHelpContext;
    // Called at the steps of a safe save (tests stop the process there).
    std::function<void(int point)> safetyPoint;

    CString RecoveryFileName(const CString& path) const;
    BOOL IsRecoveryFileName(const CString& path) const;
    BOOL IsUntitledName(const CString& path) const;
};

// Points of a safe save, in order.
enum SafeSavePoint {
    safeTempOpened = 1,   // the temporary file exists, nothing written yet
    safeTempHalf = 2,     // half of the new file is written
    safeTempComplete = 3, // the new file is written and synced, not yet renamed
    safeRenamed = 4,      // the new file stands at the path
    safeDone = 5,         // the recovery file is gone too
};

AddressAppServices& GetAddressAppServices();
// Replaces the services (the application at start-up, tests for each case).
void SetAddressAppServices(const AddressAppServices& services);
