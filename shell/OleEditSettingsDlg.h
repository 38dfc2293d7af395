#pragma once
// The OLE editing settings: whether pictures are edited in the bitmap editor.
#include "platform/ui/DialogCommon.h"

class COleEditSettingsDlg : public CDialogCommon {
    DECLARE_DYNAMIC(COleEditSettingsDlg)
public:
    static constexpr UINT IDD = 4071;
    enum : UINT { idUseBitmapEditor = 4072 };
    explicit COleEditSettingsDlg(CWnd* pParent = nullptr) : CDialogCommon(IDD, pParent) {}
    int m_bUseBitmapEditor = TRUE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
