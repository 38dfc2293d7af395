#pragma once
// CItemSelectDlg: the user picks address items and puts them in an order,
// seeing the values of one card beside them; chosen lists can be kept under
// names and read again. The text export also asks for quotes and the
// separator here.
#include "address/FormatNameDlg.h"
#include "platform/ui/DialogCommon.h"

#include <vector>

class CVavezDoc;

class CItemSelectDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CItemSelectDlg)
public:
    enum : UINT {
        idCandidates = 13117,
        idChosen = 12710,
        idAdd = 12718,
        idRemove = 12719,
        idCard = 12987,
        idLoad = 12720,
        idRegister = 12722,
        idQuote = 12714,
        idComma = 12711,
        idTab = 12713,
    };
    enum { modeText = 1 };
    CItemSelectDlg(LPCTSTR lpszCaption, LPCTSTR lpszSection, CVavezDoc* pBook, BOOL bMarkedOnly,
                   int nMode, CWnd* pParent);
    void SetLabels(LPCTSTR lpszSubtitle, LPCTSTR lpszSource, LPCTSTR lpszSubtitle2,
                   LPCTSTR lpszTarget);
    // Adds an item the mode admits to the candidates; answers their count.
    int AddCandidate(int nItem);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The choice: item identifiers in the chosen order, quotes, separator.
    std::vector<int> m_chosen;
    BOOL m_bQuote = TRUE;
    int m_nSeparator = 0;

    // The list text of the chosen items (0x40 + identifier each) and back.
    static CString ListText(const std::vector<int>& ids);
    void ApplyListText(const CString& text);
    const std::vector<int>& GetCandidates() const { return m_candidates; }
    void FillLists(int nCard);
    void AddSelected();
    void RemoveSelected();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCandidateDoubleClick(long nIndex);
    void OnCardSet(double value, long flag);
    void OnCardChanged(double value);
    void UpdateButtons();
    int CardRecord(int nCard) const;
    DECLARE_EVENTSINK_MAP()

    CString m_strCaption;
    CString m_labels[4];
    CVavezDoc* m_pBook;
    BOOL m_bMarkedOnly;
    int m_nMode;
    int m_nCardCount = 0;
    int m_nCard = 0;
    std::vector<int> m_candidates;
    std::vector<int> m_initial;
    CFormatNameDlg m_names;
};
