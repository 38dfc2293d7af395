#pragma once
// CKstVolume: the maker's volume control, driven by dispatch number.
#include "platform/core/CollArrays.h"
#include "platform/ui/Wnd.h"

class CKstVolume : public CWnd {
    DECLARE_DYNCREATE(CKstVolume)
public:
    static constexpr const char* kKind = "kst.volume";
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
};
