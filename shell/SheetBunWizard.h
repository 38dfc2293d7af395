#pragma once
// CSheetBunWizard: the wizard "新規文面ｳｨｻﾞｰﾄﾞ" that makes a new design from a
// ready-made one. Its first page (CPageBunType) chooses the kind of design,
// the paper or label maker, the orientation and the design; the wizard then
// opens that design as its working document, whose elements the second page
// of the kind fills. The preview beside the pages shows the chosen design on
// the first page and the working document on the others, with the design's
// description under it. Finish hands the working document to the caller.
#include "layout/BunTmplateHandler.h"
#include "platform/ui/Controls.h"
#include "shell/PageBunWiz.h"
#include "support/WizardDialog.h"

class CZaveveDoc;

class CPageBunType : public CWizardPage {
    DECLARE_DYNAMIC(CPageBunType)
public:
    enum : UINT {
        IDD = 6082,
        idKinds = 16498,
        idTemplates = 16499,
        idPapers = 16513,
        idDirection = 16514,
        idPaperLabel = 16560,
    };
    CPageBunType();

    // What the user's choices do.
    void ChooseKind(int nKind);
    void ChoosePaper(int nPaper);
    void ChooseDirection(int nDirection);
    void ChooseTemplate(int nIndex);
    int GetKind() const { return m_nKind; }
    int GetDirection() const { return m_nDirection; }

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnKindChanged();
    void OnPaperChanged();
    void OnDirectionButton();
    void OnTemplateChanged();
    CSheetBunWizard* Sheet() const;
    void FillPapers(BOOL bKeep);
    void FillTemplates(BOOL bKeep);

    CListBox m_kinds;
    CListBox m_templates;
    CComboBox m_papers;
    int m_nKind = -1;
    int m_nDirection = 0;
    int m_nPaperShown = -1;
    DECLARE_MESSAGE_MAP()
};

class CSheetBunWizard : public CWizardDialog {
    DECLARE_DYNAMIC(CSheetBunWizard)
public:
    enum { pageType, pageMain, pageCalendar, pagePicture, pageVFLabel, pageNameLabel };
    CSheetBunWizard(LPCTSTR pszCaption, CWnd* pParentWnd, UINT nStartPage = 0);
    ~CSheetBunWizard() override;

    // -1 forgets the design; otherwise the catalogue's design at the index
    // becomes the current one and a working document is opened on it.
    void SelectTemplate(int nIndex);
    CBunTmplateHandler& Catalogue() { return m_catalogue; }
    // The catalogue's chosen design, the working document and the description.
    CZaveveDoc* GetTemplateDoc() const { return m_pTemplateDoc; }
    CZaveveDoc* GetWorkDoc() const { return m_pWorkDoc; }
    const CString& GetDescription() const { return m_strDescription; }
    // The preview painted again (after an element was filled).
    void RefreshPreview();
    void DrawPreview(CDC* pDC, RECT* pRect);

    BOOL OnInitDialog() override;
    void OnActivatePage(int nPrevious, int nNew) override;
    void DrawSidePicture(CDC* pDC, RECT* pRect) override;
    // Asks before the new design is given up.
    void OnCancel() override;

    CPageBunType m_type;
    CPageBunWizMain m_main;
    CPageBunWizCalender m_calendar;
    CPageBunWizPicture m_picture;
    CPageBunWizVFLabel m_vfLabel;
    CPageBunWizNameLabel m_nameLabel;

private:
    CBunTmplateHandler m_catalogue{TRUE};
    CZaveveDoc* m_pTemplateDoc = nullptr;
    CZaveveDoc* m_pWorkDoc = nullptr;
    CString m_strDescription;
};
