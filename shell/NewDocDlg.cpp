/*
 * Runs a dialog of four picture buttons whose result is the id of the button clicked. One table
 * drives it all: the controls are attached by table index, given their pictures by the same index,
 * and a click is looked up there by id.
 */
#include "shell/NewDocDlg.h"

#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNAMIC(CNewDocDlg, CDialogCommon)

namespace {
struct ButtonEntry {
    UINT button;
    UINT bitmap;
    UINT hover;
};
// The position of an entry is also its index in m_buttons, which holds four.
constexpr ButtonEntry kButtons[] = {
    {CNewDocDlg::resultBook, 6119, 6113},
    {CNewDocDlg::resultDesign, 6114, 6115},
    {CNewDocDlg::resultWizard, 6116, 6117},
    {CNewDocDlg::resultSample, 6118, 6112},
};
} // namespace

CNewDocDlg::CNewDocDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

void CNewDocDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    for (size_t i = 0; i < std::size(kButtons); ++i)
        DDX_Control(pDX, int(kButtons[i].button), m_buttons[i]);
}

BOOL CNewDocDlg::OnInitDialog() {
    // The base call runs the data exchange that attaches the buttons, so it must come before they
    // are set up.
    CDialogCommon::OnInitDialog();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        CBmpButton& b = m_buttons[i];
        // The options first: the pictures are set up with them.
        b.m_bShowText = TRUE;
        b.m_bShowFocus = TRUE;
        b.m_bFlat = TRUE;
        b.SetBtnInfo(kButtons[i].bitmap, kButtons[i].hover, 0, -1, -1, 1);
    }
    return TRUE;
}

BOOL CNewDocDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        for (const ButtonEntry& e : kButtons) {
            if (e.button != id) continue;
            EndDialog(int(id));
            return TRUE;
        }
    }
    // Clicks on other controls and other notifications keep their normal handling.
    return CDialogCommon::OnCommand(wParam, lParam);
}
