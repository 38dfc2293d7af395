// The name blocks of the composer: company, department, title, the name with its
// honorific, joint names with theirs (or the sender's age notes), the sender's
// contact lines; how the stroke is shared among them, and the spacing of the
// finished block.
#include "layout/AddressConvert.h"
#include "layout/VavezItemLayout.h"
#include "platform/core/Cp932.h"
#include "platform/kst/StringFuncs.h"

#include <QStringList>
#include <algorithm>

namespace {

// Widths are counted in code page 932 bytes: a half-width character takes 1 and a full-width one
// 2.
int Bytes(const CString& s) {
    return Cp932::Length(s);
}

// Width in full-width characters, rounded up, so three half-width characters count as 2.
int Chars(const CString& s) {
    return (Bytes(s) + 1) / 2;
}

// Family and given part of a name, split at its first full-width space.
void SplitFamilyGiven(const CString& name, CString& family, CString& given) {
    const int at = name.Find(u'　');
    // A name with no full-width space, or with one in front, has no family part and goes whole
    // into given. Callers rely on an empty family to recognise a joint name that shares the family
    // name above it.
    if (at <= 0) {
        family.Empty();
        given = name;
        return;
    }
    family = name.Left(at);
    given = name.Mid(at + 1);
}

// The given part in a field of width bytes.
CString FieldOf(const CString& part, int width, int mode) {
    // A part already wider than the field gets no padding and is not cut.
    const int spaces = std::max(0, width - Bytes(part));
    const int chars = part.GetLength();
    switch (mode) {
    case 1:
        return part + CString(u' ', spaces);
    case 2:
        return CString(u' ', spaces) + part;
    case 3:
        if (chars > 1) {
            // The spare width is shared among the gaps between characters and the remainder is
            // dropped: three full-width characters (6 bytes) in a field of 10 get 2 spaces in each
            // gap, but in a field of 9 only 1, which leaves the result a byte short. A single
            // character has no gap and falls through to centring.
            const int each = spaces / (chars - 1);
            CString out(part.Left(1));
            for (int i = 1; i < chars; ++i)
                out += CString(u' ', each) + part.Mid(i, 1);
            return out;
        }
        [[fallthrough]];
    default: {
        // An odd spare space goes behind the part: 3 spaces become 1 before and 2 after.
        const int before = spaces / 2;
        return CString(u' ', before) + part + CString(u' ', spaces - before);
    }
    }
}

} // namespace

// The working state of one block while LayoutNameBlock runs. The item fields are indexes into
// m_items, with -1 for an item the block lacks. Weights (w) are relative and become extents (x)
// across the lines; run widths become shares (s) along them. A title that is present with wTitle 0
// stands in front of the name on the same line.
struct CVavezItemLayout::Block {
    int slot = 0;
    bool sender = false;
    bool vertical = true;
    int company = -1, department = -1, title = -1, name = -1, honorific = -1;
    int joint[5] = {-1, -1, -1, -1, -1};
    int jointHonorific[5] = {-1, -1, -1, -1, -1};
    int tel = -1, fax = -1, mail = -1;
    // Cross weights and extents.
    int wCompany = 0, wDepartment = 0, wTitle = 0, wName = 0, wTel = 0, wFax = 0, wMail = 0,
        wJoint[5] = {};
    int xCompany = 0, xDepartment = 0, xTitle = 0, xName = 0, xTel = 0, xFax = 0, xMail = 0,
        xJoint[5] = {};
    // Run widths.
    int runTitle = 0, runGap = 0, runName = 0, runHonorificGap = 0, runHonorific = 0;
    int honorificChars = 0;
    // When set, honorific and jointHonorific hold the items of the age notes instead of
    // honorifics, which changes how they are prepared, measured and placed.
    bool ageNotes = false;
    // Run shares.
    int sTitle = 0, sGap = 0, sName = 0, sHonorificGap = 0, sHonorific = 0;
};

// The label is added only when the text begins with a digit or an opening bracket, so a number
// typed with its own label does not get a second one: item 24 with 03-1234 becomes TEL.03-1234.
// The half-width copy serves this test alone; the output is built from the text as given.
CString CVavezItemLayout::PrepareContactText(const CString& text, int item, bool vertical,
                                             bool shiftJis) const {
    const CString half = StringToHan(text);
    CString out = text;
    const bool mail = item == 32 || item == 45;
    if (!half.IsEmpty() && (mail || (half[0] >= u'0' && half[0] <= u'9') || half[0] == u'(')) {
        if (item == 24 || item == 43) out = CString("TEL.") + out;
        if (item == 25 || item == 44) out = CString("FAX.") + out;
    }
    // Mail addresses, and strokes whose source is not Shift-JIS, skip the width and numeral
    // conversions and keep their characters as typed.
    if (!mail && shiftJis) {
        const DWORD flags = m_pSettings->flags;
        if (vertical) {
            // The label was put in front before this step, so it is widened together with the
            // number.
            out = StringToZen(out);
            if (flags & VAVEZ_KANJI_VERT_TEL) ToKanjiNumerals(out);
            ReplaceDashesWithProlongMark(out);
        } else if (flags & VAVEZ_KANJI_HORZ_TEL) {
            out = StringToZen(out);
            ToKanjiNumerals(out);
        }
    }
    return out;
}

// Serves company, department and title, but only the company has its abbreviation converted. The
// text is widened first, and PackVerticalNumbers comes last so that it works on the digits that
// the numeral conversion has left.
CString CVavezItemLayout::PrepareCompanyText(const CString& text, bool vertical, bool company,
                                             bool verticalMarks) const {
    const DWORD flags = m_pSettings->flags;
    CString t = StringToZen(text);
    if (vertical) {
        ReplaceDashesWithProlongMark(t);
        if (flags & VAVEZ_KANJI_VERT_COMPANY) ToKanjiNumerals(t);
    } else if (flags & VAVEZ_KANJI_HORZ_COMPANY) {
        ToKanjiNumerals(t);
    }
    if (company) ConvertCompanyAbbreviation(t, verticalMarks, VavezCompanyMode(flags));
    if (vertical) PackVerticalNumbers(t);
    return t;
}

// SplitFamilyGiven looks for a full-width space, so names have to pass through here before they
// are split.
CString CVavezItemLayout::PrepareNameText(const CString& text) const {
    CString t = text;
    CollapseSpaces(t);
    return StringToZen(t);
}

// Rewrites the item texts in place and sets the index of an item whose text turns out empty to -1,
// so that the later steps need only test the index. Joint names are merged last, since that step
// splits and compares the prepared texts.
void CVavezItemLayout::PrepareBlockItems(Block& b, CVavezStroke* stroke) {
    const DWORD flags = m_pSettings->flags;
    const bool v = b.vertical;
    auto drop = [&](int& item) {
        if (item >= 0 && m_items[item].text.IsEmpty()) item = -1;
    };
    for (int* pItem : {&b.company, &b.department, &b.title}) {
        if (*pItem < 0) continue;
        CString& t = m_items[*pItem].text;
        // The address comparison tells the company from the other two, as only its abbreviation is
        // converted.
        t = PrepareCompanyText(t, v, pItem == &b.company, v);
        drop(*pItem);
    }
    auto prepareName = [&](int& item) {
        if (item < 0) return;
        m_items[item].text = PrepareNameText(m_items[item].text);
        drop(item);
    };
    prepareName(b.name);
    for (int& j : b.joint)
        prepareName(j);
    auto prepareNote = [&](int& item) {
        if (item < 0) return;
        CString& t = m_items[item].text;
        CollapseSpaces(t);
        t = StringToZen(t);
        if (v ? (flags & VAVEZ_KANJI_VERT_AGE) : (flags & VAVEZ_KANJI_HORZ_AGE)) ToKanjiNumerals(t);
        drop(item);
    };
    if (b.ageNotes) {
        prepareNote(b.honorific);
        for (int& j : b.jointHonorific)
            prepareNote(j);
    } else {
        for (int* pItem : {&b.honorific, &b.jointHonorific[0], &b.jointHonorific[1],
                           &b.jointHonorific[2], &b.jointHonorific[3], &b.jointHonorific[4]}) {
            if (*pItem < 0) continue;
            m_items[*pItem].text = StringToZen(m_items[*pItem].text);
            drop(*pItem);
        }
    }
    for (int* pItem : {&b.tel, &b.fax, &b.mail}) {
        if (*pItem < 0) continue;
        m_items[*pItem].text =
            PrepareContactText(m_items[*pItem].text, *pItem, v, stroke->IsSourceShiftJis());
        drop(*pItem);
    }
    // Judged after the empty items were dropped, so a company field without text does not count as
    // an office. With an office in the block, joint names are left out unless
    // VAVEZ_JOINT_WITH_COMPANY is set; their texts are cleared along with their indexes.
    const bool office = b.company >= 0 || b.department >= 0 || b.title >= 0;
    if (office && !(flags & VAVEZ_JOINT_WITH_COMPANY)) {
        for (int i = 0; i < 5; ++i) {
            if (b.joint[i] >= 0) m_items[b.joint[i]].text.Empty();
            b.joint[i] = -1;
            if (!b.ageNotes) b.jointHonorific[i] = -1;
        }
    }
    MergeJointNames(b);
}

namespace {

// Lines of the sender's names when age notes stand beside them: by the pattern of
// family parts (F) of joint names 1 to n, the names of each line ("N" the name,
// digits the joint names; "*": the receiving joint name 2 is set off).
const struct {
    // One character for each joint name, joint name 1 first: xF means that the first has no family
    // part and the second has one.
    const char* pattern;
    // Commas separate the lines. The first name of a line receives the names after its plus signs,
    // in that order; a line of a single name is left as it is.
    const char* lines;
} kJointLines[] = {
    {"x", "N+1"},
    {"F", "N,1"},
    {"xx", "N+1,2"},
    {"xF", "N+1,2"},
    {"Fx", "N,1+2"},
    {"FF", "N,1,2"},
    {"xxx", "N+1,2+3"},
    {"xxF", "N+1,2,3"},
    {"xFx", "N+1,2+3"},
    {"xFF", "N,1,2,3"},
    {"FFx", "N,1,2,3"},
    {"FFF", "N,1,2,3"},
    {"Fxx", "N,1+2,3"},
    {"FxF", "N,1+2,3"},
    {"xxxx", "N+1,*2+3+4"},
    {"xxxF", "N+1,2+3,4"},
    {"xxFx", "N+1,2,3+4"},
    {"xxFF", "N+1,2,3,4"},
    {"xFxx", "N+1,2+3,4"},
    {"xFxF", "N+1,2+3,4"},
    {"xFFx", "N+1,2,3+4"},
    {"xFFF", "N+1,2,3,4"},
    {"Fxxx", "N,1+2,3+4"},
    {"FxxF", "N,1,2+3,4"},
    {"FFxF", "N,1,2+3,4"},
    {"FxFx", "N,1+2,3+4"},
    {"FxFF", "N,1,2,3,4"},
    {"FFFF", "N,1,2,3,4"},
    {"FFxx", "N,1,2,3+4"},
    {"FFFx", "N,1,2,3+4"},
    {"xxxxx", "N+1,2+3,4+5"},
    {"xxxxF", "N+1,*2+3+4,5"},
    {"xxxFx", "N+1,2+3,4+5"},
    {"xxxFF", "N+1,2+3,4,5"},
    {"xxFxx", "N+1,2,3+4,5"},
    {"xxFxF", "N+1,2,3+4,5"},
    {"xxFFx", "N+1,2,3,4+5"},
    {"xxFFF", "N+1,2,3,4,5"},
    {"xFxxx", "N+1,2+3,4+5"},
    {"xFxxF", "N+1,2,3+4,5"},
    {"xFFxF", "N+1,2,3+4,5"},
    {"xFxFx", "N+1,2,3,4,5"},
    {"xFxFF", "N+1,2,3,4,5"},
    {"xFFFF", "N+1,2,3,4,5"},
    {"xFFxx", "N+1,2,3,4+5"},
    {"xFFFx", "N+1,2,3,4+5"},
    {"Fxxxx", "N,1+2,3+4+5"},
    {"FxxxF", "N,1+2,3+4,5"},
    {"FxxFx", "N,1,2+3,4+5"},
    {"FxxFF", "N,1,2+3,4,5"},
    {"FxFxx", "N,1+2,3+4,5"},
    {"FxFxF", "N,1+2,3+4,5"},
    {"FxFFx", "N,1,2,3,4,5"},
    {"FxFFF", "N,1,2,3,4,5"},
    {"FFFFx", "N,1,2,3,4,5"},
    {"FFFFF", "N,1,2,3,4,5"},
    {"FFxxx", "N,1,2+3,4+5"},
    {"FFxxF", "N,1,2,3+4,5"},
    {"FFxFx", "N,1,2+3,4+5"},
    {"FFxFF", "N,1,2+3,4,5"},
    {"FFFxx", "N,1,2,3,4+5"},
    {"FFFxF", "N,1,2,3+4,5"},
};

} // namespace

// Appends some of the sender's joint names to the line of another name, notes in the markers where
// each one came from, and moves the remaining names up. The block's indexes change here, so
// weights must be computed afterwards. AlignNamePart runs for both kinds of block, and is told
// whether anything was merged.
void CVavezItemLayout::MergeJointNames(Block& b) {
    // The addressee's joint names each stand on a line of their own.
    bool merged = false;
    if (b.sender && b.name >= 0) {
        // Position 0 is the name itself and position k the k-th joint name present. The digits in
        // the line specifications and the slots stored in the markers are these positions, not
        // item numbers.
        std::vector<int> names{b.name};
        for (int j : b.joint)
            if (j >= 0) names.push_back(j);
        const int n = int(names.size()) - 1;
        auto family = [&](int k) {
            CString f, g;
            SplitFamilyGiven(m_items[names[size_t(k)]].text, f, g);
            return !f.IsEmpty();
        };
        auto mergeInto = [&](int into, const std::vector<int>& from, bool setOff) {
            Item& r = m_items[names[size_t(into)]];
            // The half-width space before the full-width one makes SplitFamilyGiven see a family
            // part of one space, so the key taken below is still the bare name.
            if (setOff) r.text = CString(u" 　") + r.text;
            CString f, g;
            SplitFamilyGiven(r.text, f, g);
            r.markers[0].slot = into == 0 ? -1 : into;
            r.markers[0].key = r.text.Right(g.GetLength());
            for (size_t m = 0; m < from.size(); ++m) {
                Item& s = m_items[names[size_t(from[m])]];
                // Two appended names can be recorded, which is as many as the longest line of the
                // specifications appends.
                if (m < 2) r.markers[m + 1].slot = from[m], r.markers[m + 1].key = s.text;
                r.text += s.text;
                // The emptied text marks the item as used up; the loop that closes the gaps skips
                // it.
                s.text.Empty();
                s.markers[0] = Marker();
            }
            merged = true;
        };
        auto applyLines = [&](const char* spec) {
            for (const QString& line : QString::fromLatin1(spec).split(u',')) {
                const bool setOff = line.startsWith(u'*');
                QStringList parts = QString(line).remove(u'*').split(u'+');
                if (parts.size() < 2) continue;
                auto index = [](const QString& t) { return t == u"N" ? 0 : t.toInt(); };
                std::vector<int> from;
                for (qsizetype i = 1; i < parts.size(); ++i)
                    from.push_back(index(parts[i]));
                mergeInto(index(parts[0]), from, setOff);
            }
        };
        if (m_nJointMerge) {
            // With merging on, every name that has a given part gets its marker, also one that
            // stays alone on its line, because each note is then placed through the marker. A
            // merge overwrites these with the same kind of entry.
            for (int k = 0; k <= n; ++k) {
                Item& it = m_items[names[size_t(k)]];
                CString f, g;
                SplitFamilyGiven(it.text, f, g);
                if (!g.IsEmpty()) it.markers[0].slot = k == 0 ? -1 : k, it.markers[0].key = g;
            }
            QString pattern;
            for (int k = 1; k <= n; ++k)
                pattern += family(k) ? u'F' : u'x';
            // A name without joint names (no pattern) merges none.
            if (n > 0)
                for (const auto& row : kJointLines)
                    if (pattern == QLatin1String(row.pattern)) applyLines(row.lines);
        } else if (n > 2 && !family(2) && !family(3)) {
            // With the merge setting off, names are joined only from three joint names on, and
            // only if the second and third have no family part. The name and joint name 1 keep
            // their own lines. Five joint names with no family part from the second on give
            // N,1,2+3,4+5, four lines in place of six.
            if (n == 3)
                applyLines("N,1,2+3");
            else if (n == 4)
                applyLines(family(4) ? "N,1,2+3,4" : "N,1,*2+3+4");
            else if (family(4))
                applyLines("N,1,2+3,4,5");
            else if (family(5))
                applyLines("N,1,*2+3+4,5");
            else
                applyLines("N,1,2+3,4+5");
        }
        // Close the gaps the merged names left.
        const int sender[5] = {21, 22, 23, 30, 31};
        // Counts the names kept so far. It cannot pass i, so writing b.joint[out] does not
        // overwrite an entry still to be read.
        int out = 0;
        for (int i = 0; i < 5; ++i) {
            if (b.joint[i] < 0 || m_items[b.joint[i]].text.IsEmpty()) continue;
            const int to = sender[out];
            // A name already in its place must be left out, since the reset after the copy would
            // wipe it. If item 22 was merged away, item 23 moves into 22 with its markers, and the
            // slots in them keep the numbers they had before the move.
            if (to != b.joint[i]) {
                m_items[to] = m_items[b.joint[i]];
                m_items[b.joint[i]] = Item();
            }
            b.joint[out++] = to;
        }
        for (int i = out; i < 5; ++i)
            b.joint[i] = -1;
    }
    AlignNamePart(b, merged);
}

void CVavezItemLayout::AlignNamePart(Block& b, bool merged) {
    if (b.name < 0) return;
    const DWORD flags = m_pSettings->flags;
    const int mode = VavezJointAlignMode(flags);
    const bool space = !(flags & VAVEZ_JOINT_NO_SPACE);
    std::vector<int> names{b.name};
    for (int j : b.joint)
        if (j >= 0) names.push_back(j);
    bool first = true;
    for (size_t i = 0; i < names.size();) {
        CString family, given;
        SplitFamilyGiven(m_items[names[i]].text, family, given);
        // A name without a family part cannot start a group, and one that has received other names
        // keeps its text, since its given part now holds several names.
        if (family.IsEmpty() || !m_items[names[i]].markers[1].key.IsEmpty()) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        int width = Bytes(given);
        while (end < names.size()) {
            CString f, g;
            SplitFamilyGiven(m_items[names[end]].text, f, g);
            // The group ends before a name that has its own family part, has no given part or has
            // received merged names. Such a name is then looked at as the start of the next group.
            if (!f.IsEmpty() || g.IsEmpty() || !m_items[names[end]].markers[1].key.IsEmpty()) break;
            width = std::max(width, Bytes(g));
            ++end;
        }
        if (end == i + 1 && !merged) {
            // A name on its own keeps its full-width space.
            i = end;
            continue;
        }
        const int familyBytes = Bytes(family);
        // Runs from the last line of the group upward, so the exception below falls on the bottom
        // line of the first group handled: after a merge, mode 3 sets that line flush to the end
        // of the field instead of spreading it.
        for (size_t k = end; k-- > i;) {
            CString f, g;
            SplitFamilyGiven(m_items[names[k]].text, f, g);
            const int m = first && k == end - 1 && merged && mode == 3 ? 2 : mode;
            CString text = f.IsEmpty() ? CString(u' ', familyBytes) : f;
            // This half-width space takes the place of the full-width one that separated the
            // parts; with VAVEZ_JOINT_NO_SPACE they touch.
            if (space) text += u' ';
            text += FieldOf(g, width, m);
            m_items[names[k]].text = text;
            first = false;
        }
        i = end;
    }
}

// Divides the stroke's extent across the lines among the items in proportion to their weights,
// with a name line as 100. Returns false for an empty stroke or a block without any weight, and
// the caller then places nothing.
bool CVavezItemLayout::ComputeBlockWeights(Block& b, CVavezStroke* stroke) {
    const CRect r = stroke->GetBounds();
    if (r.IsRectEmpty()) return false;
    const int cross = b.vertical ? r.Width() : r.Height();
    const bool hasName = b.name >= 0;
    auto marked = [&](int item) {
        return b.sender && item >= 0 && !m_items[item].markers[0].key.IsEmpty();
    };
    // A sender's name with a marker gets 54 more, room for the row of age notes that PlaceAgeNotes
    // sets at 54 percent of the name's size.
    b.wName = hasName ? 100 + (marked(b.name) ? 54 : 0) : 0;
    if (b.title >= 0)
        b.wTitle = (Chars(m_items[b.title].text) <= 7 && hasName) ? 0 : hasName ? 48 : 92;
    const bool nameOrTitle = b.wName > 0 || b.wTitle > 0;
    // Company and department weigh less beside a name or title than alone. The department's weight
    // depends on the company's, so the company has to come first.
    if (b.company >= 0) b.wCompany = nameOrTitle ? 84 : (b.department < 0 ? 92 : 79);
    if (b.department >= 0) b.wDepartment = nameOrTitle ? 79 : (b.wCompany > 0 ? 77 : 92);
    for (int i = 0; i < 5; ++i)
        b.wJoint[i] = (hasName && b.joint[i] >= 0) ? 100 + (marked(b.joint[i]) ? 54 : 0) : 0;
    b.wTel = b.tel >= 0 ? 43 : 0;
    b.wFax = b.fax >= 0 ? 43 : 0;
    if (b.mail >= 0) {
        CStringArray parts;
        CString mail = m_items[b.mail].text;
        int lines = 0;
        for (const QString& l : mail.q().split(QStringLiteral("\r\n")))
            if (!l.isEmpty()) ++lines;
        // Each line of the mail item that has text counts as a contact line of 43, so two
        // addresses weigh 86.
        b.wMail = 43 * std::max(lines, 1);
    }

    const int nameMax = b.name >= 0 ? m_items[b.name].maxSize : 0;
    if (b.wName == 0 && b.wTitle == 0) {
        if (b.company >= 0 && nameMax > 0) m_items[b.company].maxSize = nameMax * b.wCompany / 100;
        if (b.department >= 0) {
            if (b.company >= 0 && m_items[b.company].maxSize > 0)
                m_items[b.department].maxSize = m_items[b.company].maxSize * 77 / 79;
            else if (b.company < 0 && nameMax > 0)
                m_items[b.department].maxSize = nameMax * 92 / 100;
        }
    }
    if (!hasName && b.title >= 0 && nameMax > 0) m_items[b.title].maxSize = nameMax * 92 / 100;

    // A company (84) over a name (100) in an extent of 368 gives a sum of 184, and so 168 for the
    // company and 200 for the name.
    int sum = b.wCompany + b.wDepartment + b.wTitle + b.wName + b.wTel + b.wFax + b.wMail;
    for (int w : b.wJoint)
        sum += w;
    if (sum <= 0) return false;
    // Extents and weights are paired by position, so a new kind of item has to be added at the
    // same place in both arrays and to the sum and the loop bound.
    int* xs[] = {&b.xCompany,  &b.xDepartment, &b.xTitle,    &b.xName,
                 &b.xTel,      &b.xFax,        &b.xMail,     &b.xJoint[0],
                 &b.xJoint[1], &b.xJoint[2],   &b.xJoint[3], &b.xJoint[4]};
    const int ws[] = {b.wCompany,  b.wDepartment, b.wTitle,    b.wName,
                      b.wTel,      b.wFax,        b.wMail,     b.wJoint[0],
                      b.wJoint[1], b.wJoint[2],   b.wJoint[3], b.wJoint[4]};
    int total = 0;
    for (int i = 0; i < 12; ++i)
        total += (*xs[i] = cross * ws[i] / sum);
    while (total > cross) {
        for (int* x : xs)
            if (*x > 0) --*x, --total;
    }
    return true;
}

// Measures how much each part of the name line needs along the reading direction, in units where a
// full-width character of the name is 100. Needs the weights from ComputeBlockWeights, as a title
// with weight 0 is the one that shares this line.
void CVavezItemLayout::ComputeRunWeights(Block& b) {
    const int unit = b.ageNotes ? 56 : 96;
    int width = b.honorific >= 0 ? Chars(m_items[b.honorific].text) * unit : 0;
    int jointHonorifics = 0;
    for (int i = 0; i < 5; ++i)
        if (b.joint[i] >= 0 && b.jointHonorific[i] >= 0) {
            width = std::max(width, Chars(m_items[b.jointHonorific[i]].text) * unit);
            ++jointHonorifics;
        }
    // Each joint honorific takes a tenth off the width reserved: one character of 96 with two
    // joint honorifics leaves 76.
    if (jointHonorifics) width = width * std::max(0, 10 - jointHonorifics) / 10;
    if (b.ageNotes && m_nJointMerge) {
        bool any = b.honorific >= 0;
        for (int h : b.jointHonorific)
            any = any || h >= 0;
        // Merged names carry their notes beside the line and not behind it, so a fixed width
        // replaces the length of the notes.
        width = any ? 56 : 0;
        if (!any) b.honorific = -1;
    }
    b.runHonorific = width;
    b.honorificChars = unit ? width / unit : 0;
    b.runHonorificGap = (b.honorific >= 0 && !b.ageNotes) ? 22 : 0;
    b.runTitle = 0;
    if (b.title >= 0 && b.wTitle == 0) {
        const int c = Chars(m_items[b.title].text);
        // Longer titles get less for each character: two characters take 92, three 114 and seven
        // 245.
        b.runTitle = c * (c <= 2 ? 46 : c <= 4 ? 38 : c <= 7 ? 35 : 0);
    }
    b.runGap = b.runTitle > 0 ? 18 : (b.sender && b.ageNotes ? 0 : 34);
    int longest = b.name >= 0 ? Bytes(m_items[b.name].text) : 0;
    for (int i = 0; i < 5; ++i) {
        if (b.joint[i] < 0) continue;
        // With this setting the sender's joint names from the third on do not count, so a long one
        // among them does not reduce the size of the name.
        if (b.sender && m_nJointSmall && i >= 2) continue;
        longest = std::max(longest, Bytes(m_items[b.joint[i]].text));
    }
    // 50 for a byte makes 100 for a full-width character.
    b.runName = longest * 50;
}

// Adds the honorific, or the sender's own age note, as a continuation of a line already placed. It
// takes its size and direction from that line, so the line must be laid out first; a missing line
// or an empty text adds nothing.
void CVavezItemLayout::PlaceHonorific(Block& b, CVavezStroke* stroke, CVavezLine* nameLine,
                                      int honorificItem, int& /*pos*/) {
    if (!nameLine || honorificItem < 0 || m_items[honorificItem].text.IsEmpty()) return;
    const CString text = StringToZen(m_items[honorificItem].text);
    const CRect r = stroke->GetBounds();
    const CRect nb = nameLine->m_rcBox;
    CVavezLine* h = nameLine->AppendContinuation(FALSE);
    h->m_nItem = honorificItem;
    h->m_strText = text;
    h->m_nDirection = nameLine->m_nDirection;
    h->m_nSize = nameLine->m_nSize;
    const bool horizontal = nameLine->m_nDirection == CVavezLine::dirHorizontal;
    const int cross = horizontal ? nb.Height() : nb.Width();
    // The sender's note follows the end of the line's box at a gap of a third of its own size, and
    // its box runs on to the end of the stroke.
    if (b.sender && honorificItem == 46) {
        h->m_nSize = nameLine->m_nSize * 60 / 100;
        h->m_nAlign = CVavezLine::alignGlyphStart;
        if (horizontal)
            h->m_rcBox = CRect(nb.right + h->m_nSize / 3, nb.top, r.right, nb.bottom);
        else
            h->m_rcBox = CRect(nb.left, nb.bottom + h->m_nSize / 3, nb.right, r.bottom);
        return;
    }
    const int chars = std::max(1, text.GetLength());
    int size = nameLine->m_nSize;
    h->m_nAlign = CVavezLine::alignCentre;
    if (text == CString(u"行")) {
        // The reply card's "行": smaller, set off toward the address.
        size = size * 18 / 25;
        // For a name of size 100 in a box 120 across, the size becomes 72 and small 86, so the
        // character takes the strip from 14 to 86 of the box.
        h->m_nSize = size;
        const int small = cross * 18 / 25;
        if (horizontal)
            h->m_rcBox =
                CRect(r.right - size * chars, nb.top + small - size, r.right, nb.top + small);
        else
            h->m_rcBox =
                CRect(nb.left + small - size, r.bottom - size * chars, nb.left + small, r.bottom);
        h->m_dPitch = size;
        return;
    }
    h->m_dPitch = size;
    // The honorific is set against the far end of the stroke, however short the name is: two
    // characters at size 100 take the last 200 units.
    const int length = size * chars;
    if (horizontal)
        h->m_rcBox = CRect(r.right - length, nb.top, r.right, nb.bottom);
    else
        h->m_rcBox = CRect(nb.left, r.bottom - length, nb.right, r.bottom);
}

// Sets the notes in a row along the name line, below it in horizontal writing and to its left in
// vertical. Returns the depth of that row, not a count, or 0 if no note had text; the caller adds
// it to the advance so that the next line clears the notes.
int CVavezItemLayout::PlaceAgeNotes(Block& b, CVavezStroke* /*stroke*/, CVavezLine* line,
                                    int nameItem) {
    if (!line) return 0;
    const Item& it = m_items[nameItem];
    const bool horizontal = line->m_nDirection == CVavezLine::dirHorizontal;
    const int size = line->m_nSize * 54 / 100;
    int placed = 0;
    // The line's own name and the names merged into it.
    for (int m = 0; m < 3; ++m) {
        int slot;
        CString key;
        if (m == 0) {
            slot = it.markers[0].slot;
            key = it.markers[0].key;
        } else {
            if (it.markers[m].key.IsEmpty()) break;
            slot = it.markers[m].slot;
            key = it.markers[m].key;
        }
        if (m == 0 && it.markers[0].key.IsEmpty()) {
            // Without a marker the slot comes from the item's place among the joint names; one not
            // found there is the name itself and keeps -1.
            slot = -1;
            for (int i = 0; i < 5; ++i)
                if (b.joint[i] == nameItem) slot = i + 1;
        }
        // Slot 0 or below is the name, whose note is item 46; slots 1 to 5 lead to items 38 to 42.
        const int noteItem = slot <= 0 ? 46 : 38 + std::min(slot, 5) - 1;
        CString note = m_items[noteItem].text;
        if (note.IsEmpty()) continue;
        note = StringToZen(note);
        const QString& t = line->m_strText.q();
        int start = 0;
        // An appended name is found by its text within the whole line, and its note starts where
        // that text does. If it is not found, the start of the line is used.
        if (m > 0 && !key.IsEmpty()) start = std::max(0, int(t.indexOf(key.q())));
        // Skips the spaces that AlignNamePart put in place of a family name, so the note stands
        // beside the characters.
        while (start < t.size() && t[start] == u' ')
            ++start;
        const int from = int(line->MeasureLength(0, start));
        const int length =
            key.IsEmpty() ? int(line->MeasureLength(start)) : int(key.GetLength() * line->m_nSize);
        CVavezLine* rec = line->AppendContinuation(FALSE);
        rec->m_nItem = noteItem;
        rec->m_strText = note;
        rec->m_nSize = size;
        rec->m_dPitch = size;
        rec->m_nAlign = CVavezLine::alignCentre;
        rec->m_nDirection = line->m_nDirection;
        const CRect& lb = line->m_rcBox;
        if (horizontal)
            rec->m_rcBox = CRect(lb.left + from + size / 2, lb.bottom,
                                 lb.left + from + size / 2 + length, lb.bottom + size);
        else
            rec->m_rcBox = CRect(lb.left - size, lb.top + from + size / 2, lb.left,
                                 lb.top + from + size / 2 + length);
        placed = size;
    }
    return placed;
}

// Lays out one contact item, a mail item as one line for each line of its text, and returns the
// extent used across the lines so that the caller can move on.
int CVavezItemLayout::LayoutContactLines(Block& b, CVavezStroke* stroke, int item, int pos,
                                         int run) {
    if (item < 0) return 0;
    QStringList lines;
    if (item == 32) {
        lines = m_items[item].text.q().split(QStringLiteral("\r\n"));
        // Line breaks at the end of the text would otherwise take up empty lines and narrow the
        // others.
        while (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
    } else {
        lines = {m_items[item].text.q()};
    }
    if (lines.isEmpty()) return 0;
    int longest = 0;
    for (const QString& l : lines)
        longest = std::max(longest, Chars(CString(l)));
    const int c = longest * 50;
    const int d = (b.slot == SLOT_SENDER_TELFAX || b.slot == SLOT_SENDER_EMAIL) ? 0 : 34;
    // In the name block 34 units are kept free ahead of the text: ten characters count 500, so the
    // text gets 500/534 of the run. In their own strokes the contact lines have the full run.
    const int share = c + d > 0 ? int(qint64(run) * c / (c + d)) : run;
    int cross = item == b.tel ? b.xTel : item == b.fax ? b.xFax : b.xMail;
    // xMail covers the whole mail item, so each line gets its part of it.
    if (item == b.mail) cross /= int(lines.size());
    const int align = (b.slot == SLOT_SENDER_EMAIL || !b.vertical)
                          ? 5
                          : (stroke->IsSourceShiftJis() ? 1 : 5);
    const bool many = item == 32 || b.slot == SLOT_SENDER_EMAIL;
    const int count = many ? int(lines.size()) : 1;
    // LayoutItemLine is given an item number and not a text, so each line is put into the item for
    // the call and the full text restored after the loop.
    const CString saved = m_items[item].text;
    int total = 0;
    for (int i = 0; i < count; ++i) {
        m_items[item].text = CString(lines[i]);
        int advance = 0;
        // The offset of run less share pushes the line to the far end of the stroke.
        CVavezLine* rec =
            LayoutItemLine(stroke, item, pos + total, run - share, cross, share, advance);
        for (CVavezLine* p = rec; p; p = p->GetNext())
            p->m_nAlign = align;
        total += advance;
    }
    m_items[item].text = saved;
    return total;
}

// Lays out one block from start to end: choose the items, prepare their texts, divide the stroke
// across and along, then place company, department, title, names and contact lines. Here pos is
// the distance already used across the stroke, and each placed line adds its advance to it.
void CVavezItemLayout::LayoutNameBlock(int slot) {
    CVavezStroke* stroke = m_strokes[slot];
    if (!stroke) return;
    Block b;
    b.slot = slot;
    b.vertical = stroke->IsVertical();
    b.sender = slot != SLOT_ADDRESSEE_NAME;
    if (slot == SLOT_ADDRESSEE_NAME) {
        b.company = 3, b.department = 4, b.title = 5, b.name = 6, b.honorific = 7;
        const int joints[5] = {8, 9, 10, 26, 27}, honorifics[5] = {11, 12, 13, 28, 29};
        std::copy(joints, joints + 5, b.joint);
        std::copy(honorifics, honorifics + 5, b.jointHonorific);
    } else if (slot == SLOT_SENDER_NAME) {
        b.company = 17, b.department = 18, b.title = 19, b.name = 20, b.honorific = 46;
        b.ageNotes = true;
        const int joints[5] = {21, 22, 23, 30, 31}, notes[5] = {38, 39, 40, 41, 42};
        std::copy(joints, joints + 5, b.joint);
        std::copy(notes, notes + 5, b.jointHonorific);
        // Telephone, fax and mail go into the name block only while their own slots are not in
        // use, so that they are not printed twice.
        if (GetSlotUse(SLOT_SENDER_TELFAX) != 1) b.tel = 24, b.fax = 25;
        if (GetSlotUse(SLOT_SENDER_EMAIL) != 1) b.mail = 32;
    } else if (slot == SLOT_SENDER_TELFAX) {
        // The contact strokes depend on the state of the sender's name slot and stay empty unless
        // it is 1.
        if (m_slotState[SLOT_SENDER_NAME] != 1) return;
        b.tel = 24, b.fax = 25;
    } else if (slot == SLOT_SENDER_EMAIL) {
        if (m_slotState[SLOT_SENDER_NAME] != 1) return;
        b.mail = 32;
    } else {
        return;
    }
    m_nNameRefSize = 0;
    m_nCompanySize = 0;
    // Both settings apply to the sender's name block alone. They must be set before
    // PrepareBlockItems and ComputeRunWeights, which read them.
    m_nJointMerge = slot == SLOT_SENDER_NAME ? m_pSettings->senderJointMerge : 0;
    m_nJointSmall = slot == SLOT_SENDER_NAME ? m_pSettings->senderJointSmall : 0;

    PrepareBlockItems(b, stroke);
    if (!ComputeBlockWeights(b, stroke)) return;
    const CRect r = stroke->GetBounds();
    const int run = b.vertical ? r.Height() : r.Width();
    ComputeRunWeights(b);
    m_bBlockHasDepartment = b.department >= 0;
    m_bBlockHasTitle = b.title >= 0;
    m_bBlockHasName = b.name >= 0;
    m_bBlockHasTitleLine = b.wTitle > 0;

    if (b.name >= 0) {
        const int total = b.runTitle + b.runGap + b.runName + b.runHonorificGap + b.runHonorific;
        if (total > 0) {
            b.sTitle = int(qint64(run) * b.runTitle / total);
            b.sGap = int(qint64(run) * b.runGap / total);
            b.sName = int(qint64(run) * b.runName / total);
            b.sHonorificGap = int(qint64(run) * b.runHonorificGap / total);
            b.sHonorific = int(qint64(run) * b.runHonorific / total);
        }
        while (b.sTitle + b.sGap + b.sName + b.sHonorificGap + b.sHonorific > run) {
            for (int* s : {&b.sTitle, &b.sGap, &b.sHonorificGap, &b.sHonorific})
                if (*s > 0) --*s;
            if (b.sName > 0) b.sName = std::max(0, b.sName - 4);
        }
        // This counts bytes, hence the doubling below. With a two-character title, a name of 9
        // bytes and one honorific character the total is 92+18+450+22+96 = 678; a run of 1356
        // gives the name 900, and 900/9*2 = 200 as its size, limited by the extent across and by
        // the item's maximum, where 0 sets no limit.
        const int perChar = std::max(1, b.runName / 50);
        m_nNameRefSize = (b.sName / perChar) * 2;
        m_nNameRefSize = std::min(m_nNameRefSize, b.xName);
        const int nameMax = m_items[b.name].maxSize;
        if (nameMax > 0 && nameMax < m_nNameRefSize) m_nNameRefSize = nameMax;
    }

    int pos = 0, advance = 0;
    const int honorificWidth = b.runHonorific, honorificGap = b.runHonorificGap;
    if (b.company >= 0) {
        const CString& t = m_items[b.company].text;
        int u = Chars(t) * 100;
        // A long company name standing alone is counted as a quarter of its bytes, ten at most: 32
        // bytes count as 8 characters and not 16, which leaves more of the run to an honorific.
        if (b.department < 0 && b.title < 0 && b.name < 0 && Bytes(t) > 29)
            u = std::min(Bytes(t) / 4, 10) * 100;
        const int v = (b.department < 0 && b.name < 0) ? honorificGap : 0;
        const int share = int(qint64(run) * u / std::max(1, u + honorificWidth + v));
        CVavezLine* line = LayoutItemLine(stroke, b.company, pos, 0, b.xCompany, share, advance);
        m_nCompanySize = advance;
        pos += advance;
        // A block without a name still needs its honorific once, so it goes to the last of
        // company, department and title that has a line.
        if (b.wName == 0 && b.wTitle == 0 && b.wDepartment == 0)
            PlaceHonorific(b, stroke, line, b.honorific, pos);
    }
    if (b.department >= 0) {
        const int chars = std::max(1, Chars(m_items[b.department].text));
        // With five characters, a gap of 22 and an honorific of 96, B is 652. A run of 1304 then
        // gives a share of 1000 and an indent of 68; the indent is also held to the width of one
        // character and to the line's own extent.
        const int B = honorificGap + honorificWidth + chars * 100 + 34;
        const int share = int(qint64(run) * chars * 100 / B);
        const int offset = std::min({b.xDepartment, run * 34 / B, share / chars});
        CVavezLine* line =
            LayoutItemLine(stroke, b.department, pos, offset, b.xDepartment, share, advance);
        pos += advance;
        if (b.name < 0 && b.title < 0) PlaceHonorific(b, stroke, line, b.honorific, pos);
    }
    CVavezLine* frontTitle = nullptr;
    if (b.title >= 0) {
        if (b.wTitle > 0) {
            const int chars = std::max(1, Chars(m_items[b.title].text));
            // A title without a name below it is measured at full character width; otherwise the
            // narrower widths for titles apply.
            const int A = b.name < 0 ? 100 : chars <= 2 ? 46 : chars <= 4 ? 38 : 35;
            const int D = honorificGap + honorificWidth + chars * A + 34;
            const int share = int(qint64(run) * chars * A / D);
            const int offset = std::min({run * 34 / D, share / chars, b.xTitle});
            CVavezLine* line =
                LayoutItemLine(stroke, b.title, pos, offset, b.xTitle, share, advance);
            pos += advance;
            if (b.name < 0) PlaceHonorific(b, stroke, line, b.honorific, pos);
        } else {
            // The title shares the line of the name, so its advance is discarded and pos stays
            // where the name will start.
            int ignored = 0;
            frontTitle = LayoutItemLine(stroke, b.title, pos, 0, b.xName, b.sTitle, ignored);
        }
    }
    // Places the name or a joint name behind the part of the run kept for the title, then its
    // honorific or notes. The joint names use the same offset and share as the name, so they start
    // level with it.
    auto placeName = [&](int item, int honorificItem, int cross, bool own) {
        CVavezLine* line =
            LayoutItemLine(stroke, item, pos, b.sTitle + b.sGap, cross, b.sName, advance);
        if (!line) return;
        int step = advance;
        if (own && frontTitle) {
            // The title was placed before the name's final box was known; giving each of its lines
            // the name's extent across puts both on one axis.
            for (CVavezLine* t = frontTitle; t; t = t->GetNext()) {
                if (b.vertical)
                    t->m_rcBox.left = line->m_rcBox.left, t->m_rcBox.right = line->m_rcBox.right;
                else
                    t->m_rcBox.top = line->m_rcBox.top, t->m_rcBox.bottom = line->m_rcBox.bottom;
            }
        }
        // Notes go beside the line when merging is on, or for a joint name that carries a marker.
        // Otherwise the sender's own note is placed behind the name by PlaceHonorific, and an
        // unmarked joint name gets none.
        const bool notes =
            b.ageNotes && (m_nJointMerge || (!own && !m_items[item].markers[0].key.IsEmpty()));
        if (notes)
            step += PlaceAgeNotes(b, stroke, line, item);
        else if (!b.ageNotes)
            PlaceHonorific(b, stroke, line, honorificItem, pos);
        else if (own)
            PlaceHonorific(b, stroke, line, honorificItem, pos);
        pos += step;
    };
    if (b.name >= 0) {
        placeName(b.name, b.honorific, b.xName, true);
        for (int i = 0; i < 5; ++i)
            if (b.joint[i] >= 0)
                placeName(b.joint[i], b.ageNotes ? -1 : b.jointHonorific[i],
                          b.xJoint[i] > 0 ? b.xJoint[i] : b.xName, false);
    }
    pos += LayoutContactLines(b, stroke, b.tel, pos, run);
    pos += LayoutContactLines(b, stroke, b.fax, pos, run);
    pos += LayoutContactLines(b, stroke, b.mail, pos, run);
}

// Works on lines already placed: widens the gaps after company and department, then shifts the
// whole block within the stroke. It moves boxes only and leaves sizes alone.
void CVavezItemLayout::SpaceNameBlock(int slot) {
    CVavezStroke* stroke = m_strokes[slot];
    if (!stroke || stroke->GetLineCount() == 0) return;
    // Company, department, title and name have consecutive item numbers from this base in both
    // blocks.
    const int base = slot == SLOT_SENDER_NAME ? 17 : 3;
    CVavezLine* company = FindLine(stroke, base);
    CVavezLine* department = FindLine(stroke, base + 1);
    const bool nameOrTitle = FindLine(stroke, base + 2) || FindLine(stroke, base + 3);
    const bool vertical = stroke->IsVertical();
    auto cross = [&](const CRect& rc) { return vertical ? rc.Width() : rc.Height(); };
    const CRect r = stroke->GetBounds();

    int gap1 = 0, gap2 = 0;
    if (company) {
        const int size = cross(company->m_rcBox);
        gap1 = (department && nameOrTitle) ? size * 5 / 16 : size * 7 / 8;
    }
    if (department && nameOrTitle) {
        const int size = cross(department->m_rcBox);
        gap2 = company ? size * 2 / 8 : size * 7 / 8;
    }
    const int room = cross(r) - cross(stroke->GetLinesExtent());
    // Takes one unit at a time from each gap until both fit. If the lines already fill the stroke,
    // both gaps end at 0 and nothing is spread.
    while (gap1 + gap2 > room && (gap1 > 0 || gap2 > 0)) {
        if (gap1 > 0) --gap1;
        if (gap2 > 0) --gap2;
    }
    auto spreadFrom = [&](CVavezLine* from, int gap) {
        if (!from || gap <= 0) return;
        // Copied before the loop, so the comparisons use one fixed edge while other lines move.
        const CRect fb = from->m_rcBox;
        for (int i = 0; i < stroke->GetLineCount(); ++i) {
            CVavezLine* l = stroke->GetLine(i);
            // Vertical lines follow one another from right to left, so the later ones lie to the
            // left and are moved by a negative offset.
            const bool beyond =
                vertical ? l->m_rcBox.right <= fb.left : l->m_rcBox.top >= fb.bottom;
            if (beyond && l != from) {
                if (vertical)
                    l->OffsetChain(-gap, 0);
                else
                    l->OffsetChain(0, gap);
            }
        }
    };
    // The company's gap comes first and carries the department along with the rest; the
    // department's box is then read at its new place.
    spreadFrom(company, gap1);
    spreadFrom(department, gap2);

    // Measured again, since spreading has used up part of the room.
    const CRect u = stroke->GetLinesExtent();
    const int room2 = cross(r) - cross(u);
    int shift = 0;
    if (slot == SLOT_SENDER_NAME) {
        shift = room2 / 2;
    } else {
        CRect s(0, 0, 0, 0), a(0, 0, 0, 0);
        if (m_strokes[SLOT_SENDER_ADDRESS]) s = m_strokes[SLOT_SENDER_ADDRESS]->GetLinesExtent();
        if (m_strokes[SLOT_ADDRESSEE_ADDRESS])
            a = m_strokes[SLOT_ADDRESSEE_ADDRESS]->GetLinesExtent();
        int h, g;
        if (vertical) {
            // In vertical writing h is the space on the left, up to the sender's address or half
            // the way to the edge if there is none, and g the space on the right, up to the
            // addressee's address. With h 200 and g 60 a shift of 70 would leave 130 on both
            // sides.
            h = s.IsRectEmpty() ? u.left / 2 : u.left - s.right;
            g = a.IsRectEmpty() ? 0 : a.left - u.right;
        } else {
            h = s.IsRectEmpty() ? 0 : u.bottom - s.top;
            g = a.IsRectEmpty() ? 0 : a.bottom - u.top;
        }
        if (h != 0 && g != 0 && g < h) shift = std::min((h - g) / 2, room2);
        // A block that begins with a company is moved only part of the way: 70 becomes 35, or 23
        // with a department as well.
        if (company) shift /= department ? 3 : 2;
    }
    if (shift > 0) {
        if (vertical)
            stroke->OffsetLines(-shift, 0);
        else
            stroke->OffsetLines(0, shift);
    }
}
