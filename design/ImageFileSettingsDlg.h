#pragma once
// CImageFileSettingsDlg: "ｲﾒｰｼﾞﾌｧｲﾙの設定", the picture formats whose reading or
// writing has options of the image-filter library, with a button for each
// kind of options of the chosen format. It closes with IDCANCEL ("閉じる").
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"

#include <vector>

class CKstImageFilterManager;

class CImageFileSettingsDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CImageFileSettingsDlg)
public:
    enum : UINT { IDD = 5056, IDC_TYPES = 15142, IDC_READ = 15143, IDC_WRITE = 15145 };
    explicit CImageFileSettingsDlg(CWnd* pParent = nullptr);

    // The library whose formats are listed; the dialog's own one without.
    void SetFilterManager(CKstImageFilterManager* pManager) { m_pManager = pManager; }
    // Whether a format with these information flags is listed.
    static BOOL IsListed(int nType, DWORD dwFlags);
    // The listed formats, in list order.
    const std::vector<int>& GetListedTypes() const { return m_types; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The option buttons follow the chosen format's flags.
    void UpdateButtons();
    DWORD SelectedFlags(int* pType) const;

    CKstImageFilterManager* m_pManager = nullptr;
    CListBox m_list;
    std::vector<int> m_types;
    std::vector<DWORD> m_flags;
};

// The read callback the design dialogs give the image-filter library's
// readers, with the dialog as its context (which it does not need).
int DesignImageReadCallback(int nFirst, DWORD dwFlags, void* pContext);
