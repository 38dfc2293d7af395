/*
 * Keeps a line edit within its byte limit and collects the reading of what the input method
 * commits. Calls by number go through one member table, while typing arrives through the signals
 * connected in the constructor and through inputMethodEvent. The ways in share m_byteLimit,
 * m_reading and m_preedit, and changes to the text end in textChanged, which fires event 5.
 */
#include "platform/kst/KstEditCtrl.h"

#include "platform/core/Cp932.h"

#include <QFocusEvent>
#include <QInputMethodEvent>

namespace {
// Keeps a text within a limit of code-page-932 bytes, never splitting a character.
QString Clip(const QString& text, int nBytes)
{
    // A limit of 0 or less means none. With a limit of 3, two full-width characters (4 bytes) are
    // cut to one.
    if (nBytes <= 0 || Cp932::Length(text) <= nBytes) return text;
    return Cp932::LeftBytes(CString(text), nBytes).q();
}
} // namespace

const std::vector<KstCtrl::Member<KstEditCtrl>>& KstEditCtrl::Table()
{
    using E = KstEditCtrl;
    static const std::vector<Member<E>> table = {
        {3, nullptr, nullptr, nullptr},
        {5, nullptr, nullptr, nullptr},
        {7, nullptr, nullptr, nullptr},
        {8, nullptr, nullptr, nullptr},
        {15, [](const E& e) { return QVariant(e.m_reading); },
         [](E& e, const QVariant& v) { e.m_reading = v.toString(); }, nullptr},
        {-517, [](const E& e) { return QVariant(e.text()); },
         [](E& e, const QVariant& v) { e.setText(Clip(v.toString(), e.m_byteLimit)); }, nullptr},
        {21, nullptr, nullptr,
         [](E& e, const QVariantList& a) {
             LONG* start = ArgPtr<LONG>(a, 0);
             LONG* end = ArgPtr<LONG>(a, 1);
             // Without a selection both ends are the caret: caret 2 gives 2 and 2, while "bc"
             // selected in "abcde" gives 1 and 3.
             const int s = e.hasSelectedText() ? e.selectionStart() : e.cursorPosition();
             const int n = e.hasSelectedText() ? int(e.selectedText().size()) : 0;
             if (start) *start = s;
             if (end) *end = s + n;
             return QVariant();
         }},
        {23, nullptr, nullptr,
         [](E& e, const QVariantList& a) {
             e.SetByteLimit(Arg(a, 0));
             return QVariant();
         }},
        {26, nullptr, nullptr,
         [](E& e, const QVariantList& a) {
             e.insert(ArgText(a, 0));
             // The whole text is cut, not just the inserted piece: with limit 5, "XY" put into
             // "abcd" at 2 leaves "abXYc". setText also moves the caret to the end.
             if (e.m_byteLimit) e.setText(Clip(e.text(), e.m_byteLimit));
             return QVariant();
         }},
        {29, nullptr, nullptr,
         [](E& e, const QVariantList& a) {
             const int len = int(e.text().size());
             int s = Arg(a, 0), t = Arg(a, 1);
             // -1 as start takes the selection away and leaves the caret where it is.
             if (s < 0) {
                 e.deselect();
                 return QVariant();
             }
             // A negative or too large end means the end of the text, so (0, -1) selects
             // everything.
             if (t < 0 || t > len) t = len;
             s = std::min(s, len);
             e.setSelection(s, t - s);
             return QVariant();
         }},
        {38, nullptr, nullptr,
         [](E& e, const QVariantList& a) {
             e.SetByteLimit(Arg(a, 2));
             e.m_kept[-38] = Arg(a, 1); // input-method mode of the cell
             return QVariant();
         }},
    };
    return table;
}

KstEditCtrl::KstEditCtrl(QWidget* parent) : QLineEdit(parent)
{
    Register(this);
    // setText does not raise textEdited, so the cut made in TextEdited cannot call itself again;
    // it does raise textChanged when the text differs.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { TextEdited(t); });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty()) m_reading.clear();
        Fire(5);
    });
}

QVariant KstEditCtrl::GetProperty(int dispid) const { return DispGet(Table(), dispid); }
bool KstEditCtrl::SetProperty(int dispid, const QVariant& value) { return DispSet(Table(), dispid, value); }
QVariant KstEditCtrl::Invoke(int dispid, const QVariantList& args) { return DispCall(Table(), dispid, args); }

void KstEditCtrl::SetByteLimit(int nBytes)
{
    m_byteLimit = std::max(nBytes, 0);
    if (m_byteLimit) setText(Clip(text(), m_byteLimit));
}

void KstEditCtrl::TextEdited(const QString& text)
{
    if (!m_byteLimit || Cp932::Length(text) <= m_byteLimit) return;
    // setText sends the caret to the end, so its place is saved and then held within the shorter
    // text: limit 4 and caret 3 after three full-width characters end with caret 2.
    const int pos = cursorPosition();
    setText(Clip(text, m_byteLimit));
    setCursorPosition(std::min(pos, int(this->text().size())));
}

void KstEditCtrl::inputMethodEvent(QInputMethodEvent* e)
{
    const QString commit = e->commitString();
    const QString before = text();
    QLineEdit::inputMethodEvent(e);
    if (!commit.isEmpty()) {
        // What was typed before the conversion is the reading of what it became; a
        // commit without pre-edit (direct input) is its own reading.
        const QString piece = m_preedit.isEmpty() ? commit : m_preedit;
        // The base handler has already applied the limit through TextEdited, so a commit that was
        // cut off entirely leaves the text equal and adds nothing to the reading.
        if (text() != before) {
            m_reading += piece;
            Fire(13, {m_reading});
        }
    }
    // Stored last, because a commit belongs to the pre-edit text of the event before it.
    m_preedit = e->preeditString();
}

void KstEditCtrl::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    Fire(3);
}

void KstEditCtrl::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A pre-edit left over here would otherwise be taken as the reading of the first commit after
    // the focus returns.
    m_preedit.clear();
    Fire(4);
}
