/*
 * Picks the joined form of each kana in a line and gathers the metrics to place it. ChooseGlyphs
 * walks the line with one character of lookahead and calls GetRenmenGlyph for each hiragana, which
 * goes from neighbours to form number, Shift-JIS code and glyph index, then reads the advance from
 * the font. The connected face must already be selected into the context.
 */
#include "draw/LMFont.h"

#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"

#include <string_view>

IMPLEMENT_SERIAL(CLMFont, CObject, 0)

namespace {
// The kana whose joining differs from the rest.
constexpr std::u16string_view kJoinSet = u"くぐしじのもょよりん";
constexpr DWORD kVmtx = DWORD('v') | DWORD('m') << 8 | DWORD('t') << 16 | DWORD('x') << 24;
constexpr DWORD kFirstEntry = 1028; // the entry of glyph 257

bool InSet(unsigned code) {
    const char16_t ch = Cp932::CodeToChar(code);
    return ch && kJoinSet.find(ch) != std::u16string_view::npos;
}
} // namespace

// Each kana owns eight consecutive slots, in rows of 188 from lead byte 0x89: 0x82A0 in form 3 is
// slot 10, code 0x894A. nForm must be 1 to 8.
unsigned CLMFont::FormCode(unsigned nKana, int nForm) {
    const unsigned i = (nKana - 0x829F) * 8 + unsigned(nForm - 1);
    unsigned trail = 0x40 + i % 188;
    if (i % 188 > 62) ++trail; // 0x7F is no trail byte
    return ((0x89 + i / 188) << 8) | trail;
}

int CLMFont::GlyphIndex(unsigned nCode) {
    const unsigned h = nCode >> 8, l = nCode & 0xFF;
    int t = int(l) - 0x40;
    // Closes the hole at 0x7F, the inverse of the step in FormCode.
    if (l >= 0x80) --t;
    if (h >= 0x81 && h <= 0x9F) return int(h - 0x81) * 188 + t;
    if (h >= 0xE0 && h <= 0xFE) return 5828 + int(h - 0xE0) * 188 + t;
    return t;
}

int CLMFont::FormOf(unsigned nPrev, unsigned nCode, unsigned nNext) {
    const bool p = IsHiragana(nPrev), n = IsHiragana(nNext);
    if (!p && !n) return 0;
    if (p && !n) return InSet(nCode) ? 1 : 2;
    if (p && n) {
        const bool c = InSet(nCode), x = InSet(nNext);
        return c && x ? 3 : c ? 4 : x ? 5 : 6;
    }
    return InSet(nNext) ? 7 : 8;
}

int CLMFont::GetRenmenGlyph(CDC* pDC, unsigned nPrev, unsigned nCode, unsigned nNext,
                            unsigned* pOutCode, int* pOutAdvance) {
    if (nCode == 0) return kNoCharacter;
    if (!IsHiragana(nCode)) {
        *pOutCode = nCode;
        *pOutAdvance = int(kAdvanceUnits);
        return 1;
    }
    const int form = FormOf(nPrev, nCode, nNext);
    *pOutCode = form ? FormCode(nCode, form) : nCode;
    const int index = GlyphIndex(*pOutCode);
    BYTE entry[2] = {};
    // An entry is four bytes, the advance first with its high byte leading. On failure the code is
    // already set but the advance is untouched.
    if (!pDC || index < 0 || pDC->GetFontData(kVmtx, DWORD(index) * 4 + kFirstEntry, entry, 2) != 2)
        return kNoMetrics;
    *pOutAdvance = entry[0] << 8 | entry[1];
    return 1;
}

// The arrays are appended to, so they must arrive empty for their indexes to match the line.
BOOL CLMFont::ChooseGlyphs(CDC* pDC, CString& line, std::vector<int>& advances,
                           std::vector<int>& origins, std::vector<BYTE>& flags, int nSize) {
    const int n = line.GetLength();
    auto kanaCode = [&](int i) -> unsigned {
        if (i >= n) return 0;
        const unsigned code = Cp932::CharToCode(line[i]);
        return IsHiragana(code) || IsKatakana(code) ? code : 0;
    };
    // These hold the original codes, because SetAt overwrites kana already passed and a replaced
    // one would no longer count as hiragana.
    unsigned prev = 0, current = 0;
    bool pending = false;
    for (int i = 0; i < n; ++i) {
        const unsigned code = kanaCode(i);
        if (!code) {
            advances.push_back(0);
            origins.push_back(0);
            flags.push_back(0);
            pending = false;
            continue;
        }
        if (!pending) {
            prev = 0;
            current = code;
        }
        // A katakana takes part in the walk but joins nothing.
        const unsigned next = kanaCode(i + 1);
        unsigned out = current;
        int advance = int(kAdvanceUnits);
        if (IsHiragana(current)) {
            const unsigned p = IsHiragana(prev) ? prev : 0;
            const unsigned x = IsHiragana(next) ? next : 0;
            if (GetRenmenGlyph(pDC, p, current, x, &out, &advance) != 1)
                advance = int(kAdvanceUnits);
        }
        if (const char16_t ch = Cp932::CodeToChar(out)) line.SetAt(i, ch);
        // Rounds to the nearest unit: an advance of 1000 at size 50 gives 48.8, stored as 49.
        advances.push_back(int(0.5 + double(advance) * nSize / kAdvanceUnits));
        GLYPHMETRICS gm{};
        const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        const bool outline = pDC && pDC->GetGlyphOutline(line[i], GGO_METRICS, &gm, 0, nullptr,
                                                         &identity) != GDI_ERROR;
        origins.push_back(outline ? int(gm.gmptGlyphOrigin.x) : 0);
        flags.push_back(1);
        prev = current;
        current = next;
        pending = next != 0;
    }
    return TRUE;
}
