#pragma once
// CCustomFormPst: the wizard "住所録ﾌｫｰﾑの選択" that edits one book's card form:
// a preset or a form of the user's own, then the name, personal-data, company,
// address, sent-and-received and remarks blocks, one page each. Every choice
// is written into the book at once so that the card window shows it while the
// wizard runs; cancelling puts every setting and caption back as it was.
#include "platform/core/CollArrays.h"
#include "platform/ui/EventSink.h"
#include "support/WizardDialog.h"
#include "support/WizardPage.h"

#include <span>
#include <vector>

class CVavezDoc;
class CCustomFormPst;

class CCustomPage : public CWizardPage {
    DECLARE_DYNAMIC(CCustomPage)
public:
    CCustomPage(UINT nIDTemplate, int nPreview);
    CCustomFormPst* Sheet() const;
    CVavezDoc* Doc() const;
    BOOL OnSetActive() override;

protected:
    int Info(int nId) const;
    // Writes one setting with notification (the card window follows).
    void Write(int nId, int nValue);
    void Preview(int nBlock);
    // The index of the checked radio of a group, -1 when none is checked.
    int Radio(std::span<const int> ids) const;
    void SetRadio(std::span<const int> ids, int nIndex);
    void EnableAll(std::span<const int> ids, BOOL bEnable);
    void EnableOne(int nId, BOOL bEnable);
    BOOL Checked(int nId) const;
    void SetChecked(int nId, BOOL bCheck);
    void ShowCheck(int nId, BOOL bShow);
    // A caption edit shows the item's caption; leaving it stores what the
    // user typed, and only that.
    void ShowCaption(int nEditId, int nItem, const CString& shown);
    void StoreCaption(int nEditId, int nItem);
    CString EditText(int nId) const;

    int m_nPreview;

private:
    struct Shown {
        int edit;
        CString text;
    };
    std::vector<Shown> m_shown;
};

// Page 0: a preset or a form of the user's own.
class CCustomTopPpg : public CCustomPage {
    DECLARE_DYNAMIC(CCustomTopPpg)
public:
    enum { IDD = 3102, presetCustom = 5 };
    CCustomTopPpg();
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    int m_nPreset = presetCustom;
};

// Page 1: the main item and the name and company blocks.
class CCustomNamePpg : public CCustomPage {
    DECLARE_DYNAMIC(CCustomNamePpg)
public:
    enum { IDD = 3103 };
    CCustomNamePpg();
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnWizardNext() override;

private:
    void ApplyMainRule();
    int m_nMain = 0;
};

// Page 2: the personal-data block.
class CCustomIndvPpg : public CCustomPage {
    DECLARE_DYNAMIC(CCustomIndvPpg)
public:
    enum { IDD = 3104 };
    CCustomIndvPpg();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnWizardNext() override;

private:
    void OnMemoLeft();
    DECLARE_EVENTSINK_MAP()
};

// Page 3: the company block.
class CCustomCorpPpg : public CCustomPage {
    DECLARE_DYNAMIC(CCustomCorpPpg)
public:
    enum { IDD = 3106 };
    CCustomCorpPpg();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnWizardNext() override;

private:
    void OnMemoLeft();
    DECLARE_EVENTSINK_MAP()
};

// Page 4: the address block and the address the book uses.
class CCustomAddrPpg : public CCustomPage {
    DECLARE_DYNAMIC(CCustomAddrPpg)
public:
    enum { IDD = 3105 };
    CCustomAddrPpg();
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// Page 5: the sent-and-received block: captions and kinds of the histories.
class CCustomSdRcPpg : public CCustomPage {
    DECLARE_DYNAMIC(CCustomSdRcPpg)
public:
    enum { IDD = 3107, historyCount = 6 };
    CCustomSdRcPpg();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The history (0 to 5) the mark list works on.
    int GetCurrent() const { return m_nCurrent; }
    void SetCurrent(int nHistory);
    void ChooseMark(long nIndex);

private:
    void ShowPicture(int nHistory);
    void OnEditFocus(UINT nId);
    void OnEditLeft(UINT nId);
    void OnPictureClick(UINT nId);
    DECLARE_EVENTSINK_MAP()
    int m_nCurrent = 0;
};

// Page 6: the remarks block, the last page.
class CCustomBikoPpg : public CCustomPage {
    DECLARE_DYNAMIC(CCustomBikoPpg)
public:
    enum { IDD = 3108 };
    CCustomBikoPpg();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnWizardFinish() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnRemarkLeft(UINT nId);
    void StoreAll();
    DECLARE_EVENTSINK_MAP()
};

class CCustomFormPst : public CWizardDialog {
    DECLARE_DYNAMIC(CCustomFormPst)
public:
    enum { pageTop, pageName, pageIndv, pageCorp, pageAddr, pageSdRc, pageBiko };
    explicit CCustomFormPst(CVavezDoc* pDoc);
    ~CCustomFormPst() override;

    // Runs the wizard: ID_WIZFINISH keeps what was chosen; Cancel puts back
    // every form setting, caption, the column order and the modified state
    // the book had before.
    INT_PTR DoModal() override;
    CVavezDoc* GetDoc() const { return m_pDoc; }

    CCustomTopPpg m_top;
    CCustomNamePpg m_name;
    CCustomIndvPpg m_indv;
    CCustomCorpPpg m_corp;
    CCustomAddrPpg m_addr;
    CCustomSdRcPpg m_sdrc;
    CCustomBikoPpg m_biko;

private:
    void PutBack();
    CVavezDoc* m_pDoc;
    std::vector<int> m_info;
    CWordArray m_order;
    CStringArray m_titles;
    BOOL m_bWasChanged = FALSE;
};
