/*
 * Keeps menus as trees of plain item records, looked up by handle in a process-wide table, and
 * builds Qt menus from them on demand. Trees come from resource text or from calls that edit them;
 * the Qt side reads a tree when a bar is built or a popup opens, so edits appear at the next
 * build. A chosen action goes back to a window as WM_COMMAND, and before a popup shows, its window
 * gets WM_INITMENUPOPUP while OpeningMenu() names the QMenu concerned. Accelerator tables share
 * the tokenizer and turn matching key messages into the same WM_COMMAND.
 */
#include "platform/ui/Menu.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Wnd.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace {
// The table holds a share of each registered tree, so a handle stays good until DestroyMenu erases
// its entry, even if no CMenu object refers to it.
std::map<HMENU, std::shared_ptr<MenuData>>& Menus() {
    static std::map<HMENU, std::shared_ptr<MenuData>> menus;
    return menus;
}
// CMenu objects made by FromHandle. Keeping them here gives callers the same pointer for the same
// handle until DestroyMenu drops it.
std::map<HMENU, std::unique_ptr<CMenu>>& Wrappers() {
    static std::map<HMENU, std::unique_ptr<CMenu>> wrappers;
    return wrappers;
}
// A handle is the address of the tree itself. The share stored in the table keeps that address
// from being reused while the handle is registered.
HMENU Register(const std::shared_ptr<MenuData>& data) {
    const HMENU h = reinterpret_cast<HMENU>(data.get());
    Menus()[h] = data;
    return h;
}
// Popups parsed from a resource have no table entry at first; this adds one when somebody first
// needs a handle for them. The parent item and the table then share the tree.
HMENU HandleOf(const std::shared_ptr<MenuData>& data) {
    const HMENU h = reinterpret_cast<HMENU>(data.get());
    if (!Menus().count(h)) Menus()[h] = data;
    return h;
}

// Tokens of a resource line: words, numbers and quoted strings with C escapes.
struct Token {
    bool quoted = false;
    QString text;
};
// Splits at spaces and commas, so MENUITEM "Open", 100 gives three tokens and repeated commas add
// nothing. Returns false on an unclosed quote or an unknown escape; out may then already hold the
// tokens before it.
bool Tokenize(const QString& line, std::vector<Token>& out) {
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        const QChar c = line.at(i);
        if (c.isSpace() || c == QLatin1Char(',')) {
            ++i;
            continue;
        }
        // Tested only where a token starts: a # inside quotes or in the middle of a bare word is
        // ordinary text.
        if (c == QLatin1Char('#')) break;
        Token t;
        if (c == QLatin1Char('"')) {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                QChar d = line.at(i++);
                if (d == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (d == QLatin1Char('\\') && i < n) {
                    const QChar e = line.at(i++);
                    switch (e.unicode()) {
                    case 'n':
                        t.text += QLatin1Char('\n');
                        break;
                    case 't':
                        t.text += QLatin1Char('\t');
                        break;
                    case '"':
                        t.text += QLatin1Char('"');
                        break;
                    case '\\':
                        t.text += QLatin1Char('\\');
                        break;
                    // Takes at most two hex digits, so a letter right after the code stays text:
                    // \x1EF gives 1 * 16 + 14 = 0x1E and then the letter F.
                    case 'x': {
                        int v = 0, digits = 0;
                        while (i < n && digits < 2 && isxdigit(line.at(i).toLatin1())) {
                            v = v * 16 + QString(line.at(i)).toInt(nullptr, 16);
                            ++i;
                            ++digits;
                        }
                        if (!digits) return false;
                        t.text += QChar(v);
                        break;
                    }
                    default:
                        return false;
                    }
                    continue;
                }
                t.text += d;
            }
            if (!closed) return false;
        } else {
            while (i < n && !line.at(i).isSpace() && line.at(i) != QLatin1Char(','))
                t.text += line.at(i++);
        }
        out.push_back(t);
    }
    return true;
}

// Hexadecimal needs the 0x prefix: "0x1F" gives 31, while "1F" fails. On failure out is set to 0
// rather than left as it was.
bool ParseNumber(const QString& s, UINT& out) {
    bool ok = false;
    out = s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? s.mid(2).toUInt(&ok, 16)
                                                                 : s.toUInt(&ok, 10);
    return ok;
}

struct FlagWord {
    const char* word;
    UINT flag;
};
// Words allowed after an item's fixed tokens. Those with flag 0 are accepted so that the line
// parses, but leave no trace in the item.
constexpr FlagWord kItemFlags[] = {{"GRAYED", MF_GRAYED},
                                   {"INACTIVE", MF_DISABLED},
                                   {"CHECKED", MF_CHECKED},
                                   {"MENUBREAK", 0},
                                   {"HELP", 0}};

// Set just while WM_INITMENUPOPUP is being sent. Being a QPointer, it turns null if the menu is
// destroyed during the handlers.
QPointer<QMenu> g_openingMenu;
} // namespace

// Only the 0x1F mark is dropped, not the character after it: 0x1E F 0x1F ｷ becomes "&Fｷ".
QString MenuTextToQt(const CString& text) {
    QString out;
    const QString& s = text.q();
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QChar(0x1E))
            out += QLatin1Char('&');
        else if (c == QChar(0x1F))
            continue;
        else
            out += c;
    }
    return out;
}

// The stack holds the menus still open, with out at the bottom; new items go to the top one. POPUP
// pushes and END pops, while BEGIN is skipped without being checked. On failure out keeps the
// items read so far, so callers should parse into a fresh tree.
bool CMenu::Parse(const QString& text, MenuData& out, int* errorLine) {
    std::vector<MenuData*> stack{&out};
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int ln = 0; ln < lines.size(); ++ln) {
        std::vector<Token> tokens;
        auto fail = [&]() {
            if (errorLine) *errorLine = ln + 1;
            return false;
        };
        if (!Tokenize(lines.at(ln), tokens)) return fail();
        if (tokens.empty()) continue;
        // A line that starts with a quoted string gets an empty key, matches no keyword and is
        // rejected below.
        const QString key = tokens[0].quoted ? QString() : tokens[0].text.toUpper();
        if (key == QLatin1String("BEGIN")) continue;
        if (key == QLatin1String("END")) {
            // The bottom entry is out itself and must stay, so an END without an open POPUP is an
            // error.
            if (stack.size() < 2) return fail();
            stack.pop_back();
            continue;
        }
        MenuItemData item;
        // Index of the first flag word: 2 after POPUP and its text, 3 after MENUITEM, its text and
        // its id.
        size_t next = 2;
        if (key == QLatin1String("POPUP")) {
            if (tokens.size() < 2 || !tokens[1].quoted) return fail();
            item.flags = MF_POPUP;
            item.text = tokens[1].text;
            item.popup = std::make_shared<MenuData>();
        } else if (key == QLatin1String("MENUITEM")) {
            if (tokens.size() >= 2 && !tokens[1].quoted &&
                tokens[1].text.toUpper() == QLatin1String("SEPARATOR")) {
                item.flags = MF_SEPARATOR;
                stack.back()->items.push_back(item);
                continue;
            }
            if (tokens.size() < 3 || !tokens[1].quoted || !ParseNumber(tokens[2].text, item.id))
                return fail();
            item.text = tokens[1].text;
            next = 3;
        } else {
            return fail();
        }
        for (size_t t = next; t < tokens.size(); ++t) {
            bool known = false;
            for (const FlagWord& f : kItemFlags)
                if (tokens[t].text.toUpper() == QLatin1String(f.word)) {
                    item.flags |= f.flag;
                    known = true;
                }
            if (!known) return fail();
        }
        stack.back()->items.push_back(item);
        // The raw pointer stays valid although item is a local copy and the vector may reallocate:
        // the stored item shares ownership of the same tree.
        if (item.popup) stack.push_back(item.popup.get());
    }
    // A POPUP was left without its END. No single line is at fault, so the last one is reported.
    if (stack.size() != 1) {
        if (errorLine) *errorLine = int(lines.size());
        return false;
    }
    return true;
}

CMenu::CMenu() = default;

// Wrappers made by FromHandle are not owners, so deleting one leaves the tree alone.
CMenu::~CMenu() {
    if (m_bOwner) DestroyMenu();
}

// The returned object belongs to the wrapper table, so callers must not delete it. A null or
// unregistered handle gives nullptr.
CMenu* CMenu::FromHandle(HMENU hMenu) {
    if (!hMenu || !Menus().count(hMenu)) return nullptr;
    auto& w = Wrappers()[hMenu];
    if (!w) {
        w = std::make_unique<CMenu>();
        w->m_hMenu = hMenu;
    }
    return w.get();
}

// Returns a share, not a bare pointer, so the tree outlives a DestroyMenu that happens while the
// caller is still using it.
std::shared_ptr<MenuData> CMenu::DataOf(HMENU hMenu) {
    auto it = Menus().find(hMenu);
    return it == Menus().end() ? nullptr : it->second;
}

std::shared_ptr<MenuData> CMenu::Data() const {
    return DataOf(m_hMenu);
}

// Refuses when a handle is already held, since overwriting it would lose track of that menu. Call
// DestroyMenu or Detach first.
BOOL CMenu::CreateMenu() {
    if (m_hMenu) return FALSE;
    m_hMenu = Register(std::make_shared<MenuData>());
    m_bOwner = true;
    return TRUE;
}

// The tree does not distinguish a bar from a popup; the Qt widget it is built into decides that.
BOOL CMenu::CreatePopupMenu() {
    return CreateMenu();
}

// Parses into a new tree and registers it only on success, so a missing or malformed resource
// leaves this object without a handle and ready for another attempt.
BOOL CMenu::LoadMenu(UINT nIDResource) {
    if (m_hMenu) return FALSE;
    QFile file(QStringLiteral(":/menus/%1.menu").arg(nIDResource));
    if (!file.open(QIODevice::ReadOnly)) return FALSE;
    auto data = std::make_shared<MenuData>();
    if (!Parse(QString::fromUtf8(file.readAll()), *data)) return FALSE;
    m_hMenu = Register(data);
    m_bOwner = true;
    return TRUE;
}

// Works on owned and borrowed handles alike. The tree itself goes when its last share does, so a
// popup that is also an item of another menu lives on there.
BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    const HMENU h = m_hMenu;
    m_hMenu = nullptr;
    m_bOwner = false;
    Menus().erase(h);
    auto it = Wrappers().find(h);
    // When called on the table's own wrapper, erasing the entry would delete this object in the
    // middle of its own method, so that wrapper stays.
    if (it != Wrappers().end() && it->second.get() != this) Wrappers().erase(it);
    return TRUE;
}

// Takes ownership: the destructor will now destroy the menu. The handle must be registered and
// this object empty.
BOOL CMenu::Attach(HMENU hMenu) {
    if (m_hMenu || !Menus().count(hMenu)) return FALSE;
    m_hMenu = hMenu;
    m_bOwner = true;
    return TRUE;
}

// Gives up ownership without destroying: the tree stays registered, and the caller must attach or
// destroy the handle later.
HMENU CMenu::Detach() {
    const HMENU h = m_hMenu;
    m_hMenu = nullptr;
    m_bOwner = false;
    return h;
}

namespace {
// The item of a command id anywhere in the tree, or by position.
MenuItemData* FindItem(MenuData* data, UINT n, UINT flags, MenuData** owner = nullptr,
                       int* index = nullptr) {
    // Accepting null lets callers pass Data().get() unchecked. The share they pass from is a
    // temporary, but the item returned stays valid because the table still holds the tree;
    // inserting or removing items can invalidate it.
    if (!data) return nullptr;
    // A position counts within this one menu and does not descend, unlike the search by id below.
    // Popups and separators can be reached this way only.
    if (flags & MF_BYPOSITION) {
        if (n >= data->items.size()) return nullptr;
        if (owner) *owner = data;
        if (index) *index = int(n);
        return &data->items[n];
    }
    // Searches depth first, so the first match in display order wins. Owner and index name the
    // vector that really holds the item, which may be a nested popup's.
    for (size_t i = 0; i < data->items.size(); ++i) {
        MenuItemData& item = data->items[i];
        // Separators keep id 0 and are excluded here, otherwise a search for id 0 could hit one.
        if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == n) {
            if (owner) *owner = data;
            if (index) *index = int(i);
            return &item;
        }
        if (item.popup)
            if (MenuItemData* found = FindItem(item.popup.get(), n, flags, owner, index))
                return found;
    }
    return nullptr;
}
} // namespace

UINT CMenu::GetMenuItemCount() const {
    auto d = Data();
    return d ? UINT(d->items.size()) : UINT(-1);
}

// A position out of range also gives 0, the same answer as a separator.
UINT CMenu::GetMenuItemID(int nPos) const {
    auto d = Data();
    if (!d || nPos < 0 || size_t(nPos) >= d->items.size()) return 0;
    const MenuItemData& item = d->items[size_t(nPos)];
    if (item.flags & MF_POPUP) return UINT(-1);
    return item.flags & MF_SEPARATOR ? 0 : item.id;
}

// Asking for a submenu registers its tree, which gives it a handle. The returned wrapper belongs
// to the table.
CMenu* CMenu::GetSubMenu(int nPos) const {
    auto d = Data();
    if (!d || nPos < 0 || size_t(nPos) >= d->items.size() || !d->items[size_t(nPos)].popup)
        return nullptr;
    return FromHandle(HandleOf(d->items[size_t(nPos)].popup));
}

// Gives the stored text with its access key marks still in it. When the item is not found, rString
// is emptied and the result is 0.
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    MenuItemData* item = FindItem(Data().get(), nIDItem, nFlags);
    rString = item ? item->text : CString();
    return rString.GetLength();
}

// UINT(-1) means not found, so test for it before testing single bits: it has all of them set.
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    MenuItemData* item = FindItem(Data().get(), nID, nFlags);
    if (!item) return UINT(-1);
    return item->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
}

// By command, the new item goes before the item with that id, inside whichever popup holds it. By
// position, it goes into this menu, and a position past the end is clamped: 10 in a menu of 3
// items inserts at 3. UINT(-1) appends in both modes.
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    auto d = Data();
    if (!d) return FALSE;
    MenuItemData item;
    // MF_BYPOSITION says how to read nPosition and is not a property of the item, so it is not
    // stored.
    item.flags = nFlags & ~MF_BYPOSITION;
    item.text = lpszNewItem ? lpszNewItem : "";
    // For a popup nIDNewItem is a menu handle. The tree is shared, not copied, so later changes
    // made through that handle show up here too.
    if (nFlags & MF_POPUP)
        item.popup = DataOf(reinterpret_cast<HMENU>(nIDNewItem));
    else
        item.id = UINT(nIDNewItem);
    // These defaults mean the end of this menu; FindItem replaces both when the item to insert
    // before is found.
    MenuData* owner = d.get();
    int index = int(d->items.size());
    if (nPosition != UINT(-1)) {
        if (!(nFlags & MF_BYPOSITION)) {
            if (!FindItem(d.get(), nPosition, MF_BYCOMMAND, &owner, &index)) return FALSE;
        } else {
            index = std::min<int>(int(nPosition), int(d->items.size()));
        }
    }
    owner->items.insert(owner->items.begin() + index, item);
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return InsertMenu(UINT(-1), nFlags | MF_BYPOSITION, nIDNewItem, lpszNewItem);
}

// Replaces flags, text and target together. A check mark or greyed state not repeated in nFlags is
// lost, and a null text empties the old one.
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    MenuItemData* item = FindItem(Data().get(), nPosition, nFlags);
    if (!item) return FALSE;
    item->flags = nFlags & ~MF_BYPOSITION;
    item->text = lpszNewItem ? lpszNewItem : "";
    if (nFlags & MF_POPUP) {
        item->popup = DataOf(reinterpret_cast<HMENU>(nIDNewItem));
        item->id = 0;
    } else {
        item->popup.reset();
        item->id = UINT(nIDNewItem);
    }
    return TRUE;
}

// Erases from the vector that holds the item, which for a search by id may belong to a nested
// popup.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    MenuData* owner = nullptr;
    int index = 0;
    if (!FindItem(Data().get(), nPosition, nFlags, &owner, &index)) return FALSE;
    owner->items.erase(owner->items.begin() + index);
    return TRUE;
}

// The same as removing: shared ownership decides whether a removed popup's tree lives on.
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    return RemoveMenu(nPosition, nFlags);
}

// Returns the previous greyed and disabled bits, or UINT(-1) when there is no such item; passing
// neither bit enables it. This changes the tree, not actions already built from it.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    MenuItemData* item = FindItem(Data().get(), nIDEnableItem, nEnable & MF_BYPOSITION);
    if (!item) return UINT(-1);
    const UINT old = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags =
        (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    MenuItemData* item = FindItem(Data().get(), nIDCheckItem, nCheck & MF_BYPOSITION);
    if (!item) return UINT(-1);
    const UINT old = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return old;
}

// The range includes both ends, and ids without an item are passed over. With 100 to 102 and item
// 101, 101 gets the mark and 100 and 102 lose theirs; an nIDItem outside the range clears them
// all.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    for (UINT id = nIDFirst; id <= nIDLast; ++id)
        CheckMenuItem(id, (nFlags & MF_BYPOSITION) | (id == nIDItem ? MF_CHECKED : 0));
    return TRUE;
}

namespace {
// The items of a popup the highlight stops at.
QList<QAction*> StopItems(QMenu* menu) {
    QList<QAction*> items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible()) items << a;
    return items;
}
// A doubled && is a literal ampersand, so the extra step skips its second half: "A&&B &C" gives C.
// Without a mnemonic the result is a null character.
QChar Mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return text[i + 1];
        ++i;
    }
    return QChar();
}
} // namespace

bool CMenu::OpenBarPopup(QMenuBar* bar, QChar ch) {
    // A null ch must be refused here, because Mnemonic also returns null for a title without a
    // mnemonic and the two would match.
    if (!bar || ch.isNull()) return false;
    for (QAction* a : bar->actions()) {
        if (!a->menu() || !a->isEnabled() || Mnemonic(a->text()).toUpper() != ch.toUpper())
            continue;
        // Opening comes before reading the items: the popup is filled when it is about to show,
        // and before its first opening it is empty.
        bar->setActiveAction(a);
        const QList<QAction*> items = StopItems(a->menu());
        if (!items.isEmpty()) a->menu()->setActiveAction(items.first());
        return true;
    }
    return false;
}

// Acts on whichever popup is open in the application. If that is not a menu, such as a combo box
// list, it returns false.
bool CMenu::StepOpenPopup(int nDelta) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    const QList<QAction*> items = StopItems(menu);
    if (items.isEmpty()) return false;
    const qsizetype at = items.indexOf(menu->activeAction());
    const qsizetype n = items.size();
    // Wraps at both ends; the added n keeps the remainder from being negative. With 4 items, -1
    // from item 0 gives (-1 + 4) % 4 = 3. With nothing highlighted, a step down starts at the
    // first item and a step up at the last.
    const qsizetype next = at < 0 ? (nDelta > 0 ? 0 : n - 1) : ((at + nDelta) % n + n) % n;
    menu->setActiveAction(items[next]);
    return true;
}

UINT CMenu::CommandOf(const QAction* action) {
    return action ? action->property("postcardCommand").toUInt() : 0;
}

// Stores the id as a property, where CommandOf finds it again, and sends the command when the
// action is triggered. The action is also the connection's context, so the connection ends with
// it.
void CMenu::ConnectCommand(QAction* action, UINT nID, CWnd* owner) {
    action->setProperty("postcardCommand", uint(nID));
    // The handle is kept instead of the pointer, so a window destroyed before the click is looked
    // up as null and not dereferenced.
    const HWND h = owner ? owner->GetSafeHwnd() : nullptr;
    QObject::connect(action, &QAction::triggered, action, [action, nID, h]() {
        CWnd* target = CWnd::FromHandlePermanent(h);
        // Without a living owner, the command goes to the first window found among the widgets
        // that carry the action.
        if (!target) {
            for (QObject* o : action->associatedObjects())
                if (auto* w = qobject_cast<QWidget*>(o))
                    if ((target = CWnd::FromWidget(w->window()))) break;
        }
        // The high word 0 marks a menu command; TranslateAccelerator sends 1 there.
        if (target) target->SendFromQt(WM_COMMAND, MAKEWPARAM(WORD(nID), 0), 0);
    });
}

namespace {
// Declared ahead because the functions recurse through each other: AddItems calls MakePopup, whose
// popups call AddItems when they open.
void AddItems(QWidget* menuOrBar, const std::shared_ptr<MenuData>& data, CWnd* owner);

// The Window menu (the popup with the arrange commands) lists the MDI frame's open
// windows under its own items, the active one checked; choosing one activates it.
void AddWindowList(QMenu* popup, const std::shared_ptr<MenuData>& data, CWnd* owner) {
    if (!data || !owner) return;
    const bool windowMenu = std::any_of(data->items.begin(), data->items.end(), [](const auto& i) {
        return !(i.flags & MF_SEPARATOR) && i.id >= ID_WINDOW_ARRANGE &&
               i.id <= ID_WINDOW_TILE_VERT;
    });
    if (!windowMenu) return;
    auto* frame = dynamic_cast<CMDIFrameWnd*>(owner);
    // The owner may be a window inside the frame, so its top-level frame is tried next.
    if (!frame) frame = dynamic_cast<CMDIFrameWnd*>(owner->GetTopLevelFrame());
    QMdiArea* area = frame ? frame->MdiArea() : nullptr;
    if (!area) return;
    int n = 0;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        CWnd* child = CWnd::FromWidget(sub);
        if (!child) continue;
        // Added along with the first listed window, so a frame without any gets no stray
        // separator.
        if (n == 0) popup->addSeparator();
        // Stops after nine, as the mnemonics are the single digits 1 to 9.
        if (++n > 9) break;
        CString title;
        child->GetWindowText(title);
        // Ampersands in the title are doubled so that they show as text: the third window, titled
        // "A&B", becomes "&3 A&&B". The title is filled in last, so a %1 inside it is not
        // replaced.
        QAction* a = popup->addAction(QStringLiteral("&%1 %2").arg(n).arg(
            title.q().trimmed().replace(u'&', QStringLiteral("&&"))));
        a->setCheckable(true);
        a->setChecked(sub == area->activeSubWindow());
        // Handles again, looked up at the click, since either window may be gone by then.
        const HWND hFrame = frame->GetSafeHwnd(), hChild = child->GetSafeHwnd();
        QObject::connect(a, &QAction::triggered, a, [hFrame, hChild]() {
            auto* f = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(hFrame));
            CWnd* c = CWnd::FromHandlePermanent(hChild);
            if (f && c) f->MDIActivate(c);
        });
    }
}

QMenu* MakePopup(QWidget* parent, const MenuItemData& item, CWnd* owner) {
    auto* popup = new QMenu(MenuTextToQt(item.text), parent);
    // The lambda below holds this share, so the popup can still fill itself after the item was
    // removed or the menu destroyed.
    const std::shared_ptr<MenuData> data = item.popup;
    const HWND h = owner ? owner->GetSafeHwnd() : nullptr;
    // The popup is filled from its tree each time it opens, then the owner's update
    // handlers set its items (WM_INITMENUPOPUP with the popup's menu).
    QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, data, h]() {
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (!wnd)
            wnd =
                CWnd::FromWidget(popup->parentWidget() ? popup->parentWidget()->window() : nullptr);
        // Without this, each opening would add the items once more.
        popup->clear();
        AddItems(popup, data, wnd);
        AddWindowList(popup, data, wnd);
        if (wnd) {
            // The previous value is put back afterwards because a handler may itself cause another
            // menu to open. The items are added before the message is sent, so handlers find them
            // in place.
            QPointer<QMenu> saved = g_openingMenu;
            g_openingMenu = popup;
            wnd->SendMessage(WM_INITMENUPOPUP,
                             reinterpret_cast<WPARAM>(CMenu::FromHandle(HandleOf(data))), 0);
            g_openingMenu = saved;
        }
    });
    return popup;
}

// The target is a QMenu or a QMenuBar, and menu is null for a bar. Null data adds nothing.
void AddItems(QWidget* target, const std::shared_ptr<MenuData>& data, CWnd* owner) {
    if (!data) return;
    auto* menu = qobject_cast<QMenu*>(target);
    auto* bar = qobject_cast<QMenuBar*>(target);
    for (const MenuItemData& item : data->items) {
        if (item.flags & MF_SEPARATOR) {
            // On a bar, separators are simply left out.
            if (menu) menu->addSeparator();
            continue;
        }
        if (item.popup) {
            QMenu* popup = MakePopup(target, item, owner);
            QAction* a = menu ? menu->addMenu(popup) : bar->addMenu(popup);
            // The address of the tree, which is also its handle value, lets an action be traced
            // back to its popup. It holds no share.
            a->setProperty("postcardPopup", QVariant::fromValue<void*>(item.popup.get()));
            a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            continue;
        }
        QString text = MenuTextToQt(item.text);
        auto* a = new QAction(text, target);
        a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        if (item.flags & MF_CHECKED) {
            // Must come before setChecked, which has no effect on an action that is not checkable.
            a->setCheckable(true);
            a->setChecked(true);
        }
        CMenu::ConnectCommand(a, item.id, owner);
        target->addAction(a);
    }
}
} // namespace

// Null except while WM_INITMENUPOPUP is being sent; handlers use it to reach the Qt actions of the
// popup they are setting.
QMenu* OpeningMenu() {
    return g_openingMenu.data();
}

// An unknown or null handle leaves the bar empty. Popups on the bar get their items when they
// open, so later changes inside them need no rebuild; changes to the top level do.
void CMenu::BuildMenuBar(QMenuBar* bar, HMENU hMenu, CWnd* owner) {
    bar->clear();
    AddItems(bar, DataOf(hMenu), owner);
}

// Fills the top level at once and sends no WM_INITMENUPOPUP for it; nested popups do so when they
// open.
void CMenu::BuildPopup(QMenu* menu, HMENU hMenu, CWnd* owner) {
    menu->clear();
    AddItems(menu, DataOf(hMenu), owner);
}

// Blocks until the menu closes. With TPM_RETURNCMD the result is the chosen id, or 0 when the menu
// was dismissed; otherwise it is TRUE whether or not something was chosen.
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
    QMenu menu(pWnd ? pWnd->GetWidget() : nullptr);
    UINT chosen = 0;
    auto data = Data();
    if (!data) return FALSE;
    AddItems(&menu, data, (nFlags & TPM_RETURNCMD) ? nullptr : pWnd);
    // This menu is not made by MakePopup and so has no handler for its opening; the message is
    // sent by hand once the items exist.
    if (pWnd) {
        QPointer<QMenu> saved = g_openingMenu;
        g_openingMenu = &menu;
        pWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(this), 0);
        g_openingMenu = saved;
    }
    if (nFlags & TPM_RETURNCMD) {
        // Even without an owner, a triggered action looks for a window to send to. These top-level
        // actions are cut off, so that their choice is reported by the return value.
        for (QAction* a : menu.actions())
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        QAction* a = menu.exec(QPoint(x, y));
        chosen = CommandOf(a);
        return BOOL(chosen);
    }
    menu.exec(QPoint(x, y));
    return TRUE;
}

// ---- accelerators ---------------------------------------------------------------

namespace {
// As with menus, the handle is the address of the vector, which stays put on the heap when the
// pointer to it moves into the map.
std::map<HACCEL, std::unique_ptr<std::vector<ACCEL>>>& Tables() {
    static std::map<HACCEL, std::unique_ptr<std::vector<ACCEL>>> tables;
    return tables;
}
std::map<UINT, HACCEL>& LoadedTables() {
    static std::map<UINT, HACCEL> loaded;
    return loaded;
}
struct VkName {
    const char* name;
    UINT vk;
};
// Key names that stand for a fixed code. VK_F1 to VK_F24 are missing here because
// ParseAccelerators computes them.
constexpr VkName kVkNames[] = {
    {"VK_BACK", VK_BACK},
    {"VK_TAB", VK_TAB},
    {"VK_RETURN", VK_RETURN},
    {"VK_ESCAPE", VK_ESCAPE},
    {"VK_SPACE", VK_SPACE},
    {"VK_PRIOR", VK_PRIOR},
    {"VK_NEXT", VK_NEXT},
    {"VK_END", VK_END},
    {"VK_HOME", VK_HOME},
    {"VK_LEFT", VK_LEFT},
    {"VK_UP", VK_UP},
    {"VK_RIGHT", VK_RIGHT},
    {"VK_DOWN", VK_DOWN},
    {"VK_INSERT", VK_INSERT},
    {"VK_DELETE", VK_DELETE},
    {"VK_ADD", VK_ADD},
    {"VK_SUBTRACT", VK_SUBTRACT},
    {"VK_MULTIPLY", VK_MULTIPLY},
    {"VK_DIVIDE", VK_DIVIDE},
    {"VK_CANCEL", VK_CANCEL},
    {"VK_PAUSE", VK_PAUSE},
};
} // namespace

// Appends one entry per non-empty line; on failure out keeps those before the bad line. Besides
// the documented keys it accepts "^C" for a control character and a bare number for a key code.
bool ParseAccelerators(const QString& text, std::vector<ACCEL>& out, int* errorLine) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int ln = 0; ln < lines.size(); ++ln) {
        std::vector<Token> tokens;
        auto fail = [&]() {
            if (errorLine) *errorLine = ln + 1;
            return false;
        };
        if (!Tokenize(lines.at(ln), tokens)) return fail();
        if (tokens.empty()) continue;
        if (tokens.size() < 2) return fail();
        ACCEL a;
        UINT cmd = 0;
        // The id travels in the low word of WM_COMMAND, so anything above 0xFFFF is rejected
        // instead of cut.
        if (!ParseNumber(tokens[1].text, cmd) || cmd > 0xFFFF) return fail();
        a.cmd = WORD(cmd);
        for (size_t t = 2; t < tokens.size(); ++t) {
            const QString w = tokens[t].text.toUpper();
            if (w == QLatin1String("VIRTKEY"))
                a.fVirt |= FVIRTKEY;
            else if (w == QLatin1String("CONTROL"))
                a.fVirt |= FCONTROL;
            else if (w == QLatin1String("SHIFT"))
                a.fVirt |= FSHIFT;
            else if (w == QLatin1String("ALT"))
                a.fVirt |= FALT;
            else if (w == QLatin1String("ASCII") || w == QLatin1String("NOINVERT"))
                continue;
            else
                return fail();
        }
        const Token& key = tokens[0];
        if (key.quoted) {
            // The control character is the letter minus '@': "^C" gives 67 - 64 = 3, which is what
            // WM_CHAR carries for Ctrl+C. A single character is capitalised under VIRTKEY, since
            // key codes of letters are their capitals; otherwise its case counts.
            if (key.text.size() == 2 && key.text.at(0) == QLatin1Char('^'))
                a.key = WORD(key.text.at(1).toUpper().unicode() - '@');
            else if (key.text.size() == 1)
                a.key = (a.fVirt & FVIRTKEY) ? WORD(key.text.at(0).toUpper().unicode())
                                             : key.text.at(0).unicode();
            else
                return fail();
        } else {
            UINT vk = 0;
            const QString name = key.text.toUpper();
            static const QRegularExpression fkey(QStringLiteral("^VK_F([0-9]{1,2})$"));
            const auto m = fkey.match(name);
            // VK_F5 gives VK_F1 + 4. A number outside 1 to 24 leaves vk at 0, and the line then
            // fails as an unknown name.
            if (m.hasMatch() && m.captured(1).toInt() >= 1 && m.captured(1).toInt() <= 24)
                vk = VK_F1 + UINT(m.captured(1).toInt() - 1);
            for (const VkName& v : kVkNames)
                if (name == QLatin1String(v.name)) vk = v.vk;
            if (!vk && !ParseNumber(key.text, vk)) return fail();
            a.key = WORD(vk);
            // A bare name or number is a key code, so the entry counts as a virtual key even if
            // the line omits VIRTKEY.
            a.fVirt |= FVIRTKEY;
        }
        out.push_back(a);
    }
    return true;
}

// Copies the entries, so the caller's array may go away. A negative count gives an empty table.
HACCEL CreateAcceleratorTable(const ACCEL* accels, int count) {
    auto table = std::make_unique<std::vector<ACCEL>>(accels, accels + std::max(count, 0));
    const HACCEL h = reinterpret_cast<HACCEL>(table.get());
    Tables()[h] = std::move(table);
    return h;
}

// The first successful load is remembered and later calls return the same handle. Failures are not
// remembered, so the next call reads the resource again.
HACCEL LoadAccelerators(HINSTANCE, UINT nIDResource) {
    auto it = LoadedTables().find(nIDResource);
    if (it != LoadedTables().end()) return it->second;
    QFile file(QStringLiteral(":/accelerators/%1.acc").arg(nIDResource));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    std::vector<ACCEL> entries;
    if (!ParseAccelerators(QString::fromUtf8(file.readAll()), entries)) return nullptr;
    const HACCEL h = CreateAcceleratorTable(entries.data(), int(entries.size()));
    LoadedTables()[nIDResource] = h;
    return h;
}

// The vector still belongs to the table; callers may read it but not free it. An unknown handle
// gives nullptr.
const std::vector<ACCEL>* AcceleratorEntries(HACCEL hAccel) {
    auto it = Tables().find(hAccel);
    return it == Tables().end() ? nullptr : it->second.get();
}

// Returns 1 once a command was sent, whatever the window did with it, so the caller can stop
// handling the message. Character messages are matched as well as key presses.
int TranslateAccelerator(HWND hWnd, HACCEL hAccel, MSG* pMsg) {
    const std::vector<ACCEL>* table = AcceleratorEntries(hAccel);
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!table || !wnd || !pMsg) return 0;
    const bool keyDown = pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN;
    const bool isChar = pMsg->message == WM_CHAR || pMsg->message == WM_SYSCHAR;
    if (!keyDown && !isChar) return 0;
    // A negative key state has its top bit set, which means the key is down.
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0,
               alt = GetKeyState(VK_MENU) < 0;
    for (const ACCEL& a : *table) {
        const bool virt = a.fVirt & FVIRTKEY;
        // Virtual key entries match key presses and the others match characters, so one keystroke
        // that yields both messages is not compared with the wrong kind.
        if (virt != keyDown || a.key != WORD(pMsg->wParam)) continue;
        // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
        // Character entries skip this test because Shift and Ctrl have already shaped the
        // character; Alt is compared for both kinds.
        if (virt && (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != control))
            continue;
        if (bool(a.fVirt & FALT) != alt) continue;
        // The first matching entry wins, so the order of the table matters when two entries
        // overlap.
        wnd->SendMessage(WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
