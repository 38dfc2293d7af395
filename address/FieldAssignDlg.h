#pragma once
// Bringing in cards of another program: the dialog that shows the source
// columns beside the book's items with the texts of one source card, proposes
// an assignment (FieldGuess) and lets the user assign and unassign columns;
// and the dialog of the quote and delimiter settings for reading a text
// source again.
#include "address/FormatNameDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"

#include <utility>
#include <vector>

class CKstAddrDB;
class CVavezDoc;

class CDelimiterDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CDelimiterDlg)
public:
    enum {
        IDD = 3138,
        IDC_QUOTE = 13311,
        IDC_COMMA = 13312,
        IDC_SPACE = 13313,
        IDC_TAB = 13314,
        IDC_OTHER = 12716,
        IDC_OTHER_TEXT = 13315,
        IDC_OTHER_LABEL = 13316
    };
    explicit CDelimiterDlg(CWnd* pParent = nullptr);

    BOOL m_bQuote = TRUE;
    int m_nDelimiter = -1; // 0 comma, 1 space, 2 tab, 3 the other text
    CString m_strOther;

    // The delimiter character chosen (0 when none is).
    char16_t Delimiter() const;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChange();
    void UpdateStates();
    DECLARE_MESSAGE_MAP()
};

class CFieldAssignDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CFieldAssignDlg)
public:
    enum {
        IDD = 3075,
        IDC_SOURCE_NAME = 12700,
        IDC_TARGET_LABEL = 12701,
        IDC_LOAD = 12702,
        IDC_ASSIGN = 12703,
        IDC_REGISTER = 12704,
        IDC_SHOW = 12706,
        IDC_UNASSIGN = 12707,
        IDC_TARGET_KIND = 12724,
        IDC_SOURCE_KIND = 12725,
        IDC_PRINT = 12969,
        IDC_HOME = 12968,
        IDC_OFFICE = 12971,
        IDC_CARD = 12987,
        IDC_CARD_OF = 12988,
        IDC_TARGETS = 13111,
        IDC_COLUMNS = 13112,
        IDC_REREAD = 13310
    };
    static constexpr int kNone = 0xFFFF;

    CFieldAssignDlg(CKstAddrDB* pSource, LPCTSTR lpszSourcePath, LPCTSTR lpszKindWord,
                    CWnd* pParent = nullptr);

    // Appends a target item; answers the new count.
    int AddTargetItem(int nItem, LPCTSTR lpszTitle);
    // A column known before the guess (a column title of the source).
    void PresetItemColumn(int nItem, int nColumn);
    // The source column of an item: 0xFFFF when none, -1 for an item without
    // identifier.
    int GetItemColumn(int nItem) const;
    // 39 when both addresses have a column and the office address is chosen.
    int GetPrintAddressItem() const;
    // The target list lines and column list lines as shown.
    CString TargetLine(int nIndex) const;
    CString ColumnLine(int nColumn) const;
    int GetCardNo() const { return m_nCard; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void GuessAssignment();
    void FillLists(int nCard, BOOL bForce);
    void AssignColumn(int nColumn);

    // A named format: "<item identifier>=<column>" pairs joined by commas, in
    // the order of the target items, so that every column number fits.
    CString FormatText() const;
    // Replaces the assignment; columns the source lacks stay unassigned.
    void ApplyFormatText(const CString& text);
    void OnLoadFormat();
    void OnRegisterFormat();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelChangeTargets();
    void OnDblClkTargets();
    void OnDblClkColumns();
    void OnAssign();
    void OnShow();
    void OnUnassign();
    void OnPrintAddress();
    void OnReread();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void UpdateStates();
    CString Caption() const;
    CString Text(int nCard, int nColumn) const;
    int Columns() const;
    int Records() const;
    int SelectedItem() const;
    BOOL IsClipboard() const { return m_strSourcePath.IsEmpty(); }

    CKstAddrDB* m_pSource;
    CString m_strSourcePath;
    CString m_strKindWord;
    std::vector<std::pair<int, CString>> m_targets;
    std::vector<int> m_assignment; // by item number
    std::vector<std::pair<int, int>> m_presets;
    int m_nPrintAddress = 0;
    int m_nCard = 0;
    CListBox m_targetList;
    CListBox m_columnList;
    CScrollBar m_cardBar;
    CFormatNameDlg m_formats;
    DECLARE_MESSAGE_MAP()
};

// The program's field assignment for an import: finds a title row of the
// source (used for the assignment and left out of the cards), runs the dialog
// and answers the source field of every item.
BOOL RunFieldAssignment(CVavezDoc& target, CVavezDoc& source, const CString& sourcePath,
                        BOOL bAppend, std::vector<int>& fields, int& printAddress);
