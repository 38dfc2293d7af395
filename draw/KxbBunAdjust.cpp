/*
 * Sets a text inside a rectangular frame in horizontal or vertical writing, draws it, and searches
 * for the character size that fills the frame. Draw paints background and border, then calls
 * Layout, which builds the fonts, measures the cell and alternates BreakLine with DrawLine until
 * the text or the room runs out. Adjust runs the same Layout through TryLayout without drawing, so
 * trial and drawing share one set of breaking rules. Cell size, pitches and the width cache are
 * members that Layout refills, so the line helpers work only inside it, while its horizontal font
 * is selected in the reference context.
 */
#include "draw/KxbBunAdjust.h"

#include "draw/LMFont.h"
#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FaceTable.h"
#include "platform/gdi/GdiObject.h"
#include "support/KstFont.h"

#include <algorithm>
#include <string_view>

IMPLEMENT_DYNCREATE(CKxbBunAdjust, CObject)

namespace {
// Characters that may not start a line, and characters that may not end one.
constexpr std::u16string_view kNoStart =
    u"、。，．・：；？！’”）〕］｝〉》」』】ぁぃぅぇぉっゃゅょァィゥェォッャュョヶ";
constexpr std::u16string_view kNoEnd = u"‘“（〔［｛〈《「『【￥＄￡＠§";
// Full-width characters below this code (symbols, digits and Latin letters)
// are measured one by one in a proportional horizontal font.
constexpr unsigned kFirstKanaCode = 0x829A;
// Its measured width caps the full-width cell that Layout takes from the font metrics.
constexpr char16_t kIdeographicSpace = u'\u3000';
// The connected cursive kana faces.
constexpr const char* kConnectedFaceH = "ＡＲ行楷連綿体Ｈ";
constexpr const char* kConnectedFaceL = "ＡＲ行楷連綿体Ｌ";

bool IsLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n';
}
bool IsHalf(char16_t c) {
    return Cp932::IsHalfWidth(c);
}
bool IsNoStart(char16_t c) {
    return kNoStart.find(c) != std::u16string_view::npos;
}
bool IsNoEnd(char16_t c) {
    return kNoEnd.find(c) != std::u16string_view::npos;
}
// Past a line end at pos (CR, LF, CR LF or LF CR).
int SkipLineEnd(const CString& text, int pos) {
    // A pair counts as one line end only when its two characters differ: CR LF is skipped whole,
    // while CR CR is skipped one at a time, so the empty line between them survives.
    const int n = text.GetLength();
    if (pos >= n || !IsLineEnd(text[pos])) return pos;
    const char16_t c = text[pos++];
    if (pos < n && IsLineEnd(text[pos]) && text[pos] != c) ++pos;
    return pos;
}
// The size of one device pixel in logical units, at least 1. The lower bound matters where it is
// used as a loop step: a step of 0 in DrawLine would never end.
int OnePixel(CDC* pDC) {
    if (!pDC) return 1;
    SIZE s{1, 1};
    pDC->DPtoLP(&s);
    return std::max<int>(1, int(std::max(std::abs(s.cx), std::abs(s.cy))));
}
} // namespace

// Fonts of one Layout call. They are locals there, so both contexts must have their earlier fonts
// back before the call returns.
struct CKxbBunAdjust::Fonts {
    CFont horizontal, vertical;
    bool hasVertical = false;
    int cellHeight = 0;
};

CKxbBunAdjust::CKxbBunAdjust(CZaveveDoc* pDoc) : m_pDoc(pDoc) {}
CKxbBunAdjust::~CKxbBunAdjust() = default;

// Widths and distances of the frame lines, all derived from the shorter side of the frame. Styles
// 0 and 3 return the default Border, and Draw draws no line when outer is not positive.
CKxbBunAdjust::Border CKxbBunAdjust::BorderOf(const BUNATTR& attr) {
    Border b;
    if (attr.nBorder == 0 || attr.nBorder == 3) return b;
    CRect rc(attr.rcFrame);
    rc.NormalizeRect();
    const int m = std::min(rc.Width(), rc.Height());
    const int percent = attr.nBorderWidth == 0 ? 3 : attr.nBorderWidth == 1 ? 6 : 9;
    b.outer = std::max(1, m * percent / 100);
    if (attr.nBorder == 2) {
        b.inner = std::max(1, 2 * b.outer / 3);
        // The gap runs from the frame edge to the near side of the inner line, so it includes the
        // outer line. With a shorter side of 200 and width 0, outer is 6, inner 4, gap 20 and the
        // text inset 24.
        b.gap = std::max(m / 10, 3 * b.outer / 2);
        b.inset = b.inner + b.gap;
    } else {
        b.inset = b.outer;
    }
    return b;
}

// The area left for text inside the border. A thick border on a small frame can leave no width or
// height, which Adjust tests for before it searches.
CRect CKxbBunAdjust::TextRect(const BUNATTR& attr) const {
    CRect rc(attr.rcFrame);
    rc.NormalizeRect();
    const int inset = BorderOf(attr).inset;
    rc.DeflateRect(inset, inset);
    return rc;
}

// Width of one character in the font now selected in pRefDC, remembered by character alone. The
// cache knows nothing of the font, so Layout must clear it after each change of font.
int CKxbBunAdjust::MeasureChar(CDC* pRefDC, char16_t ch) {
    auto it = m_widths.find(ch);
    if (it != m_widths.end()) return it->second;
    const int w = int(pRefDC->GetTextExtent(CString(ch)).cx);
    m_widths.emplace(ch, w);
    return w;
}

// Tells whether a character is measured by its own width as part of a run instead of filling a
// cell. This applies to proportional fonts: half-width characters in both directions, and
// full-width symbols, digits and Latin letters in horizontal writing only. BreakLine and DrawLine
// must both ask here, or measured and drawn widths part.
bool CKxbBunAdjust::InRunClass(char16_t ch) const {
    if (!m_bProportional || IsLineEnd(ch)) return false;
    if (IsHalf(ch)) return true;
    if (m_bVertical) return false;
    const unsigned code = Cp932::CharToCode(ch);
    return code >= 0x8140 && code < kFirstKanaCode;
}

// True at the first of exactly two half-width characters standing alone in vertical writing; they
// share one cell upright. In "第12回" the "12" is a pair, but in "第123回" neither "12" nor "23" is,
// because the neighbour on the other side is half-width too.
bool CKxbBunAdjust::IsPairAt(const CString& text, int pos) const {
    if (!m_bVertical) return false;
    const int n = text.GetLength();
    if (pos + 1 >= n) return false;
    const char16_t a = text[pos], b = text[pos + 1];
    if (IsLineEnd(a) || IsLineEnd(b) || !IsHalf(a) || !IsHalf(b)) return false;
    if (pos > 0 && !IsLineEnd(text[pos - 1]) && IsHalf(text[pos - 1])) return false;
    if (pos + 2 < n && !IsLineEnd(text[pos + 2]) && IsHalf(text[pos + 2])) return false;
    // The opening of a merge field is no pair, nor is its closing bracket with
    // a half-width character after it.
    if (a == u'\\' && b == u'[') return false;
    if (a == u']') return false;
    return true;
}

// Takes one line from text at pos, appends it to m_lines and returns its number of cells. On
// return pos is the start of the next line, past a line end that was reached; it stays unchanged
// when not even one character fits, which Layout uses to stop. The budget is the length available
// along the line.
int CKxbBunAdjust::BreakLine(CDC* pRefDC, const BUNATTR&, const CString& text, int& pos,
                             int budget) {
    const int n = text.GetLength();
    const int lineStart = pos;
    int cells = 0, length = 0;
    int contentEnd = pos;
    // What is left of the budget. It may fall below zero, because the spacing after a character is
    // subtracted without having to fit.
    int B = budget;
    enum { kPlain, kSqueezed, kStretched } mark = kPlain;
    int carried = 0;
    // A break before k is sound when text[k] may start a line and the
    // character before it may end one.
    auto soundBreak = [&](int k) { return k < n && !IsNoStart(text[k]) && !IsNoEnd(text[k - 1]); };
    // Carries full-width characters from the end of the line over to the next
    // one until the break is sound, keeping at least one on the line; false,
    // and nothing changed, when no such break is found before a half-width
    // character.
    auto carryOver = [&]() {
        // Works on copies, so a failed search leaves the line as it was. At least two cells are
        // required before one is given up, which keeps k - 1 within the line.
        int k = pos, kept = cells;
        while (!soundBreak(k)) {
            if (kept < 2 || k <= lineStart || IsHalf(text[k - 1]) || IsLineEnd(text[k - 1]))
                return false;
            --k;
            --kept;
        }
        carried = pos - k;
        cells = kept;
        pos = contentEnd = k;
        mark = kStretched;
        return true;
    };
    // Decides how the line ends when the character at pos does not fit: pull it in by squeezing,
    // send characters on to the next line, or simply break before it. The rules need two cells
    // already placed, since the correction is spread over the gaps between cells.
    auto noRoom = [&](bool startRule) {
        const char16_t c = text[pos];
        if (startRule && IsNoStart(c) && cells >= 2) {
            // Hanging one character would leave the next line starting with
            // another that may not start one (as "。" after "」"): the line
            // ends earlier instead, where it may.
            if (pos + 1 < n && IsNoStart(text[pos + 1]) && carryOver()) return;
            // The character is pulled onto this line although it has no room; the negative gap
            // computed below makes the place. A line end right behind it is swallowed as well, or
            // an empty line would follow. The measured length is left as it was.
            ++cells;
            ++pos;
            contentEnd = pos;
            pos = SkipLineEnd(text, pos);
            mark = kSqueezed;
        } else if (cells >= 2 && pos > lineStart && IsNoEnd(text[pos - 1])) {
            // The line would end with an opening bracket or the like. When no sound break is found
            // further back, that one character alone still moves to the next line.
            if (carryOver()) return;
            --cells;
            --pos;
            contentEnd = pos;
            carried = 1;
            mark = kStretched;
        } else {
            contentEnd = pos;
        }
    };
    for (;;) {
        if (pos >= n) {
            contentEnd = pos;
            break;
        }
        const char16_t c = text[pos];
        if (IsLineEnd(c)) {
            contentEnd = pos;
            pos = SkipLineEnd(text, pos);
            break;
        }
        if (IsPairAt(text, pos)) {
            // Only the glyph itself must fit, not the spacing after it. With a cell of 100, a
            // pitch of 120 and a budget of 340, three cells fit: 340, 220 and 100 remain before
            // them, and B ends at -20.
            if (B - m_nE < 0) {
                noRoom(true);
                break;
            }
            ++cells;
            B -= m_nP;
            length += m_nP;
            pos += 2;
            continue;
        }
        // Collects as many run characters as fit, each with its own width and spacing. Runs may be
        // cut at any character; if one was cut for lack of room, the next pass finds no room for
        // its first character and ends the line through noRoom.
        if (InRunClass(c)) {
            int run = 0, count = 0, q = pos;
            bool inside = false;
            while (q < n) {
                const char16_t r = text[q];
                if (IsLineEnd(r)) break;
                if (!InRunClass(r)) {
                    inside = true;
                    break;
                }
                const int w = MeasureChar(pRefDC, r) + (IsHalf(r) ? m_nHalfSpacing : m_nP - m_nE);
                if (w > B - run) {
                    inside = true;
                    break;
                }
                run += w;
                ++count;
                ++q;
            }
            if (count == 0) {
                noRoom(true);
                break;
            }
            // A run followed by something else, or cut for lack of room, is rounded up to whole
            // pitches so that the cells after it stay on the grid: 230 at a pitch of 100 counts as
            // 300. A run that ends the text or stands before a line end keeps its true width.
            if (inside && m_nP > 0) run = (run + m_nP - 1) / m_nP * m_nP;
            cells += count;
            B -= run;
            length += run;
            pos = q;
            continue;
        }
        // In a font of another character set the common cell says nothing about this glyph, so its
        // own width replaces both cell and pitch. DrawLine makes the same distinction when it
        // advances the pen.
        if (!IsHalf(c)) {
            int e = m_nE, p = m_nP;
            if (!m_bShiftJis) {
                e = MeasureChar(pRefDC, c);
                p = e * (100 + m_nCharPercent) / 100;
            }
            if (B - e < 0) {
                noRoom(true);
                break;
            }
            ++cells;
            B -= p;
            length += p;
            ++pos;
            continue;
        }
        // Half-width characters of a fixed-pitch font take half a cell. They end the line without
        // the hanging rule for characters that may not start one.
        const int extent = m_nE / 2;
        if (B < extent) {
            noRoom(false);
            break;
        }
        ++cells;
        B -= extent + m_nHalfSpacing;
        length += extent + m_nHalfSpacing;
        ++pos;
    }
    int gap = 0, remainder = 0;
    if (mark != kPlain && cells >= 2) {
        // A carried line is spread over the room its carried characters
        // leave, so that it still ends where its measured length does.
        const int d = mark == kSqueezed ? -(m_nE - B) : (m_nE - B) + (carried - 1) * m_nP;
        // Division drops the fraction and the remainder keeps the rest with the same sign. If a
        // hung character overflows by 53 on a line of 11 cells, the gap is -5 and the remainder
        // -3; NextGap then gives three gaps of -6 and seven of -5, together -53.
        gap = d / (cells - 1);
        remainder = d - gap * (cells - 1);
    }
    m_lines.push_back(Line{lineStart, contentEnd, cells, length, gap, remainder});
    // Adjust derives the number of characters per line from the longest line of the last layout.
    m_nLongest = std::max(m_nLongest, length);
    return cells;
}

// Breaks the whole text into lines and, with bDraw and a pDC, draws each one as soon as it is
// broken. Returns the number of lines, -1 when text is left over, and 0 when there is nothing to
// lay out, an argument is missing or a font cannot be created. Measuring is done in pRefDC,
// drawing in pDC.
int CKxbBunAdjust::Layout(CDC* pDC, CDC* pRefDC, BUNATTR* pAttr, const CString& text, BOOL bDraw) {
    m_lines.clear();
    m_nLongest = 0;
    if (!pAttr || !pRefDC) return 0;
    const BUNATTR& a = *pAttr;
    m_bVertical = a.nDirection == 1;
    if (a.nCharWidth <= 0 || a.nCharHeight <= 0) return text.IsEmpty() ? 0 : -1;

    // The layout fonts; underline and strike-out are drawn as lines.
    LOGFONT lf = a.lfFont;
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    const bool square = a.nCharWidth == a.nCharHeight;
    // In vertical writing the font's height lies across the column, so width and height change
    // places. The font width is an average of roughly half a full-width cell, hence the halving; 0
    // for square characters leaves the face its natural proportions.
    lf.lfHeight = m_bVertical ? a.nCharWidth : a.nCharHeight;
    lf.lfWidth = square ? 0 : (m_bVertical ? a.nCharHeight : a.nCharWidth) / 2;
    Fonts fonts;
    CKstFont horizontal(&lf);
    horizontal.SetDirection(CKstFont::dirHorizontal, TRUE);
    if (!fonts.horizontal.CreateFontIndirect(&horizontal.GetLogFont())) return 0;
    if (m_bVertical) {
        CKstFont vertical(&lf);
        vertical.SetDirection(CKstFont::dirVertical, TRUE);
        if (!fonts.vertical.CreateFontIndirect(&vertical.GetLogFont())) return 0;
        fonts.hasVertical = true;
    }
    // Measuring uses the horizontal font even for vertical writing. The early returns above come
    // before this selection, so they have nothing to restore.
    CFont* previous = pRefDC->SelectObject(&fonts.horizontal);
    m_widths.clear();

    TEXTMETRIC tm{};
    pRefDC->GetTextMetrics(&tm);
    m_bShiftJis = tm.tmCharSet == SHIFTJIS_CHARSET;
    m_bProportional = (a.lfFont.lfPitchAndFamily & 0x03) == VARIABLE_PITCH;
    m_nCharPercent = BunCharSpacingPercent(a);
    if (m_bShiftJis) {
        // The full-width cell: the face's widest character, held to the
        // ideographic space where a stand-in face has wider odd glyphs.
        const int space = MeasureChar(pRefDC, kIdeographicSpace);
        m_nE = space > 0 ? std::min<int>(int(tm.tmMaxCharWidth), space) : int(tm.tmMaxCharWidth);
    } else {
        m_nE = int(tm.tmHeight);
    }
    m_nE = std::max(m_nE, 1);
    // The pitch is the cell plus its spacing: a cell of 100 with 20 % gives 120, and a half-width
    // character gets 10. Cell and pitch are held to at least 1 because both serve as divisors.
    m_nP = std::max(1, m_nE * (100 + m_nCharPercent) / 100);
    m_nHalfSpacing = m_nCharPercent * m_nE / 200;
    fonts.cellHeight = int(tm.tmHeight);
    const int S = m_bVertical ? a.nCharWidth : a.nCharHeight;
    // Distance from one line to the next. At least 1, so that the line loop moves on even with a
    // spacing of -100 %.
    m_nL = std::max(1, (100 + BunLineSpacingPercent(a)) * S / 100);
    // Room for the effect copies that DrawLine paints beside the text. It is taken off the line
    // length and, in horizontal writing, off the bottom edge too.
    switch (a.nEffect) {
    case 1:
        m_nEffectOffset = a.nCharWidth * 5 / 100;
        break;
    case 2:
        m_nEffectOffset = a.nCharWidth / 10;
        break;
    case 3:
        m_nEffectOffset = OnePixel(pDC);
        break;
    default:
        m_nEffectOffset = 0;
        break;
    }

    const CRect rc = TextRect(a);
    // The usable line length after the reserves for effect, slant and weight, and a fifth of a
    // cell that is always kept back; horizontal lines start that fifth further right. A width of
    // 1000 with a cell of 100, italic and bold and no effect, leaves 1000 - 20 - 10 - 20 = 950.
    int budget = (m_bVertical ? rc.Height() : rc.Width()) - m_nEffectOffset;
    const int fifth = m_nE / 5;
    if (a.lfFont.lfItalic) budget -= fifth;
    if (a.lfFont.lfWeight > FW_NORMAL) budget -= m_nE / 10;
    budget -= fifth;
    if (a.nRenmen) {
        // Connected kana get a further reserve per cell, relatively larger for small characters.
        // With a cell of 100 and 980 left, 9 cells at 8 units take 72, leaving 908.
        const int p = m_nE <= 50 ? 10 : m_nE <= 100 ? 8 : 6;
        budget -= (budget / m_nE) * (p * m_nE / 100);
    }

    const int n = text.GetLength();
    int pos = 0, lines = 0;
    int top = rc.top, column = rc.right;
    const int lastBottom = rc.bottom - m_nEffectOffset;
    // True when nothing but one line end remains. It is dropped without opening a line, so a
    // closing CR LF neither counts as an empty line nor makes a full frame fail.
    auto finalLineEnd = [&]() {
        const int after = SkipLineEnd(text, pos);
        return after != pos && after >= n;
    };
    // A line needs room for its characters but not for the spacing after it. With a size of 100, a
    // line pitch of 150 and a height of 400, three lines fit, the last from 300 to 400.
    while (m_bVertical ? column - S >= rc.left : top + S <= lastBottom) {
        if (finalLineEnd()) pos = n;
        if (pos >= n) break;
        const int before = pos;
        const int cells = BreakLine(pRefDC, a, text, pos, budget);
        if (bDraw && pDC && cells > 0) {
            const Line& line = m_lines.back();
            // Unused length of the line. It can be negative, since the measured length includes
            // the spacing after the last character and rounded runs.
            const int u = budget - line.length;
            int offset = 0;
            m_nJustify = m_nJustifyRemainder = 0;
            // Centring rounds downwards on both sides of zero: 5 spare units shift the line by 2,
            // -5 shift it by -3.
            if (a.nAlign == 1)
                offset = u >= 0 ? u / 2 : -((-u + 1) / 2);
            else if (a.nAlign == 2)
                offset = u;
            else if (a.nAlign == 3) {
                // Justified text spreads the unused length over the gaps between cells; the units
                // that do not divide evenly go out one by one through NextGap. A single cell has
                // no gap to widen.
                if (cells >= 2) {
                    m_nJustify = u / (cells - 1);
                    m_nJustifyRemainder = u - m_nJustify * (cells - 1);
                } else {
                    m_nJustify = u;
                }
            }
            if (m_bVertical)
                DrawLine(pDC, pRefDC, a, fonts, column, rc.top + offset, text, line);
            else
                DrawLine(pDC, pRefDC, a, fonts, rc.left + fifth + offset, top, text, line);
        }
        ++lines;
        if (m_bVertical)
            column -= m_nL;
        else
            top += m_nL;
        // A line that placed nothing leaves every following line as empty.
        if (pos == before) break;
    }
    // The loop may have ended for lack of room with just a closing line end unread; that still
    // counts as a complete text.
    if (finalLineEnd()) pos = n;
    // Must happen before the local fonts are destroyed, because a font may not be deleted while it
    // is selected.
    pRefDC->SelectObject(previous);
    return pos < n ? -1 : lines;
}

// Extra advance after the next cell: squeeze or stretch from BreakLine plus justification from
// Layout. Each call uses up one unit of each remainder, so it is to be called once per cell, in
// drawing order. Layout and DrawLine set the counters anew before a line is drawn.
int CKxbBunAdjust::NextGap() {
    int gap = m_nGapAdjust + m_nJustify;
    if (m_nGapRemainder > 0) {
        ++gap;
        --m_nGapRemainder;
    } else if (m_nGapRemainder < 0) {
        --gap;
        ++m_nGapRemainder;
    }
    if (m_nJustifyRemainder > 0) {
        ++gap;
        --m_nJustifyRemainder;
    } else if (m_nJustifyRemainder < 0) {
        --gap;
        ++m_nJustifyRemainder;
    }
    return gap;
}

namespace {
// One character placed by the line drawing, in logical units.
// The fonts a character is drawn with: the line's own (the vertical one in
// vertical writing), the horizontal one upright in a vertical line, the
// connected kana face.
enum : BYTE { kLineFont, kUprightFont, kConnectedFont };
struct Placed {
    char16_t ch;
    int x, y;
    BYTE font;
};

// Draws the placed characters in runs of the line's font and one cross
// position, each run by one ExtTextOut with its advances; the others one by
// one.
void DrawPlaced(CDC* pDC, CFont* const fonts[3], const std::vector<Placed>& glyphs,
                bool verticalLine, int dx, int dy, std::u16string& buffer, std::vector<int>& adv) {
    size_t i = 0;
    while (i < glyphs.size()) {
        size_t j = i + 1;
        const Placed& first = glyphs[i];
        auto cross = [&](const Placed& p) { return verticalLine ? p.x : p.y; };
        auto along = [&](const Placed& p) { return verticalLine ? p.y : p.x; };
        // Upright and connected characters stay runs of one. Line-font characters join while they
        // share the cross position, since one text call cannot change it midway.
        while (first.font == kLineFont && j < glyphs.size() && glyphs[j].font == kLineFont &&
               cross(glyphs[j]) == cross(first))
            ++j;
        buffer.clear();
        adv.clear();
        for (size_t k = i; k < j; ++k) {
            buffer.push_back(glyphs[k].ch);
            // Advances are differences of the computed positions, so squeezing and justification
            // carry over exactly: positions 0, 105 and 210 give 105, 105 and 0. Nothing follows
            // the last character, so its advance does not matter.
            adv.push_back(k + 1 < j ? along(glyphs[k + 1]) - along(glyphs[k]) : 0);
        }
        // The font stays selected on return; DrawLine puts the earlier one back after its last
        // pass.
        pDC->SelectObject(fonts[first.font]);
        CString text(QString::fromUtf16(buffer.data(), qsizetype(buffer.size())));
        if (j - i == 1)
            pDC->TextOut(first.x + dx, first.y + dy, text);
        else
            pDC->ExtTextOut(first.x + dx, first.y + dy, 0, nullptr, text, adv.data());
        i = j;
    }
}
} // namespace

// Draws one broken line in two stages. First every character gets a position in glyphs by moving a
// pen with the same widths BreakLine used; then that list is drawn once per effect copy and once
// for the text itself, so copies and text match. In vertical writing x is the right edge of the
// column, otherwise y is the top of the line.
void CKxbBunAdjust::DrawLine(CDC* pDC, CDC* pRefDC, const BUNATTR& a, Fonts& fonts, int x, int y,
                             const CString& text, const Line& line) {
    m_nGapAdjust = line.gap;
    m_nGapRemainder = line.remainder;
    std::vector<Placed> glyphs;
    glyphs.reserve(size_t(std::max(0, line.end - line.start)));
    int pen = m_bVertical ? y : x;
    const int start = pen;
    auto place = [&](char16_t ch, int cross) {
        if (m_bVertical)
            glyphs.push_back({ch, cross, pen, kLineFont});
        else
            glyphs.push_back({ch, pen, cross, kLineFont});
    };
    const int across = m_bVertical ? x : y;
    const int extra = m_nP - m_nE;

    // Connected kana (vertical writing): the forms of the line's kana in the
    // connected face when it is installed; the ordinary face otherwise.
    CFont connectedFont;
    bool connected = false;
    CString connectedText;
    std::vector<int> connectedAdvances, origins;
    std::vector<BYTE> connectedFlags;
    if (a.nRenmen && m_bVertical) {
        const char* face = a.nRenmen == 1 ? kConnectedFaceH : kConnectedFaceL;
        if (FaceTable::IsAvailable(QString::fromUtf8(face))) {
            LOGFONT lf;
            lf.lfHeight = LONG(0.5 + 1.5 * a.nCharHeight);
            lf.lfWeight = FW_NORMAL;
            lf.lfCharSet = SHIFTJIS_CHARSET;
            lf.lfPitchAndFamily = FF_ROMAN;
            lf.SetFaceName(face);
            if (connectedFont.CreateFontIndirect(&lf)) {
                CFont* old = pDC->SelectObject(&connectedFont);
                // The substring starts at the line's first character, so forms, advances and flags
                // are all found at i - line.start in the loop below.
                connectedText = text.Mid(line.start, line.end - line.start);
                CLMFont choice;
                connected = choice.ChooseGlyphs(pDC, connectedText, connectedAdvances, origins,
                                                connectedFlags, a.nCharHeight) != FALSE;
                pDC->SelectObject(old);
            }
        }
    }
    auto runWidth = [&](char16_t ch) {
        return MeasureChar(pRefDC, ch) + (IsHalf(ch) ? m_nHalfSpacing : extra);
    };
    for (int i = line.start; i < line.end;) {
        const char16_t c = text[i];
        if (IsLineEnd(c)) {
            ++i;
            continue;
        }
        if (IsPairAt(text, i)) {
            // Two half-width characters upright in one cell.
            const int left = x - a.nCharWidth;
            // A character paired with a space is placed alone, a quarter of the character width in
            // from the left edge, which centres a glyph half as wide as the cell.
            if (text[i + 1] == u' ') {
                glyphs.push_back({c, x + a.nCharWidth / 4 - a.nCharWidth, pen, kUprightFont});
            } else {
                const int w0 = MeasureChar(pRefDC, c);
                const int w1 = MeasureChar(pRefDC, text[i + 1]);
                // Centres the two glyphs together: widths of 40 and 40 in a cell of 100 leave 10
                // on each side. If they are wider than the cell they start at its left edge.
                const int inset = std::max(0, (a.nCharWidth - w0 - w1) / 2);
                glyphs.push_back({c, left + inset, pen, kUprightFont});
                glyphs.push_back({text[i + 1], left + inset + w0, pen, kUprightFont});
            }
            pen += m_nP + NextGap();
            i += 2;
            continue;
        }
        // Justified lines skip this branch and place run characters singly below, without padding
        // the run to whole pitches.
        if (InRunClass(c) && a.nAlign != 3) {
            int j = i, total = 0;
            while (j < line.end && InRunClass(text[j]))
                total += runWidth(text[j++]);
            const bool follows = j < line.end;
            int slack = 0;
            if (follows) {
                // Takes back the spacing of the cell before and shares all the slack between both
                // ends of the run, while the total advance stays the rounded width of BreakLine.
                // With a cell of 100, a pitch of 110 and a run of 230, slack is 110 and the pen
                // moves -10 + 55 + 230 + 55 = 330. The two halves round differently, so an odd
                // slack loses nothing.
                pen -= extra;
                slack = extra + m_nP * ((total + m_nP - 1) / m_nP) - total;
                pen += (slack + 1) / 2;
            }
            for (int k = i; k < j; ++k) {
                place(text[k], across);
                pen += runWidth(text[k]) + NextGap();
            }
            if (follows) pen += slack / 2;
            i = j;
            continue;
        }
        if (connected &&
            (connectedFlags[size_t(i - line.start)] || CLMFont::IsHiragana(Cp932::CharToCode(c)) ||
             CLMFont::IsKatakana(Cp932::CharToCode(c)))) {
            // A connected kana: its form, the column's advance of that form.
            glyphs.push_back({connectedText[i - line.start], x - m_nE, pen, kConnectedFont});
            pen += connectedAdvances[size_t(i - line.start)];
            ++i;
            continue;
        }
        place(c, across);
        // These advances mirror BreakLine: measured or half a cell for half-width characters,
        // pitch or scaled width for full-width ones. A change on one side has to be made on the
        // other.
        if (IsHalf(c))
            pen += (m_bProportional ? MeasureChar(pRefDC, c) : m_nE / 2) + m_nHalfSpacing;
        else
            pen += m_bShiftJis ? m_nP : MeasureChar(pRefDC, c) * (100 + m_nCharPercent) / 100;
        pen += NextGap();
        ++i;
    }
    // Underline and strike-out stop at the last glyph, not after its spacing.
    const int end = pen - extra;

    // Effect copies, then the text, then underline and strike-out.
    const int px = OnePixel(pDC);
    std::vector<POINT> copies;
    const int o = m_nEffectOffset;
    switch (a.nEffect) {
    // One copy to the lower right, at least a pixel away so that it shows on a coarse device.
    case 1:
        copies.push_back({std::max(o, px), std::max(o, px)});
        break;
    case 2:
        // A row of copies from the farthest in to one pixel step, forming a solid depth. An offset
        // of 10 with a pixel of 3 gives copies at 10, 7 and 4.
        for (int k = std::max(o, px); k >= px; k -= px)
            copies.push_back({k, k});
        break;
    case 3: {
        // An outline made of copies all around the text: 8 at one pixel, or 24 up to two pixels
        // away when a character side exceeds 100.
        const int f = (a.nCharWidth > 100 || a.nCharHeight > 100) ? 2 : 1;
        for (int dy = -f; dy <= f; ++dy)
            for (int dx = -f; dx <= f; ++dx)
                if (dx || dy) copies.push_back({dx * px, dy * px});
        break;
    }
    default:
        break;
    }
    const int h = fonts.cellHeight;
    const int thickness = std::max(1, h * 4 / 100);
    auto drawRules = [&](int dx, int dy, COLORREF colour) {
        if (!a.lfFont.lfUnderline && !a.lfFont.lfStrikeOut) return;
        CPen pen(PS_SOLID, thickness, colour);
        CPen* old = pDC->SelectObject(&pen);
        // In vertical writing the distance counts leftwards from the column's right edge, so the
        // underline runs along the left side of the text.
        auto rule = [&](int across) {
            if (m_bVertical) {
                pDC->MoveTo(x - across + dx, start + dy);
                pDC->LineTo(x - across + dx, end + dy);
            } else {
                pDC->MoveTo(start + dx, y + across + dy);
                pDC->LineTo(end + dx, y + across + dy);
            }
        };
        if (a.lfFont.lfUnderline) rule(h);
        if (a.lfFont.lfStrikeOut) rule(h / 2);
        pDC->SelectObject(old);
    };
    CFont* previous = pDC->SelectObject(&fonts.horizontal);
    // The order must match kLineFont, kUprightFont and kConnectedFont, which index this array.
    CFont* const drawFonts[3] = {fonts.hasVertical ? &fonts.vertical : &fonts.horizontal,
                                 &fonts.horizontal, connected ? &connectedFont : &fonts.horizontal};
    const COLORREF oldColour = pDC->GetTextColor();
    std::u16string buffer;
    std::vector<int> advances;
    // Copies and their rules go first, so that the text painted afterwards covers them where they
    // overlap.
    if (!copies.empty()) {
        const COLORREF effect = GetNearestVisibleColor(pDC, a.crEffect);
        pDC->SetTextColor(effect);
        for (const POINT& d : copies) {
            DrawPlaced(pDC, drawFonts, glyphs, m_bVertical, d.x, d.y, buffer, advances);
            drawRules(d.x, d.y, effect);
        }
    }
    const COLORREF colour = GetNearestVisibleColor(pDC, a.crText);
    pDC->SetTextColor(colour);
    DrawPlaced(pDC, drawFonts, glyphs, m_bVertical, 0, 0, buffer, advances);
    drawRules(0, 0, colour);
    pDC->SetTextColor(oldColour);
    pDC->SelectObject(previous);
}

// Entry point for drawing and, with bDraw FALSE, for a mere fit test; the result is that of
// Layout. Widths come from the reference context when there is one, so line breaks do not depend
// on the device drawn to.
int CKxbBunAdjust::Draw(CDC* pDC, BUNATTR* pAttr, const CString& text, BOOL bDraw) {
    if (!pDC || !pAttr) return 0;
    CDC* pRefDC = GetReferenceDC();
    if (!pRefDC) pRefDC = pDC;
    if (bDraw) {
        CRect frame(pAttr->rcFrame);
        frame.NormalizeRect();
        if (pAttr->wFlags & BUNATTR_FILL_BACK) {
            // FillSolidRect changes the background colour of the context, so the old one is put
            // back.
            const COLORREF bk = pDC->GetBkColor();
            pDC->FillSolidRect(frame, pAttr->crBack & 0x00FFFFFF);
            pDC->SetBkColor(bk);
        }
        const Border b = BorderOf(*pAttr);
        if (b.outer > 0) {
            // The border takes the text colour as the device can show it.
            const COLORREF colour = GetNearestVisibleColor(pDC, pAttr->crText);
            // Without the empty brush, Rectangle would fill the frame and paint over the
            // background just laid down.
            CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
            auto outline = [&](int width, int inset) {
                CPen pen(PS_SOLID, width, colour);
                CPen* old = pDC->SelectObject(&pen);
                CRect rc = frame;
                rc.DeflateRect(inset, inset);
                pDC->Rectangle(rc);
                pDC->SelectObject(old);
            };
            // A pen is centred on its path, so each outline is moved in by half its width. An
            // outer line of 6 then covers 0 to 6 from the edge, and an inner line of 4 with a gap
            // of 20 covers 20 to 24.
            outline(b.outer, b.outer / 2);
            if (pAttr->nBorder == 2) outline(b.inner, b.gap + b.inner / 2);
            if (oldBrush) pDC->SelectObject(HGDIOBJ(oldBrush->m_hObject));
        }
    }
    return Layout(pDC, pRefDC, pAttr, text, bDraw);
}

// Finds a colour for text and lines that keeps light colours from vanishing where the device would
// turn them into white. Exact matches, white itself and matches that are not grey are taken as the
// device gives them.
COLORREF CKxbBunAdjust::GetNearestVisibleColor(CDC* pDC, COLORREF color) {
    color &= 0x00FFFFFF;
    if (!pDC) return color;
    const COLORREF white = RGB(255, 255, 255);
    auto grey = [](COLORREF c) {
        return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
    };
    const COLORREF nearest = pDC->GetNearestColor(color);
    if (color == white || color == nearest || !grey(nearest)) return nearest;
    // The high byte 2 marks a palette-relative colour, which may be matched against the selected
    // palette. It is preferred when it gives something other than the grey found first.
    const COLORREF relative = color | 0x02000000;
    if (pDC->GetNearestColor(relative) != nearest) return relative;
    COLORREF last = nearest;
    // From light to dark, the first grey that the device does not show as white is taken.
    for (COLORREF g :
         {RGB(0xC0, 0xC0, 0xC0), RGB(0x80, 0x80, 0x80), RGB(0x40, 0x40, 0x40), RGB(0, 0, 0)}) {
        last = pDC->GetNearestColor(g);
        if (last != white) return last;
    }
    return last;
}

// Tests one size without drawing. The size stays in pAttr, and m_nP, m_nL and m_nLongest stay as
// this trial left them; Adjust relies on both.
BOOL CKxbBunAdjust::TryLayout(CDC* pRefDC, BUNATTR* pAttr, const CString& text, int size) {
    pAttr->nCharWidth = short(size);
    pAttr->nCharHeight = short(size);
    return Layout(nullptr, pRefDC, pAttr, text, FALSE) != -1;
}

// Brings character size and the counts of lines and characters per line into agreement. Some modes
// compute the missing values from one typed value; modes 0 to 3 and kModeAuto search for a size by
// trial layouts between nMin and nMax. Returns FALSE without attributes, and for other than
// negative modes also when the text or its area is empty or a search has no context to measure
// with.
BOOL CKxbBunAdjust::Adjust(CDC* pDC, BUNATTR* pAttr, const CString& text, int nMin, int nMax,
                           int nMode) {
    if (!pAttr) return FALSE;
    BUNATTR& a = *pAttr;
    auto finish = [&a]() {
        a.nWorkPitchA = 0;
        a.nWorkPitchB = 0;
        return TRUE;
    };
    if (nMode < 0) return finish();
    const CRect rc = TextRect(a);
    if (text.IsEmpty() || rc.Width() <= 0 || rc.Height() <= 0) return FALSE;
    int width = rc.Width(), height = rc.Height();
    const int smaller = std::min(width, height);
    // The effect's room is estimated from the shorter side of the area, as the character size it
    // really depends on is not known yet.
    const int room = a.nEffect == 1 ? smaller * 5 / 100 : a.nEffect == 2 ? smaller / 10 : 0;
    width -= room;
    height -= room;
    const bool vertical = a.nDirection == 1;
    const long long along = vertical ? height : width;
    const long long across = vertical ? width : height;
    const int charPercent = BunCharSpacingPercent(a);
    const int linePercent = BunLineSpacingPercent(a);
    auto charGap = [&](long long s) { return s * charPercent / 100; };
    auto lineGap = [&](long long s) { return s * linePercent / 100; };
    // Counts of the modes that start from a typed value; a value that leaves
    // nothing to divide by (0, or a spacing of -100 %) changes nothing.
    auto count = [](long long gap, long long extent, long long pitch) -> short {
        // The last item needs no gap after it, so one gap is added to the extent before dividing.
        // An extent of 1000 with a size of 100 and a gap of 50 gives 1050 / 150 = 7, and 7 sizes
        // plus 6 gaps fill exactly 1000. The result is held to what a short can take.
        if (pitch <= 0) return -1;
        return short(std::clamp<long long>((gap + extent) / pitch, 0, 0x7FFF));
    };
    auto sizeFor = [](long long extent, long long n, long long percent) -> long long {
        // The size at which n items with their spacing fill the extent: 10 characters in 1200 at
        // 20 % spacing give 1200 * 100 / (10 * 120) = 100.
        const long long d = n * (100 + percent);
        return d > 0 ? extent * 100 / d : 0;
    };
    switch (nMode) {
    // Character height runs along the line in vertical writing and across the lines in horizontal
    // writing, so it decides characters per line in the first case and lines in the second.
    // kModeFromWidth is the mirror image.
    case kModeFromHeight: {
        const long long h = a.nCharHeight;
        const short c = vertical ? count(charGap(h), along, h + charGap(h))
                                 : count(lineGap(h), across, h + lineGap(h));
        if (h > 0 && c >= 0) (vertical ? a.nCharsPerLine : a.nLines) = c;
        return finish();
    }
    case kModeFromWidth: {
        const long long w = a.nCharWidth;
        const short c = vertical ? count(lineGap(w), across, w + lineGap(w))
                                 : count(charGap(w), along, w + charGap(w));
        if (w > 0 && c >= 0) (vertical ? a.nLines : a.nCharsPerLine) = c;
        return finish();
    }
    case kModeFromLines:
    case kModeFromCharsPerLine: {
        // A typed count of lines (or of characters a line) gives the size,
        // and the size the other count.
        const bool lines = nMode == kModeFromLines;
        const long long typed = lines ? a.nLines : a.nCharsPerLine;
        const long long s =
            typed > 0 ? sizeFor(lines ? across : along, typed, lines ? linePercent : charPercent)
                      : 0;
        const long long gap = lines ? charGap(s) : lineGap(s);
        const short c = count(gap, lines ? along : across, s + gap);
        if (s > 0 && c >= 0) {
            (lines ? a.nCharsPerLine : a.nLines) = c;
            a.nCharWidth = a.nCharHeight = short(std::min<long long>(s, 0x7FFF));
        }
        return finish();
    }
    case 0:
    case 1:
    case 2:
    case 3:
    case kModeAuto:
        break;
    default:
        return finish();
    }

    CDC* pRefDC = GetReferenceDC();
    if (!pRefDC) pRefDC = pDC;
    if (!pRefDC) return FALSE;
    // A minimum of 1 keeps zero and negative sizes out of the trials, and a maximum below the
    // minimum is raised to it.
    nMin = std::max(nMin, 1);
    // The search goes no higher than the largest size a character can take.
    const int top = std::clamp(nMax, nMin, 0x7FFF);

    // Estimate from a grid of rows and columns holding the text.
    const long long c = (Cp932::Length(text) + 1) / 2;
    // Halves both sides until the grid holds no more than the c cells of the text, then steps back
    // once if it became too small. For 800 across, 1600 along and 100 cells it reaches 6 by 12,
    // returns to 12 by 25, and gives min(66, 64) = 64, rounded down to 60.
    long long rows = across, cols = along, prevRows = rows, prevCols = cols;
    while (rows * cols > c && rows != 1 && cols != 1) {
        prevRows = rows;
        prevCols = cols;
        rows /= 2;
        cols /= 2;
    }
    if (rows * cols < c) {
        rows = prevRows;
        cols = prevCols;
    }
    long long estimate = std::min(across / std::max(rows, 1LL), along / std::max(cols, 1LL));
    estimate = estimate / 10 * 10;
    int s = int(std::clamp<long long>(estimate, nMin, top));

    // Coarse search in steps of ten from the estimate, upwards while the text fits or downwards
    // until it does. Afterwards s is a size that fits and fail the size ten or less above it that
    // does not, or lies beyond the limit.
    bool found = false;
    int fail = 0;
    if (TryLayout(pRefDC, &a, text, s)) {
        found = true;
        fail = s + 10;
        while (fail <= top && TryLayout(pRefDC, &a, text, fail)) {
            s = fail;
            fail += 10;
        }
    } else {
        while (s > nMin) {
            fail = s;
            s = std::max(nMin, s - 10);
            if (TryLayout(pRefDC, &a, text, s)) {
                found = true;
                break;
            }
        }
    }
    if (found) {
        // Down by one from the first size without room to the first with room.
        int t = std::min(fail, top + 1) - 1;
        // If 70 fitted and 80 did not, 79, 78 and so on are tried; s itself is known to fit and is
        // not tried again here.
        while (t > s && !TryLayout(pRefDC, &a, text, t))
            --t;
        // When the loop came down to s, the last trial was of another size. Laying out once more
        // brings the pitches and the longest line, read below, back to the chosen size.
        if (a.nCharWidth != t) TryLayout(pRefDC, &a, text, t);
        s = t;
    }
    int charPitch, linePitch, lineExtent;
    CRect frame(a.rcFrame);
    frame.NormalizeRect();
    if (found) {
        charPitch = m_nP;
        linePitch = m_nL;
        lineExtent = m_nLongest;
    } else {
        // Not even the smallest size holds the text. It is used all the same, with pitches
        // computed from the percentages, because the members belong to a failed trial.
        s = nMin;
        charPitch = int(s + charGap(s));
        linePitch = int(s + lineGap(s));
        lineExtent = vertical ? frame.Height() : frame.Width();
    }
    a.nCharWidth = a.nCharHeight = short(s);
    // Rounded up, so that a line which is not a whole number of pitches still has all its
    // characters counted: 1150 at a pitch of 100 gives 12.
    a.nCharsPerLine =
        short(charPitch < 1 ? 1 : std::min(0x7FFF, (lineExtent + charPitch - 1) / charPitch));
    // The number of lines is taken from the whole frame, border included, not from the text area
    // used in the search.
    const long long frameAcross = vertical ? frame.Width() : frame.Height();
    a.nLines = short(
        linePitch < 1 ? 1 : std::min<long long>(0x7FFF, (lineGap(s) + frameAcross) / linePitch));
    return finish();
}
