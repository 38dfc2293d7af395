#pragma once
// The four pages of the postal-code conversion sheet. Each shows the candidates of
// its engine in a list; a double click in the list presses OK.
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"

class CZipCnvPst;

class CZipCnvPage : public CPageCommon {
    DECLARE_DYNAMIC(CZipCnvPage)
public:
    enum { IDC_WITH_PREF = 12921, IDC_PROMPT = 13140 };

    CZipCnvPage(UINT nIDTemplate, CZipCnvPst* pPst, int nPage, int nListID);

    int GetPageNumber() const { return m_nPage; }
    int GetCandidateCount() const;
    // The record index of the selected candidate, -1 for none.
    int GetSelectedRecord() const;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Puts the sheet's items into the page's inputs.
    virtual void LoadInputs() {}
    // Refills the candidates, selecting nSel, and sets OK by them.
    void FillCandidates(int nSel);
    // A search that found nothing: told, and the page's result emptied.
    void NoResult();
    void MarkEdited();
    void OnWithPrefecture();
    void OnListDblClk(UINT nID);

    CZipCnvPst* m_pPst;
    int m_nPage;
    int m_nListID;
    CListBox m_candidates;
    DECLARE_MESSAGE_MAP()
};

// 〒⇒住所: a postal code, first three digits and the rest, to its addresses.
class CZipToAdrPpg : public CZipCnvPage {
    DECLARE_DYNAMIC(CZipToAdrPpg)
public:
    enum {
        IDD = 3053,
        IDC_FIRST3 = 12556,
        IDC_REST = 12623,
        IDC_CONVERT = 12838,
        IDC_FIRST3_ONLY = 12967,
        IDC_LIST = 13131
    };
    explicit CZipToAdrPpg(CZipCnvPst* pPst);

protected:
    void LoadInputs() override;
    void OnChangeFirst3();
    void OnChangeRest();
    void OnConvert();
    void DoDataExchange(CDataExchange* pDX) override;
    CEdit m_rest;
    BOOL m_bLoading = FALSE;
    DECLARE_MESSAGE_MAP()
};

// 住所⇒〒: division, prefecture, city and word chosen in four lists.
class CAdrToZipPpg : public CZipCnvPage {
    DECLARE_DYNAMIC(CAdrToZipPpg)
public:
    enum {
        IDD = 3051,
        IDC_CANDIDATES = 13120,
        IDC_DIVISION = 13121,
        IDC_PREF = 13122,
        IDC_CITY = 13123,
        IDC_WORD = 13124,
        IDC_LABEL_FIRST = 13125 // labels of the four lists, then of the candidates
    };
    explicit CAdrToZipPpg(CZipCnvPst* pPst);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadInputs() override;
    // Fills the empty lists from the engine's selection, top-down.
    void RefreshLists();
    void EmptyFrom(int level);
    void OnSelDivision();
    void OnSelPref();
    void OnSelCity();
    void OnSelWord();
    CListBox m_levels[4];
    DECLARE_MESSAGE_MAP()
};

// 電話局番⇒〒・住所: a telephone area code and exchange to their addresses.
class CTelToZipPpg : public CZipCnvPage {
    DECLARE_DYNAMIC(CTelToZipPpg)
public:
    enum {
        IDD = 3110,
        IDC_AREA = 13071,
        IDC_EXCHANGE = 13073,
        IDC_SEARCH = 13074,
        IDC_LIST = 13132
    };
    explicit CTelToZipPpg(CZipCnvPst* pPst);

protected:
    void LoadInputs() override;
    void OnSearch();
    DECLARE_MESSAGE_MAP()
};

// 超大口事業所⇒郵便番号: a large office's name to its own postal code.
class CBgmToZipPpg : public CZipCnvPage {
    DECLARE_DYNAMIC(CBgmToZipPpg)
public:
    enum { IDD = 3098, IDC_NAME = 12922, IDC_SEARCH = 12923, IDC_LIST = 13119 };
    explicit CBgmToZipPpg(CZipCnvPst* pPst);

protected:
    void LoadInputs() override;
    void OnSearch();
    DECLARE_MESSAGE_MAP()
};
