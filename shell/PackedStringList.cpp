/*
 * Unpacks the string lists of an older profile. The text of a key is joined from its pieces,
 * brought to the 3-digit header if it has the 2-digit one, and then cut into items by the lengths
 * in the header. A list set reads its titles once, when it is built, and each list only when
 * asked, so the profile must outlive the set. Reading changes the default value of the profile.
 */
#include "shell/PackedStringList.h"

#include "platform/core/Cp932.h"
#include "platform/profile/KsclProfile.h"

namespace {
// A hexadecimal number of the header, -1 when it is not one.
int Hex(const CString& text, int at, int digits) {
    // The range is checked first, as Mid would quietly return fewer digits. The conversion accepts
    // a sign, so a text such as "-5" has to be refused by the test for n >= 0.
    if (at < 0 || at + digits > text.GetLength()) return -1;
    bool ok = false;
    const int n = text.Mid(at, digits).q().toInt(&ok, 16);
    return ok && n >= 0 ? n : -1;
}

// The whole text of a key: its pieces when it was split, else its own value.
CString Joined(CKsclProfile& p, const CString& section, const CString& key) {
    // The entry " dc" decides: without a positive count the key holds the whole text itself.
    // Pieces are numbered from 1, for a key "01" as "01 tb1" and "01 dt1", and those of the header
    // come first because Decode expects it in front.
    p.SetDefault(0);
    const int dataPieces = p[section][key + " dc"].GetInt();
    p.SetDefault("");
    if (dataPieces <= 0) return p[section][key].GetStr();
    CString text;
    p.SetDefault(0);
    const int headerPieces = p[section][key + " tc"].GetInt();
    p.SetDefault("");
    // The counts come from the file: pieces that are not there end the text.
    for (int i = 1; i <= headerPieces && i <= 4096; ++i)
        text += p[section][FormatString("%s%s%d", LPCSTR(key), " tb", i)].GetStr();
    for (int i = 1; i <= dataPieces && i <= 4096; ++i)
        text += p[section][FormatString("%s%s%d", LPCSTR(key), " dt", i)].GetStr();
    return text;
}
} // namespace

CString CPackedStringList::ToNewForm(const CString& text) {
    // For example "0403abc": the header length 4 becomes 4 / 2 * 3 = 6, the item length 03 becomes
    // 003, and the result is "006003abc". A damaged header gives an empty text, from which Decode
    // makes an empty list.
    const int headerLength = Hex(text, 0, 2);
    if (headerLength < 2 || headerLength > text.GetLength()) return CString();
    CString out = FormatString("%03X", headerLength / 2 * 3);
    for (int at = 2; at + 2 <= headerLength; at += 2)
        out += "0" + text.Mid(at, 2);
    return out + text.Mid(headerLength);
}

void CPackedStringList::Decode(const CString& packed, BOOL bNewForm, CStringArray& items) {
    items.RemoveAll();
    const CString text = bNewForm ? packed : ToNewForm(packed);
    // In "006003abc" the header is 6 characters long, itself included, which leaves one length, 3,
    // and the item "abc". A header of 3 is a valid empty list.
    const int headerLength = Hex(text, 0, 3);
    if (headerLength < 3 || headerLength > text.GetLength()) return;
    // The lengths count the bytes of code page 932 in which the older versions
    // wrote their files; the header itself is plain digits.
    const QByteArray bytes = Cp932::EncodeLenient(text.q());
    // A header digit is one byte, so the length in characters is also the byte offset of the first
    // item.
    qsizetype data = headerLength;
    for (int at = 3; at + 3 <= headerLength; at += 3) {
        const int length = Hex(text, at, 3);
        // A length that is unreadable or runs past the end stops here; the items added before it
        // stay.
        if (length < 0 || data + length > bytes.size()) return;
        items.Add(CString(Cp932::DecodeLenient(bytes.mid(data, length))));
        data += length;
    }
}

CPackedStringList::CPackedStringList(CKsclProfile* pProfile, LPCSTR lpszSection, LPCSTR lpszKey)
    : m_pProfile(pProfile), m_strSection(lpszSection ? lpszSection : "") {
    Read(lpszKey);
}

void CPackedStringList::Read(LPCSTR lpszKey, LPCSTR lpszSection) {
    // A change of section empties the list even when no key follows. Within the same section a
    // null key leaves the strings as they were.
    if (lpszSection && m_strSection != lpszSection) {
        m_strSection = lpszSection;
        m_strings.RemoveAll();
    }
    if (!m_pProfile || !lpszKey) return;
    const CString key = lpszKey;
    m_pProfile->SetDefault(0);
    // A missing " nf" entry reads as 0 and means the 2-digit form. This is read before Joined,
    // which changes the default.
    const BOOL newForm = m_pProfile->operator[](m_strSection)[key + " nf"].GetInt() != 0;
    Decode(Joined(*m_pProfile, m_strSection, key), newForm, m_strings);
}

CPackedListSet::CPackedListSet(CKsclProfile* pProfile, LPCSTR lpszSection, int nListMode)
    : m_pProfile(pProfile), m_strSection(lpszSection ? lpszSection : ""), m_nListMode(nListMode) {
    CPackedStringList titles(pProfile, lpszSection, "titles");
    for (int i = 0; i < titles.GetStrings().GetSize(); ++i) {
        const CString& t = titles.GetStrings()[i];
        // An entry too short for a key is dropped from both arrays, so they stay parallel, and
        // list indexes count only the titles kept. "01Friends" gives the key "01" and the title
        // "Friends".
        if (t.GetLength() < 2) continue;
        m_keys.Add(t.Left(2));
        m_titles.Add(t.Mid(2));
    }
}

int CPackedListSet::GetTitles(CStringArray& titles) const {
    titles.Copy(m_titles);
    return int(titles.GetSize());
}

void CPackedListSet::GetList(int nIndex, CStringArray& strings) const {
    strings.RemoveAll();
    if (nIndex < 0 || nIndex >= m_keys.GetSize() || !m_pProfile) return;
    if (m_nListMode == 1) {
        CPackedStringList list(m_pProfile, m_strSection, m_keys[nIndex]);
        strings.Copy(list.GetStrings());
    } else {
        m_pProfile->SetDefault("");
        // This mode gives exactly one string, an empty one when the entry is missing.
        strings.Add((*m_pProfile)[m_strSection][m_keys[nIndex]].GetStr());
    }
}
