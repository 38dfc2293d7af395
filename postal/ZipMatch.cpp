/*
 * Scores how well a typed address fits a dictionary record, and finds records by postal code or
 * office name. CTypedAddress prepares the typed side once: the town goes through NormaliseName,
 * the block through ParseBlockText. ScoreRecord then matches the town, and only when that succeeds
 * does ScoreMatched weigh the block condition and the building. ParseBlockCondition turns a
 * condition into up to three levels of numbers, and MatchBlockParsed compares them with the typed
 * numbers, answering -1 when the record is ruled out.
 */
#include "postal/ZipMatch.h"

#include "platform/core/Cp932.h"
#include "platform/kst/StringFuncs.h"
#include "postal/AddressParse.h"

#include <array>
#include <memory>

namespace {

#include "postal/ZipNamePairs.inc"

// The replacement pairs compiled into passes: a run of one-character pairs is one
// table lookup per character (applying them one after another gives the same
// result), longer patterns are replaced in their turn.
struct NamePass {
    bool leadingKept = false; // the first eleven pairs leave a leading occurrence alone
    // Set for a table pass; when it is null, pattern and replacement apply.
    std::unique_ptr<std::array<char16_t, 0x10000>> table;
    QString pattern, replacement;
};

std::vector<NamePass> BuildPasses() {
    std::vector<NamePass> passes;
    int pairIndex = 0;
    for (const char16_t* line : kNamePairs) {
        const QString text = QString::fromUtf16(line);
        for (const QString& item : text.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            qsizetype arrow = item.indexOf(u'→');
            QString from = item.left(arrow).trimmed();
            QString to = item.mid(arrow + 1).trimmed();
            if (to == QStringLiteral("(nothing)")) to.clear();
            // The index counts pairs across all lines, so the order of the pair list decides which
            // ones spare a leading character.
            bool leading = pairIndex < 11;
            ++pairIndex;
            if (from.size() == 1 && to.size() == 1) {
                // A table can only be extended while it is the last pass. Adding to an earlier one
                // would move a pair ahead of the longer pattern between them.
                if (passes.empty() || !passes.back().table ||
                    passes.back().leadingKept != leading) {
                    NamePass p;
                    p.leadingKept = leading;
                    p.table = std::make_unique<std::array<char16_t, 0x10000>>();
                    for (unsigned c = 0; c < 0x10000; ++c)
                        (*p.table)[c] = char16_t(c);
                    passes.push_back(std::move(p));
                }
                auto& t = *passes.back().table;
                char16_t a = from[0].unicode(), b = to[0].unicode();
                // Every entry that currently yields a is changed, not just the entry for a. After
                // the pairs A to B and B to C, both A and B therefore yield C, as they would one
                // after another.
                for (unsigned c = 0; c < 0x10000; ++c)
                    if (t[c] == a) t[c] = b;
                continue;
            }
            NamePass p;
            p.pattern = from;
            p.replacement = to;
            passes.push_back(std::move(p));
        }
    }
    return passes;
}

const std::vector<NamePass>& Passes() {
    static const std::vector<NamePass> passes = BuildPasses();
    return passes;
}

// The passes a name without full-width digits and 字 goes through: every longer
// pattern holds one of them, so only the tables are left, and tables next to each
// other that treat a leading character alike are composed into one.
std::vector<NamePass> BuildPlainPasses() {
    std::vector<NamePass> plain;
    for (const NamePass& p : Passes()) {
        if (!p.table) continue;
        if (!plain.empty() && plain.back().leadingKept == p.leadingKept) {
            auto& t = *plain.back().table;
            // The earlier table's result is looked up in the later table, which keeps the order of
            // the full list.
            for (unsigned c = 0; c < 0x10000; ++c)
                t[c] = (*p.table)[t[c]];
            continue;
        }
        NamePass copy;
        copy.leadingKept = p.leadingKept;
        copy.table = std::make_unique<std::array<char16_t, 0x10000>>(*p.table);
        plain.push_back(std::move(copy));
    }
    return plain;
}

const std::vector<NamePass>& PlainPasses() {
    static const std::vector<NamePass> passes = BuildPlainPasses();
    return passes;
}

bool EndsWith(const CString& s, const char* suffix) {
    return s.q().endsWith(QString::fromUtf8(suffix));
}

// Byte length of the first n characters.
int BytesOf(const QString& s, qsizetype n) {
    return Cp932::Length(s.left(n));
}

bool IsSeparator(char16_t c) {
    return c == u'-' || c == u'ｰ' || c == u'ﾉ' || c == u'−';
}
bool IsWave(char16_t c) {
    return c == u'～' || c == u'~';
}

// A run of numerals from i: its value and the index after it.
int ReadNumeral(const QString& s, qsizetype& i) {
    qsizetype start = i;
    // A run stops where kanji numerals meet other numerals, so 二3 is read as two numbers. The
    // caller must have made sure that s[i] is a numeral.
    bool kanji = IsKanjiNumeral(s[i].unicode());
    while (i < s.size() && IsNumeralChar(s[i].unicode()) && IsKanjiNumeral(s[i].unicode()) == kanji)
        ++i;
    return KanjiNumToInt(CString(s.mid(start, i - start)));
}

// Answers the CP932 byte length of the text before the first numeral, or -1 when there is none:
// 第1号 gives 2, 1号 gives -1. Text without a numeral counts as prefix in full.
int PrefixOf(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && !IsNumeralChar(s[i].unicode()))
        ++i;
    int bytes = BytesOf(s, i);
    return bytes == 0 ? -1 : bytes;
}

} // namespace

void NormaliseName(CString& s) {
    if (s.IsEmpty()) return;
    QString q = s.q();
    // Every longer pattern holds a full-width digit or 字: most names skip them all.
    bool digit = false, ji = false;
    for (QChar c : q) {
        digit = digit || (c >= u'０' && c <= u'９');
        ji = ji || c == u'字';
    }
    for (const NamePass& p : digit || ji ? Passes() : PlainPasses()) {
        if (q.isEmpty()) break;
        if (!p.table && !(p.pattern.contains(u'字') ? ji : digit)) continue;
        if (p.table) {
            const auto& t = *p.table;
            // In a pass that spares the leading character, every later occurrence of that same
            // character is spared as well, since the comparison is by character and not by
            // position.
            char16_t lead = q[0].unicode();
            for (qsizetype i = 0; i < q.size(); ++i) {
                char16_t c = q[i].unicode();
                char16_t r = t[c];
                if (r == c) continue;
                if (p.leadingKept && c == lead) continue;
                q[i] = QChar(r);
            }
        } else {
            qsizetype at;
            // The search restarts from the beginning until the pattern is gone, so a replacement
            // must not contain its own pattern or the loop would not end.
            while ((at = q.indexOf(p.pattern)) >= 0)
                q.replace(at, p.pattern.size(), p.replacement);
        }
    }
    // Drops the first 十 that stands between two numerals: 二十三 becomes 二三, while 二十 and 十三 keep
    // theirs.
    for (qsizetype i = 1; i + 1 < q.size(); ++i) {
        if (q[i] == u'十' && IsNumeralChar(q[i - 1].unicode()) &&
            IsNumeralChar(q[i + 1].unicode())) {
            q.remove(i, 1);
            break;
        }
    }
    if (q.startsWith(u'字')) q.remove(0, 1);
    s = CString(std::move(q));
}

// Cuts the first full-width bracketed note out of text and returns its content: 本町（東） leaves 本町
// and returns 東. Without a closing bracket text stays as it is, and so it does for 下記以外 unless
// bKeepOther is set.
CString ExtractNote(CString& text, BOOL bKeepOther) {
    int open = text.Find(u'（');
    if (open < 0) return CString();
    int close = text.Find(u'）', open + 1);
    if (close < 0) return CString();
    CString note = text.Mid(open + 1, close - open - 1);
    if (!bKeepOther && note == "下記以外") return CString();
    text.Delete(open, close - open + 1);
    return note;
}

namespace {

// MatchTown with the record's town prepared and the typed town normalised.
int MatchPreparedTown(const CPreparedTown& t, CString u, CString* pNote) {
    // From 40 on, ScoreMatched treats the town as matched in full; 0 means no match. The values
    // between rank partial matches.
    if (t.empty && u.IsEmpty()) return 40;
    if (u.IsEmpty()) return 8;
    const QStringView r = t.base, note = t.note, written = t.written;
    if (pNote) *pNote = CString(note.toString());
    if (written.isEmpty()) {
        if (!u.q().startsWith(r)) return 0;
        if (u.GetLength() == r.size()) return 40;
        if (r.isEmpty()) return 20;
        // The typed town goes on after the record's name, so a longer common part ranks higher: 本町
        // has 4 bytes and gives 34.
        return 32 + Cp932::Length(r.toString()) / 2;
    }
    // The named notes are known by their written form (normalising deletes 大字).
    if (written == u"屋敷") return EndsWith(u, "屋敷") ? 40 : 0;
    if (written == u"大字") return 20;
    if (written == u"その他" || written == u"各町") {
        if (u.q() == r) return 40;
        return u.q().startsWith(r) ? 30 : 0;
    }
    // A typed town equal to the record's name without the note ends at 20, one that also holds the
    // note at 40, and anything else at 0.
    int score = 10;
    int at = int(u.q().indexOf(note));
    if (at >= 0) {
        // The note may also occur inside the town's own name (南郷通（南）): when
        // taking its first occurrence out leaves no match, its last one is tried.
        CString first = u;
        first.Delete(at, int(note.size()));
        int last = int(u.q().lastIndexOf(note));
        // Typed 南郷通南 leaves 郷通南 without its first 南 but 南郷通 without its last, and only the latter
        // equals the base name.
        if (first.q() != r && last != at) {
            u.Delete(last, int(note.size()));
        } else {
            u = first;
        }
        score = 30;
    }
    return u.q() == r ? score + 10 : 0;
}

} // namespace

namespace {

// MatchTown with the typed town already normalised.
int MatchTownNormalised(const CString& r, CString u, CString* pNote) {
    // A list of one entry prepares the record's town, so that single names and whole lists are
    // matched by the same rules.
    CTownList one;
    one.Add(r, false);
    return MatchPreparedTown(one[0], std::move(u), pNote);
}

} // namespace

int MatchTown(CString r, CString u, CString* pNote) {
    NormaliseName(u);
    return MatchTownNormalised(std::move(r), std::move(u), pNote);
}

// Fills the levels so that the first entry of each is the lower bound and the last the upper.
// 1～5丁目 gives {1, 5} on the first level with the word 丁目; a single number is both bounds at once.
void ParseBlockCondition(const CString& condition, CBlockCondition& out) {
    out = CBlockCondition();
    out.text = StringToHan(condition);
    const QString s = out.text.q();
    // A bare unit names no number, so the range takes in any number and only the word is kept.
    if (s == u"(丁目)" || s == u"(番地)") {
        out.levels[0] = {0, kOpenEnd};
        out.words[0] = CString(s.mid(1, 2));
        return;
    }
    out.prefixLength = PrefixOf(s);
    int cur = 0;
    bool open = false;
    // Clamping keeps a large number from wrapping in a WORD. Each value also closes a range left
    // open by a wave.
    auto append = [&](int value) {
        out.levels[cur].push_back(WORD(std::clamp(value, 0, 0xFFFF)));
        open = false;
    };
    qsizetype i = 0;
    while (i < s.size()) {
        char16_t c = s[i].unicode();
        if (IsNumeralChar(c)) {
            int value = ReadNumeral(s, i);
            qsizetype after = i;
            if (after < s.size() && Cp932::IsFullWidth(s[after].unicode()) &&
                !IsWave(s[after].unicode()) && !IsNumeralChar(s[after].unicode())) {
                qsizetype end = after;
                while (end < s.size() && Cp932::IsFullWidth(s[end].unicode()) &&
                       !IsWave(s[end].unicode()) && !IsNumeralChar(s[end].unicode()))
                    ++end;
                QString run = s.mid(after, end - after);
                qsizetype kw = run.indexOf(u"以上");
                bool above = kw >= 0;
                if (!above) kw = run.indexOf(u"以下");
                if (kw >= 0) {
                    QString before = run.left(kw);
                    if (out.words[cur].IsEmpty() || out.words[cur].GetLength() < before.size())
                        out.words[cur] = CString(before);
                    // 10番地以上 becomes {10, kOpenEnd} and 20番地以下 becomes {1, 20}. The scan ends
                    // here, so text after such a bound has no effect.
                    if (above) {
                        append(value);
                        append(kOpenEnd);
                    } else {
                        append(1);
                        append(value);
                    }
                    return;
                }
                CString& w = out.words[cur];
                // The first level collects differing words, so 1丁目～5番地 yields 丁目,番地, which
                // MatchBlockParsed splits again at the comma. Deeper levels keep only the longest
                // word.
                if (cur == 0) {
                    if (w.IsEmpty())
                        w = CString(run);
                    else if (!w.q().split(u',').contains(run))
                        w += CString(QStringLiteral(",") + run);
                } else if (w.GetLength() < run.size()) {
                    w = CString(run);
                }
                // The words after a number are level marks: the scan moves down a
                // level there, unless a range continues at once.
                if (end < s.size() && IsWave(s[end].unicode())) i = end;
            }
            append(value);
            continue;
        }
        if (IsSeparator(c)) {
            // There is no fourth level: in 1-2-3-4 both 3 and 4 land on the third.
            cur = std::min(cur + 1, 2);
            ++i;
            continue;
        }
        if (IsWave(c)) {
            qsizetype next = i + 1;
            QString prefix =
                s.left(Cp932::ByteOffsetToIndex(out.text, std::max(out.prefixLength, 0)));
            // In 第1～第5 the prefix is repeated after the wave. Left in place, the second 第 would be
            // taken for a level mark and the 5 would go to the second level instead of closing the
            // range.
            if (out.prefixLength > 0 && next < s.size() && !IsNumeralChar(s[next].unicode()) &&
                s.mid(next).startsWith(prefix)) {
                i = next + prefix.size();
                continue;
            }
            qsizetype k = next;
            while (k < s.size() && IsNumeralChar(s[k].unicode()))
                ++k;
            // A range over several levels (1-5～3-10 or 1丁目5番～3丁目10番) runs
            // from the first level-1 value to the last.
            if (cur != 0 && k > next && k < s.size() &&
                (IsSeparator(s[k].unicode()) || !IsWave(s[k].unicode()))) {
                // 1-5～3-10 ends up as {1, kSpanLevels, 3} and {5, 10}. MatchBlockParsed recognises
                // the case by the marker in second place.
                cur = 0;
                append(kSpanLevels);
            }
            open = true;
            i = next;
            continue;
        }
        // Words before the first number (第１号) are its prefix, no level of their own.
        if (!out.levels[0].empty() || cur > 0) cur = std::min(cur + 1, 2);
        while (i < s.size() && !IsNumeralChar(s[i].unicode()))
            ++i;
    }
    // A range without an upper number stays open: 5～ becomes {5, kOpenEnd}.
    if (open && !out.levels[cur].empty()) out.levels[cur].push_back(kOpenEnd);
}

// Takes at most three numbers, each with the word behind it: 1丁目5番3号 gives 1, 5, 3 with 丁目, 番, 号.
// In 1-5-3 the numbers are the same but the words stay empty, because a lone separator is no word.
void ParseBlockText(const CString& typed, CBlockText& out) {
    out = CBlockText();
    out.text = StringToHan(typed);
    const QString s = out.text.q();
    out.prefixLength = PrefixOf(s);
    qsizetype i = 0;
    while (i < s.size() && !IsNumeralChar(s[i].unicode()))
        ++i;
    int n = 0;
    while (i < s.size() && n < 3) {
        int value = ReadNumeral(s, i);
        qsizetype start = i;
        while (i < s.size() && !IsNumeralChar(s[i].unicode()))
            ++i;
        QString word = s.mid(start, i - start);
        out.numbers[n] = value;
        if (!(word.size() == 1 && IsSeparator(word[0].unicode()))) out.words[n] = CString(word);
        ++n;
    }
}

namespace {
int MatchBlockParsed(const CString& condition, const CString& typed, const CBlockText& t);
}

// Parses the typed block on each call, whereas ScoreMatched reuses the one parsed in
// CTypedAddress.
int MatchBlock(const CString& condition, const CString& typed) {
    CBlockText t;
    ParseBlockText(typed, t);
    return MatchBlockParsed(condition, typed, t);
}

namespace {

// Answers -1 when the condition rules the block out and more points the closer it fits. For 1～5丁目
// and typed 3丁目 the number brings 3, a word that fits 1 and the identical word 1 more, so 5.
int MatchBlockParsed(const CString& condition, const CString& typed, const CBlockText& t) {
    if (condition.IsEmpty() && typed.IsEmpty()) return 1;
    CBlockCondition q;
    ParseBlockCondition(condition, q);
    int s = 0;
    if (q.prefixLength > 0) {
        if (t.prefixLength != q.prefixLength) return -1;
        // prefixLength counts CP932 bytes, so the prefixes must be compared in encoded form.
        QByteArray qb = Cp932::EncodeLenient(q.text.q()), tb = Cp932::EncodeLenient(t.text.q());
        if (qb.left(q.prefixLength) != tb.left(q.prefixLength)) return -1;
        s = 1;
        // A condition that is nothing but a prefix has no numbers to compare, so the prefix
        // settles the result.
        if (Cp932::Length(q.text) == q.prefixLength && Cp932::Length(t.text) > t.prefixLength)
            return 2;
    }
    if (condition.IsEmpty()) return 1;
    if (typed.IsEmpty()) return 0;
    const auto& l1 = q.levels[0];
    const auto& l2 = q.levels[1];
    const auto& l3 = q.levels[2];
    if (l1.empty()) return 1;
    int n1 = t.numbers[0], n2 = t.numbers[1], n3 = t.numbers[2];
    if (n1 < int(l1.front()) || n1 > int(l1.back())) return -1;
    s += 3;
    if (!q.words[0].IsEmpty()) {
        CString word1 = q.words[0];
        if (!t.words[0].IsEmpty()) {
            CString alt;
            int comma = word1.Find(u',');
            if (l1.size() == 2 && comma >= 0) {
                alt = word1.Mid(comma + 1);
                word1 = word1.Left(comma);
            }
            const CString& tw = t.words[0];
            // Another first character means another unit: typed 番地 against a condition in 丁目 rules
            // the record out.
            if (word1.IsEmpty() || tw[0] != word1[0]) return -1;
            int tl = Cp932::Length(tw);
            // A typed word shorter than the condition's, such as 番 for 番地, passes only when the
            // condition has a second-level word and alt is no longer than the typed word; an empty
            // alt meets that.
            if (Cp932::Length(word1) <= tl || (!q.words[1].IsEmpty() && Cp932::Length(alt) <= tl)) {
                s += 1;
                if (tw == word1 || (!alt.IsEmpty() && tw == alt)) s += 1;
            } else {
                return -1;
            }
        } else if ((q.text == "(丁目)" && n1 < 10) || (q.text == "(番地)" && n1 >= 100)) {
            // When no word was typed, the size of the number speaks for the unit: below 10 for
            // (丁目), from 100 for (番地).
            s += 1;
        }
    }
    size_t k1 = l1.size();
    if (n2 < 0 || l2.empty()) {
        // Take 1～3-5, parsed as {1, 3} and {5}, with one number typed: 3 loses 2 points because it
        // depends on the second number that was not given, while 2 gains 1.
        if (k1 == 2 && l2.size() == 1)
            s += (n1 == int(l1[1])) ? -2 : 1;
        else if (!l2.empty())
            s -= 2;
        return s;
    }
    bool accepted;
    // With {1, kSpanLevels, 3} and {5, 10}, the second number has a lower bound only under 1 and
    // an upper bound only under 3. So 1-4 and 3-11 fail and 2-99 passes.
    if (k1 >= 3 && l1[1] == kSpanLevels) {
        if (n1 == int(l1.front()))
            accepted = n2 >= int(l2.front());
        else if (n1 == int(l1.back()))
            accepted = n2 <= int(l2.back());
        else
            accepted = true;
    } else if (k1 == 2 && l2.size() == 1) {
        // In 1～3-5 the 5 limits only the last first-level number: 2-9 is accepted, 3-9 is not.
        accepted = n1 == int(l1[1]) ? n2 <= int(l2[0]) : true;
    } else {
        accepted = n2 >= int(l2.front()) && n2 <= int(l2.back());
    }
    if (!accepted) return -1;
    s += 2;
    if (!q.words[1].IsEmpty() && !t.words[1].IsEmpty()) {
        const CString& tw = t.words[1];
        // A conflicting second word gives 0 and not -1, so ScoreMatched goes on with the town's
        // score and does not reject the record.
        if (tw[0] != q.words[1][0]) return 0;
        if (!(tw == "番" || q.words[1].q().startsWith(tw.q()))) return 0;
        s += 1;
        if (tw == q.words[1]) s += 1;
    }
    if (l3.empty()) return s;
    if (n3 < int(l3.front()) || n3 > int(l3.back())) return -1;
    return s + 1;
}

} // namespace

// The typed text is normalised and parsed here once, since one address is scored against many
// records.
CTypedAddress::CTypedAddress(const CString& t, const CString& b, const CString& g)
    : town(t), townNormalised(t), block(b), building(g) {
    NormaliseName(townNormalised);
    ParseBlockText(block, blockParsed);
    if (!building.IsEmpty()) {
        CString adjusted = building;
        const CString sunshine("サンシャイン６０");
        if (adjusted.q().startsWith(sunshine.q()) && adjusted.GetLength() > sunshine.GetLength()) {
            CString rest = adjusted.Mid(sunshine.GetLength());
            rest.TrimLeft();
            rest.TrimLeft(u'　');
            // Whatever spacing was typed after this name, exactly one full-width space is left, so
            // that a comparison with the record's spelling can succeed.
            adjusted = sunshine + CString(u'　') + rest;
        }
        // The text is cut at the first full-width floor letter and 階 takes its place, so １５Ｆ南
        // becomes １５階. The small letter is looked for first, and a capital counts only when there
        // is none.
        int f = adjusted.Find(u'ｆ');
        if (f < 0) f = adjusted.Find(u'Ｆ');
        if (f >= 0) adjusted = adjusted.Left(f) + "階";
        buildingAdjusted = adjusted;
    }
}

int ScoreRecord(const CString& town, const CString& block, const CString& building,
                const ZipRecord* record) {
    return ScoreRecord(CTypedAddress(town, block, building), record);
}

namespace {

// The score once the town has matched with score l.
int ScoreMatched(const CTypedAddress& a, int l, const ZipRecord& record) {
    const CString& r3 = record[3];
    const CString& r4 = record[4];
    // A bare unit accepts any number, so such a record says too little unless the town matched in
    // full.
    if (l < 40 && (r3 == "(番地)" || r3 == "(丁目)")) return 0;
    int n = MatchBlockParsed(r3, a.block, a.blockParsed);
    if (n < 0) return n;
    // The block counts in full only beside a full town match: town 40 and block 5 give 45, but
    // town 34 and block 5 give 36.
    int score = l >= 40 ? l + n : l + n / 2;
    // A record with a building but no block condition scores 0 when no building was typed.
    if (!r4.IsEmpty() && r4 == a.building)
        score += 1;
    else if (r3.IsEmpty() && !r4.IsEmpty() && a.building.IsEmpty())
        return 0;
    // Once both sides name a building, the adjusted form must equal the record's. If the typed
    // form was equal too, the two points add up.
    if (!r4.IsEmpty() && !a.building.IsEmpty()) {
        if (r4 == a.buildingAdjusted)
            score += 1;
        else
            return 0;
    }
    return score;
}

} // namespace

int ScoreRecord(const CTypedAddress& a, const ZipRecord* record) {
    if (!record || record->size() < 5) return 0;
    CTownList one;
    one.Add((*record)[1], false);
    const CPreparedTown t = one[0];
    // When no town was typed, every record that has one gets the same low score, whatever its
    // block.
    if (!t.empty && a.town.IsEmpty()) return 10;
    int l = MatchPreparedTown(t, a.townNormalised, nullptr);
    if (l <= 0) {
        if (t.empty && (*record)[4].IsEmpty()) return 1;
        return a.town.IsEmpty() ? 2 : 0;
    }
    return ScoreMatched(a, l, *record);
}

// Scores like the form above, but fetches the record only after the town has matched, which spares
// a record access for each mismatch. t must be the prepared town of the record at index in block.
int ScoreRecord(const CTypedAddress& a, const CPreparedTown& t, const CWordBlock& block,
                int index) {
    if (!t.empty && a.town.IsEmpty()) return 10;
    int l = MatchPreparedTown(t, a.townNormalised, nullptr);
    if (l <= 0) {
        if (t.empty && !t.building) return 1;
        return a.town.IsEmpty() ? 2 : 0;
    }
    const ZipRecord* record = block.GetRecord(index);
    if (!record || record->size() < 5) return 0;
    return ScoreMatched(a, l, *record);
}

void SplitZipField(const char* f, int n, CString* pFirst3, CString* pRest, BOOL bOldForm) {
    // Each part is clipped to the field, so a short field gives short or empty parts and f is not
    // read past n.
    auto part = [&](int from, int count) {
        if (from >= n || count <= 0) return CString();
        return CString(QString::fromLatin1(f + from, std::min(count, n - from)));
    };
    if (!bOldForm) {
        if (pFirst3) *pFirst3 = part(0, 3);
        if (pRest) *pRest = part(3, 4);
        return;
    }
    // The length tells where the old code lies. With 8 characters the rest is the fourth and
    // fifth, with 9 the last two, and from 10 on everything after the seventh is a code of its
    // own. So 123456789 gives 123 and 89, while 123456798765 gives 987 and 65.
    if (n < 10) {
        if (pFirst3) *pFirst3 = part(0, 3);
        if (pRest) *pRest = n == 8 ? part(3, 2) : n == 9 ? part(7, 2) : CString();
    } else {
        if (pFirst3) *pFirst3 = part(7, 3);
        if (pRest) *pRest = part(10, n - 10);
    }
}

void SplitZipField(const CString& field, CString* pFirst3, CString* pRest, BOOL bOldForm) {
    QByteArray b = field.q().toLatin1();
    SplitZipField(b.constData(), int(b.size()), pFirst3, pRest, bOldForm);
}

// Answers the number of records found, or -1 when first3 is empty; pIndices is cleared in either
// case.
int MatchZipRecords(const CString& first3, const CString& rest, BOOL bFirst3Only, BOOL bOldForm,
                    std::vector<WORD>* pIndices, const CWordBlock* pBlock) {
    pIndices->clear();
    if (first3.IsEmpty()) return -1;
    const QByteArray want3 = first3.q().toLatin1();
    const QByteArray wantRest = rest.q().toLatin1();
    if (!bOldForm && !bFirst3Only && want3.size() == 3 && wantRest.size() == 4) {
        uint32_t code = 0;
        bool digits = true;
        for (char c : want3 + wantRest) {
            digits = digits && c >= '0' && c <= '9';
            code = code * 10 + uint32_t(c - '0');
        }
        // 123 and 4567 are looked up as 1234567. When FindCode7 answers no, the scan over all
        // records below decides.
        if (digits && pBlock->FindCode7(code, *pIndices)) return int(pIndices->size());
    }
    char buf[64];
    for (int i = 0; i < pBlock->GetCount(); ++i) {
        int n = pBlock->GetCodeField(i, buf, int(sizeof buf));
        if (n < 0) continue;
        // The seven-digit form is compared on the bytes; the older form is rare.
        if (!bOldForm) {
            if (n < 3 || want3.size() != 3 || memcmp(buf, want3.constData(), 3) != 0) continue;
            if (!bFirst3Only) {
                // The lengths must agree too: a record of three digits has a restLength of 0 and
                // matches only an empty rest.
                int restLength = std::min(4, n - 3);
                if (restLength != wantRest.size() ||
                    memcmp(buf + 3, wantRest.constData(), size_t(restLength)) != 0)
                    continue;
            }
        } else {
            CString f3, r;
            SplitZipField(buf, n, &f3, &r, TRUE);
            if (f3 != first3 || (!bFirst3Only && r != rest)) continue;
        }
        pIndices->push_back(WORD(i));
    }
    return int(pIndices->size());
}

// Removes one company mark wherever it stands, looking for 株式会社 only when there is no (株). The
// counts 3 and 4 are the marks' lengths in characters.
CString StripCompanyForm(const CString& name) {
    CString s = StringToHan(name);
    int at = s.Find("(株)");
    if (at >= 0) {
        s.Delete(at, 3);
    } else if ((at = s.Find("株式会社")) >= 0) {
        s.Delete(at, 4);
    }
    return s;
}

// strippedTyped must already have gone through StripCompanyForm. It may be any part of the
// record's name, not just its beginning.
BOOL OfficeNameMatchesStripped(const CString& strippedTyped, const CString& recordName) {
    return StripCompanyForm(recordName).Find(strippedTyped) >= 0;
}

// Strips the typed name on every call; a loop over many records can strip it once and call
// OfficeNameMatchesStripped.
BOOL OfficeNameMatches(const CString& typed, const CString& recordName) {
    return OfficeNameMatchesStripped(StripCompanyForm(typed), recordName);
}
