#pragma once
// The pages that every print-output sheet shares: the print range with copies
// and collation (6070), the job's printer (6072) and the label cell at which
// printing starts (6141). CPOutSheet is what the pages need of their sheet:
// the job, the printer selection and the picture of what is printed.
#include "support/POutInfo.h"
#include "support/WizardDialog.h"
#include "support/WizardPage.h"

class CPOutSheet : public CWizardDialog {
    DECLARE_DYNAMIC(CPOutSheet)
public:
    using CWizardDialog::CWizardDialog;
    CPOutInfo* m_pInfo = nullptr;
    // The printer selection of the job; the dialog's result.
    virtual int DoPrinterSetup(CWnd* pParent);
    // After the printer changed (-1) or a page changed its settings.
    virtual void OnSettingsChanged(int nPage) { (void)nPage; }
    virtual BOOL DrawPreview(CDC* pDC, const RECT* pRect) {
        (void)pDC;
        (void)pRect;
        return FALSE;
    }
};

class CPOutPage : public CWizardPage {
    DECLARE_DYNAMIC(CPOutPage)
public:
    using CWizardPage::CWizardPage;
    CPOutSheet* Sheet() const;
    CPOutInfo* Info() const;
};

class CPagePOutRange : public CPOutPage {
    DECLARE_DYNAMIC(CPagePOutRange)
public:
    enum {
        IDD = 6070,
        IDC_ALL = 16567,
        IDC_PAGES = 16427,
        IDC_SELECTION = 16428,
        IDC_CURRENT = 16461,
        IDC_MARKED = 16497,
        IDC_FROM_LABEL = 16449,
        IDC_FROM = 16421,
        IDC_TO_LABEL = 16450,
        IDC_TO = 16566,
        IDC_COPIES_GROUP = 16451,
        IDC_COPIES_LABEL = 16452,
        IDC_COPIES = 16420,
        IDC_COLLATE = 16422,
    };
    // 0 in the address print-output sheet; otherwise the page drives the
    // wizard buttons itself.
    explicit CPagePOutRange(int nWizardMode = 0);

    BOOL m_bCollate = FALSE;
    int m_nFrom = 0;
    int m_nTo = 0;
    int m_nCopies = 1;
    // FALSE offers only the copies.
    BOOL m_bRangesShown = TRUE;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnRange(int nKind);
    void OnRangeEdited(BOOL bFrom);
    void UpdateButtons(int nKind);
    int m_nWizardMode;
    BOOL m_bFilling = FALSE;
};

class CPagePOutPrinter : public CPOutPage {
    DECLARE_DYNAMIC(CPagePOutPrinter)
public:
    enum {
        IDD = 6072,
        IDC_PRINTER = 16462,
        IDC_PAPER = 16463,
        IDC_ORIENT = 16569,
        IDC_SETUP = 16570
    };
    CPagePOutPrinter();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CString m_strPrinter, m_strPaper, m_strOrientation;

private:
    void ReadPrinter();
};

class CPageLabelPreview : public CPOutPage {
    DECLARE_DYNAMIC(CPageLabelPreview)
public:
    enum { IDD = 6141, IDC_ROW = 16529, IDC_COLUMN = 16527, IDC_ROWS = 16530, IDC_COLUMNS = 16531 };
    CPageLabelPreview();
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // 1-based; the owner sets the grid before the sheet runs.
    int m_nRow = 1, m_nColumn = 1;
    int m_nRows = 1, m_nColumns = 1;
};
