/*
 * Copies lists of settings from an old profile to the current one. Versions 1 and 6 keep them
 * packed, and some of their sections are recoded to the current item numbering on the way; other
 * versions are copied without recoding. CopyListByID turns resource ids into names and hands over
 * to CopyList, which does the rest.
 */
#include "shell/OldSettingCopier.h"

#include "address/FormatNameDlg.h"
#include "platform/profile/KsclProfile.h"
#include "platform/store/KstAddrDB.h"
#include "shell/PackedStringList.h"

COldSettingCopier::COldSettingCopier(CKsclProfile* pOld, CKsclProfile* pCurrent, int nVersion)
    : m_pOld(pOld), m_pCurrent(pCurrent), m_nVersion(nVersion) {}

// Writes pairs of an item letter and its old assignment. The old string is indexed by the count of
// accepted items, not by oldItem. With old "F" and first accepted ids 2 and 3, the result starts
// "CFD@", "@" filling in where the old string has ended.
CString COldSettingCopier::ConvertFieldAssignment(const CString& old, int nKind) {
    CString out;
    int next = 0;
    for (int oldItem = 0; oldItem <= 60; ++oldItem) {
        const int item = CKstAddrDB::GetOldVerItem(oldItem, nKind);
        if (item == -1 || item == 60) continue;
        if (item != 53 && !CKstAddrDB::IsEditable(item)) continue;
        out += char('A' + CKstAddrDB::ItemNoToID(item));
        out += next < old.GetLength() ? old.Mid(next, 1) : CString("@");
        ++next;
    }
    return out;
}

CString COldSettingCopier::ConvertItemList(const CString& old) {
    // "*" marks the later form (kind 6); its skip character follows it.
    const bool later = old.Left(1) == "*";
    const int kind = later ? 6 : 5;
    int at = later ? 1 : 0;
    const QByteArray bytes = old.q().toLatin1();
    auto charAt = [&](int i) { return i < bytes.size() ? int(uchar(bytes[i])) : -1; };
    // Numbers are stored as a character minus 64. In "BxxCabc" the "B" skips two characters and
    // "C" announces three items. Reading past the end gives -1, which turns negative here and
    // yields an empty list.
    const int skip = charAt(at) - 64;
    if (skip < 0) return CString();
    at += 1 + skip;
    const int count = charAt(at) - 64;
    if (count < 0) return CString();
    ++at;
    CString out;
    for (int i = 0; i < count; ++i) {
        const int c = charAt(at + i);
        if (c < 0) break;
        const int item = CKstAddrDB::GetOldVerItem(c - 64, kind);
        if (item >= 0 && item < 61) out += char('@' + CKstAddrDB::ItemNoToID(item));
    }
    return out;
}

void COldSettingCopier::CopyList(LPCSTR lpszSection, int nListMode, LPCSTR lpszEntry) {
    if (!m_pOld || !m_pCurrent || !lpszSection) return;
    const bool ini = m_nVersion == 1 || m_nVersion == 6;
    if (lpszEntry) {
        CStringArray strings;
        if (ini) {
            CPackedStringList list(m_pOld, lpszSection, lpszEntry);
            strings.Copy(list.GetStrings());
        } else {
            m_pOld->GetProfileStrings(lpszSection, lpszEntry, strings);
        }
        m_pCurrent->WriteProfileStrings(lpszSection, lpszEntry, strings);
        return;
    }
    // List mode 1 keeps a list of strings under each title, mode 0 one string.
    const BOOL multi = nListMode == 1;
    // The dialog class serves only as reader and writer of the titled entries and is not shown.
    CFormatNameDlg current(lpszSection, "", m_pCurrent, multi);
    const CString section = lpszSection;
    if (ini) {
        CPackedListSet set(m_pOld, lpszSection, nListMode);
        CStringArray titles;
        set.GetTitles(titles);
        // The item numbering to convert from: 5 for version 1, 6 for version 6.
        const int kind = m_nVersion == 1 ? 5 : 6;
        for (int i = 0; i < titles.GetSize(); ++i) {
            CStringArray data;
            set.GetList(i, data);
            for (int j = 0; j < data.GetSize(); ++j) {
                if (section == "Field to Item")
                    data[j] = ConvertFieldAssignment(data[j], kind);
                else if (section == "Print1RanItem" || section == "To CSV" || section == "Same Chk")
                    data[j] = ConvertItemList(data[j]);
            }
            current.SetEntryData(&data);
            current.SaveEntry(titles[i]);
        }
        return;
    }
    CFormatNameDlg old(lpszSection, "", m_pOld, multi);
    CStringArray titles;
    old.GetTitles(titles);
    for (int i = 0; i < titles.GetSize(); ++i) {
        if (!old.LoadEntry(i)) continue;
        CStringArray data;
        old.GetEntryData(data);
        current.SetEntryData(&data);
        current.SaveEntry(titles[i]);
    }
}

// An entry id of 0 means no single entry, so the titled lists of the whole section are copied.
void COldSettingCopier::CopyListByID(UINT nSection, int nListMode, UINT nEntry) {
    CString section, entry;
    section.LoadString(nSection);
    if (nEntry) entry.LoadString(nEntry);
    CopyList(section, nListMode, nEntry ? LPCSTR(entry) : nullptr);
}
