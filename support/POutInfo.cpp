/*
 * Holds the settings of a print job and runs the window and abort handling while it is sent.
 * CPOutInfo splits copies and collation between the printer and the print loop, so that only one
 * of them does the repeating. CPrintDocSession opens the progress window, disables the main
 * window, starts the document and undoes this in End. The abort flag and the pump timer are shared
 * by the whole process and reset by each new CPrintingDlg, so jobs must not overlap.
 */
#include "support/POutInfo.h"

#include "platform/gdi/DC.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApp.h"
#include "support/PrinterSelectDlg.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

constexpr qint64 kPumpIntervalMs = 50;

// Since the abort procedure last let messages through; invalid at a job's start.
QElapsedTimer& PumpTimer() {
    static QElapsedTimer timer;
    return timer;
}

} // namespace

CPOutInfo::CPOutInfo() = default;

CPOutInfo::~CPOutInfo() {
    m_strOutputFile.Empty();
    m_printer.Clear();
}

void CPOutInfo::SetPrinter(const CKstPrinter& printer) {
    m_printer.Copy(printer);
    m_bCollateAllowed = m_printer.CanCollate();
    // The flag must be settled before SetCopies below, which uses it to decide who makes the
    // copies.
    if (!m_printer.CanSetCopies()) m_dwFlags &= ~flagDevModeCopies;
    SetCopies(1);
}

int CPOutInfo::DoPrinterDialog(CWnd* pParent) {
    // Both values are read first because SetPrinter puts the copies back to 1. With 3 copies set,
    // an accepted dialog ends with 3 again, now stored in the way the new printer allows.
    const WORD copies = GetCopies();
    const BOOL collate = GetCollate(TRUE);
    CPrinterSelectDlg dlg(pParent);
    // The dialog works on a copy, so any result other than IDOK leaves the job's printer and
    // output file unchanged.
    dlg.m_printer.Copy(m_printer);
    dlg.m_strOutputFile = m_strOutputFile;
    const int result = int(dlg.DoModal());
    if (result == IDOK) {
        SetPrinter(dlg.m_printer);
        SetOutputFile(dlg.m_strOutputFile);
        SetCopies(copies);
        SetCollate(collate);
    }
    return result;
}

void CPOutInfo::SetPrintRange(int kind) {
    // An unknown kind still clears these two marks but leaves the flags alone.
    m_bCurrentOnly = m_bMarkedOnly = FALSE;
    switch (kind) {
    case rangeAll:
        m_dwFlags &= ~(flagSelection | flagPageNums);
        break;
    case rangePages:
        m_dwFlags = (m_dwFlags | flagPageNums) & ~flagSelection;
        break;
    case rangeSelection:
        m_dwFlags = (m_dwFlags | flagSelection) & ~flagPageNums;
        break;
    case rangeCurrent:
        m_dwFlags &= ~(flagSelection | flagPageNums);
        m_bCurrentOnly = TRUE;
        break;
    case rangeMarked:
        // Marked items also raise flagSelection, so code that reads only the flags sees a
        // selection; m_bMarkedOnly tells the two apart.
        m_dwFlags = (m_dwFlags | flagSelection) & ~flagPageNums;
        m_bMarkedOnly = TRUE;
        break;
    default:
        break;
    }
}

int CPOutInfo::GetPrintRange() const {
    // The two marks are tested before the flags, since a marked range would otherwise be reported
    // as rangeSelection.
    int kind = rangeAll;
    if (m_bCurrentOnly)
        kind = rangeCurrent;
    else if (m_bMarkedOnly)
        kind = rangeMarked;
    else if (m_dwFlags & flagSelection)
        kind = rangeSelection;
    else if (m_dwFlags & flagPageNums)
        kind = rangePages;
    return IsRangeAllowed(kind) ? kind : 0;
}

void CPOutInfo::SetCopies(int n) {
    DEVMODE* dm = m_printer.GetDevModeHandle() ? m_printer.LockDevMode() : nullptr;
    // One side gets the count and the other gets 1, so copies are not multiplied. For 3 copies, a
    // capable printer gets dmCopies 3 and m_nCopies 1; otherwise m_nCopies is 3 and dmCopies 1.
    if ((m_dwFlags & flagDevModeCopies) && m_printer.CanSetCopies()) {
        if (dm) dm->dmCopies = short(n);
        m_nCopies = 1;
    } else {
        m_nCopies = WORD(n);
        if (dm) dm->dmCopies = 1;
    }
}

WORD CPOutInfo::GetCopies() {
    if ((m_dwFlags & flagDevModeCopies) && m_printer.CanSetCopies())
        if (DEVMODE* dm = m_printer.LockDevMode()) return WORD(dm->dmCopies);
    return m_nCopies;
}

void CPOutInfo::SetCollate(BOOL collate) {
    // flagCollate means the print loop must collate: it is set only when collation was asked for
    // and the printer refused it.
    if (m_printer.SetCollate(collate) || !collate)
        m_dwFlags &= ~flagCollate;
    else
        m_dwFlags |= flagCollate;
}

BOOL CPOutInfo::GetCollate(BOOL bAskPrinter) {
    // With bAskPrinter FALSE the answer covers only the loop's own share, so it is FALSE when the
    // printer does the collating.
    if (!bAskPrinter || (m_dwFlags & flagCollate)) return (m_dwFlags & flagCollate) != 0;
    return m_printer.GetCollate() != 0;
}

void CPOutInfo::SetOutputFile(LPCTSTR path) {
    // A null path counts as empty, and the flag follows the text, so an empty path turns printing
    // to a file off.
    m_strOutputFile = path ? path : "";
    if (m_strOutputFile.IsEmpty())
        m_dwFlags &= ~flagPrintToFile;
    else
        m_dwFlags |= flagPrintToFile;
}

// ---------------------------------------------------------------- printing window

BOOL& PrintAbortFlag() {
    static BOOL abort = FALSE;
    return abort;
}

CPrintingDlg::CPrintingDlg(CWnd* pParent) {
    // The flag and timer are reset before the window exists, so a cancel from an earlier job
    // cannot end this one.
    PrintAbortFlag() = FALSE;
    PumpTimer().invalidate();
    Create(IDD, pParent);
}

BOOL CPrintingDlg::OnInitDialog() {
    if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName) SetWindowText(app->m_pszAppName);
    CenterWindow();
    return CDialog::OnInitDialog();
}

void CPrintingDlg::OnCancel() {
    PrintAbortFlag() = TRUE;
    CDialog::OnCancel();
}

BOOL PrintAbortProc(HDC, int) {
    QElapsedTimer& timer = PumpTimer();
    if (!PrintAbortFlag() && (!timer.isValid() || timer.elapsed() >= kPumpIntervalMs)) {
        MessageQueue::ProcessPending();
        // Restarted after the messages are handled, so the interval excludes the time they took.
        timer.start();
    }
    // The flag is read again because the cancel button may have set it while messages were
    // handled.
    return !PrintAbortFlag();
}

// ---------------------------------------------------------------- one document

CPrintDocSession::CPrintDocSession(CDC& dc, const CString& docName, const CString& printer,
                                   const CString& output)
    : m_dc(dc), m_pMain(AfxGetMainWnd()) {
    m_progress.SetDlgItemText(CPrintingDlg::IDC_DOCUMENT, docName);
    m_progress.SetDlgItemText(CPrintingDlg::IDC_PRINTER, printer);
    m_progress.SetDlgItemText(CPrintingDlg::IDC_PORT,
                              output.IsEmpty() ? CString("ﾌﾟﾘﾝﾀ") : CString("ﾌｧｲﾙ: ") + output);
    // The printing window stays usable while the windows below it are disabled.
    m_progress.ShowWindow(SW_SHOW);
    if (m_pMain) m_pMain->EnableWindow(FALSE);
    // Installed before StartDoc, so it is already in place when the document begins.
    dc.SetAbortProc(PrintAbortProc);
    DOCINFO di;
    di.lpszDocName = docName;
    di.lpszOutput = output.IsEmpty() ? nullptr : LPCTSTR(output);
    m_bStarted = dc.StartDoc(&di) > 0;
}

CPrintDocSession::~CPrintDocSession() {
    // A session left without End, for example by an exception, counts as failed and its document
    // is aborted.
    if (!m_bEnded) End(TRUE);
}

void CPrintDocSession::SetPageText(const CString& text) {
    // The window shows the page only when messages are pumped, at most every
    // kPumpIntervalMs: the pages printed in between are not written into it.
    const QElapsedTimer& timer = PumpTimer();
    if (timer.isValid() && timer.elapsed() < kPumpIntervalMs) return;
    m_progress.SetDlgItemText(CPrintingDlg::IDC_PAGE, text);
}

BOOL CPrintDocSession::End(BOOL bFailed) {
    // A second call answers FALSE even if the first one succeeded, so callers must keep the first
    // result.
    if (m_bEnded) return FALSE;
    m_bEnded = TRUE;
    BOOL failed = bFailed || !m_bStarted;
    if (m_bStarted) {
        if (bFailed)
            m_dc.AbortDoc();
        else
            failed = m_dc.EndDoc() <= 0;
    }
    // The main window is enabled before the printing window goes; otherwise Windows could activate
    // another program's window, as a disabled one cannot take the focus.
    if (m_pMain) m_pMain->EnableWindow(TRUE);
    m_progress.DestroyWindow();
    return !failed;
}
