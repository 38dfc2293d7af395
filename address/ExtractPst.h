#pragma once
// CExtractPst: the wizard "ｶｰﾄﾞ抽出" that builds one extraction condition step
// by step: what kind of data and which item (or a stored condition), the
// comparison and its data, the scope while cards are extracted already, and
// the condition as a sentence with the choice of the cards that meet it or do
// not. The sentence page can keep the condition under a name.
#include "address/ExtractCondition.h"
#include "address/ExtrctForm.h"
#include "platform/ui/EventSink.h"
#include "support/WizardDialog.h"
#include "support/WizardPage.h"

#include <vector>

class CVavezDoc;
class CExtractPst;
class KstComboBoxCtrl;

class CExtractPage : public CWizardPage {
    DECLARE_DYNAMIC(CExtractPage)
public:
    using CWizardPage::CWizardPage;
    CExtractPst* Sheet() const;
    CVavezDoc* Doc() const;
    KstComboBoxCtrl* Combo(UINT nID) const;

protected:
    // The combo's text as the page's data.
    void DDX_Combo(CDataExchange* pDX, UINT nID, CString& value);
    // The title of the item on this page (item 66: the age "(数え年)").
    void ShowItemTitle();
    // The earlier inputs of a data combo, with the item's choices after them.
    void LoadHistory(UINT nID, LPCTSTR lpszEntry, int nItem);
    void SaveHistory(UINT nID, LPCTSTR lpszEntry);
    // The item the page last showed (its title, histories and choices).
    int m_nShownItem = -1;
};

// Page 0: the kind of data and the item, or a stored condition.
class CExtractCategory : public CExtractPage {
    DECLARE_DYNAMIC(CExtractCategory)
public:
    enum { IDD = 3100 };
    CExtractCategory();
    // The items a category lists, in order (66 after 5; 255 for the mark).
    std::vector<int> ListItems(int nCategory) const;
    int GetCategory() const { return m_nCategory + 1; }
    int GetItem() const { return m_nItem; }
    // Shows a stored condition's kind and item (also on the page when it exists).
    void SetCategory(int nCategory, int nItem);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nCategory = 0; // radio index: category - 1
    int m_nSel = -1;     // line chosen in the list
    int m_nItem = -1;

private:
    void FillList();
    void OnListSelect(long nIndex);
    DECLARE_EVENTSINK_MAP()
};

// Page 1: a text item.
class CExtractString : public CExtractPage {
    DECLARE_DYNAMIC(CExtractString)
public:
    enum { IDD = 3091 };
    CExtractString();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nCompare = 0;
    CString m_strData;

private:
    void ApplyEmptyRule();
    void OnDataChange();
    void OnDataSelect(long);
    DECLARE_EVENTSINK_MAP()
};

// Page 2: a date item.
class CExtractDate : public CExtractPage {
    DECLARE_DYNAMIC(CExtractDate)
public:
    enum { IDD = 3092 };
    CExtractDate();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Whether Next is to be enabled for these data (the page's rule).
    static BOOL IsComplete(BOOL bZodiac, int nCompare, const CString& data1, const CString& data2);

    int m_bZodiac = FALSE;
    int m_nCompare = 0;
    CString m_strData1, m_strData2;

private:
    void Validate();
    void OnDataChange();
    void OnDataSelect(long);
    DECLARE_EVENTSINK_MAP()
};

// Page 3: a number item.
class CExtractValue : public CExtractPage {
    DECLARE_DYNAMIC(CExtractValue)
public:
    enum { IDD = 3093 };
    CExtractValue();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nCompare = 0;
    CString m_strData1, m_strData2;

private:
    void Validate();
    void OnDataChange();
    void OnDataSelect(long);
    DECLARE_EVENTSINK_MAP()
};

// Page 4: a year column of the sent and received history.
class CExtractDeuke : public CExtractPage {
    DECLARE_DYNAMIC(CExtractDeuke)
public:
    enum { IDD = 3094 };
    CExtractDeuke();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nYear = 0;
    int m_nDirection = 0;
    int m_nMark = 0;
};

// Page 5: the scope, while cards are extracted already.
class CExtractShibori : public CExtractPage {
    DECLARE_DYNAMIC(CExtractShibori)
public:
    enum { IDD = 3101 };
    CExtractShibori();
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nScope = 0;
};

// Page 6: the condition as a sentence; meet it or not; keep it by name.
class CExtractConfirm : public CExtractPage {
    DECLARE_DYNAMIC(CExtractConfirm)
public:
    enum { IDD = 3074 };
    CExtractConfirm();
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSaveForm();

    int m_nNegate = 0;

private:
    DECLARE_MESSAGE_MAP()
};

class CExtractPst : public CWizardDialog {
    DECLARE_DYNAMIC(CExtractPst)
public:
    enum { pageCategory, pageString, pageDate, pageValue, pageDeuke, pageShibori, pageConfirm };

    CExtractPst(CVavezDoc* pDoc, CWnd* pParent);
    ~CExtractPst() override;

    // Runs the wizard: ID_WIZFINISH (12325) with the condition chosen, else IDCANCEL.
    int DoWizard();
    const ExtractCondition& GetCondition() const { return m_condition; }
    CVavezDoc* GetDoc() const { return m_pDoc; }
    CExtrctForm& GetForms() { return m_forms; }

    // The condition as the pages hold it now.
    ExtractCondition CurrentCondition() const;
    // Puts a stored condition into the pages.
    void LoadForm(int nIndex);
    // The page id after the condition pages: the scope or the sentence.
    int AfterConditionPageID() const;
    // Keeps the current condition under a name chosen by the user.
    void SaveForm();

    // "比較条件：" followed by the item and the condition in words; the parts
    // of the date data (year, month, day; 0 when absent) are written to parts.
    static CString MakeConditionText(CVavezDoc& doc, const ExtractCondition& c,
                                     int parts1[3] = nullptr, int parts2[3] = nullptr);
    static CString ItemTitle(CVavezDoc& doc, int nItem);

    CExtractCategory m_category;
    CExtractString m_string;
    CExtractDate m_date;
    CExtractValue m_value;
    CExtractDeuke m_deuke;
    CExtractShibori m_shibori;
    CExtractConfirm m_confirm;

private:
    friend class CExtractConfirm;
    // The registration dialog over the names of the stored conditions: the
    // name chosen (on OK) and the names deleted meanwhile (in any case).
    BOOL AskFormName(const CStringArray& names, CString& name, CStringArray& deleted);
    CVavezDoc* m_pDoc;
    CExtrctForm m_forms;
    ExtractCondition m_condition;
    int m_date1[3] = {0, 0, 0};
    int m_date2[3] = {0, 0, 0};
};
