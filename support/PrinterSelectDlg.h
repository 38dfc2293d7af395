#pragma once
// The printer selection of a print job: the printer with its state, output to
// a file, the paper size and source and the orientation, all on a copy of the
// job's printer that the owner takes back on OK.
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"
#include "support/KstPrinter.h"

class CPrinterSelectDlg : public CDialogCommon {
public:
    enum { IDD = 5050 };
    enum {
        IDC_PRINTER = 15105,
        IDC_PROPERTIES = 15114,
        IDC_STATUS = 15107,
        IDC_TYPE = 15109,
        IDC_LOCATION = 15111,
        IDC_COMMENT = 15113,
        IDC_TOFILE = 15125,
        IDC_FILE = 15126,
        IDC_BROWSE = 15127,
        IDC_PAPER = 15118,
        IDC_SOURCE = 15120,
        IDC_ORIENTATION = 15122,
        IDC_PORTRAIT = 15123,
        IDC_LANDSCAPE = 15124,
    };
    // The end code when no printer is installed.
    enum { resultNoPrinter = 3 };

    explicit CPrinterSelectDlg(CWnd* pParent = nullptr);

    // The text of a printer's state; empty for a combination of states.
    static CString StatusText(DWORD status);
    // The status line: default mark, state, and the queued jobs when not idle.
    static CString StatusLine(BOOL isDefault, DWORD status, int jobs);

    CKstPrinter m_printer;
    CString m_strOutputFile;
    CString m_strDefaultPrinter;
    BOOL m_bOutputToFileAllowed = TRUE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelChangePrinter();
    void OnProperties();
    void OnSelChangePaper();
    void OnSelChangeSource();
    void OnPortrait();
    void OnLandscape();
    void OnToFile();
    void OnBrowse();
    void RefreshInformation();
    void FillPaperLists();
    void ChangePrinter(const CString& name);

    CComboBox m_printers;
    CComboBox m_papers;
    CComboBox m_sources;

    DECLARE_MESSAGE_MAP()
};
