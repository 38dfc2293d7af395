#pragma once
// CSheetPOut: the print-output sheet of card and merge printing: the pages the
// printing code gives it (the print range, the marks), the label cell page on
// label sheets and the printer page, ending with Finish (12325).
// CPagePOutDUMark chooses the sent/received mark written while printing, or
// the mark whose cards are printed.
#include "address/ZipCheckDlg.h"
#include "support/POutPages.h"

#include <functional>
#include <memory>

class CVavezDoc;
class QListWidget;

// CPagePOutNGZip shows the cards whose postal codes the dictionary does not
// confirm before they print; its check object keeps the lines and does the
// conversions.
class CPagePOutNGZip : public CPOutPage {
    DECLARE_DYNAMIC(CPagePOutNGZip)
public:
    enum {
        IDD = 6079,
        IDC_LIST = CZipCheckDlg::IDC_LIST,
        IDC_CONVERT = CZipCheckDlg::IDC_CONVERT,
        IDC_CONFIRM = CZipCheckDlg::IDC_CONFIRM,
        IDC_CONVERT_ALL = CZipCheckDlg::IDC_CONVERT_ALL,
    };
    CPagePOutNGZip();
    // Makes the check on the book; answers the number of lines found.
    int Check(CVavezDoc* pBook);
    CZipCheckDlg* GetCheck() const { return m_pCheck.get(); }
    CListBox& GetList() { return m_list; }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The selected line, -1 none.
    int m_nSelection = -1;

private:
    void UpdateButtons();
    std::unique_ptr<CZipCheckDlg> m_pCheck;
    CListBox m_list;
};

class CPagePOutDUMark : public CPOutPage {
    DECLARE_DYNAMIC(CPagePOutDUMark)
public:
    enum {
        IDD = 6071,
        IDC_GROUP = 16458,
        IDC_NONE = 16453,
        IDC_MARK = 16454,
        IDC_MOURNING = 16455,
        IDC_ITEMS = 16456,
        IDC_YEARS = 16457,
        IDC_YEARS_LABEL = 16459,
        IDC_ITEMS_LABEL = 16460,
    };
    explicit CPagePOutDUMark(CVavezDoc* pBook = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // 0, 1 or 2: the radio chosen; the list positions of the item and the year.
    int m_nChoice = 0;
    int m_nItem = 0;
    int m_nYear = 6;
    CVavezDoc* m_pBook;

private:
    QListWidget* List(UINT nID);
    void Relabel();
    void EnableLists();
    BOOL m_bByMark = FALSE;
    BOOL m_bShown = FALSE;
};

class CSheetPOut : public CPOutSheet {
    DECLARE_DYNAMIC(CSheetPOut)
public:
    enum { resultFinish = 12325 };
    CSheetPOut(LPCTSTR pszCaption, CWnd* pParent = nullptr);
    ~CSheetPOut() override;

    // Tests and unattended jobs answer the sheet: the answer is the sheet's
    // result (12325 to print), and what the pages would have read back is set
    // on the sheet's members instead.
    using Responder = std::function<INT_PTR(CSheetPOut&)>;
    static void SetResponder(Responder responder);

    INT_PTR DoModal() override;
    int DoPrinterSetup(CWnd* pParent) override;
    BOOL DrawPreview(CDC* pDC, const RECT* pRect) override;
    void DrawSidePicture(CDC* pDC, RECT* pRect) override;

    // Draws what is printed into the picture beside the pages (none: no picture).
    std::function<void(CDC*, const CRect&)> m_drawPicture;
    // The label sheet's grid; a grid of more than one cell shows the label page.
    int m_nColumns = 0, m_nRows = 0;
    // Read back after Finish: the start cell's column and row (1-based; 0
    // without label page).
    int m_nStartColumn = 0, m_nStartRow = 0;
    BOOL m_bPrinterPageShown = TRUE;

private:
    CPagePOutPrinter* m_pPrinterPage = nullptr;
    CPageLabelPreview* m_pLabelPage = nullptr;
};
