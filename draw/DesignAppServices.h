#pragma once
// What a design document needs of the application object: the recovery-file
// names and states of the auto-save, the window records for the next start,
// the save dialog and the progress indicator. The application fills one set
// at start-up; tests set their own. Every entry has a default that works
// without an application.
#include "platform/core/String.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>

class CZaveveDoc;

struct DesignAppServices {
    // The application is auto-saving its documents right now.
    BOOL bAutoSaving = FALSE;
    // Windows of a run that ended with an auto-save are being restored: a
    // recovery file is taken without asking.
    BOOL bRestoringAutoSaved = FALSE;
    // The main window prints through bitmap bands.
    BOOL bPrintThroughBitmap = TRUE;

    // Recovery name of a design path (default: same folder and name with
    // ".~kxbTemp").
    std::function<CString(const CZaveveDoc* pDoc, const CString& path)> getRecoveryFileName;
    std::function<BOOL(const CString& path)> isRecoveryFileName;
    std::function<BOOL(const CString& path)> isUntitledName;
    // The file-save dialog: FALSE when cancelled; path holds the proposal on
    // entry and the choice on return.
    std::function<BOOL(CString& path, CZaveveDoc& doc)> fileSaveDialog;
    // Another open design under this path (compared in upper case).
    std::function<BOOL(const CString& path, const CZaveveDoc* self)> isOpenElsewhere;
    // The document's windows recorded for the next start under that path.
    std::function<void(CZaveveDoc& doc, const CString& path)> recordDocumentViews;
    // The count of open design documents changed by one (+1 or -1).
    std::function<void(int delta)> designCountChanged;
    // The status-bar progress indicator.
    std::function<void(const CString& label, int total)> progressBegin;
    std::function<void(int done)> progressStep;
    std::function<void(BOOL bCompleted)> progressEnd;
    // Called at the steps of a safe save (tests stop the process there).
    std::function<void(int point)> safetyPoint;

    CString RecoveryFileName(const CZaveveDoc* pDoc, const CString& path) const;
    BOOL IsRecoveryFileName(const CString& path) const;
    BOOL IsUntitledName(const CString& path) const;
};

// Points of a safe save of a design, in order.
enum DesignSavePoint {
    designTempOpened = 1,   // the temporary file exists, nothing written yet
    designTempWritten = 2,  // the new file is written and synced, not yet renamed
    designRenamed = 3,      // the new file stands at the path
    designRecoveryGone = 4, // the recovery file is gone too
};

DesignAppServices& GetDesignAppServices();
// Replaces the services (the application at start-up, tests for each case).
void SetDesignAppServices(const DesignAppServices& services);
