/*
 * Publishes a Qt combo box through numbered properties and methods: GetProperty, SetProperty and
 * Invoke look the number up in one table, whose lambdas act on the control. Qt signals and
 * overridden handlers go the other way and become numbered events through Fire. Text and SetText
 * cover both forms of the box: free text when it is editable, the current item when it is
 * list-only. Input-method events build m_reading from the pre-edit text that m_preedit holds over
 * from the event before. Code that refills the list takes the edit text first and puts it back
 * last, because emptying the list wipes it.
 */
#include "platform/kstctrl/KstComboBoxCtrl.h"

#include "platform/core/Collections.h"
#include "platform/core/Cp932.h"
#include "platform/profile/ProfileStore.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>

const std::vector<KstCtrl::Member<KstComboBoxCtrl>>& KstComboBoxCtrl::Table() {
    using C = KstComboBoxCtrl;
    // Shared by two rows below, so both numbers read and write the same text.
    auto text = [](const C& c) { return QVariant(c.Text()); };
    auto setText = [](C& c, const QVariant& v) { c.SetText(v.toString()); };
    // A row holds the number, then a getter, a setter and a method; null stands where a row has
    // none of that sort. The table is static, so it is built once, on first use, and serves all
    // instances; the lambdas therefore get the control as an argument and must not capture one.
    static const std::vector<Member<C>> table = {
        {3, nullptr, nullptr, nullptr},
        {4, nullptr, nullptr, nullptr},
        {7, nullptr, nullptr, nullptr},
        // Input-method mode: 1 kanji input on, 2 off (the field takes half-width letters).
        {15,
         [](const C& c) { return QVariant(c.testAttribute(Qt::WA_InputMethodEnabled) ? 1 : 2); },
         [](C& c, const QVariant& v) { KstSetImeMode(&c, v.toInt()); }, nullptr},
        {20, nullptr, nullptr, nullptr},
        {22, [](const C& c) { return QVariant(c.m_byteLimit); },
         [](C& c, const QVariant& v) { c.m_byteLimit = std::max(v.toInt(), 0); }, nullptr},
        {27, nullptr, nullptr, nullptr},
        {28, text, setText, nullptr},
        {29, [](const C& c) { return QVariant(c.currentIndex()); },
         [](C& c, const QVariant& v) { c.setCurrentIndex(v.toInt() < c.count() ? v.toInt() : -1); },
         nullptr},
        {30, text, setText, nullptr},
        {31, nullptr, nullptr, [](C& c, const QVariantList&) { return QVariant(c.count()); }},
        {32, nullptr, nullptr,
         [](C& c, const QVariantList&) { return QVariant(c.currentIndex()); }},
        {33, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             const int i = Arg(a, 0);
             // -1 is let through because it is how Qt takes the selection away. It is also the
             // answer for a bad index, so a caller cannot tell the two apart by the result.
             if (i < -1 || i >= c.count()) return QVariant(-1);
             c.setCurrentIndex(i);
             return QVariant(i);
         }},
        {34, nullptr, nullptr,
         [](C& c, const QVariantList&) {
             QLineEdit* e = c.lineEdit();
             if (!e) return QVariant(0);
             // Without a selection both ends are the caret position.
             const int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
             const int t = s + (e->hasSelectedText() ? int(e->selectedText().size()) : 0);
             // Start goes in the low word and end in the high word: a selection from 2 to 5 gives
             // 5 * 65536 + 2 = 327682. Each end keeps 16 bits only.
             return QVariant(int(MAKELONG(WORD(s), WORD(t))));
         }},
        {36, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             QLineEdit* e = c.lineEdit();
             if (!e) return QVariant(FALSE);
             const int len = int(e->text().size());
             const int s = std::clamp(Arg(a, 0), 0, len);
             // A negative end means the end of the text, and an end before the start is raised to
             // it. In a text of 5, (2, -1) selects 2 to 5, while (3, 1) gives an empty selection
             // at 3.
             const int t = Arg(a, 1) < 0 ? len : std::clamp(Arg(a, 1), s, len);
             e->setSelection(s, t - s);
             return QVariant(TRUE);
         }},
        {39, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             c.addItem(ArgText(a, 0));
             return QVariant(c.count() - 1);
         }},
        {40, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             const int i = Arg(a, 0);
             // Unlike the selecting method above, -1 is refused here, since there must be an item
             // to remove.
             if (i < 0 || i >= c.count()) return QVariant(-1);
             c.removeItem(i);
             return QVariant(c.count());
         }},
        {42, nullptr, nullptr,
         [](C& c, const QVariantList&) {
             // Clearing a Qt combo box also empties its edit field, so what the user typed is held
             // here and written back once the list is gone.
             const QString keep = c.isEditable() ? c.Text() : QString();
             c.clear();
             if (c.isEditable()) c.setEditText(keep);
             return QVariant();
         }},
        {44, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             int i = Arg(a, 0);
             // An index equal to the count is valid and appends; anything outside the range is
             // turned into that, and the index really used is returned.
             if (i < 0 || i > c.count()) i = c.count();
             c.insertItem(i, ArgText(a, 1));
             return QVariant(i);
         }},
        {45, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             // The search starts behind the given index and does not wrap round: -1 begins at item
             // 0, and 2 begins at item 3. Passing the last hit back in finds the next one.
             for (int i = std::max(Arg(a, 0) + 1, 0); i < c.count(); ++i)
                 if (c.itemText(i).startsWith(ArgText(a, 1), Qt::CaseInsensitive))
                     return QVariant(i);
             return QVariant(-1);
         }},
        {50, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             // Same walk as the prefix search, but the whole item text has to match, ignoring
             // case.
             for (int i = std::max(Arg(a, 0) + 1, 0); i < c.count(); ++i)
                 if (c.itemText(i).compare(ArgText(a, 1), Qt::CaseInsensitive) == 0)
                     return QVariant(i);
             return QVariant(-1);
         }},
        {53, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             CStringArray* out = ArgPtr<CStringArray>(a, 0);
             if (!out) return QVariant(0);
             // The caller's array is emptied first, so it ends up with just the items of the list,
             // in list order.
             out->RemoveAll();
             for (int i = 0; i < c.count(); ++i)
                 out->Add(CString(c.itemText(i)));
             return QVariant(c.count());
         }},
        {54, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             const CStringArray* in = ArgPtr<CStringArray>(a, 0);
             const QString keep = c.isEditable() ? c.Text() : QString();
             c.clear();
             // A null array leaves the list empty and the result 0.
             if (in)
                 for (INT_PTR i = 0; i < in->GetSize(); ++i)
                     c.addItem(in->GetAt(i).q());
             // Has to come after the adding: the first item put into an empty combo box can become
             // the current one, which would write its text into the edit field.
             if (c.isEditable()) c.setEditText(keep);
             return QVariant(c.count());
         }},
        {56, nullptr, nullptr,
         [](C& c, const QVariantList& a) { return QVariant(c.itemText(Arg(a, 0))); }},
        {61, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             c.m_value = Arg(a, 0);
             return QVariant();
         }},
        {62, nullptr, nullptr, [](C& c, const QVariantList&) { return QVariant(int(c.m_value)); }},
        {64, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             // A prefix search that also selects its hit; when nothing matches, the selection
             // stays as it was.
             for (int i = std::max(Arg(a, 0) + 1, 0); i < c.count(); ++i)
                 if (c.itemText(i).startsWith(ArgText(a, 1), Qt::CaseInsensitive)) {
                     c.setCurrentIndex(i);
                     return QVariant(i);
                 }
             return QVariant(-1);
         }},
        {72, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             c.SaveHistory(ArgText(a, 0), ArgText(a, 1), ArgText(a, 2));
             return QVariant();
         }},
        {74, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             // A positive second argument caps the first, and at least one row is shown: (10, 6)
             // gives 6, (10, 0) gives 10 and (0, 0) gives 1.
             c.setMaxVisibleItems(
                 std::max(1, Arg(a, 1) > 0 ? std::min(Arg(a, 0), Arg(a, 1)) : Arg(a, 0)));
             return QVariant(TRUE);
         }},
        {76, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             return QVariant(c.LoadHistory(ArgText(a, 0), ArgText(a, 1), ArgText(a, 2)));
         }},
        {77, nullptr, nullptr,
         [](C& c, const QVariantList& a) {
             c.SetText(ArgText(a, 0));
             return QVariant();
         }},
        {78, nullptr, nullptr, [](C& c, const QVariantList&) { return QVariant(c.m_reading); }},
        {79, nullptr, nullptr,
         [](C& c, const QVariantList&) {
             // Hands out the address of the widget that holds the text: the line edit, or the box
             // itself in the list-only form.
             return QVariant::fromValue(
                 quintptr(c.lineEdit() ? static_cast<QWidget*>(c.lineEdit()) : &c));
         }},
        {80, nullptr, nullptr, [](C&, const QVariantList&) { return QVariant(); }},
    };
    return table;
}

KstComboBoxCtrl::KstComboBoxCtrl(QWidget* parent, bool bDropDownList) : QComboBox(parent) {
    Register(this);
    // Must precede the lineEdit() call below, because Qt creates the line edit only for an
    // editable box.
    setEditable(!bDropDownList);
    // Keeps Qt from adding typed text to the list when Enter is pressed; items come in through the
    // table's methods and LoadHistory.
    setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* e = lineEdit()) {
        connect(e, &QLineEdit::textChanged, this, [this](const QString& t) {
            // An emptied field has no reading. It is dropped before the event goes out, so a
            // handler asking for it already sees it empty.
            if (t.isEmpty()) m_reading.clear();
            Fire(5);
        });
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& t) {
            // A limit of 0 means none. With a limit of 4, typing a fifth ASCII letter puts the
            // text back to the first four; setText also moves the caret to the end.
            if (m_byteLimit && Cp932::Length(t) > m_byteLimit)
                e->setText(Cp932::LeftBytes(CString(t), m_byteLimit).q());
        });
    }
    // Qt emits activated for a choice by the user, even of the item already current, but not for
    // setCurrentIndex, so selecting by program does not raise event 9.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) { Fire(9, {i}); });
}

QVariant KstComboBoxCtrl::GetProperty(int dispid) const {
    return DispGet(Table(), dispid);
}
bool KstComboBoxCtrl::SetProperty(int dispid, const QVariant& value) {
    return DispSet(Table(), dispid, value);
}
QVariant KstComboBoxCtrl::Invoke(int dispid, const QVariantList& args) {
    return DispCall(Table(), dispid, args);
}

QString KstComboBoxCtrl::Text() const {
    return isEditable() ? currentText() : currentIndex() >= 0 ? currentText() : QString();
}

// In the list-only form the text must equal an item, case included; findText answers -1 otherwise,
// and that takes the selection away.
void KstComboBoxCtrl::SetText(const QString& text) {
    if (isEditable()) {
        setEditText(text);
        return;
    }
    setCurrentIndex(findText(text));
}

// Saving and loading both build their key here, so the same three names lead back to the same
// list.
QString KstComboBoxCtrl::HistoryPath(const QString& keyPath, const QString& section) {
    return ProfileStore::Join(ProfileStore::Join("HKEY_CURRENT_USER", keyPath), section);
}

// Stores the items in list order; text that stands only in the edit field is not part of them.
bool KstComboBoxCtrl::SaveHistory(const QString& keyPath, const QString& section,
                                  const QString& entry) const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return ProfileStore::Instance().Set(HistoryPath(keyPath, section), entry,
                                        ProfileValue::FromStrings(items));
}

// A missing entry still empties the list and returns 0. The edit text is read before clear() and
// restored after the items are in, so loading does not replace what the user typed.
int KstComboBoxCtrl::LoadHistory(const QString& keyPath, const QString& section,
                                 const QString& entry) {
    const auto value = ProfileStore::Instance().Get(HistoryPath(keyPath, section), entry);
    const QString keep = Text();
    clear();
    if (value) addItems(value->ToStrings());
    if (isEditable()) setEditText(keep);
    return count();
}

void KstComboBoxCtrl::showPopup() {
    // Fired before the list opens, so a handler can still fill or change the items that are about
    // to be shown.
    Fire(13);
    QComboBox::showPopup();
}

void KstComboBoxCtrl::inputMethodEvent(QInputMethodEvent* e) {
    const QString commit = e->commitString();
    QComboBox::inputMethodEvent(e);
    if (!commit.isEmpty() && isEditable()) {
        // m_preedit still holds the text of the previous event here, which is why it is replaced
        // only at the end. Pre-edit かな followed by the commit 仮名 adds かな; a commit without
        // pre-edit adds itself.
        m_reading += m_preedit.isEmpty() ? commit : m_preedit;
        Fire(14, {m_reading});
    }
    m_preedit = e->preeditString();
}

void KstComboBoxCtrl::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    // A conversion left unfinished must not be counted as the reading of the next commit; the
    // reading collected so far stays.
    m_preedit.clear();
    // The list of the box taking the focus is not leaving the box.
    if (!(view() && view()->isVisible())) Fire(12);
}
