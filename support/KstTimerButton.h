#pragma once
// CKstTimerButton: the maker's repeating button of the card navigation bar, driven by dispatch
// number.
#include "platform/core/CollArrays.h"
#include "platform/ui/Wnd.h"

class CKstTimerButton : public CWnd {
    DECLARE_DYNCREATE(CKstTimerButton)
public:
    static constexpr const char* kKind = "kst.timer";
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    // 1 on all card navigation buttons (5).
    void SetStyle5(long v);
    // 1 on all card navigation buttons (8).
    void SetStyle8(long v);
    // FALSE on all card navigation buttons (12).
    void SetStyle12(BOOL v);
    // TRUE on the two fast buttons (13).
    void SetFast(BOOL v);
    // Arrow direction: 0 towards the first card, 3 towards the last (14).
    void SetDirection(long v);
};
