#pragma once
// CKstScrollBar: the maker's numeric field with spin buttons and an optional suffix, driven by
// dispatch number.
#include "platform/core/CollArrays.h"
#include "platform/ui/Wnd.h"

class CKstScrollBar : public CWnd {
    DECLARE_DYNCREATE(CKstScrollBar)
public:
    static constexpr const char* kKind = "kst.number";
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    // The lower bound (4).
    void SetLower(double v);
    // The upper bound (5).
    void SetUpper(double v);
    // The text after the value (6).
    void SetSuffix(LPCTSTR v);
    // The value as an integer (19).
    long GetValue() const;
    void SetValue(long v);
    // The value as a real number (20).
    double GetRealValue() const;
    void SetRealValue(double v);
    // The typed text of the value (21).
    CString GetValueText() const;
    // A real range with decimal places (22).
    void SetRealRange(double dMax, double dMin, long nDecimals, double dReserved);
    // An integer range, bounds in either order (23).
    void SetRange(long nFirst, long nSecond, long nReserved);
    // The selection in the field (33).
    void GetSel(long* pStart, long* pEnd);
    // Sets the selection (34).
    void SetSel(long nStart, long nEnd, BOOL bNoScroll);
    // Replaces the selection (35).
    void ReplaceSel(LPCTSTR lpszText);
    // Whether the typed value is valid (38).
    BOOL CheckValue(long hOkButton);
};
