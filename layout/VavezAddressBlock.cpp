// The address block of the composer: an address of two texts split into five
// parts, laid out over one to four lines by the pattern that gives the largest
// even characters, with a stair-like indentation.
#include "layout/AddressConvert.h"
#include "layout/AddressSplit.h"
#include "layout/VavezItemLayout.h"
#include "platform/core/Cp932.h"
#include "platform/kst/StringFuncs.h"

#include <algorithm>

namespace {

// Lengths are counted in CP932 bytes: a full-width character is 2 and a half-width one 1, so two
// bytes make one character cell of a line.
int Bytes(const CString& s) {
    return Cp932::Length(s);
}

// The first n bytes and the rest; a character that straddles the cut goes to the rest.
CString HeadBytes(const CString& s, int n) {
    // A negative n counts as 0. Two full-width characters cut at 3 bytes give one in the head and
    // one in the tail; both functions use the same index, so head plus tail is the whole text.
    return s.Left(Cp932::ByteOffsetToIndex(s, std::max(0, n)));
}
CString TailBytes(const CString& s, int n) {
    return s.Mid(Cp932::ByteOffsetToIndex(s, std::max(0, n)));
}

// Zero or negative counts give an empty string, so callers can pass a computed difference
// unchecked.
CString Spaces(int n) {
    return n > 0 ? CString(u' ', n) : CString();
}

// Evens out two neighbouring lines at their word breaks.
void Balance(CString& a, CString& b) {
    // At most one piece moves, no longer than a fifth of the longer line. With a of 20 bytes
    // breaking at 16 and b of 18 breaking at 6, the tail of 4 is below 6 and 4 * 5 is not above
    // 20, so it moves down: 16 and 22. Otherwise the head of b may move up. A break position of 0
    // rules out the move that would use it.
    const int o = FindBreakPosition(a, FALSE);
    const int q = FindBreakPosition(b, FALSE);
    const int m = std::max(Bytes(a), Bytes(b));
    const int tail = Bytes(a) - o;
    if (tail < q && o != 0 && tail * 5 <= m) {
        b = TailBytes(a, o) + b;
        a = HeadBytes(a, o);
    } else if (q < m - o && q != 0 && q * 5 <= m) {
        a += HeadBytes(b, q);
        b = TailBytes(b, q);
    }
}

// The cut of a building part over two lines: half of it, made even.
int HalfCut(const CString& part) {
    // For 20 bytes: (20 + 3) / 2 is 11, raised to 12, giving 12 and 8. The even result keeps the
    // cut between characters when the part is all full-width.
    int k = (Bytes(part) + 3) / 2;
    if (k % 2) ++k;
    return k;
}

} // namespace

void CVavezItemLayout::SplitAddress(const CString& text1, const CString& text2, CString parts[5],
                                    bool vertical) const {
    const DWORD flags = m_pSettings->flags;
    // Cleared first, because an empty first text assigns none of the parts and the second is
    // appended to the last.
    for (int i = 0; i < 5; ++i)
        parts[i].Empty();
    const CString first = StringToZen(text1), second = StringToZen(text2);
    if (!first.IsEmpty()) {
        CString p[6];
        SplitAddressPieces(first, p);
        // Six pieces become five parts: the first two are joined, and the very first is dropped
        // unless VAVEZ_PREFECTURE is set.
        parts[0] = ((flags & VAVEZ_PREFECTURE) ? p[0] : CString()) + p[1];
        parts[1] = p[2];
        parts[2] = p[3];
        parts[3] = p[4];
        parts[4] = p[5];
    }
    // The second text is not split; it goes behind whatever building piece the first text ended
    // with.
    if (!second.IsEmpty()) parts[4] += second;
    const bool kanji14 =
        vertical ? (flags & VAVEZ_KANJI_VERT_ADDRESS) : (flags & VAVEZ_KANJI_HORZ_ADDRESS);
    const bool kanji5 =
        vertical ? (flags & VAVEZ_KANJI_VERT_BUILDING) : (flags & VAVEZ_KANJI_HORZ_BUILDING);
    for (int i = 0; i < 5; ++i) {
        // Parts 0 to 3 follow the address flag and part 4 the building flag, both for the writing
        // direction in use. Dashes are replaced in vertical writing whether or not numerals are
        // converted.
        if (i < 4 ? kanji14 : kanji5) ToKanjiNumerals(parts[i]);
        if (vertical) ReplaceDashesWithProlongMark(parts[i]);
    }
}

// Joins the five parts into lines by pattern number and returns how many are not empty; these come
// first in the array. The joins and cut conditions are repeated as lengths in WholePartLines, so a
// change here must be made there too.
int CVavezItemLayout::BuildPatternLines(int pattern, const CString parts[5], CString lines[4]) {
    const CString &p1 = parts[0], &p2 = parts[1], &p3 = parts[2], &p4 = parts[3], &p5 = parts[4];
    for (int i = 0; i < 4; ++i)
        lines[i].Empty();
    const CString p1234 = p1 + p2 + p3 + p4;
    auto base = [&](int which) {
        switch (which) {
        case 1:
            lines[0] = p1 + p2 + p3, lines[1] = p4, lines[2] = p5;
            break;
        case 2:
            lines[0] = p1 + p2, lines[1] = p3 + p4, lines[2] = p5;
            break;
        case 3:
            lines[0] = p1, lines[1] = p2 + p3 + p4, lines[2] = p5;
            break;
        default:
            lines[0] = p1234, lines[1] = p5;
            break;
        }
    };
    switch (pattern) {
    case 0:
        base(0);
        break;
    case 1:
    case 2:
    case 3:
        base(pattern);
        break;
    case 4:
        lines[0] = p1, lines[1] = p2 + p3, lines[2] = p4, lines[3] = p5;
        break;
    case 5:
        lines[0] = p1, lines[1] = p2, lines[2] = p3 + p4, lines[3] = p5;
        break;
    case 6:
        // A building of up to 8 bytes, four full-width characters, is not cut, and the pattern
        // equals pattern 0.
        if (Bytes(p5) > 8) {
            const int k = HalfCut(p5);
            lines[0] = p1234, lines[1] = HeadBytes(p5, k), lines[2] = TailBytes(p5, k);
            Balance(lines[1], lines[2]);
        } else {
            base(0);
        }
        break;
    case 7:
    case 8:
    case 9: {
        // Patterns 7 to 9 are 1 to 3 with the building cut in two.
        base(pattern - 6);
        const int k = HalfCut(p5);
        // The building is cut only if the first piece stays below two thirds of it: 20 bytes give
        // 12 < 13 and are cut, 12 bytes give 8 < 8 and stay whole.
        if (k < Bytes(p5) * 2 / 3) {
            lines[2] = HeadBytes(p5, k), lines[3] = TailBytes(p5, k);
            Balance(lines[2], lines[3]);
        }
        break;
    }
    case 10:
    case 11: {
        // Patterns 10 and 11 set the address as a block of two lines of n bytes. n starts near
        // half the address, then grows to fit the building (or half of it for 11) and the fourth
        // part, and is made even.
        int n = (Bytes(p1234) + 4) / 2;
        const int l5 = Bytes(p5), l4 = Bytes(p4);
        if (pattern == 10 && l5 >= n) n = l5 + 2;
        if (pattern == 11 && l5 / 2 >= n) n = l5 / 2;
        if (l4 >= n) n = l4 + 2;
        if (n % 2) ++n;
        const CString p123 = p1 + p2 + p3;
        const int l123 = Bytes(p123);
        CString block;
        if (n < l123) {
            // Blanks push the fourth part to the end of the second line. With 20 bytes before it
            // and 8 in it, n is 16 and 16 - 4 - 8 = 4 blanks fill the block to exactly 32.
            block = p123 + Spaces(n - (l123 % n) - l4) + p4;
        } else {
            block = p123 + p4;
            const int len = Bytes(block);
            block += Spaces(n - len % n);
        }
        lines[0] = HeadBytes(block, n);
        lines[1] = HeadBytes(TailBytes(block, n), n);
        if (pattern == 10) {
            // The building is pushed to the end of its line so that it finishes level with the
            // block.
            lines[2] = Spaces(n - l5) + p5;
        } else {
            lines[2] = HeadBytes(p5, n);
            lines[3] = HeadBytes(TailBytes(p5, n), n);
        }
        break;
    }
    default:
        break;
    }
    // Empty lines are closed up, so a line's index depends on which parts are present. Writing in
    // place works because count never runs ahead of i.
    int count = 0;
    for (int i = 0; i < 4; ++i)
        if (!lines[i].IsEmpty()) lines[count++] = lines[i];
    for (int i = count; i < 4; ++i)
        lines[i].Empty();
    return count;
}

namespace {

// The byte lengths of the lines a pattern makes of whole parts (as
// BuildPatternLines joins them, empty lines left out), or false when the
// pattern cuts a part.
bool WholePartLines(int pattern, const int b[5], int lines[4]) {
    int out[4] = {0, 0, 0, 0};
    auto base = [&](int which) {
        switch (which) {
        case 1:
            out[0] = b[0] + b[1] + b[2], out[1] = b[3], out[2] = b[4];
            break;
        case 2:
            out[0] = b[0] + b[1], out[1] = b[2] + b[3], out[2] = b[4];
            break;
        case 3:
            out[0] = b[0], out[1] = b[1] + b[2] + b[3], out[2] = b[4];
            break;
        default:
            out[0] = b[0] + b[1] + b[2] + b[3], out[1] = b[4];
            break;
        }
    };
    switch (pattern) {
    case 0:
    case 1:
    case 2:
    case 3:
        base(pattern);
        break;
    case 4:
        out[0] = b[0], out[1] = b[1] + b[2], out[2] = b[3], out[3] = b[4];
        break;
    case 5:
        out[0] = b[0], out[1] = b[1], out[2] = b[2] + b[3], out[3] = b[4];
        break;
    case 6:
        // A cut building goes through Balance, which needs the text itself, so lengths alone
        // cannot answer.
        if (b[4] > 8) return false;
        base(0);
        break;
    case 7:
    case 8:
    case 9: {
        int k = (b[4] + 3) / 2; // HalfCut
        if (k % 2) ++k;
        // Same test as in BuildPatternLines: if the building would be cut, the caller has to build
        // the real lines.
        if (k < b[4] * 2 / 3) return false;
        base(pattern - 6);
        break;
    }
    default:
        return false;
    }
    int count = 0;
    for (int i = 0; i < 4; ++i)
        if (out[i] > 0) lines[count++] = out[i];
    for (int i = count; i < 4; ++i)
        lines[i] = 0;
    return true;
}

} // namespace

// Expects cross, run and limit filled in and derives the rest from them. Line lengths come from
// the parts where possible, else from lines really built.
void CVavezItemLayout::MeasurePattern(int pattern, const CString parts[5],
                                      PatternMetrics& m) const {
    // Only the lengths count: the patterns that keep parts whole need no lines.
    const int partBytes[5] = {Bytes(parts[0]), Bytes(parts[1]), Bytes(parts[2]), Bytes(parts[3]),
                              Bytes(parts[4])};
    int bytes[4];
    if (!WholePartLines(pattern, partBytes, bytes)) {
        CString lines[4];
        BuildPatternLines(pattern, parts, lines);
        for (int i = 0; i < 4; ++i)
            bytes[i] = Bytes(lines[i]);
    }
    int count = 0;
    for (int i = 0; i < 4; ++i)
        if (bytes[i] > 0) ++count;
    // Lengths become full-width cells, rounded up: 13 bytes count as 7.
    for (int i = 0; i < 4; ++i)
        m.len[i] = count ? (bytes[i] + 1) / 2 : 0;
    // An address with no text keeps its starting values apart from the zeroed lengths.
    if (count == 0) return;
    m.lines = count;
    m.longest = *std::max_element(m.len, m.len + 4);
    // Each line gets an equal share of the cross direction, five sixths of it for the characters:
    // 300 over two lines gives 125.
    m.sizeCross = (m.cross / count) * 5 / 6;
    // The size must also let the longest line fit: a run of 1200 with 12 cells allows 100, which
    // wins over 125. A positive m_nNameRefSize and the limit can lower it further.
    m.size = std::min(m.longest > 0 ? m.run / m.longest : m.run, m.sizeCross);
    if (m_nNameRefSize > 0 && m_nNameRefSize < m.size) m.size = m_nNameRefSize;
    m.size = std::min(m.size, m.limit);
    // At least 1, because the capacity below divides by it.
    m.size = std::max(m.size, 1);
    m.capacity = m.run / m.size;
}

// Returns the pattern and its metrics for a stroke that must not be null. The result is 0, 1 or 2,
// or one of these plus 6 when the building goes over two lines.
int CVavezItemLayout::ChooseAddressPattern(const CString parts[5], const CVavezStroke* stroke,
                                           int limit, PatternMetrics& out) const {
    const CRect r = stroke->GetBounds();
    const bool vertical = stroke->IsVertical();
    PatternMetrics seed;
    // Cross is the direction in which lines are stacked, run the one in which text flows, so
    // vertical writing swaps width and height.
    seed.cross = vertical ? r.Width() : r.Height();
    seed.run = vertical ? r.Height() : r.Width();
    seed.limit = limit > 0 ? limit : seed.cross * 2 / 3;
    // A pattern's metrics depend only on the parts (an address of no parts
    // leaves every one at the seed), so each is measured from the seed, and only
    // those the choice reads: the first three, then the chosen one's form with
    // its building over two lines.
    auto measure = [&](int pattern) {
        PatternMetrics x = seed;
        MeasurePattern(pattern, parts, x);
        return x;
    };
    const PatternMetrics m[3] = {measure(0), measure(1), measure(2)};
    auto uneven = [](const PatternMetrics& x) {
        if (x.len[0] == 0 && x.len[1] == 0) return 0;
        return 100 - std::min(x.len[0], x.len[1]) * 100 / std::max(x.len[0], x.len[1]);
    };
    int best = 0;
    // Candidates are compared with the best so far, so pattern 2 has to beat pattern 1 if that one
    // has already won.
    for (int c : {1, 2}) {
        const PatternMetrics &b = m[best], &k = m[c];
        // A candidate needs a reason, either that the current first line overflows or that its own
        // size is at least a tenth larger, such as 55 against 50. It must also be more even or at
        // most 60 percent uneven, with a first line below the current capacity.
        if ((b.len[0] > b.capacity || k.size >= b.size * 110 / 100) &&
            (uneven(k) < uneven(b) || uneven(k) <= 60) && k.len[0] < b.capacity)
            best = c;
    }
    // A building part much longer than a line holds at the size the stroke's
    // width allows goes over two lines. (The capacity at the chosen size always
    // holds the longest line, so it cannot tell.)
    auto widthCapacity = [&](const PatternMetrics& x) {
        // With sizeCross 100, limit 120 and run 1200 a line holds 12 cells, so a building of more
        // than 18 is split.
        int size = std::min(x.sizeCross, x.limit);
        if (m_nNameRefSize > 0) size = std::min(size, m_nNameRefSize);
        return x.run / std::max(size, 1);
    };
    if ((best == 0 && m[0].len[1] > widthCapacity(m[0]) * 3 / 2) ||
        (best != 0 && m[best].len[2] > widthCapacity(m[best]) * 3 / 2)) {
        out = measure(best + 6);
        return best + 6;
    }
    out = m[best];
    return best;
}

// Builds the lines again for the chosen pattern, indents them in steps and lays them out one after
// another through a single item, whose text is overwritten for each line.
void CVavezItemLayout::PlaceAddressLines(int pattern, const CString parts[5], int slot,
                                         CVavezStroke* stroke, const PatternMetrics& m) {
    CString lines[4];
    const int count = BuildPatternLines(pattern, parts, lines);
    const int item = slot == SLOT_ADDRESSEE_ADDRESS ? 1 : 15;
    // A maxSize of 0 means no limit was set and is left alone; a positive one can only shrink.
    if (m_items[item].maxSize > 0) m_items[item].maxSize = std::min(m_items[item].maxSize, m.size);
    int pos = 0, prev = 0;
    for (int i = 0; i < count; ++i) {
        const int li = (Bytes(lines[i]) + 1) / 2;
        int h = 0;
        // The first line is never indented, and patterns 10 and 11 already carry their own blanks.
        if (i > 0 && pattern != 10 && pattern != 11) {
            if (i < count - 1) {
                // A middle line starts a third of the way along the previous one and should end
                // two cells beyond it. After an end at 12, ten cells start at 5 and end at 15; six
                // would end at 11, so they start at 12 - 4 = 8 instead.
                h = prev / 3 + 1;
                if (h + li < prev + 2) h = prev - (2 * li + 2) / 3;
            } else {
                // The last line ends slightly past the longest: with longest 12 and six cells, it
                // starts at 10 and ends at 16.
                h = m.longest - (li + 1) / 3;
            }
            // Pulled back to the capacity: at 14 cells, that last line starts at 8. A line longer
            // than the capacity starts at 0.
            if (h + li > m.capacity) h = m.capacity - li;
            h = std::max(h, 0);
        }
        prev = h + li;
        // The indent is counted in full-width cells, hence two half-width blanks for each.
        CString text = Spaces(2 * h) + lines[i];
        // Filled with pairs of blanks up to the capacity.
        const int missing = m.capacity * 2 - Bytes(text);
        // Rounded up to an even number: 5 missing bytes become 6 blanks.
        if (missing > 0) text += Spaces((missing + 1) / 2 * 2);
        m_items[item].text = text;
        int advance = 0;
        LayoutItemLine(stroke, item, pos, 0, m.sizeCross, m.run, advance);
        pos += advance;
    }
    AdjustVerticalAddress(stroke);
    FitBlockInStroke(slot);
    // A sender address outside a named sender block is moved after fitting: vertical lines go to
    // the stroke's left edge, horizontal ones down by half the space below them.
    if (slot == SLOT_SENDER_ADDRESS && !stroke->IsNamedSenderBlock() &&
        stroke->GetLineCount() > 0) {
        const CRect r = stroke->GetBounds();
        const CRect u = stroke->GetLinesExtent();
        if (stroke->IsVertical()) {
            if (r.left < u.left) stroke->OffsetLines(-(u.left - r.left), 0);
        } else if (u.bottom < r.bottom) {
            stroke->OffsetLines(0, (r.bottom - u.bottom) / 2);
        }
    }
}

void CVavezItemLayout::AdjustVerticalAddress(CVavezStroke* stroke) {
    if (!stroke->IsVertical() || stroke->GetLineCount() == 0) return;
    const CRect r = stroke->GetBounds();
    const CRect u = stroke->GetLine(0)->GetChainExtent();
    // The right edge is corrected last, from a fresh measurement, so it wins when the line is
    // wider than the stroke.
    if (u.left < r.left) stroke->OffsetLines(r.left - u.left, 0);
    const CRect u2 = stroke->GetLine(0)->GetChainExtent();
    if (u2.right > r.right) stroke->OffsetLines(-(u2.right - r.right), 0);

    const int n = stroke->GetLineCount();
    // Neighbouring lines whose centred pieces overlap are pulled apart, first along the text and,
    // failing that, sideways.
    for (int i = 0; i + 1 < n; ++i) {
        CVavezLine* lineA = stroke->GetLine(i);
        CVavezLine* lineB = stroke->GetLine(i + 1);
        for (CVavezLine* a = lineA; a; a = a->GetNext()) {
            if (a->m_nAlign != CVavezLine::alignCentre) continue;
            for (CVavezLine* b = lineB; b; b = b->GetNext()) {
                if (b->m_nAlign != CVavezLine::alignCentre) continue;
                CRect inter;
                if (!inter.IntersectRect(&a->m_rcBox, &b->m_rcBox)) continue;
                const CRect e = lineB->GetChainExtent();
                const QString& t = lineB->m_strText.q();
                int blanks = 0;
                // The leading blanks are the indent made earlier. Each is half a pitch long, so 6
                // blanks at pitch 40 give 120 units without visible text.
                while (blanks < t.size() && t[blanks] == u' ')
                    ++blanks;
                const double pitch = lineB->m_dPitch != 0 ? lineB->m_dPitch : lineB->m_nSize;
                const int g = int(pitch * blanks * 0.5);
                const int down = a->m_rcBox.bottom - b->m_rcBox.top;
                const int up = b->m_rcBox.bottom - a->m_rcBox.top;
                // First try moving the line down until the two boxes meet, provided it still ends
                // above the stroke's bottom.
                if (e.bottom + down < r.bottom) {
                    lineB->OffsetChain(0, down);
                } else if (e.top + g - up >= r.top) {
                    lineB->OffsetChain(0, -up);
                } else {
                    // With no room either way, this line and all later ones move left by half the
                    // overlap, which keeps the later lines in step.
                    const int shift = inter.Width() / 2;
                    for (int k = i + 1; k < n; ++k)
                        stroke->GetLine(k)->OffsetChain(-shift, 0);
                }
            }
        }
    }

    // Shrinks the block until its last line is inside the left edge. It stops when no size can
    // drop further, or after 200 passes.
    for (int guard = 0; guard < 200; ++guard) {
        if (stroke->GetLine(n - 1)->GetChainExtent().left >= r.left) break;
        bool shrunk = false;
        for (int i = 0; i < n; ++i) {
            CVavezLine* line = stroke->GetLine(i);
            line->OffsetChain(2 * i + 1, 0);
            for (CVavezLine* c = line; c; c = c->GetNext()) {
                c->m_rcBox.DeflateRect(1, 0);
                // Sizes above 2 drop by 2, so none falls below 1.
                if (c->m_nSize > 2) c->m_nSize -= 2, shrunk = true;
            }
        }
        if (!shrunk) break;
    }
}

// Runs the whole block in order: tidy the two texts, split them into parts, choose a pattern,
// place the lines. A missing stroke, an empty rectangle or two empty texts leave everything
// untouched.
void CVavezItemLayout::LayoutAddressBlock(int slot) {
    CVavezStroke* stroke = m_strokes[slot];
    if (!stroke || stroke->GetBounds().IsRectEmpty()) return;
    const int item1 = slot == SLOT_ADDRESSEE_ADDRESS ? 1 : 15;
    // These are copies, because placing the lines overwrites the first item's text.
    CString t1 = m_items[item1].text, t2 = m_items[item1 + 1].text;
    if (t1.IsEmpty() && t2.IsEmpty()) return;
    CollapseSpaces(t1);
    CollapseSpaces(t2);
    const bool vertical = stroke->IsVertical();
    CString parts[5];
    SplitAddress(t1, t2, parts, vertical);
    if (vertical) {
        const DWORD flags = m_pSettings->flags;
        // Numbers are packed only in parts whose numerals were not turned into kanji, and before
        // the pattern is chosen, since the choice depends on the final text lengths.
        if (!(flags & VAVEZ_KANJI_VERT_ADDRESS))
            for (int i = 0; i < 4; ++i)
                PackVerticalNumbers(parts[i]);
        if (!(flags & VAVEZ_KANJI_VERT_BUILDING)) PackVerticalNumbers(parts[4]);
    }
    PatternMetrics m;
    const int pattern = ChooseAddressPattern(parts, stroke, m_items[item1].maxSize, m);
    PlaceAddressLines(pattern, parts, slot, stroke, m);
}
