#pragma once
// CKstFolderTree: the maker's folder tree, driven by dispatch number.
#include "platform/core/CollArrays.h"
#include "platform/ui/Wnd.h"

class CKstFolderTree : public CWnd {
    DECLARE_DYNCREATE(CKstFolderTree)
public:
    static constexpr const char* kKind = "kst.foldertree";
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
};
