/*
 * Implements a single-line and a multi-line edit control that are driven by number through a table
 * each and report back through Fire. Both cut their text to a byte limit counted in code page 932,
 * and both hand input-method events to a KstReadingCapture, which collects the reading. The base
 * class handles each such event first; comparing the text before and after tells whether the
 * commit really arrived. The multi-line form keeps LF inside the Qt document and converts to and
 * from CR LF in Text and SetText, so its limit counts a line break as two bytes.
 */
#include "platform/kstctrl/KstEditCtrl.h"

#include "platform/core/Cp932.h"

#include <QFocusEvent>
#include <QInputMethodEvent>

namespace {
// Keeps a text within a limit of code-page-932 bytes, never splitting a character.
QString Clip(const QString& text, int nBytes) {
    // A limit of zero or less means none, and a text that fits comes back unchanged. With a limit
    // of 4, abcdef becomes abcd.
    if (nBytes <= 0 || Cp932::Length(text) <= nBytes) return text;
    return Cp932::LeftBytes(CString(text), nBytes).q();
}
} // namespace

// Works over two events. The first brings the pre-edit かな and no commit, and is only remembered;
// the second commits 仮名, and かな is added to the reading. A commit that left the text as it was,
// for example in a full field, adds nothing.
bool KstReadingCapture::Take(const QInputMethodEvent& e, bool textChanged) {
    const QString commit = e.commitString();
    bool grew = false;
    if (!commit.isEmpty() && textChanged) {
        // What was typed before the conversion is the reading of what it became; a
        // commit without pre-edit (direct input) is its own reading.
        m_reading += m_preedit.isEmpty() ? commit : m_preedit;
        grew = true;
    }
    // Must follow the append above, which needs the pre-edit of the event before this one.
    m_preedit = e.preeditString();
    return grew;
}

const std::vector<KstCtrl::Member<KstEditCtrl>>& KstEditCtrl::Table() {
    using E = KstEditCtrl;
    static const std::vector<Member<E>> table = {
        {3, nullptr, nullptr, nullptr},
        {5, nullptr, nullptr, nullptr},
        {7, nullptr, nullptr, nullptr},
        {8, nullptr, nullptr, nullptr},
        {15, [](const E& e) { return QVariant(e.Reading()); },
         [](E& e, const QVariant& v) { e.SetReading(v.toString()); }, nullptr},
        {-517, [](const E& e) { return QVariant(e.text()); },
         [](E& e, const QVariant& v) { e.setText(Clip(v.toString(), e.m_byteLimit)); }, nullptr},
        {21, nullptr, nullptr,
         [](E& e, const QVariantList& a) {
             LONG* start = ArgPtr<LONG>(a, 0);
             LONG* end = ArgPtr<LONG>(a, 1);
             // Without a selection, start and end both give the caret. With bcd selected in abcde
             // they are 1 and 4.
             const int s = e.hasSelectedText() ? e.selectionStart() : e.cursorPosition();
             const int n = e.hasSelectedText() ? int(e.selectedText().size()) : 0;
             // Either pointer may be null when the caller wants only the other end.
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
             // Replaces the selection if there is one, otherwise inserts at the caret.
             e.insert(ArgText(a, 0));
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
             // A negative end or one past the text means its end: in abcde, (2, -1) selects cde.
             if (t < 0 || t > len) t = len;
             s = std::min(s, len);
             // The length may be negative, which Qt takes as a selection to the left: (4, 1)
             // selects bcd with the caret at 1.
             e.setSelection(s, t - s);
             return QVariant();
         }},
        {38, nullptr, nullptr,
         [](E& e, const QVariantList& a) {
             // The limit is the third argument and takes effect at once on the text already there.
             e.SetByteLimit(Arg(a, 2));
             KstSetImeMode(&e, Arg(a, 1)); // 1 kanji input, 2 half-width
             return QVariant();
         }},
    };
    return table;
}

KstEditCtrl::KstEditCtrl(QWidget* parent) : QLineEdit(parent) {
    Register(this);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { TextEdited(t); });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The reading goes with the text. It is cleared before the event, so a handler does not
        // see the reading of deleted text.
        if (t.isEmpty()) m_capture.m_reading.clear();
        Fire(5);
    });
}

QVariant KstEditCtrl::GetProperty(int dispid) const {
    return DispGet(Table(), dispid);
}
bool KstEditCtrl::SetProperty(int dispid, const QVariant& value) {
    return DispSet(Table(), dispid, value);
}
QVariant KstEditCtrl::Invoke(int dispid, const QVariantList& args) {
    return DispCall(Table(), dispid, args);
}

// Negative limits count as 0, which lifts the limit. A new limit cuts the present text straight
// away rather than at the next key.
void KstEditCtrl::SetByteLimit(int nBytes) {
    m_byteLimit = std::max(nBytes, 0);
    if (m_byteLimit) setText(Clip(text(), m_byteLimit));
}

void KstEditCtrl::TextEdited(const QString& text) {
    // Leaves early when the text fits, because setText would throw away the undo history.
    if (!m_byteLimit || Cp932::Length(text) <= m_byteLimit) return;
    // Read before setText, which moves the caret to the end. With a limit of 4, typing x after the
    // a of abcd gives axbcd with the caret at 2; the text is cut to axbc and the caret goes back
    // to 2.
    const int pos = cursorPosition();
    setText(Clip(text, m_byteLimit));
    setCursorPosition(std::min(pos, int(this->text().size())));
}

void KstEditCtrl::inputMethodEvent(QInputMethodEvent* e) {
    const QString before = text();
    QLineEdit::inputMethodEvent(e);
    // By now TextEdited may have cut the commit off again. If nothing of it is left, the text
    // equals the old one and neither the reading nor event 13 follows.
    if (m_capture.Take(*e, text() != before)) Fire(13, {Reading()});
}

void KstEditCtrl::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    Fire(3);
}

void KstEditCtrl::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Drops only the pending pre-edit, so that it cannot be joined to a commit made after the
    // focus returns; the reading itself is kept.
    m_capture.Forget();
    Fire(4);
}

// ---- multi-line -------------------------------------------------------------------

namespace {
// Expects bare LF, as toPlainText gives it; a text that already has CR LF would get a second CR.
QString ToCrLf(QString t) {
    return t.replace(u'\n', QStringLiteral("\r\n"));
}
QString FromCrLf(QString t) {
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

const std::vector<KstCtrl::Member<KstMultiEditCtrl>>& KstMultiEditCtrl::Table() {
    using E = KstMultiEditCtrl;
    static const std::vector<Member<E>> table = {
        {3, nullptr, nullptr, nullptr},
        {5, nullptr, nullptr, nullptr},
        {7, nullptr, nullptr, nullptr},
        {8, nullptr, nullptr, nullptr},
        {15, [](const E& e) { return QVariant(e.Reading()); },
         [](E& e, const QVariant& v) { e.m_capture.m_reading = v.toString(); }, nullptr},
        {-517, [](const E& e) { return QVariant(e.Text()); },
         [](E& e, const QVariant& v) { e.SetText(v.toString()); }, nullptr},
        {21, nullptr, nullptr,
         [](E& e, const QVariantList& a) {
             const QTextCursor c = e.textCursor();
             // Positions count the CR LF of each line break as two, as the control's text does.
             const QString text = e.toPlainText();
             // Adds one for every line break before the position. In ab, line break, cd, the
             // position between c and d is 4 in the document and 5 in the CR LF text.
             auto crlf = [&](int pos) { return pos + int(text.left(pos).count(u'\n')); };
             if (LONG* s = ArgPtr<LONG>(a, 0)) *s = crlf(c.selectionStart());
             if (LONG* t = ArgPtr<LONG>(a, 1)) *t = crlf(c.selectionEnd());
             return QVariant();
         }},
        {23, nullptr, nullptr,
         [](E& e, const QVariantList& a) {
             e.SetByteLimit(Arg(a, 0));
             return QVariant();
         }},
        {26, nullptr, nullptr,
         [](E& e, const QVariantList& a) {
             // No clipping here: the insertion emits textChanged, and the handler set up in the
             // constructor applies the limit.
             e.insertPlainText(FromCrLf(ArgText(a, 0)));
             return QVariant();
         }},
        {29, nullptr, nullptr,
         [](E& e, const QVariantList& a) {
             QTextCursor c = e.textCursor();
             // Qt counts the closing paragraph separator as a character, so an empty document has
             // a count of 1 and a length of 0.
             const int len = e.document()->characterCount() - 1;
             if (Arg(a, 0) < 0) {
                 c.clearSelection();
             } else {
                 // The first call sets the anchor and the second moves only the caret, which makes
                 // the selection between them.
                 c.setPosition(std::min(Arg(a, 0), len));
                 c.setPosition(Arg(a, 1) < 0 ? len : std::min(Arg(a, 1), len),
                               QTextCursor::KeepAnchor);
             }
             // textCursor() returned a copy, so the change shows only once it is set back.
             e.setTextCursor(c);
             return QVariant();
         }},
        {38, nullptr, nullptr,
         [](E& e, const QVariantList& a) {
             e.SetByteLimit(Arg(a, 2));
             KstSetImeMode(&e, Arg(a, 1));
             return QVariant();
         }},
    };
    return table;
}

KstMultiEditCtrl::KstMultiEditCtrl(QWidget* parent) : QPlainTextEdit(parent) {
    Register(this);
    // Lets Tab move on to the next control instead of typing a tab character.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this]() {
        // SetText below emits textChanged again while this handler is still running. The flag
        // makes that inner call return, so one change by the user gives one event 5.
        if (m_clipping) return;
        // Measured on the CR LF form: ab, line break, c is 5 bytes, not 4.
        if (m_byteLimit && Cp932::Length(Text()) > m_byteLimit) {
            m_clipping = true;
            SetText(Clip(Text(), m_byteLimit));
            // setPlainText leaves the caret at the start, which would send further typing to the
            // wrong place.
            moveCursor(QTextCursor::End);
            m_clipping = false;
        }
        if (toPlainText().isEmpty()) m_capture.m_reading.clear();
        Fire(5);
    });
}

QVariant KstMultiEditCtrl::GetProperty(int dispid) const {
    return DispGet(Table(), dispid);
}
bool KstMultiEditCtrl::SetProperty(int dispid, const QVariant& value) {
    return DispSet(Table(), dispid, value);
}
QVariant KstMultiEditCtrl::Invoke(int dispid, const QVariantList& args) {
    return DispCall(Table(), dispid, args);
}

QString KstMultiEditCtrl::Text() const {
    return ToCrLf(toPlainText());
}
void KstMultiEditCtrl::SetText(const QString& text) {
    // Clips before converting, so that the CR of each line break is still there to be counted.
    setPlainText(FromCrLf(m_byteLimit ? Clip(text, m_byteLimit) : text));
}

void KstMultiEditCtrl::SetByteLimit(int nBytes) {
    m_byteLimit = std::max(nBytes, 0);
    // Reloads only a text that is too long, since setPlainText resets the caret and the undo
    // history. Text() is passed back in because SetText does the clipping.
    if (m_byteLimit && Cp932::Length(Text()) > m_byteLimit) SetText(Text());
}

void KstMultiEditCtrl::inputMethodEvent(QInputMethodEvent* e) {
    const QString before = toPlainText();
    QPlainTextEdit::inputMethodEvent(e);
    // The comparison sees the text after the base class and the textChanged handler are through
    // with it, including any cut to the limit.
    if (m_capture.Take(*e, toPlainText() != before)) Fire(13, {Reading()});
}

void KstMultiEditCtrl::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    Fire(3);
}

void KstMultiEditCtrl::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    m_capture.Forget();
    Fire(4);
}
