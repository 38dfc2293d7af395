#pragma once
// Copies the lists of an older version's settings into the current profile:
// single lists of strings and the named lists that the names dialog keeps,
// converting the older packed form and the older numbering of address items.
#include "platform/core/CollArrays.h"
#include "platform/core/String.h"

class CKsclProfile;

class COldSettingCopier {
public:
    COldSettingCopier(CKsclProfile* pOld, CKsclProfile* pCurrent, int nVersion);
    // With an entry: one list of strings. Without one (null): every named list of
    // the section, in the old order.
    void CopyList(LPCSTR lpszSection, int nListMode, LPCSTR lpszEntry);
    void CopyListByID(UINT nSection, int nListMode, UINT nEntry);

    // The conversions of the older lists: field assignments (one character an
    // accepted item) and item lists (skip, count and one character an item).
    static CString ConvertFieldAssignment(const CString& old, int nKind);
    static CString ConvertItemList(const CString& old);

private:
    CKsclProfile* m_pOld;
    CKsclProfile* m_pCurrent;
    int m_nVersion;
};
