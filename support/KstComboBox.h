#pragma once
// CKstComboBox: the maker's combo box with edit field, list, IME control and reading capture,
// driven by dispatch number.
#include "platform/core/CollArrays.h"
#include "platform/ui/Wnd.h"

class CKstComboBox : public CWnd {
    DECLARE_DYNCREATE(CKstComboBox)
public:
    static constexpr const char* kKind = "kst.combo";
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    // TRUE on the design-view toolbar combos (3).
    void SetToolBarStyle(BOOL v);
    // TRUE on the list-sheet drop-down cell editors (4).
    void SetCellStyle(BOOL v);
    // TRUE on the list-sheet drop-down cell editors (7).
    void SetCellFrame(BOOL v);
    // 1 kanji input on, 2 off (15).
    void SetImeMode(long v);
    // TRUE on list-sheet combo cell editors (20).
    void SetCellCombo(BOOL v);
    // The longest text of a cell editor (22).
    void SetMaxLength(long v);
    // 1 editable, 2 a drop-down list (27).
    void SetEditMode(long v);
    // The text as most dialogs exchange it (28).
    CString GetText() const;
    void SetText(LPCTSTR v);
    // The selected index (29).
    long GetSelIndex() const;
    void SetSelIndex(long v);
    // The text of the edit field (30).
    CString GetEditText() const;
    void SetEditText(LPCTSTR v);
    // Item count (31).
    long GetCount();
    // Selected index, -1 none (32).
    long GetCurSel();
    // Selects an index, -1 none (33).
    long SetCurSel(long nIndex);
    // Edit selection: start in the low word, end in the high word (34).
    long GetEditSel();
    // Sets the edit selection (36).
    BOOL SetEditSel(long nStart, long nEnd);
    // Adds an item; its index (39).
    long AddString(LPCTSTR lpszText);
    // Deletes an item (40).
    long DeleteString(long nIndex);
    // Removes all items (42).
    void ResetContent();
    // Inserts an item (44).
    long InsertString(long nIndex, LPCTSTR lpszText);
    // An item by prefix, -1 none (45).
    long FindString(long nStart, LPCTSTR lpszText);
    // An item by its whole text, -1 none (50).
    long FindStringExact(long nStart, LPCTSTR lpszText);
    // Copies all items into the array (53).
    long GetStrings(CStringArray* pStrings);
    // Fills the list from the array; the count (54).
    long SetStrings(CStringArray* pStrings, long nFlags);
    // The text of an item (56).
    CString GetLBText(long nIndex);
    // Keeps a value (61).
    void SetValue(long nValue);
    // The value kept (62).
    long GetValue();
    // Selects an item by prefix, -1 none (64).
    long SelectString(long nStart, LPCTSTR lpszText);
    // Writes the history list to the profile (72).
    void SaveHistory(LPCTSTR lpszKey, LPCTSTR lpszSection, LPCTSTR lpszEntry);
    // The size of the drop-down list (74).
    BOOL SetDropSize(long nWidth, long nItems);
    // Reads the history list from the profile (76).
    long LoadHistory(LPCTSTR lpszKey, LPCTSTR lpszSection, LPCTSTR lpszEntry);
    // The first text of a cell editor (77).
    void SetInitialText(LPCTSTR lpszText);
    // The reading collected from the input method (78).
    CString GetReading();
    // The window of the edit field (79).
    long GetEditHandle();
    // Called on a cell editor before its text is read back (80).
    void PrepareRead();
};
