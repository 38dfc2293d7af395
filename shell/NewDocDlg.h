#pragma once
// The New dialog: a new address book, a new design, the design wizard or a
// design from a sample; it ends with the id of the button chosen.
#include "platform/ui/BmpButton.h"
#include "platform/ui/DialogCommon.h"

class CNewDocDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CNewDocDlg)
public:
    static constexpr UINT IDD = 5053;
    enum : UINT {
        resultBook = 15140,
        resultDesign = 15141,
        resultWizard = 16544,
        resultSample = 15144
    };
    explicit CNewDocDlg(CWnd* pParent = nullptr);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CBmpButton m_buttons[4];
};
