#pragma once
// Lists of strings as the older versions kept them in their INI files: one text
// whose header of hexadecimal numbers (3 digits each in the later form, 2 in the
// earliest) gives the header's own length and then the length of each item,
// followed by the items; long texts are split over numbered pieces.
#include "platform/core/CollArrays.h"
#include "platform/core/String.h"

class CKsclProfile;

class CPackedStringList {
public:
    CPackedStringList(CKsclProfile* pProfile, LPCSTR lpszSection, LPCSTR lpszKey);
    // Reads another key; a new section empties the list first.
    void Read(LPCSTR lpszKey, LPCSTR lpszSection = nullptr);
    const CStringArray& GetStrings() const { return m_strings; }

    // The items of a packed text; bNewForm for 3-digit numbers, else the 2-digit
    // form is converted first. A damaged text gives the items read up to the damage.
    static void Decode(const CString& text, BOOL bNewForm, CStringArray& items);
    // The 2-digit form in the 3-digit form.
    static CString ToNewForm(const CString& text);

private:
    CKsclProfile* m_pProfile;
    CString m_strSection;
    CStringArray m_strings;
};

// A set of named lists of an older INI file: the packed list "titles" holds a
// 2-character key and the title of each list; each list is under its key, as a
// packed list (list mode 1) or as one plain text (list mode 0).
class CPackedListSet {
public:
    CPackedListSet(CKsclProfile* pProfile, LPCSTR lpszSection, int nListMode);
    int GetTitles(CStringArray& titles) const;
    // The strings of list nIndex (none for an index outside the titles).
    void GetList(int nIndex, CStringArray& strings) const;

private:
    CKsclProfile* m_pProfile;
    CString m_strSection;
    int m_nListMode;
    CStringArray m_keys;
    CStringArray m_titles;
};
