#pragma once
// The preview settings of the file dialogs: whether the open dialog shows a
// preview pane, and whether preview pictures are saved with the files. The
// second switch can be changed only while the first is on.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CPreviewSettingsDlg : public CDialog {
public:
    static constexpr UINT IDD = 2048;
    enum : UINT { idWithPreview = 11264, idSavePreview = 11265 };
    explicit CPreviewSettingsDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    int m_bWithPreview = FALSE;
    int m_bSavePreview = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnWithPreview();

    CButton m_wndSavePreview;
    DECLARE_MESSAGE_MAP()
};
