#pragma once
// CKstListBox: the maker's list with check marks, colours and divider lines, driven by dispatch
// number.
#include "platform/core/CollArrays.h"
#include "platform/ui/Wnd.h"

class CKstListBox : public CWnd {
    DECLARE_DYNCREATE(CKstListBox)
public:
    static constexpr const char* kKind = "kst.list";
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    // The selected index, -1 none (22).
    long GetSelIndex() const;
    void SetSelIndex(long v);
    // Item count (24).
    long GetCount();
    // The first visible index (28).
    long GetTopIndex();
    // Sets the first visible index (29).
    long SetTopIndex(long nIndex);
    // Item data (30).
    long GetItemData(long nIndex);
    // Sets item data (31).
    long SetItemData(long nIndex, long nData);
    // Adds an item; "-" a divider line (44).
    long AddString(LPCTSTR lpszText);
    // Deletes an item (45).
    long DeleteString(long nIndex);
    // Inserts an item (46).
    long InsertString(long nIndex, LPCTSTR lpszText);
    // Removes all items (47).
    void ResetContent();
    // Item text (55).
    CString GetText(long nIndex);
    // Adds an item with a check mark (59).
    BOOL AddCheckItem(LPCTSTR lpszText, BOOL bChecked, LPCTSTR lpszSub);
    // Inserts an item with a check mark (60).
    BOOL InsertCheckItem(long nIndex, LPCTSTR lpszText, BOOL bChecked, LPCTSTR lpszSub);
    // Check state (61).
    BOOL GetCheck(long nIndex);
    // Sets the check state (62).
    BOOL SetCheck(long nIndex, BOOL bCheck);
    // Text colour of an item (63).
    BOOL SetItemColor(long nIndex, COLORREF crText);
    // Redraws after the items changed (65).
    void Refresh();
    // FALSE for no selection and for divider lines (66).
    BOOL IsSelectable(long nIndex);
};
