#pragma once
// CKstTab: the maker's tabs with bitmaps, driven by dispatch number.
#include "platform/core/CollArrays.h"
#include "platform/ui/Wnd.h"

class CKstTab : public CWnd {
    DECLARE_DYNCREATE(CKstTab)
public:
    static constexpr const char* kKind = "kst.tab";
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    // Data of a tab (4).
    long GetTabData(long nIndex);
    // Adds a tab (5).
    BOOL AddTab(LPCTSTR lpszText, long nData);
    // Tab count (6).
    long GetTabCount();
    // The current tab (8).
    long GetCurTab();
    // Selects a tab (-1 minus the index: the change event updates the page) (9).
    BOOL SelectTab(long nIndex, BOOL bNotify);
    // Tab text (11).
    BOOL SetTabText(long nIndex, LPCTSTR lpszText);
    // Deletes a tab (13).
    BOOL DeleteTab(long nIndex);
    // Deletes all tabs (14).
    BOOL DeleteAllTabs(BOOL bRedraw);
    // The bitmap resource name of a tab (16).
    BOOL SetTabBitmap(long nIndex, LPCTSTR lpszBitmap);
    // Enables or disables a tab (17).
    BOOL EnableTab(long nIndex, BOOL bEnable);
    // The page rectangle in the control's client coordinates (19).
    BOOL GetPageRect(CStringArray* pRect, long nReserved);
};
