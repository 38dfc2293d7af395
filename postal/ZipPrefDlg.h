#pragma once
// The prefecture chooser of the postal-code conversion: one line per place that
// fits (a prefecture's name followed by a text, the city), OK answers the line.
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"

#include <vector>

class CZipPrefDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CZipPrefDlg)
public:
    enum { IDD = 3109, IDC_LIST = 13069 };

    // As many lines as the shorter of the two lists.
    CZipPrefDlg(const std::vector<CString>& names, const std::vector<CString>& texts,
                CWnd* pParent = nullptr);

    // The line chosen, -1 after Cancel.
    int Choose();
    int GetChoice() const { return m_nChoice; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDblClkList();

    CListBox m_list;

    std::vector<CString> m_lines;
    int m_nChoice = -1;
    DECLARE_MESSAGE_MAP()
};
