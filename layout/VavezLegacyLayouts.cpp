// The user layouts of the older version, which kept them as named lists of
// tagged strings in the profile section "User Layout": each list names the
// standard layout it started from and where its items, fonts, pictures and
// texts were. Each becomes a user layout file; the section goes afterwards.
#include "address/FormatNameDlg.h"
#include "draw/OneLineStringStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/AtnFreeStroke.h"
#include "layout/LayoutChoiceDlg.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/VavezStroke.h"
#include "platform/core/Exception.h"
#include "platform/profile/KsclProfile.h"

#include <QDir>

#include <memory>
#include <optional>

namespace {

// Serves both the reading of the titles and the deletion of the section at the end, so the two
// cannot drift apart.
constexpr char kUserLayoutSection[] = "User Layout";

// atoi: leading blanks, a sign, the digits; anything else ends the number.
int AtoI(const QString& text) {
    // Empty text and text that starts with no number give 0, so callers for whom 0 has a meaning
    // must test for emptiness first.
    const QByteArray bytes = text.toLatin1();
    return std::atoi(bytes.constData());
}

// Splitting an empty string would give one empty element; the test makes it no elements, so the
// callers' size checks hold. An empty piece between commas stays in the list and AtoI reads it as
// 0, which keeps the later numbers in their places.
QStringList Numbers(const QString& list) {
    return list.isEmpty() ? QStringList() : list.split(u',');
}

// The value of the first string whose tag begins with the two characters.
std::optional<QString> FindByPrefix(const CStringArray& entry, const QString& prefix,
                                    bool wholeTag = false) {
    // The first match wins, even if its value is empty. Without wholeTag only two characters count
    // on both sides, so the prefix "LNM" is met by whatever tag begins with "LN".
    for (int i = 0; i < entry.GetSize(); ++i) {
        CString value;
        const QString tag = SplitLegacyTag(entry.GetAt(i), value).q();
        if (wholeTag ? tag == prefix : tag.left(2) == prefix.left(2)) return value.q();
    }
    return std::nullopt;
}

// One row of a table of paper names: text is looked for at the start or the end of the name, code
// becomes the number of the layout name and letter its shape character, 0 where the kind has none.
struct Prefix {
    bool atStart;
    const char* text;
    int code;
    char letter;
};

// Rows are tried in order and the first match decides. Without a match letter stays untouched, so
// callers must test the result before they use it; the test is for less than 0 because 0 is a
// valid code.
int MatchName(const QString& name, const std::initializer_list<Prefix>& table, char* letter) {
    for (const Prefix& p : table) {
        const QString t = QString::fromUtf8(p.text);
        if (p.atStart ? name.startsWith(t) : name.endsWith(t)) {
            if (letter) *letter = p.letter;
            return p.code;
        }
    }
    return -1;
}

// The standard layout an entry started from, without folder or extension;
// empty when the paper is not one the program ships layouts for.
QString StartingLayout(const QString& paperName, int kind, int direction, bool senderSide) {
    const bool vertical = direction == 0;
    char shape = 0;
    int number = -1;
    switch (kind) {
    case 0: {
        // Reply cards are told apart by the end of the name as well; one with neither ending
        // leaves number at -1 and so has no layout.
        if (paperName.startsWith(QString::fromUtf8("往復"))) {
            if (paperName.endsWith(QString::fromUtf8("往信")))
                number = 401;
            else if (paperName.endsWith(QString::fromUtf8("返信")))
                number = 402;
        } else {
            number = MatchName(paperName,
                               {{true, "年賀", 1, 0},
                                {true, "普通", 101, 0},
                                {true, "エコー", 501, 0},
                                {true, "かもめ", 301, 0},
                                {true, "絵葉書", 601, 0}},
                               nullptr);
        }
        if (number < 0) return {};
        // A name that begins with 年賀 and direction 0 give "Pvfd_001".
        return QString::asprintf("P%cfd_%03d", vertical ? 'v' : 'h', number);
    }
    case 1:
    case 2:
        number = MatchName(paperName,
                           {{false, "洋１", 29, 'w'},
                            {false, "洋２", 28, 'w'},
                            {false, "角２", 18, 's'},
                            {false, "角３", 17, 's'},
                            {false, "長２", 8, 'l'},
                            {false, "長３", 7, 'l'},
                            {false, "長４", 6, 'l'}},
                           &shape);
        if (number < 0) return {};
        // The last letter tells kind 1 ('d') from kind 2 ('s'): a name ending in 長３ with kind 1
        // and direction 0 gives "Evld_007".
        return QString::asprintf("E%c%c%c_%03d", vertical ? 'v' : 'l', shape, kind == 2 ? 's' : 'd',
                                 number);
    case 3:
        number = MatchName(paperName,
                           {{false, "GB861", 0, 'h'},
                            {false, "28183", 90, 'a'},
                            {false, "4x5", 240, 'e'},
                            {false, "L7160", 30, 'v'},
                            {false, "L7161", 40, 'v'},
                            {false, "A692-W", 210, 'k'},
                            {false, "A693-W", 220, 'k'},
                            {false, "2168-W", 240, 'k'}},
                           &shape);
        if (number < 0) return {};
        // A name ending in L7160 with direction 1 and senderSide false gives "TVvd_030". The
        // capital V does no harm, as FindStandardLayout compares without regard to case.
        return QString::asprintf("T%c%c%c_%03d", vertical ? 'h' : 'V', shape,
                                 senderSide ? 's' : 'd', number);
    case 4:
        number = MatchName(paperName,
                           {{false, "31051", 320, 'a'},
                            {false, "51002", 330, 'a'},
                            {false, "CJ160", 120, 'h'},
                            {false, "L7417", 200, 'v'}},
                           &shape);
        if (number < 0) return {};
        // A name ending in 51002 with direction 0 and senderSide true gives "Nvas_330".
        return QString::asprintf("N%c%c%c_%03d", vertical ? 'v' : 'h', shape,
                                 senderSide ? 's' : 'd', number);
    default:
        return {};
    }
}

// The file of the standard folder named so, whatever the case of its letters.
CString FindStandardLayout(const QString& name) {
    // The folder is listed and compared instead of opening the name directly, because
    // StartingLayout's letters need not have the case of the file on disk. The result carries the
    // file's own spelling, joined straight to the folder, which therefore has to end in a
    // separator.
    const CString folder = GetLayoutFolder(FALSE);
    if (folder.IsEmpty() || name.isEmpty()) return CString();
    const QString wanted = name + GetLayoutFileExt().q();
    for (const QString& f : QDir(folder.q()).entryList(QDir::Files))
        if (f.compare(wanted, Qt::CaseInsensitive) == 0) return folder + CString(f);
    return CString();
}

// The slots of the rectangle tags, and the slots of the font tags.
struct SlotTag {
    const char* tag;
    int slot;
};
constexpr SlotTag kRectTags[] = {{"DAD", SLOT_ADDRESSEE_ADDRESS},
                                 {"DNM", SLOT_ADDRESSEE_NAME},
                                 {"SAR", SLOT_SENDER_ADDRESS},
                                 {"SNM", SLOT_SENDER_NAME}};
// Of these rectangles only the top left corner is used; the slot keeps the size it has in the
// standard layout.
constexpr SlotTag kMoveTags[] = {{"DZ1", SLOT_ADDRESSEE_ZIP}, {"SZ1", SLOT_SENDER_ZIP}};
constexpr SlotTag kFontTags[] = {{"DAF", SLOT_ADDRESSEE_ADDRESS},
                                 {"DNF", SLOT_ADDRESSEE_NAME},
                                 {"SAF", SLOT_SENDER_ADDRESS},
                                 {"SNF", SLOT_SENDER_NAME}};

// The whole tag must match. Unknown tags give -1, which lets the import loop try one table after
// the other.
int SlotOf(const SlotTag* table, size_t n, const QString& tag) {
    for (size_t i = 0; i < n; ++i)
        if (tag == QLatin1String(table[i].tag)) return table[i].slot;
    return -1;
}

// The first free item of the notes.
constexpr int kFirstNoteItem = 33;

// SplitLegacyTag has already taken off the outer brackets, so the value reads "face)(a,b,c,d,e"
// and splits into the face and five numbers: size mode, weight, italic, one that is not read, and
// source mode. A value with fewer leaves the standard layout's font as it is.
void ApplyFont(CVavezHandler& handler, int slot, const QString& value) {
    CVavezStroke* stroke = handler.GetAddressStroke(slot);
    const QStringList parts = value.split(QStringLiteral(")("));
    if (!stroke || parts.size() < 2) return;
    const QStringList n = Numbers(parts[1]);
    if (n.size() < 5) return;
    // The stroke's font is replaced as a whole: what is not set here comes from a new CAtnFont,
    // not from the standard layout.
    CAtnFont font;
    font.SetFaceName(CString(parts[0]), nullptr);
    font.SetSizeMode(AtoI(n[0]));
    font.m_lf.lfWeight = AtoI(n[1]);
    font.m_lf.lfItalic = BYTE(AtoI(n[2]) != 0);
    font.SetSourceMode(AtoI(n[4]));
    stroke->m_font = font;
}

// The caller must have checked that there are three numbers. Only the low byte of each counts, so
// 256 becomes 0.
COLORREF ColourOf(const QStringList& rgb) {
    return RGB(AtoI(rgb[0]) & 0xFF, AtoI(rgb[1]) & 0xFF, AtoI(rgb[2]) & 0xFF);
}

// The parts between the brackets are, from 0: rectangle, content, face, style numbers, one that is
// not read, colour, and free item number. The content decides the rest: a path with a drive letter
// is an image, a single asterisk changes an existing free item, and anything else becomes a new
// text stroke. Missing later parts count as empty lists.
void ApplyPicture(CZaveveDoc& doc, CVavezHandler& handler, const QString& value) {
    const QStringList parts = value.split(QStringLiteral(")("));
    if (parts.size() < 2) return;
    const RECT rc = ParseLegacyRect(CString(parts[0]));
    const QString what = parts[1];
    const QString face = parts.size() > 2 ? parts[2] : QString();
    const QStringList style = parts.size() > 3 ? Numbers(parts[3]) : QStringList();
    const QStringList rgb = parts.size() > 5 ? Numbers(parts[5]) : QStringList();
    // Five UTF-8 bytes need at least two UTF-16 units, since one unit takes at most three bytes,
    // so what[1] is within the string.
    if (what.toUtf8().size() >= 5 && what[1] == u':') {
        // An image that cannot be inserted is left out, and the import goes on with the next tag.
        try {
            doc.InsertImageFile(CString(what), 2, &rc);
        } catch (CException* e) {
            e->Delete();
        }
        return;
    }
    if (what == u'*') {
        CAtnFreeStroke* item = parts.size() > 6 ? handler.GetFreeItem(AtoI(parts[6])) : nullptr;
        if (!item) return;
        item->SetRect(&rc);
        item->EnsureFont();
        // Face, weight and italic are changed in a copy, and only its m_lf goes back through
        // SetLogFont. Alignment and colour are not handed over that way, so they are set on the
        // item's own font.
        CAtnFont font = item->m_font;
        font.SetFaceName(CString(face), nullptr);
        if (style.size() >= 5) {
            font.m_lf.lfWeight = AtoI(style[1]);
            font.m_lf.lfItalic = BYTE(AtoI(style[2]) != 0);
            item->m_font.SetAlignment(AtoI(style[4]));
        }
        if (rgb.size() >= 3) item->m_font.SetExtraValue(CAtnFont::extraColor, ColourOf(rgb));
        item->SetLogFont(font.m_lf);
        return;
    }
    if (style.size() < 5) return;
    auto* text = new COneLineStringStroke(&doc);
    text->m_strText = CString(what);
    CRect path(rc);
    // Old rectangles may have their corners swapped; the path is kept with left before right and
    // top before bottom.
    path.NormalizeRect();
    text->m_rcPath = path;
    text->m_nPathKind = COneLineStringStroke::kRect;
    text->m_dwReserved = 0;
    text->m_nSizeMode = BYTE(AtoI(style[0]));
    // Used only to turn the face name into a LOGFONT; weight and italic are then set on the
    // stroke's copy.
    CAtnFont font;
    font.SetFaceName(CString(face), nullptr);
    text->m_lf = font.m_lf;
    text->m_lf.lfWeight = AtoI(style[1]);
    text->m_lf.lfItalic = BYTE(AtoI(style[2]) != 0);
    // One number packs two: the remainder by 256 is the frame kind, the quotient its width. 513
    // gives kind 1, a double frame, and width 2.
    const int frame = AtoI(style[3]);
    switch (frame % 256) {
    case 0:
        text->m_nFrameKind = COneLineStringStroke::kSingle;
        break;
    case 1:
        text->m_nFrameKind = COneLineStringStroke::kDouble;
        break;
    case 2:
        text->m_nFrameKind = COneLineStringStroke::kBars;
        break;
    default:
        text->m_nFrameKind = COneLineStringStroke::kNoFrame;
        break;
    }
    const int width = frame / 256;
    // Widths other than 0 and 2 become 1.
    text->m_nFrameWidth = BYTE(width == 0 ? 0 : width == 2 ? 2 : 1);
    if (rgb.size() >= 3) text->m_crText = ColourOf(rgb);
    // Comes after text, path, font and frame are set and before the document takes the stroke.
    text->RecalcLayout();
    doc.AddStroke(text);
}

// Every value of the list in order onto the items counted from first.
template <class Fn> void ForEachNumber(const QString& list, int first, int count, Fn fn) {
    // Numbers that would land on count or beyond are dropped, so a list that is too long cannot
    // reach past the last item. With first at 33, "1,0,1" calls fn for 33, 34 and 35.
    const QStringList n = Numbers(list);
    for (int i = 0; i < n.size() && first + i < count; ++i)
        fn(first + i, AtoI(n[i]));
}

} // namespace

// Cuts at the first opening bracket and drops the last character, taken to be the closing one:
// "LNM(abc)" gives the tag "LNM" and the value "abc". Inner brackets stay, so "PIC(1,2,3,4)(x)"
// gives "1,2,3,4)(x", which ApplyPicture splits further. Without a bracket both tag and value are
// empty.
CString SplitLegacyTag(const CString& item, CString& value) {
    const QString s = item.q();
    value.Empty();
    const qsizetype open = s.indexOf(u'(');
    if (open < 0) return CString();
    const qsizetype length = s.size() - open - 2;
    if (length > 0) value = CString(s.mid(open + 1, length).trimmed());
    return CString(s.left(open));
}

// Missing numbers become -1. Empty text thus gives a rectangle that IsRectEmpty reports as empty,
// and the import leaves that slot alone.
RECT ParseLegacyRect(const CString& text) {
    const QStringList n = Numbers(text.q());
    auto at = [&](int i) { return i < n.size() ? AtoI(n[i]) : -1; };
    return RECT{at(0), at(1), at(2), at(3)};
}

// Works in two passes: the first finds paper, kind and direction, which choose the standard layout
// to open; the second applies the remaining tags to that document's handler, not to this one. The
// result is registered under the title.
BOOL CVavezHandler::ImportLegacyLayout(const CString& strTitle, const CStringArray& entry) {
    const std::optional<QString> paper = FindByPrefix(entry, "LNM");
    const std::optional<QString> kind = FindByPrefix(entry, "PK");
    const std::optional<QString> direction = FindByPrefix(entry, "DR");
    // Empty values are refused here because AtoI would read them as 0, which is a valid kind and a
    // valid direction.
    if (!paper || !kind || !direction || paper->isEmpty() || kind->isEmpty() ||
        direction->isEmpty() || strTitle.IsEmpty())
        return FALSE;
    const int nKind = AtoI(*kind);
    bool senderSide = nKind == 2;
    if (nKind == 3 || nKind == 4) {
        // Tack seals and name cards on the sender's side kept the sender's
        // address away from the left edge. Only the whole tag: "SA" also
        // begins the sender address's font.
        const std::optional<QString> sender = FindByPrefix(entry, "SAR", true);
        // AtoI stops at the first comma, so this tests the left edge alone: "0,50,300,90" is the
        // addressee's side, "120,50,300,90" the sender's.
        senderSide = sender && !sender->isEmpty() && AtoI(*sender) != 0;
    }
    const QString start = StartingLayout(*paper, nKind, AtoI(*direction), senderSide);
    std::unique_ptr<CZaveveDoc> doc;
    try {
        doc = OpenLayoutDocument(FindStandardLayout(start));
    } catch (CException* e) {
        e->Delete();
    }
    if (!doc) return FALSE;
    // The handler comes from the opened document, so doc has to live until RegisterLayoutName has
    // run.
    auto& handler = *static_cast<CVavezHandler*>(doc->GetVavezHandler());
    // Tags apply in the order of the list, so of repeated rectangle or font tags the last usable
    // one stands, whereas FindByPrefix took the first.
    for (int i = 0; i < entry.GetSize(); ++i) {
        CString cvalue;
        const QString tag = SplitLegacyTag(entry.GetAt(i), cvalue).q();
        const QString value = cvalue.q();
        if (tag.isEmpty()) continue;
        if (tag == QLatin1String("FL")) {
            CPaperInfo p = handler.GetPaper();
            // Only the high word is replaced: a flap of 0x00000002 with the value 50 becomes
            // 0x00320002.
            p.m_dwFlap = MAKELONG(LOWORD(p.m_dwFlap), WORD(AtoI(value)));
            handler.SetPaper(p);
        } else if (const int slot = SlotOf(kRectTags, std::size(kRectTags), tag); slot >= 0) {
            CRect rc(ParseLegacyRect(cvalue));
            if (CVavezStroke* s = handler.GetAddressStroke(slot); s && !rc.IsRectEmpty())
                s->SetRect(&rc);
        } else if (const int zip = SlotOf(kMoveTags, std::size(kMoveTags), tag); zip >= 0) {
            const CRect rc(ParseLegacyRect(cvalue));
            if (CVavezStroke* s = handler.GetAddressStroke(zip); s && !rc.IsRectEmpty()) {
                CRect moved = s->GetBounds();
                // Bounds of 100,50,300,90 and a value that starts with 120,60 give 120,60,320,100.
                moved.OffsetRect(rc.left - moved.left, rc.top - moved.top);
                s->SetRect(&moved);
            }
        } else if (const int font = SlotOf(kFontTags, std::size(kFontTags), tag); font >= 0) {
            ApplyFont(handler, font, value);
        } else if (tag == QLatin1String("PIC")) {
            ApplyPicture(*doc, handler, value);
        } else if (tag == QLatin1String("LYM")) {
            // Here 0 shows the slot and other numbers hide it, the reverse of the two item lists
            // below.
            ForEachNumber(value, 0, SLOT_SENDER_NAME + 1,
                          [&](int slot, int n) { handler.ShowSlot(slot, n == 0); });
        } else if (tag == QLatin1String("ENB")) {
            ForEachNumber(value, 0, freeItemSlots,
                          [&](int item, int n) { handler.ShowFreeItem(item, n != 0); });
        } else if (tag == QLatin1String("PRB")) {
            ForEachNumber(value, kFirstNoteItem, freeItemSlots,
                          [&](int item, int n) { handler.ShowFreeItem(item, n != 0); });
        }
    }
    return RegisterLayoutName(strTitle, &handler);
}

// Answers how many layouts were registered. The inner block ends the life of the list, which works
// on the profile, before the section is deleted from that same profile.
int ImportLegacyUserLayouts(CVavezHandler* pHandler) {
    CKsclProfile profile;
    CStringArray titles;
    int imported = 0;
    {
        CFormatNameDlg list(kUserLayoutSection, "", &profile, TRUE);
        const int count = list.GetTitles(titles);
        for (int i = 0; i < count && pHandler; ++i) {
            if (!list.LoadEntry(i)) continue;
            CStringArray entry;
            list.GetEntryData(entry);
            if (pHandler->ImportLegacyLayout(titles.GetAt(i), entry)) ++imported;
        }
    }
    // Once only: entries that could not be rebuilt go too.
    profile.WriteProfileString(kUserLayoutSection, nullptr, nullptr);
    return imported;
}
