#include "shell/OpeningDlg.h"

#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNAMIC(COpeningDlg, CDialogCommon)

namespace {
struct ButtonEntry {
    UINT button;
    UINT bitmap;
    UINT hover;
    UINT label;
    int choice;
};
// In the order of the window: the last files, the address books, the designs.
constexpr ButtonEntry kButtons[] = {
    {16561, 6128, 6129, 16494, COpeningDlg::choiceLastFiles},
    {16537, 6126, 6127, 16488, COpeningDlg::choiceNewBook},
    {16593, 6122, 6123, 16489, COpeningDlg::choiceOpenBook},
    {16565, 6130, 6131, 16490, COpeningDlg::choiceImportBook},
    {16542, 6132, 6120, 16563, COpeningDlg::choiceNewDesign},
    {16544, 6133, 6121, 16564, COpeningDlg::choiceWizard},
    {16545, 6124, 6125, 16493, COpeningDlg::choiceOpenDesign},
    {16548, 6135, 6134, 16495, COpeningDlg::choiceSample},
};
constexpr int kCheckShowAtStart = 16468;
} // namespace

COpeningDlg::COpeningDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

UINT COpeningDlg::ButtonOf(int nChoice) {
    for (const ButtonEntry& e : kButtons)
        if (e.choice == nChoice) return e.button;
    return 0;
}

void COpeningDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    for (size_t i = 0; i < std::size(kButtons); ++i)
        DDX_Control(pDX, int(kButtons[i].button), m_buttons[i]);
    DDX_Check(pDX, kCheckShowAtStart, m_bShowAtStart);
}

BOOL COpeningDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        CBmpButton& b = m_buttons[i];
        // The options first: the pictures are set up with them.
        b.m_bShowFocus = TRUE;
        b.m_bFlat = TRUE;
        b.SetBtnInfo(kButtons[i].bitmap, kButtons[i].hover, 0, -1, -1, 1);
    }
    // The last files are offered only at a start, and only when there are some.
    if (!m_bStartup || !m_bHasLastFiles) {
        m_buttons[0].EnableWindow(FALSE);
        EnableCtrl(kButtons[0].label, FALSE);
    }
    UpdateData(FALSE);
    return TRUE;
}

BOOL COpeningDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        for (const ButtonEntry& e : kButtons) {
            if (e.button != id) continue;
            m_nChoice = e.choice;
            OnOK();
            return TRUE;
        }
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

void COpeningDlg::OnCancel() {
    // The check box counts when the window is closed too.
    UpdateData(TRUE);
    CDialogCommon::OnCancel();
}
