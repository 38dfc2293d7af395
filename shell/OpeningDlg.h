#pragma once
// The opening window: the user's first choice at a start (the last files, a new,
// existing or foreign address book, a new or existing design, the design wizard,
// a sample), and whether it comes again at the next start.
#include "platform/ui/BmpButton.h"
#include "platform/ui/DialogCommon.h"

class COpeningDlg : public CDialogCommon {
    DECLARE_DYNAMIC(COpeningDlg)
public:
    enum Choice {
        choiceNewBook = 0,
        choiceNewDesign = 1,
        choiceLastFiles = 2,
        choiceOpenBook = 3,
        choiceOpenDesign = 4,
        choiceImportBook = 5,
        choiceWizard = 6,
        choiceSample = 7,
    };
    static constexpr UINT IDD = 6074;
    explicit COpeningDlg(CWnd* pParent = nullptr);

    BOOL m_bShowAtStart = TRUE;
    int m_nChoice = -1;
    BOOL m_bStartup = FALSE;
    BOOL m_bHasLastFiles = TRUE;

    // The button of each choice, in the order of the choices.
    static UINT ButtonOf(int nChoice);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CBmpButton m_buttons[8];
};
