#pragma once
// CPOut1RanSheet: the list's print sheet. Its pages choose the printed items and
// their order (CPagePOut1Ran), the shading, rules, page numbers and margins
// (CPagePOut1RanOption) and the cards printed (the shared range page); beside them a
// small picture of the first page follows every change. Print ends the sheet
// with resultPrint, the preview button with resultPreview, Cancel with IDCANCEL.
#include "address/ListPrintSetting.h"
#include "support/POutInfo.h"
#include "support/POutPages.h"

#include <memory>

class CButton;
class CVavezDoc;
class CPOut1RanSheet;

class CPagePOut1Ran : public CWizardPage {
    DECLARE_DYNAMIC(CPagePOut1Ran)
public:
    enum : UINT {
        templateId = 6068,
        idTitle = 16417,
        idNumberColumn = 16430,
        idCount = 16480,
        idCountRange = 16432,
        idItems = 16419,
        idChoose = 16418,
        idDefaultOrder = 16425,
    };
    CPagePOut1Ran() : CWizardPage(templateId) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // Reads the page into the sheet's settings.
    void ReadBack();
    // Shows the settings: the count's range, the printed items' titles.
    void Refresh();
    void ChooseItems();
    void DefaultOrder();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CPOut1RanSheet* Sheet() const;
    BOOL m_bShowing = FALSE;
};

class CPagePOut1RanOption : public CWizardPage {
    DECLARE_DYNAMIC(CPagePOut1RanOption)
public:
    enum : UINT {
        templateId = 6069,
        idTitleColor = 16586,
        idEvenColor = 16587,
        idOddColor = 16588,
        idRules = 16585,
        idPageNumbers = 16571,
        idTop = 16589,
        idBottom = 16590,
        idRight = 16591,
        idLeft = 16592,
        idTopRange = 16579,
        idBottomRange = 16582,
        idRightRange = 16578,
        idLeftRange = 16584,
    };
    CPagePOut1RanOption() : CWizardPage(templateId) {}
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void ReadBack();
    void ChooseColor(int nIndex);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CPOut1RanSheet* Sheet() const;
    BOOL m_bShowing = FALSE;
};

class CPOut1RanSheet : public CPOutSheet {
    DECLARE_DYNAMIC(CPOut1RanSheet)
public:
    enum : UINT { idPreview = 16284 };
    enum { resultPrint = 12325, resultPreview = 16284 };
    enum { rangeAll = 0, rangeNumbers = 1, rangeMarked = 2 };
    // The page the list is printed on, in tenths of a millimetre (A4 upright).
    static constexpr int pageWidth = 2100, pageHeight = 2970;

    CPOut1RanSheet(CVavezDoc* pBook, LPCTSTR lpszCaption, CWnd* pParent, UINT nStartPage = 0);
    ~CPOut1RanSheet() override;
    BOOL OnInitDialog() override;
    INT_PTR DoModal() override;
    void DrawSidePicture(CDC* pDC, RECT* pRect) override;

    CVavezDoc* GetBook() const { return m_pBook; }
    // How many printed items find room across the page between the margins.
    int CountFitting() const;
    // The sheet's settings changed: the picture follows.
    void Changed();
    // Character unit and spacing of the list font on paper, in tenths of a millimetre.
    int GetUnit() const { return m_nUnit; }
    int GetSpacing() const { return m_nSpacing; }

    CListPrintSetting m_setting;
    int m_nRange = rangeAll;
    int m_nFirst = 1;
    int m_nLast = 1;

    CPagePOut1Ran m_items;
    CPagePOut1RanOption m_options;
    CPagePOutRange m_range{2};
    // The job the range page edits.
    CPOutInfo m_job;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void MeasureFont();
    // Every page reads itself back into the settings.
    void ReadPages();

    CVavezDoc* m_pBook;
    int m_nUnit = 20;
    int m_nSpacing = 2;
    int m_nLineHeight = 40;
    BOOL m_bPreview = FALSE;
    std::unique_ptr<CButton> m_pPreviewButton;
};
