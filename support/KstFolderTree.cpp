/*
 * Creates the folder tree control by its kind string, ignoring the class name and create context
 * passed in.
 */
#include "support/KstFolderTree.h"

#include "support/KstWrapperCalls.h"

IMPLEMENT_DYNCREATE(CKstFolderTree, CWnd)

BOOL CKstFolderTree::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                            CWnd* pParentWnd, UINT nID, CCreateContext*) {
    return CreateControl(kKind, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}
