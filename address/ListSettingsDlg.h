#pragma once
// CListSettingsDlg: which items the list window shows, the gap inside its
// cells and which of the four name items stay fixed at the left.
#include "platform/ui/DialogCommon.h"

#include <vector>

class CVavezDoc;

class CListSettingsDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CListSettingsDlg)
public:
    enum : UINT {
        idItems = 13118,
        idSpacing = 12839,
        idFromForm = 13340,
        idFixName = 13342,
        idFixReading = 13341,
        idFixCompany = 13343,
        idFixCompanyReading = 13345,
    };
    enum : WORD { divider = 0xFFFF };
    CListSettingsDlg(CVavezDoc* pDoc, CWnd* pParent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The item of each line of the list (divider for a divider line).
    const std::vector<WORD>& GetLineItems() const { return m_lines; }
    // Checks the items the card window's form shows.
    void TakeFromForm();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void SetItemShown(int nItem, BOOL bShown);

    CVavezDoc* m_pDoc;
    std::vector<WORD> m_lines;
};
