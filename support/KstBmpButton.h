#pragma once
// CKstBmpButton: the maker's bitmap button and button groups, driven by dispatch number.
#include "platform/core/CollArrays.h"
#include "platform/ui/Wnd.h"

class CKstBmpButton : public CWnd {
    DECLARE_DYNCREATE(CKstBmpButton)
public:
    static constexpr const char* kKind = "kst.bmpbutton";
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    // TRUE on the list-sheet toolbar buttons (1).
    void SetToolBarStyle(BOOL v);
    // 2 the card-mark button and check cells, 3 item 54 (2).
    void SetButtonKind(long v);
    // Item text, two names joined by CR LF, or a bitmap name (3).
    CString GetCaption() const;
    void SetCaption(LPCTSTR v);
    // TRUE on the toolbar and card-mark buttons (6).
    void SetFlat(BOOL v);
    // 1 on the toolbar and card-mark buttons (7).
    void SetStyle7(long v);
    // 1 on the toolbar and card-mark buttons (9).
    void SetStyle9(long v);
    // Selects one button of a group (18).
    void SelectButton(long nIndex, BOOL bSelect);
    // Whether that button is selected (19).
    BOOL IsSelected(long nIndex);
    // The state of a sub-item (20).
    BOOL SetItemState(long nIndex, long nState);
};
