#pragma once
// CSameDataDlg: the groups of equal cards that the duplicate check found, one
// line a card with its mark as a check box, a divider between the groups.
// The user marks, unmarks and deletes cards from here.
#include "address/SameCardList.h"
#include "platform/ui/DialogCommon.h"

#include <vector>

class CVavezDoc;

class CSameDataDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CSameDataDlg)
public:
    enum : UINT {
        idList = 13114,
        idClearAll = 12795,
        idMarkCopies = 12797,
        idClearList = 12799,
        idDeleteMarked = 12796,
    };
    enum { maxColumns = 61 };
    CSameDataDlg(CSameCardList& list, CWnd* pParent);
    // An item shown on each line (at most 61); answers the count or -1.
    int AddColumn(int nItem);
    // 2 without showing anything when the list is empty; else the dialog's result.
    int Run(LPCTSTR lpszCaption, BOOL bDelete);
    BOOL OnInitDialog() override;
    // The text of the line of a card.
    CString LineText(int nRecord) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void FillLines();
    void OnCardSelected(long nIndex);
    void OnChecksChanged(long nState, long* pIndices, long nCount);
    void OnDeleteMarked();
    void UpdateButtons();
    DECLARE_EVENTSINK_MAP()

    CSameCardList& m_list;
    CVavezDoc& m_doc;
    std::vector<int> m_columns;
    CString m_strCaption;
    BOOL m_bDelete = TRUE;
    BOOL m_bFilling = FALSE;
};
