/*
 * Reads dialog templates from a small line-based text format, keeps them by id and converts dialog
 * units to pixels. Each line passes through Tokenize; Parse then gathers lines from "dialog" to
 * "end" into one template and hands out only those without an error. Find, Add and LoadErrors
 * share one cache behind a mutex, and whichever is called first loads the embedded files.
 * DialogUnits is separate from the cache and depends only on the font it is given.
 */
#include "platform/ui/DialogTemplate.h"

#include "platform/ui/WinDefs.h"

#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QMutex>

namespace {
// The flag is set if any part of the token stood in quotes, so 5="12" is one quoted token. It lets
// the parser tell a text from a number or a word.
struct Token {
    QString text;
    bool quoted = false;
};

// Splits a line into words and quoted texts; "#" outside quotes ends the line.
bool Tokenize(const QString& line, std::vector<Token>& out, QString& error) {
    Token cur;
    bool inToken = false, inQuote = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (inQuote) {
            if (c == u'"') {
                inQuote = false;
                continue;
            }
            if (c != u'\\') {
                cur.text += c;
                continue;
            }
            // A backslash at the very end of the line leaves the quote open and is reported as
            // unterminated text below.
            if (++i >= line.size()) break;
            const QChar e = line.at(i);
            switch (e.unicode()) {
            case 'n':
                cur.text += u'\n';
                break;
            case 'r':
                cur.text += u'\r';
                break;
            case 't':
                cur.text += u'\t';
                break;
            case 'x': {
                int v = 0, n = 0;
                // Takes at most two digits, so \x414 gives "A" followed by "4". The mask keeps the
                // argument within the range isxdigit accepts, and the test against 0x80 then turns
                // away wide characters whose low bits only look like a digit.
                while (n < 2 && i + 1 < line.size() && isxdigit(line.at(i + 1).unicode() & 0x7F) &&
                       line.at(i + 1).unicode() < 0x80) {
                    v = v * 16 + QString(line.at(++i)).toInt(nullptr, 16);
                    ++n;
                }
                if (!n) {
                    error = QStringLiteral("\\x without digits");
                    return false;
                }
                cur.text += QChar(v);
                break;
            }
            default:
                cur.text += e;
                break;
            }
            continue;
        }
        // Only a "#" at the start of a token opens a comment; a#b remains one word.
        if (c == u'#' && !inToken) break;
        if (c.isSpace()) {
            if (inToken) out.push_back(cur);
            cur = Token();
            inToken = false;
            continue;
        }
        inToken = true;
        if (c == u'"') {
            inQuote = true;
            cur.quoted = true;
            continue;
        }
        cur.text += c;
    }
    if (inQuote) {
        error = QStringLiteral("unterminated text");
        return false;
    }
    if (inToken) out.push_back(cur);
    return true;
}

// The whole token must be a number, in decimal or with a 0x prefix, where -0x10 gives -16. A
// quoted number is refused, since quotes mark a text.
bool Number(const Token& t, int& v) {
    if (t.quoted) return false;
    bool ok = false;
    const QString s = t.text;
    if (s.startsWith(u"0x", Qt::CaseInsensitive))
        v = int(s.mid(2).toUInt(&ok, 16));
    else if (s.startsWith(u"-0x", Qt::CaseInsensitive))
        v = -int(s.mid(3).toUInt(&ok, 16));
    else
        v = s.toInt(&ok, 10);
    return ok;
}

// A rectangle of four numbers from tokens[i]; dialog units are 16-bit on Windows.
bool Rect(const std::vector<Token>& t, size_t i, CRect& r) {
    int v[4];
    if (t.size() < i + 4) return false;
    for (int k = 0; k < 4; ++k) {
        // Position and size must fit 16 bits, and a size must not be negative. On failure r keeps
        // its old value.
        if (!Number(t[i + size_t(k)], v[k]) || v[k] < -32768 || v[k] > 32767) return false;
        if (k >= 2 && v[k] < 0) return false;
    }
    // The text gives a position and a size, the CRect holds edges: 10 20 50 14 becomes left 10,
    // top 20, right 60, bottom 34.
    r = CRect(v[0], v[1], v[0] + v[2], v[1] + v[3]);
    return true;
}

// The clear bits are removed before the set bits are added, so a word can switch something off, as
// "hidden" does with WS_VISIBLE.
struct StyleWord {
    const char* word;
    DWORD set;
    DWORD clear;
};
// These words are tried for a control of any kind. The low style bits mean different things to
// different control classes, so a word has its meaning only with the kind it was made for.
constexpr StyleWord kControlStyles[] = {
    {"tabstop", WS_TABSTOP, 0},
    {"group", WS_GROUP, 0},
    {"disabled", WS_DISABLED, 0},
    {"hidden", 0, WS_VISIBLE},
    {"readonly", ES_READONLY, 0},
    {"multiline", ES_MULTILINE, 0},
    {"wantreturn", ES_WANTRETURN, 0},
    {"password", ES_PASSWORD, 0},
    {"number", ES_NUMBER, 0},
    {"autohscroll", ES_AUTOHSCROLL, 0},
    {"vscroll", WS_VSCROLL, 0},
    {"hscroll", WS_HSCROLL, 0},
    {"sort", LBS_SORT, 0},
    {"extendedsel", LBS_EXTENDEDSEL, 0},
    {"border", WS_BORDER, 0},
    {"center", SS_CENTER, 0},
    {"right", SS_RIGHT, 0},
    {"default", BS_DEFPUSHBUTTON, 0},
    {"ownerdraw", BS_OWNERDRAW, 0},
};
// Parse starts every dialog as a popup with a caption; "child" exchanges those bits for the child
// ones.
constexpr StyleWord kDialogStyles[] = {
    {"child", WS_CHILD | DS_CONTROL, WS_POPUP | WS_CAPTION | WS_SYSMENU},
    {"center", DS_CENTER, 0},
};

struct KindEntry {
    const char* kind;
    DWORD style; // the kind's own style bits
};
// Parse accepts only the kinds listed here and adds the style given to WS_CHILD and WS_VISIBLE
// before it reads the style words. A new kind has to be entered here before a template can use it.
constexpr KindEntry kKinds[] = {
    {"pushbutton", BS_PUSHBUTTON},
    {"defpushbutton", BS_DEFPUSHBUTTON},
    {"checkbox", BS_CHECKBOX},
    {"autocheckbox", BS_AUTOCHECKBOX},
    {"radio", BS_RADIOBUTTON},
    {"autoradio", BS_AUTORADIOBUTTON},
    {"groupbox", BS_GROUPBOX},
    {"ltext", SS_LEFT},
    {"ctext", SS_CENTER},
    {"rtext", SS_RIGHT},
    {"picture", SS_BITMAP},
    {"edit", ES_AUTOHSCROLL},
    {"listbox", LBS_NOTIFY},
    {"combobox", CBS_DROPDOWN},
    {"combolist", CBS_DROPDOWNLIST},
    {"scrollbar", 0},
    {"vscrollbar", 1},
    {"slider", 0},
    {"spin", 0},
    {"tab", 0},
    {"listview", 0},
    {"treeview", 0},
    {"progress", 0},
    {"kst.edit", 0},
    {"kst.multiedit", ES_MULTILINE},
    {"kst.combo", CBS_DROPDOWN},
    {"kst.combolist", CBS_DROPDOWNLIST},
    {"kst.list", 0},
    {"kst.number", 0},
    {"kst.static", 0},
    {"kst.tab", 0},
    {"kst.timer", 0},
    {"kst.bmpbutton", 0},
    {"kst.volume", 0},
    {"kst.foldertree", 0},
};

template <size_t N>
bool ApplyStyle(const StyleWord (&table)[N], const QString& word, DWORD& style) {
    // Case does not matter. An unknown word leaves the style as it was, so the caller can try
    // another reading of it.
    for (const StyleWord& s : table)
        if (word.compare(QLatin1String(s.word), Qt::CaseInsensitive) == 0) {
            style = (style & ~s.clear) | s.set;
            return true;
        }
    return false;
}

// "<dispid>=<value>" of a control.
bool Property(const Token& t, std::pair<int, QVariant>& out) {
    const qsizetype eq = t.text.indexOf(u'=');
    // Both a missing "=" and a missing id before it end here.
    if (eq <= 0) return false;
    bool ok = false;
    const int id = t.text.left(eq).toInt(&ok);
    if (!ok) return false;
    const QString value = t.text.mid(eq + 1);
    if (t.quoted) {
        out = {id, QVariant(value)};
        return true;
    }
    const int i = value.toInt(&ok);
    if (ok) {
        out = {id, QVariant(i)};
        return true;
    }
    const double d = value.toDouble(&ok);
    if (!ok) return false;
    out = {id, QVariant(d)};
    return true;
}

// The mutex guards the other three members; the functions that reach them take it first.
struct Cache {
    QMutex mutex;
    bool loaded = false;
    QHash<UINT, DialogTemplate> templates;
    QStringList errors;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The caller must already hold the mutex. The flag is set before the work starts, so the files are
// read once, even if some cannot be opened.
void LoadEmbedded(Cache& c) {
    if (c.loaded) return;
    c.loaded = true;
    QDirIterator it(QStringLiteral(":/dialogs"), QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files.append(it.next());
    // When two files define the same id the first one wins, so a fixed order keeps the outcome the
    // same from run to run.
    files.sort();
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (DialogTemplate& t :
             DialogTemplates::Parse(QString::fromUtf8(f.readAll()), path, &c.errors)) {
            // Two areas must not give one id two dialogs; the first one stays.
            if (c.templates.contains(t.id)) {
                c.errors.append(
                    QStringLiteral("%1: dialog %2 is defined twice").arg(path).arg(t.id));
                continue;
            }
            c.templates.insert(t.id, std::move(t));
        }
    }
}
} // namespace

// Returns the first match in template order. Controls without an id of their own share -1, so
// asking for -1 finds just the first of them.
const DialogControlTemplate* DialogTemplate::Control(int nID) const {
    for (const DialogControlTemplate& c : controls)
        if (c.id == nID) return &c;
    return nullptr;
}

namespace DialogTemplates {
// Keeps one template in progress and a broken flag for it. After an error the reading goes on, so
// that one pass can report several mistakes, but the damaged dialog is dropped at its "end". The
// dialogs around it are not affected.
std::vector<DialogTemplate> Parse(const QString& text, const QString& source, QStringList* errors) {
    std::vector<DialogTemplate> out;
    DialogTemplate cur;
    bool inDialog = false, broken = false;
    const QStringList lines = text.split(u'\n');
    auto fail = [&](int line, const QString& what) {
        if (errors) errors->append(QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(what));
        broken = true;
    };
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNo = n + 1;
        std::vector<Token> t;
        QString error;
        if (!Tokenize(lines.at(n), t, error)) {
            fail(lineNo, error);
            continue;
        }
        if (t.empty()) continue;
        const QString word = t[0].text.toLower();
        if (word == u"dialog") {
            // The unfinished dialog is given up here, and the flag is reset below so that the new
            // one is judged by its own lines.
            if (inDialog) fail(lineNo, QStringLiteral("dialog inside a dialog"));
            cur = DialogTemplate();
            inDialog = true;
            broken = false;
            int id = 0;
            if (t.size() < 6 || !Number(t[1], id) || id <= 0 || id > 0xFFFF ||
                !Rect(t, 2, cur.rect)) {
                // inDialog stays set, so the lines up to "end" are read as part of this broken
                // dialog and not each reported as standing outside one.
                fail(lineNo, QStringLiteral("dialog needs an id and a rectangle"));
                continue;
            }
            cur.id = UINT(id);
            cur.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
            for (size_t i = 6; i < t.size(); ++i)
                if (!ApplyStyle(kDialogStyles, t[i].text, cur.style))
                    fail(lineNo, QStringLiteral("unknown dialog style %1").arg(t[i].text));
            continue;
        }
        if (!inDialog) {
            fail(lineNo, QStringLiteral("%1 outside a dialog").arg(t[0].text));
            continue;
        }
        if (word == u"end") {
            // A broken dialog is left out of the result, but its "end" still closes it.
            if (!broken) out.push_back(std::move(cur));
            cur = DialogTemplate();
            inDialog = false;
            continue;
        }
        if (word == u"caption") {
            if (t.size() != 2 || !t[1].quoted)
                fail(lineNo, QStringLiteral("caption needs one text"));
            else
                cur.caption = CString(t[1].text);
        } else if (word == u"font") {
            int pt = 0;
            if (t.size() != 3 || !Number(t[1], pt) || pt <= 0 || pt > 72 || !t[2].quoted)
                fail(lineNo, QStringLiteral("font needs a size and a face"));
            else {
                cur.pointSize = pt;
                cur.face = CString(t[2].text);
            }
        } else if (word == u"control") {
            DialogControlTemplate c;
            // The order is kind, id, quoted text and rectangle, eight tokens with the word itself,
            // as in: control edit 101 "" 10 20 50 14. Styles and properties start at index 8.
            if (t.size() < 8 || !t[3].quoted || !Number(t[2], c.id) || !Rect(t, 4, c.rect)) {
                fail(lineNo, QStringLiteral("control needs a kind, an id, a text and a rectangle"));
                continue;
            }
            c.kind = CString(t[1].text.toLower());
            const KindEntry* kind = nullptr;
            for (const KindEntry& k : kKinds)
                if (c.kind.q() == QLatin1String(k.kind)) kind = &k;
            if (!kind) {
                fail(lineNo, QStringLiteral("unknown control kind %1").arg(t[1].text));
                continue;
            }
            // 0xFFFF and -1 both mean a control without an id; only -1 is stored.
            if (c.id == 0xFFFF) c.id = -1;
            if (c.id < -1 || c.id > 0xFFFF) {
                fail(lineNo, QStringLiteral("control id out of range"));
                continue;
            }
            c.text = CString(t[3].text);
            c.style = WS_CHILD | WS_VISIBLE | kind->style;
            const bool combo = c.kind.q().contains(QLatin1String("combo"));
            for (size_t i = 8; i < t.size(); ++i) {
                std::pair<int, QVariant> prop;
                // A combo box keeps its sort bit elsewhere than a list box.
                if (combo && t[i].text.compare(QLatin1String("sort"), Qt::CaseInsensitive) == 0) {
                    c.style |= CBS_SORT;
                    continue;
                }
                // A token is tried as a style word first and then as a property; if it is neither,
                // the whole dialog is dropped.
                if (ApplyStyle(kControlStyles, t[i].text, c.style)) continue;
                if (Property(t[i], prop))
                    c.properties.push_back(prop);
                else
                    fail(lineNo, QStringLiteral("unknown control style %1").arg(t[i].text));
            }
            cur.controls.push_back(std::move(c));
        } else {
            fail(lineNo, QStringLiteral("unknown statement %1").arg(t[0].text));
        }
    }
    // The last dialog is not returned, since only "end" adds one to the result.
    if (inDialog) fail(int(lines.size()), QStringLiteral("dialog without end"));
    return out;
}

// Returns null for an unknown id. The pointer leads into the cache itself, and a later Add can
// replace or move the entry, so a caller that wants to change the template or keep it for long
// should work on a copy.
const DialogTemplate* Find(UINT id) {
    Cache& c = TheCache();
    QMutexLocker lock(&c.mutex);
    LoadEmbedded(c);
    auto it = c.templates.constFind(id);
    return it == c.templates.constEnd() ? nullptr : &it.value();
}

int Add(const QString& text, const QString& source, QStringList* errors) {
    Cache& c = TheCache();
    QMutexLocker lock(&c.mutex);
    // The embedded files come first, so a dialog added here replaces an embedded one of the same
    // id. Loaded later, they would meet the added ids and report them as duplicates.
    LoadEmbedded(c);
    int n = 0;
    for (DialogTemplate& t : Parse(text, source, errors)) {
        c.templates.insert(t.id, std::move(t));
        // Replacements count as well, so the result is the number of dialogs read and not the
        // growth of the cache.
        ++n;
    }
    return n;
}

QStringList LoadErrors() {
    Cache& c = TheCache();
    QMutexLocker lock(&c.mutex);
    LoadEmbedded(c);
    // A copy, made under the lock. Errors from Add go to that caller's own list and do not appear
    // here.
    return c.errors;
}
} // namespace DialogTemplates

DialogUnits::DialogUnits(const QFont& font) {
    // Windows: the average width of the 52 Latin letters, rounded, and the height of the font.
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average width, and adding 1 before halving rounds it: 390
    // gives 15, then 8 for an average of 7.5. The lower limit of 1 keeps controls from shrinking
    // to nothing.
    m_baseX = std::max(1, (width / 26 + 1) / 2);
    m_baseY = std::max(1, fm.height());
}

// A horizontal unit is a quarter of the base width. The added 2 or -2 rounds halves away from
// zero: with a base of 7, 50 units are 87.5 and become 88, and -50 becomes -88. The product is
// taken in 64 bits so that it cannot overflow.
int DialogUnits::X(int dlu) const {
    return int((qint64(dlu) * m_baseX + (dlu >= 0 ? 2 : -2)) / 4);
}
// A vertical unit is an eighth of the base height, so 4 is the half added for rounding: with a
// base of 15, 14 units are 26.25 and become 26.
int DialogUnits::Y(int dlu) const {
    return int((qint64(dlu) * m_baseY + (dlu >= 0 ? 4 : -4)) / 8);
}

// Converts the edges and subtracts, so controls that touch in the template also touch in pixels.
// The width may therefore differ by a pixel from the converted width: with a base of 7, the edges
// 2 and 3 become 4 and 5, a width of 1, while X(1) is 2.
QRect DialogUnits::Map(const CRect& r) const {
    const int l = X(r.left), t = Y(r.top);
    return QRect(l, t, X(r.right) - l, Y(r.bottom) - t);
}

QFont DialogUnits::DialogFont(int pointSize) {
    // Every dialog shows the application's face, whatever Windows face the template
    // names, so that no label mixes fallback fonts.
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    // Converts points to pixels at 96 to the inch, rounded: 9 points give 12 pixels and 8 give 11.
    // A size of 0 still gives 1, as setPixelSize needs a positive value.
    f.setPixelSize(std::max(1, (pointSize * 96 + 36) / 72));
    f.setStyleStrategy(QFont::PreferDefault);
    return f;
}
