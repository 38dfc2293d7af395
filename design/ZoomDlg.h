#pragma once
// CZoomDlg: "表示倍率設定", a zoom of 1 to 10000 percent for the design view.
#include "platform/ui/DialogCommon.h"

class CZoomDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CZoomDlg)
public:
    enum : UINT { IDD = 4092, IDC_ZOOM = 13988 };
    explicit CZoomDlg(CWnd* pParent = nullptr);

    // The zoom in percent: the proposal before DoModal, the choice after OK.
    int m_nZoom = 100;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
