#pragma once
// CGridSpacingDlg: "ｸﾞﾘｯﾄﾞ間隔設定", the grid interval of the design view in
// millimetres, 1 to 1000.
#include "platform/ui/DialogCommon.h"

class CGridSpacingDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CGridSpacingDlg)
public:
    enum : UINT { IDD = 4093, IDC_INTERVAL = 13989 };
    explicit CGridSpacingDlg(CWnd* pParent = nullptr);

    // Millimetres: the view's interval before DoModal, the choice after OK.
    int m_nInterval = 5;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
