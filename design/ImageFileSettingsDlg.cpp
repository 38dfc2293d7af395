/*
 * Lists the picture formats that have options and opens the library's option dialog for the chosen
 * one. Initialisation asks the filter manager for its types and keeps those IsListed accepts,
 * storing type and flags in vectors parallel to the list rows. The selected row then indexes both
 * vectors, to enable the buttons and to serve a click.
 */
#include "design/ImageFileSettingsDlg.h"

#include "platform/kst/ImageFilter.h"

#include <memory>

IMPLEMENT_DYNAMIC(CImageFileSettingsDlg, CDialogCommon)

CImageFileSettingsDlg::CImageFileSettingsDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

// Read options count for JPEG alone, while write options list a format whatever its type.
BOOL CImageFileSettingsDlg::IsListed(int nType, DWORD dwFlags) {
    return (dwFlags & KIF_WRITE_OPTIONS) ||
           ((dwFlags & KIF_READ_OPTIONS) && nType == KIF_TYPE_JPEG);
}

BOOL CImageFileSettingsDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    // A static outlives this call, so m_pManager may go on pointing to it for the option buttons.
    static CKstImageFilterManager ownManager;
    CKstImageFilterManager& manager = m_pManager ? *m_pManager : ownManager;
    m_pManager = &manager;
    m_list.SubclassDlgItem(IDC_TYPES, this);
    m_types.clear();
    m_flags.clear();
    std::vector<int> types;
    manager.EnumFilterInfo(types);
    for (int type : types) {
        CKstImageFilter* filter = manager.CreateFilter(type);
        if (!filter) continue;
        KIFFILTERINFO info;
        if (filter->GetInfo(&info, 8) && IsListed(type, info.dwFlags)) {
            m_list.AddString(filter->GetName());
            m_types.push_back(type);
            m_flags.push_back(info.dwFlags);
        }
        // Every filter created goes back to the manager, whether it was listed or not.
        manager.DeleteFilter(filter);
    }
    if (!m_types.empty()) m_list.SetCurSel(0);
    UpdateButtons();
    return TRUE;
}

DWORD CImageFileSettingsDlg::SelectedFlags(int* pType) const {
    const int row = m_list.GetCurSel();
    // Without a selection the flags are 0, which disables both buttons, and *pType keeps the
    // caller's value, -1 in OnCommand.
    if (row < 0 || row >= int(m_types.size())) return 0;
    if (pType) *pType = m_types[size_t(row)];
    return m_flags[size_t(row)];
}

void CImageFileSettingsDlg::UpdateButtons() {
    const DWORD flags = SelectedFlags(nullptr);
    EnableCtrl(IDC_WRITE, (flags & KIF_WRITE_OPTIONS) != 0);
    EnableCtrl(IDC_READ, (flags & KIF_READ_OPTIONS) != 0);
}

BOOL CImageFileSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == IDC_TYPES && HIWORD(wParam) == LBN_SELCHANGE) {
        UpdateButtons();
        return TRUE;
    }
    if (id == IDC_READ || id == IDC_WRITE) {
        int type = -1;
        const DWORD flags = SelectedFlags(&type);
        const DWORD needed = id == IDC_READ ? KIF_READ_OPTIONS : KIF_WRITE_OPTIONS;
        if (type >= 0 && (flags & needed) && m_pManager)
            m_pManager->OptionDlg(type, id == IDC_READ, this);
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

// The tests run in order of precedence: flags 6 give 4, because bit 4 is tested before bit 2, and
// flags 2 give 2.
int DesignImageReadCallback(int nFirst, DWORD dwFlags, void*) {
    if (nFirst != 0 || (dwFlags & 1)) return 1;
    if (dwFlags & 4) return 4;
    return int(dwFlags & 2);
}
