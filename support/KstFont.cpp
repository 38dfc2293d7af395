/*
 * Keeps a font description and the GDI font made from it, and moves the description to and from
 * archives and the profile. Loading resolves the face against the installed fonts first and then
 * lays the stored size and style over it. Drawing goes through CreateAndSelect or Select and ends
 * with Deselect, which puts the DC's earlier font back. Changing the description does not touch an
 * existing GDI font: only CreateAndSelect, or a Select after the font was deleted, builds one from
 * the new values.
 */
#include "support/KstFont.h"

#include "platform/core/Archive.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FontEnum.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/WinApp.h"

#include <algorithm>

// The schema number goes into archives and is checked on loading, so it belongs to the layout
// written by Serialize.
IMPLEMENT_SERIAL(CKstFont, CObject, 0)
IMPLEMENT_DYNAMIC(CFontData, CObject)

namespace {

// The search loops stop at the closing null, so further faces go before it.
const char* const kDefaultFallbacks[] = {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ Ｐ明朝",
                                         "ＭＳ 明朝", nullptr};
// Replaces the application's registry key and profile name for the life of
// the object: "key\name", or the whole text as the key when it has no "\" or
// begins with one.
class ProfilePlace {
public:
    // A null path makes the object inert: neither the constructor nor the destructor touches the
    // application's settings.
    explicit ProfilePlace(LPCSTR profilePath) : m_active(profilePath != nullptr) {
        if (!m_active) return;
        m_key = ProfileStore::ApplicationRegistryKey();
        m_name = ProfileStore::ApplicationProfileName();
        const QString path = QString::fromUtf8(profilePath);
        const qsizetype slash = path.indexOf(u'\\');
        // The text splits at the first backslash: "App\A\B" gives key "App" and name "A\B". A
        // result of -1 (none) or 0 (leading) takes the whole text as key.
        if (slash <= 0)
            ProfileStore::SetApplicationKey(path, QString());
        else
            ProfileStore::SetApplicationKey(path.left(slash), path.mid(slash + 1));
    }
    ~ProfilePlace() {
        if (m_active) ProfileStore::SetApplicationKey(m_key, m_name);
    }
    // A copy would restore the saved names a second time, possibly in the middle of another
    // replacement.
    ProfilePlace(const ProfilePlace&) = delete;
    ProfilePlace& operator=(const ProfilePlace&) = delete;

private:
    bool m_active;
    QString m_key, m_name;
};

CString Suffixed(const CString& entry, const char* suffix) {
    return entry + suffix;
}

CString ExtraEntry(const CString& entry, int index) {
    // Entry "List" with index 3 gives "List_UA_3".
    CString name;
    name.Format("%s_%d", LPCTSTR(Suffixed(entry, "_UA")), index);
    return name;
}

BYTE BoldFlag(LONG weight) {
    // Only one bit of the weight survives storing: 500 becomes 1 and returns as 700, while 300
    // becomes 0 and returns as 400.
    return weight > FW_NORMAL ? 1 : 0;
}

LONG WeightOf(DWORD boldFlag) {
    return boldFlag ? FW_BOLD : FW_NORMAL;
}

} // namespace

CKstFont::CKstFont() {
    Reset();
}

CKstFont::CKstFont(const CKstFont& other) : CObject() {
    // Copy leaves the fallback list alone, so Reset has to supply it. The GDI font is not shared;
    // the new object makes its own when selected.
    Reset();
    Copy(other);
}

CKstFont::CKstFont(const LOGFONT* lf) {
    Reset();
    SetLogFont(lf);
}

CKstFont::CKstFont(const CString& face, const char* const* fallbacks) {
    Reset();
    if (fallbacks) m_fallbacks = fallbacks;
    SetFaceName(face, nullptr);
}

CKstFont::~CKstFont() {
    // There is no DC here to put the earlier font back, so Deselect must have run before the
    // object dies.
    m_font.DeleteObject();
}

const char* const* CKstFont::DefaultFallbacks() {
    return kDefaultFallbacks;
}

// Clears the description only; a GDI font already made, and the remembered earlier font, stay
// until Deselect or CreateAndSelect.
void CKstFont::Reset() {
    m_extra.RemoveAll();
    m_lf = LOGFONT();
    m_lf.lfWeight = FW_NORMAL;
    m_fallbacks = kDefaultFallbacks;
}

void CKstFont::Copy(const CKstFont& other) {
    if (&other == this) return;
    m_lf = other.m_lf;
    m_extra.Copy(other.m_extra);
}

void CKstFont::SetLogFont(const LOGFONT* lf) {
    if (lf) m_lf = *lf;
}

int CKstFont::CompareLogFont(const LOGFONT* a, const LOGFONT* b) {
    // Two null pointers count as equal, one null as different. The -1 carries no order, so the
    // result cannot be used for sorting.
    if (a == b) return 0;
    if (!a || !b) return -1;
    return ::CompareLogFont(*a, *b) == 0 ? 0 : -1;
}

BOOL CKstFont::IsEqual(const CKstFont& other) const {
    // Fallback lists and GDI state do not count, so a font and its fresh copy are equal.
    if (CompareLogFont(&m_lf, &other.m_lf) != 0) return FALSE;
    if (m_extra.GetSize() != other.m_extra.GetSize()) return FALSE;
    for (int i = 0; i < m_extra.GetSize(); ++i)
        if (m_extra[i] != other.m_extra[i]) return FALSE;
    return TRUE;
}

DWORD CKstFont::GetExtraValue(int index) const {
    // An index outside the array reads as 0, just like a stored 0; GetExtraCount tells them apart.
    return index >= 0 && index < m_extra.GetSize() ? m_extra[index] : 0;
}

DWORD CKstFont::SetExtraValue(int index, DWORD value) {
    if (index < 0) return 0;
    const DWORD previous = GetExtraValue(index);
    // The array fills any gap with zeros: setting index 2 to 7 in an empty font leaves 0, 0, 7 and
    // returns 0.
    m_extra.SetAtGrow(index, value);
    return previous;
}

BOOL CKstFont::SetFaceName(const CString& face, const char* const* fallbacks) {
    if (fallbacks) m_fallbacks = fallbacks;
    const LOGFONT kept = m_lf;
    LOGFONT found;
    // The wanted face is tried first, then the fallbacks, then the default list; ok ends the
    // search at the first hit. Only found is written meanwhile, so a failure leaves m_lf
    // untouched.
    bool ok = !face.IsEmpty() && ::GetLogFont(face, &found);
    if (!ok && !m_fallbacks) return FALSE;
    for (const char* const* p = m_fallbacks; !ok && p && *p; ++p)
        ok = **p && ::GetLogFont(*p, &found);
    for (const char* const* p = kDefaultFallbacks; !ok && *p; ++p)
        ok = ::GetLogFont(*p, &found);
    // The installed default face found last stands in for the system font.
    if (!ok) return FALSE;
    // The size reported by the lookup is dropped. A font without a face therefore ends with size
    // 0, even if SetSize was called before, so the size belongs after the first face. Character
    // set and the remaining fields come from the face found.
    found.lfHeight = 0;
    found.lfWidth = 0;
    if (kept.lfFaceName[0]) {
        found.lfHeight = kept.lfHeight;
        found.lfWidth = kept.lfWidth;
        found.lfEscapement = kept.lfEscapement;
        found.lfOrientation = kept.lfOrientation;
        found.lfWeight = kept.lfWeight;
        found.lfItalic = kept.lfItalic;
        found.lfUnderline = kept.lfUnderline;
        found.lfStrikeOut = kept.lfStrikeOut;
    }
    m_lf = found;
    return TRUE;
}

void CKstFont::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << CString(m_lf.lfFaceName);
        // Each value keeps its low 16 bits: -900 is stored as 64636 (0xFC7C). The reading order
        // below must match this one exactly.
        ar << LOWORD(DWORD(m_lf.lfEscapement)) << LOWORD(DWORD(m_lf.lfOrientation))
           << LOWORD(DWORD(m_lf.lfHeight)) << LOWORD(DWORD(m_lf.lfWidth));
        ar << BoldFlag(m_lf.lfWeight) << m_lf.lfItalic << m_lf.lfUnderline << m_lf.lfStrikeOut;
    } else {
        CString face;
        ar >> face;
        // The face comes first because SetFaceName replaces the whole description; the fields read
        // afterwards then overwrite what it carried over.
        SetFaceName(face, nullptr);
        WORD escapement = 0, orientation = 0, height = 0, width = 0;
        ar >> escapement >> orientation >> height >> width;
        BYTE bold = 0;
        ar >> bold >> m_lf.lfItalic >> m_lf.lfUnderline >> m_lf.lfStrikeOut;
        // Stored as 16 bits and read back unsigned: users set the direction
        // again before they draw.
        m_lf.lfEscapement = escapement;
        m_lf.lfOrientation = orientation;
        m_lf.lfHeight = height;
        m_lf.lfWidth = width;
        m_lf.lfWeight = WeightOf(bold);
    }
    // All extra values go into the archive, without the limit that applies to the profile.
    m_extra.Serialize(ar);
}

BOOL CKstFont::WriteProfile(const CString& section, const CString& entry, LPCSTR profilePath) {
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    ProfilePlace place(profilePath);
    // One byte per flag, from the lowest: bold, italic, underline, strikeout. Bold with underline
    // gives 0x00010001.
    const DWORD attributes = MAKELONG(MAKEWORD(BoldFlag(m_lf.lfWeight), m_lf.lfItalic),
                                      MAKEWORD(m_lf.lfUnderline, m_lf.lfStrikeOut));
    // Pairs share one number, first value in the low word: height -200 with width 0 gives
    // 0x0000FF38, which ReadProfile turns back into -200 through SHORT.
    const struct {
        const char* suffix;
        DWORD value;
    } numbers[] = {
        {"_EO", MAKELONG(LOWORD(DWORD(m_lf.lfEscapement)), LOWORD(DWORD(m_lf.lfOrientation)))},
        {"_SZ", MAKELONG(LOWORD(DWORD(m_lf.lfHeight)), LOWORD(DWORD(m_lf.lfWidth)))},
        {"_AT", attributes},
    };
    // The first failed write ends the call; entries written before it remain.
    if (!app->WriteProfileString(section, Suffixed(entry, "_Fce"), m_lf.lfFaceName)) return FALSE;
    for (const auto& n : numbers)
        if (!app->WriteProfileInt(section, Suffixed(entry, n.suffix), int(n.value))) return FALSE;
    const int count = std::min(m_extra.GetSize(), kMaxProfileExtras);
    if (count == 0) return TRUE;
    if (!app->WriteProfileInt(section, Suffixed(entry, "_UA_CT"), count)) return FALSE;
    for (int i = 0; i < count; ++i)
        if (!app->WriteProfileInt(section, ExtraEntry(entry, i), int(m_extra[i]))) return FALSE;
    return TRUE;
}

BOOL CKstFont::WriteProfileByID(UINT sectionId, UINT entryId, LPCSTR profilePath) {
    CString section, entry;
    if (!section.LoadString(sectionId) || !entry.LoadString(entryId)) return FALSE;
    return WriteProfile(section, entry, profilePath);
}

void CKstFont::ReadProfile(const CString& section, const CString& entry, LPCSTR profilePath) {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    ProfilePlace place(profilePath);
    // A missing entry gives an empty face, which sends SetFaceName to the fallbacks. This must
    // precede the fields below, since it replaces the description.
    SetFaceName(app->GetProfileString(section, Suffixed(entry, "_Fce"), ""), nullptr);
    const DWORD eo = app->GetProfileInt(section, Suffixed(entry, "_EO"), 0);
    const DWORD sz = app->GetProfileInt(section, Suffixed(entry, "_SZ"), 0);
    const DWORD at = app->GetProfileInt(section, Suffixed(entry, "_AT"), 0);
    // Each half is a signed 16-bit value: character heights and turned writing are
    // negative (-900 for vertical text).
    m_lf.lfEscapement = SHORT(LOWORD(eo));
    m_lf.lfOrientation = SHORT(HIWORD(eo));
    m_lf.lfHeight = SHORT(LOWORD(sz));
    m_lf.lfWidth = SHORT(HIWORD(sz));
    m_lf.lfWeight = WeightOf(LOBYTE(LOWORD(at)));
    m_lf.lfItalic = HIBYTE(LOWORD(at));
    m_lf.lfUnderline = LOBYTE(HIWORD(at));
    m_lf.lfStrikeOut = HIBYTE(HIWORD(at));
    m_extra.RemoveAll();
    // A damaged count reads no more values than a write can leave.
    const int count = int(app->GetProfileInt(section, Suffixed(entry, "_UA_CT"), 0));
    for (int i = 0; i < std::clamp(count, 0, kMaxProfileExtras); ++i)
        m_extra.Add(app->GetProfileInt(section, ExtraEntry(entry, i), 0));
    if (!m_lf.lfFaceName[0]) SetFaceName(CString(), nullptr);
}

void CKstFont::ReadProfileByID(UINT sectionId, UINT entryId, LPCSTR profilePath) {
    CString section, entry;
    // If either string cannot be loaded, the font stays as it was and the caller gets no sign of
    // it.
    if (!section.LoadString(sectionId) || !entry.LoadString(entryId)) return;
    ReadProfile(section, entry, profilePath);
}

void CKstFont::SetDirection(int mode, BOOL adjustFace) {
    if (mode == dirFromFace) mode = m_lf.lfFaceName[0] == '@' ? dirVertical : dirHorizontal;
    // Only dirVertical turns the text; dirVerticalFace keeps angle 0 and differs from horizontal
    // just by the "@" face set below.
    const LONG turn = mode == dirVertical ? kVerticalEscapement : 0;
    m_lf.lfEscapement = turn;
    m_lf.lfOrientation = turn;
    if (adjustFace)
        SetVerticalFace(mode == dirVertical || mode == dirVerticalFace ? dirVertical
                                                                       : dirHorizontal);
}

void CKstFont::SetVerticalFace(int mode) {
    const bool vertical = mode == dirVertical || mode == dirVerticalFace;
    const bool hasAt = m_lf.lfFaceName[0] == '@';
    // A vertical mode with another character set falls through to the branch that removes the "@".
    // A face that already has it is left alone, so repeated calls do not add a second one.
    if (vertical && m_lf.lfCharSet == SHIFTJIS_CHARSET) {
        if (!hasAt) m_lf.SetFaceName((CString("@") + m_lf.lfFaceName));
    } else if (hasAt) {
        // The CString copies the rest of the name first, because the source lies inside the buffer
        // being rewritten.
        m_lf.SetFaceName(CString(m_lf.lfFaceName + 1));
    }
}

BOOL CKstFont::CreateAndSelect(CDC* pDC, int direction, BOOL setDirection) {
    if (!pDC) return FALSE;
    // Direction 0 uses the description as it stands. Without setDirection only the face changes
    // and the angles stay.
    if (direction != 0) {
        if (setDirection)
            SetDirection(direction == dirVertical     ? dirVertical
                         : direction == dirHorizontal ? dirHorizontal
                                                      : dirVerticalFace,
                         TRUE);
        else
            SetVerticalFace(direction);
    }
    // The earlier font goes back first so that m_font is no longer selected when deleted. This
    // expects the same DC as the last selection.
    if (m_hPrevFont) {
        pDC->SelectObject(HGDIOBJ(m_hPrevFont));
        m_hPrevFont = nullptr;
    }
    m_font.DeleteObject();
    if (!m_font.CreateFontIndirect(&m_lf)) return FALSE;
    CFont* previous = pDC->SelectObject(&m_font);
    // The handle is kept rather than the CFont pointer, which in MFC may be a temporary object.
    m_hPrevFont = previous ? HFONT(*previous) : nullptr;
    return TRUE;
}

BOOL CKstFont::Select(CDC* pDC) {
    if (!pDC) return FALSE;
    // An existing font is reused even if m_lf has changed since. Pair each Select with a Deselect:
    // selecting twice would record this font as its own predecessor.
    if (!m_font.m_hObject) return CreateAndSelect(pDC, 0, FALSE) && m_hPrevFont != nullptr;
    CFont* previous = pDC->SelectObject(&m_font);
    m_hPrevFont = previous ? HFONT(*previous) : nullptr;
    return m_hPrevFont != nullptr;
}

void CKstFont::Deselect(CDC* pDC, BOOL keepFont) {
    // An object type of 0 means the earlier font no longer exists, so it is not selected again.
    if (pDC && m_hPrevFont && ::GetObjectType(HGDIOBJ(m_hPrevFont)) != 0)
        pDC->SelectObject(HGDIOBJ(m_hPrevFont));
    m_hPrevFont = nullptr;
    // With keepFont the next Select reuses the GDI font; without it, the next one builds a font
    // from the current description.
    if (!keepFont) m_font.DeleteObject();
}
