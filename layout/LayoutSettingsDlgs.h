#pragma once
// The settings of how the address side is composed: CDataConvertDlg edits the
// program's data-conversion flags of address layouts (which digits become
// kanji numerals, the prefecture, abbreviations of company forms);
// CLayoutItemsDlg chooses per block of a layout whether it is laid out
// automatically or by its free items, which free items show, and how joint
// names line up.
#include "platform/ui/DialogCommon.h"

#include <vector>

class CVavezHandler;

// The flags word goes to a handler; an address handler's flags are the
// program's default of address layouts, so they change with it. Windows are
// told (message 3028) when the word changed.
void ChangeConversionFlags(CVavezHandler* pHandler, DWORD dwFlags);
// The message to every window below the main frame (through the application's
// broadcast where it has one).
void BroadcastToWindows(UINT message);

class CDataConvertDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CDataConvertDlg)
public:
    enum { IDD = 3076 };
    explicit CDataConvertDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The word the dialog starts from and, after OK, the word it left.
    DWORD m_dwFlags = 0;
};

class CLayoutItemsDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CLayoutItemsDlg)
public:
    enum { IDD = 3073, IDC_ITEMS = 13110, IDC_SAMPLE = 13176, IDC_JOINT_LAYOUT = 13319 };
    enum { slotKinds = 12, items = 47 };
    CLayoutItemsDlg(CVavezHandler* pHandler, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Per slot kind: -1 the layout has none, 0 automatic (for TEL/FAX and
    // e-mail: inside the sender's name block), 1 free (its own block).
    int m_rows[slotKinds] = {};
    // 0 to 3: centred, top (left), bottom (right), justified.
    int m_nJointAlign = 0;
    BOOL m_bJointWithOffice = FALSE;
    BOOL m_bNoNameSpace = FALSE;
    // Per item: 0 no free item, 1 shown, 2 hidden.
    int m_itemStates[items] = {};
    // The items the check list shows, -1 for a divider.
    const std::vector<int>& Listed() const { return m_listed; }

    // The row value of a slot kind as the handler's layout stands.
    int RowOf(int nKind) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The flags word with the joint names' alignment and options of the dialog.
    DWORD JointFlags(DWORD dwFlags) const;
    // Button 13319: the senders' joint-name forms of the address side.
    void OnSenderJointLayout();
    void ReadChecks();
    void FillList();
    void EnableRows();
    void ShowSample();
    CVavezHandler* m_pHandler;
    std::vector<int> m_listed;
};
