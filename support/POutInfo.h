#pragma once
// CPOutInfo: what a print loop of the program needs to know about one job
// before it starts: the framework's print information with its page range,
// the printer (an owned copy), an output file, the copies and collation, and
// which kinds of print range the job offers and which one was chosen.
// CPrintingDlg and PrintAbortProc are the printing window and the abort
// procedure the loops use while pages are sent.
#include "platform/ui/Dialog.h"
#include "platform/ui/View.h"
#include "support/KstPrinter.h"

class CPOutInfo {
public:
    // Print-range kinds: the mask of those offered and the one chosen.
    enum {
        rangeAll = 1,
        rangePages = 2,
        rangeSelection = 4,
        rangeCurrent = 8,
        rangeMarked = 16,
    };
    // The flags of the job (those of the print dialog's data that the loops read).
    enum : DWORD {
        flagSelection = 0x1,
        flagPageNums = 0x2,
        flagCollate = 0x10,
        flagPrintToFile = 0x20,
        flagDevModeCopies = 0x40000,
    };

    CPOutInfo();
    ~CPOutInfo();
    CPOutInfo(const CPOutInfo&) = delete;
    CPOutInfo& operator=(const CPOutInfo&) = delete;

    // Copies the printer; collation is offered when the printer collates; the
    // copies go back to 1.
    void SetPrinter(const CKstPrinter& printer);
    CKstPrinter& GetPrinter() { return m_printer; }
    // The printer selection on a copy of the job's printer and output file;
    // the dialog's result.
    int DoPrinterDialog(CWnd* pParent);

    void SetFromPage(int n) { m_info.m_pd.nFromPage = UINT(n); }
    void SetToPage(int n) { m_info.m_pd.nToPage = UINT(n); }
    void SetRangeMask(int mask) { m_nRangeMask = mask & 0x1F; }
    int GetRangeMask() const { return m_nRangeMask; }
    BOOL IsRangeAllowed(int kind) const { return (kind & m_nRangeMask) != 0; }
    void SetPrintRange(int kind);
    // The chosen kind; 0 when it is not offered.
    int GetPrintRange() const;
    void SetCopies(int n);
    WORD GetCopies();
    void SetCollateAllowed(BOOL b) { m_bCollateAllowed = b; }
    BOOL IsCollateAllowed() const { return m_bCollateAllowed; }
    // The printer collates when it can; otherwise the print loop does.
    void SetCollate(BOOL collate);
    BOOL GetCollate(BOOL bAskPrinter);
    void SetOutputFile(LPCTSTR path);
    const CString& GetOutputFile() const { return m_strOutputFile; }

    CPrintInfo m_info;
    DWORD m_dwFlags = flagDevModeCopies;
    WORD m_nCopies = 1;

private:
    CKstPrinter m_printer;
    BOOL m_bCollateAllowed = FALSE;
    int m_nRangeMask = 0;
    BOOL m_bCurrentOnly = FALSE;
    BOOL m_bMarkedOnly = FALSE;
    CString m_strOutputFile;
};

// The printing window: the document, the printer, the port and the page being
// sent; its cancel button sets the abort flag.
class CPrintingDlg : public CDialog {
public:
    enum { IDD = 30722, IDC_DOCUMENT = 201, IDC_PRINTER = 202, IDC_PORT = 203, IDC_PAGE = 204 };
    explicit CPrintingDlg(CWnd* pParent);
    BOOL OnInitDialog() override;
    void OnCancel() override;
};

// One document sent to a printer context: while it runs the printing window
// shows the document, the printer and the port, the main window is disabled
// and the abort procedure lets the window's cancel through. End (or the
// destructor) ends the document, or aborts it after a failure.
class CPrintDocSession {
public:
    CPrintDocSession(CDC& dc, const CString& docName, const CString& printer,
                     const CString& output);
    ~CPrintDocSession();
    CPrintDocSession(const CPrintDocSession&) = delete;
    CPrintDocSession& operator=(const CPrintDocSession&) = delete;
    // Whether the document started.
    BOOL IsStarted() const { return m_bStarted; }
    void SetPageText(const CString& text);
    // TRUE when the document went out whole.
    BOOL End(BOOL bFailed);

private:
    CDC& m_dc;
    CPrintingDlg m_progress{nullptr};
    CWnd* m_pMain = nullptr;
    BOOL m_bStarted = FALSE;
    BOOL m_bEnded = FALSE;
};

// The job's abort flag, shared by the printing window, the abort procedure and
// the loops, which read it between pages.
BOOL& PrintAbortFlag();
// Lets waiting messages through while the flag is clear (so that the printing
// window's cancel works); FALSE once the job is to end. The messages are let
// through on the first call of a job (a new printing window starts it again)
// and then at most every 50 ms, so that pages drawn faster than the window
// repaints do not wait for it.
BOOL PrintAbortProc(HDC hDC, int nCode);
