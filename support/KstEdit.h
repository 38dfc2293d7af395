#pragma once
// CKstEdit: the maker's single- and multi-line edit with IME control and reading capture, driven by
// dispatch number.
#include "platform/core/CollArrays.h"
#include "platform/ui/Wnd.h"

class CKstEdit : public CWnd {
    DECLARE_DYNCREATE(CKstEdit)
public:
    static constexpr const char* kKind = "kst.edit";
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    // TRUE on the multi-line cell editors of the list sheet (3).
    void SetCellStyle(BOOL v);
    // TRUE on the multi-line cell editors of the list sheet (5).
    void SetCellStyle5(BOOL v);
    // TRUE on the multi-line cell editors of the list sheet (7).
    void SetCellFrame(BOOL v);
    // TRUE on the editor of the list-sheet entry toolbar (8).
    void SetEntryStyle(BOOL v);
    // The reading collected from the input method (15).
    CString GetReading() const;
    void SetReading(LPCTSTR v);
    // The stock Text property (-517).
    CString GetText() const;
    // The current selection (21).
    void GetSel(long* pStart, long* pEnd);
    // The longest text (23).
    void SetLimitText(long nMax);
    // Replaces the selection (26).
    void ReplaceSel(LPCTSTR lpszText);
    // Sets the selection (29).
    void SetSel(long nStart, long nEnd, BOOL bNoScroll);
    // The set-up of a cell editor (38).
    void SetupCell(long nWidth, long nIme, long nMaxLen, long nReserved, LPCTSTR lpszReserved);
};
