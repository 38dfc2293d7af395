/*
 * Builds the Qt widgets behind the framework's controls and translates in both directions. A kind
 * name and style bits go to Make, which creates the widget and connects its signals to Command,
 * Notify or Scroll, and these send WM_COMMAND, WM_NOTIFY or scroll messages to the parent window.
 * Dialog templates and the wrappers' CreateWidget both end in Make. The wrapper classes keep
 * almost no state of their own: a call fetches the widget, casts it to the Qt class it needs and
 * returns an error value or does nothing when the cast fails. Setters that would fire a connected
 * signal mostly block it, so that the parent hears of the user's changes and not of the program's.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/KstCtrl.h"
#include "platform/ui/ControlText.h"
#include "platform/ui/EventSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTreeWidget>

namespace {
// Dynamic property that carries CBS_SORT on a combo box. Make sets it and CComboBox::AddString
// reads it, as QComboBox does not sort on insertion.
constexpr const char* kSortedCombo = "postcardSorted";

// Tells the parent window of the control at w what happened.
void Command(QWidget* w, UINT code) {
    // The CWnd found must belong to w itself, otherwise the message would carry another control's
    // id. A widget without its own CWnd, or one whose CWnd has no parent, sends nothing.
    CWnd* ctl = CWnd::FromWidget(w);
    if (!ctl || ctl->GetWidget() != w) return;
    CWnd* parent = ctl->GetParent();
    if (!parent) return;
    // The id goes in the low word and the code in the high word: id 100 with EN_CHANGE (0x0300)
    // gives 0x03000064.
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(ctl->GetDlgCtrlID()), WORD(code)),
                        reinterpret_cast<LPARAM>(ctl->GetSafeHwnd()));
}

// Fills in the header and sends WM_NOTIFY. A caller with more to tell passes the NMHDR at the head
// of its own larger structure, so that a handler can cast the pointer back; the three header
// fields are overwritten here in either case.
void Notify(QWidget* w, UINT code, NMHDR* pHeader = nullptr) {
    CWnd* ctl = CWnd::FromWidget(w);
    if (!ctl || ctl->GetWidget() != w) return;
    CWnd* parent = ctl->GetParent();
    if (!parent) return;
    // Lives only until SendMessage returns, so a handler must not keep the pointer.
    NMHDR local;
    NMHDR* h = pHeader ? pHeader : &local;
    h->hwndFrom = ctl->GetSafeHwnd();
    h->idFrom = UINT_PTR(ctl->GetDlgCtrlID());
    h->code = code;
    parent->SendMessage(WM_NOTIFY, WPARAM(ctl->GetDlgCtrlID()), reinterpret_cast<LPARAM>(h));
}

// Reports a scroll action under the same ownership rule as Command. The slider's orientation picks
// the message, so one wiring serves horizontal and vertical bars.
void Scroll(QAbstractSlider* s, UINT code, int pos) {
    CWnd* ctl = CWnd::FromWidget(s);
    if (!ctl || ctl->GetWidget() != s || !ctl->GetParent()) return;
    const UINT msg = s->orientation() == Qt::Horizontal ? WM_HSCROLL : WM_VSCROLL;
    // The position travels in the 16 bits of the high word and arrives exact only from -32768 to
    // 32767.
    ctl->GetParent()->SendMessage(msg, MAKEWPARAM(WORD(code), WORD(SHORT(pos))),
                                  reinterpret_cast<LPARAM>(ctl->GetSafeHwnd()));
}

// Focus changes of a control as its notification codes.
class FocusNotifier : public QObject {
public:
    // The notifier is a child of the widget it watches and is deleted with it, so callers create
    // it and keep no pointer.
    FocusNotifier(QWidget* w, UINT setCode, UINT killCode, bool viaNotify = false)
        : QObject(w), m_set(setCode), m_kill(killCode), m_notify(viaNotify) {
        w->installEventFilter(this);
    }
    // Queues the notification with this object as its context. If the widget, and with it the
    // notifier, is destroyed before the event loop gets there, Qt drops the call, so the captured
    // w is not used after its end.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            auto* w = static_cast<QWidget*>(o);
            const UINT code = e->type() == QEvent::FocusIn ? m_set : m_kill;
            // Send after the widget has taken the change itself.
            QMetaObject::invokeMethod(
                this, [w, code, n = m_notify]() { n ? Notify(w, code) : Command(w, code); },
                Qt::QueuedConnection);
        }
        // False lets the event go on to the widget, which needs it for its cursor and focus frame.
        return false;
    }

private:
    UINT m_set, m_kill;
    bool m_notify;
};

// QComboBox has no signals for its list opening and closing, so the two virtuals are overridden to
// send the codes. This also covers lists opened from code through CComboBox::ShowDropDown.
class DlgComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override {
        // Sent before the list opens, so that a handler can still fill or change the items about
        // to be shown.
        Command(this, CBN_DROPDOWN);
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        // Sent after the base call, when the list has been told to close.
        Command(this, CBN_CLOSEUP);
    }
};

// A multi-line edit that leaves Enter to the dialog unless it wants it.
class DlgTextEdit : public QPlainTextEdit {
public:
    DlgTextEdit(QWidget* parent, bool wantReturn)
        : QPlainTextEdit(parent), m_wantReturn(wantReturn) {
        // Tab moves on to the next control of the dialog instead of putting a tab character into
        // the text.
        setTabChangesFocus(true);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!m_wantReturn && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            !(e->modifiers() & Qt::ControlModifier)) {
            // An ignored key event goes on to the parent widget, where a dialog can act on Enter.
            // With Ctrl held the key stays with the edit even when Enter alone is not wanted.
            e->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

private:
    bool m_wantReturn;
};

// Uses clicked, which setChecked and setDown do not emit, so SetCheck and SetState send no
// BN_CLICKED.
void WireButton(QAbstractButton* b) {
    QObject::connect(b, &QAbstractButton::clicked, b, [b]() { Command(b, BN_CLICKED); });
}

// Connects either kind of edit; only the single-line one sends EN_UPDATE, just before EN_CHANGE.
// textChanged also fires when the program sets the text, so a handler that writes back to the edit
// is entered again if its text differs.
void WireEdit(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        QObject::connect(e, &QLineEdit::textChanged, e, [e]() {
            Command(e, EN_UPDATE);
            Command(e, EN_CHANGE);
        });
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        QObject::connect(p, &QPlainTextEdit::textChanged, p, [p]() { Command(p, EN_CHANGE); });
    // Not leaked: the notifier makes itself a child of w.
    new FocusNotifier(w, EN_SETFOCUS, EN_KILLFOCUS);
}

void WireList(QListWidget* l) {
    // Follows the current row, which the keyboard moves as well as the mouse. CListBox::SetCurSel
    // blocks the signal, so a selection made by the program is not reported.
    QObject::connect(l, &QListWidget::currentRowChanged, l, [l]() { Command(l, LBN_SELCHANGE); });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [l]() { Command(l, LBN_DBLCLK); });
    new FocusNotifier(l, LBN_SETFOCUS, LBN_KILLFOCUS);
}

void WireCombo(QComboBox* c) {
    // activated is emitted for a choice by the user, even of the item already current, and not for
    // setCurrentIndex.
    QObject::connect(c, qOverload<int>(&QComboBox::activated), c, [c]() {
        Command(c, CBN_SELCHANGE);
        Command(c, CBN_SELENDOK);
    });
    // Only an editable box has a line edit, so setEditable must come before this function.
    // textEdited leaves out text set by the program.
    if (c->lineEdit())
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c,
                         [c]() { Command(c, CBN_EDITCHANGE); });
    new FocusNotifier(c, CBN_SETFOCUS, CBN_KILLFOCUS);
}

// Turns slider actions into scroll codes. It listens to user actions and not to valueChanged, so
// setting a value or range from code sends no scroll message.
void WireSlider(QAbstractSlider* s) {
    struct ActionCode {
        int action;
        UINT code;
    };
    // Pairs of Qt action and scroll code; an action that is not listed sends nothing.
    static constexpr ActionCode kCodes[] = {
        {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
        {QAbstractSlider::SliderToMinimum, SB_TOP},
        {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
        {QAbstractSlider::SliderMove, SB_THUMBTRACK},
    };
    QObject::connect(s, &QAbstractSlider::actionTriggered, s, [s](int action) {
        // When actionTriggered is emitted, sliderPosition() already has the new place while
        // value() still has the old one, so the position is what must be sent.
        for (const ActionCode& a : kCodes)
            if (a.action == action) Scroll(s, a.code, s->sliderPosition());
    });
    QObject::connect(s, &QAbstractSlider::sliderReleased, s, [s]() {
        // The end of a drag is told in two steps: first the final position, then that scrolling is
        // over.
        Scroll(s, SB_THUMBPOSITION, s->sliderPosition());
        Scroll(s, SB_ENDSCROLL, s->sliderPosition());
    });
}

// Creates and wires the widget for a kind name and returns null for an unknown one. The widget
// belongs to parent. Kind picks the branch, but alignment, editability and line mode are read from
// the style bits, so a caller must pass both in agreement.
QWidget* Make(const QString& kind, DWORD style, const QString& text, QWidget* parent) {
    const DWORD type = style & BS_TYPEMASK;
    QWidget* w = nullptr;
    if (kind == u"pushbutton" || kind == u"defpushbutton") {
        auto* b = new QPushButton(parent);
        // In a QDialog a push button is otherwise auto-default and would take over Enter when it
        // gets the focus.
        b->setAutoDefault(false);
        WireButton(b);
        w = b;
    } else if (kind == u"checkbox" || kind == u"autocheckbox") {
        auto* b = new QCheckBox(parent);
        WireButton(b);
        w = b;
    } else if (kind == u"radio" || kind == u"autoradio") {
        auto* b = new QRadioButton(parent);
        // Qt would treat all radio buttons of one parent as a single group. With this off,
        // checking one leaves the others as they are, so several groups can share a parent.
        b->setAutoExclusive(false);
        WireButton(b);
        w = b;
    } else if (kind == u"groupbox") {
        w = new QGroupBox(parent);
        w->setFocusPolicy(Qt::NoFocus);
    } else if (kind == u"ltext" || kind == u"ctext" || kind == u"rtext" || kind == u"picture") {
        auto* l = new QLabel(parent);
        // Alignment comes from the style, not from the ltext, ctext or rtext kind. The
        // right-aligned bit is tested first and wins if both are set.
        const Qt::Alignment h = (style & SS_RIGHT)    ? Qt::AlignRight
                                : (style & SS_CENTER) ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
        l->setAlignment(h | Qt::AlignTop);
        l->setWordWrap(kind != u"picture");
        w = l;
    } else if (kind == u"edit") {
        // This choice of class decides later whether CEdit::Line() or CEdit::Multi() finds the
        // widget.
        if (style & ES_MULTILINE) {
            auto* p = new DlgTextEdit(parent, style & ES_WANTRETURN);
            p->setReadOnly(style & ES_READONLY);
            w = p;
        } else {
            auto* e = new QLineEdit(parent);
            e->setReadOnly(style & ES_READONLY);
            if (style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
            // The pattern accepts digits and also an empty edit; a sign, a space or a letter is
            // refused while typing.
            if (style & ES_NUMBER)
                e->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), e));
            e->setAlignment((style & ES_RIGHT)    ? Qt::AlignRight
                            : (style & ES_CENTER) ? Qt::AlignHCenter
                                                  : Qt::AlignLeft);
            w = e;
        }
        WireEdit(w);
    } else if (kind == u"listbox") {
        auto* l = new QListWidget(parent);
        // With sorting on, an added item may land anywhere in the list, which is why
        // CListBox::AddString asks for its row afterwards.
        l->setSortingEnabled(style & LBS_SORT);
        if (style & LBS_EXTENDEDSEL) {
            // Several lines at once: every change of the selection is told.
            l->setSelectionMode(QAbstractItemView::ExtendedSelection);
            QObject::connect(l, &QListWidget::itemSelectionChanged, l,
                             [l]() { Command(l, LBN_SELCHANGE); });
        }
        WireList(l);
        w = l;
    } else if (kind == u"combobox" || kind == u"combolist") {
        auto* c = new DlgComboBox(parent);
        // The two low bits are a number, not flags: only the value CBS_DROPDOWNLIST gives a box
        // without an edit. This must run before WireCombo, which connects the line edit if there
        // is one.
        c->setEditable((style & 0x3) != CBS_DROPDOWNLIST);
        c->setProperty(kSortedCombo, bool(style & CBS_SORT));
        // By default Qt adds the typed text as a new item when Enter is pressed in an editable
        // box.
        c->setInsertPolicy(QComboBox::NoInsert);
        WireCombo(c);
        w = c;
    } else if (kind == u"scrollbar" || kind == u"vscrollbar") {
        // Vertical by kind name or by the low style bit (SBS_VERT), so a plain "scrollbar" with
        // that bit is vertical too.
        auto* s = new QScrollBar(
            kind == u"vscrollbar" || (style & 1) ? Qt::Vertical : Qt::Horizontal, parent);
        s->setRange(0, 100);
        WireSlider(s);
        w = s;
    } else if (kind == u"slider") {
        auto* s = new QSlider(Qt::Horizontal, parent);
        s->setRange(0, 100);
        WireSlider(s);
        w = s;
    } else if (kind == u"spin") {
        auto* s = new QScrollBar(Qt::Vertical, parent);
        s->setRange(0, 100);
        // A vertical scroll bar has its minimum at the top; inverting it puts the higher values
        // there, as a spin control needs.
        s->setInvertedAppearance(true);
        WireSlider(s);
        w = s;
    } else if (kind == u"tab") {
        auto* t = new QTabBar(parent);
        t->setExpanding(false);
        QObject::connect(t, &QTabBar::currentChanged, t, [t]() { Notify(t, TCN_SELCHANGE); });
        w = t;
    } else if (kind == u"listview" || kind == u"treeview") {
        // Lists and trees share one widget class. A list keeps its items at the top level, shows
        // the header and hides the branch marks; a tree does the opposite with header and marks.
        auto* t = new QTreeWidget(parent);
        const bool list = kind == u"listview";
        t->setRootIsDecorated(!list);
        t->setHeaderHidden(!list);
        t->setColumnCount(1);
        QObject::connect(t, &QTreeWidget::currentItemChanged, t, [t, list]() {
            if (!list) {
                Notify(t, TVN_SELCHANGED);
                return;
            }
            // A list reports the new current item once per change, with index -1 when no item is
            // current. The item that lost the focus gets no message of its own.
            NMLISTVIEW nm;
            nm.iItem = t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1;
            nm.uNewState = LVIS_SELECTED | LVIS_FOCUSED;
            nm.uChanged = 0x8; // LVIF_STATE
            // The address of hdr is passed so that Notify fills the header inside nm and the
            // handler receives the whole structure.
            Notify(t, LVN_ITEMCHANGED, &nm.hdr);
        });
        QObject::connect(t, &QTreeWidget::itemClicked, t, [t]() { Notify(t, NM_CLICK); });
        QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [t]() { Notify(t, NM_DBLCLK); });
        w = t;
    } else if (kind == u"progress") {
        auto* p = new QProgressBar(parent);
        p->setTextVisible(false);
        p->setRange(0, 100);
        p->setValue(0);
        w = p;
    } else if (KstCtrl::IsKind(kind)) {
        // A kst.edit with ES_MULTILINE is made as the separate kind kst.multiedit; other kst kinds
        // are created under their own name.
        const bool multi = kind == u"kst.edit" && (style & ES_MULTILINE);
        w = KstCtrl::Create(multi ? QStringLiteral("kst.multiedit") : kind, parent)->Widget();
        AfxConnectControlEvents(w);
    }
    if (!w) return nullptr;
    (void)type;
    // Set through ControlText and not on the widget directly, so that captions keep their
    // access-key marks for a later Get. Empty text leaves the widget as it was created.
    if (!text.isEmpty()) ControlText::Set(w, text);
    return w;
}
} // namespace

namespace DialogControls {
// Creates the control of a dialog template. The template's properties are applied after the text
// and only to a KstCtrl; for other widgets they are passed over.
QWidget* Create(const DialogControlTemplate& c, QWidget* parent) {
    QWidget* w = Make(c.kind.q(), c.style, c.text.q(), parent);
    if (!w) return nullptr;
    for (const auto& [dispid, value] : c.properties)
        if (KstCtrl* k = KstCtrl::FromWidget(w)) k->SetProperty(dispid, value);
    // The button type is a number in the masked bits, not a set of flags: BS_OWNERDRAW (0x0B)
    // shares bits with BS_GROUPBOX (0x07), so the whole masked value is compared. The cast keeps
    // other widgets, whose low style bits mean something else, out of the test.
    if (auto* k = dynamic_cast<KstCtrl*>(w); k && (c.style & BS_TYPEMASK) == BS_OWNERDRAW)
        k->SetOwnerDrawStyle(true);
    return w;
}

QWidget* CreateByKind(const char* kind, DWORD dwStyle, const QString& text, QWidget* parent) {
    return Make(QString::fromLatin1(kind), dwStyle, text, parent);
}

// True for push buttons alone; check boxes and radio buttons derive from QAbstractButton but not
// from QPushButton.
bool IsPushButton(const QWidget* w) {
    return qobject_cast<const QPushButton*>(w) != nullptr;
}
} // namespace DialogControls

// ---- wrappers -------------------------------------------------------------------

BOOL CControlWnd::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID) {
    // No window class name is passed, as the widget is chosen by the wrapper's Kind(). WS_CHILD is
    // added whatever the caller gives.
    return CWnd::Create(nullptr, lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Asks the derived class for the kind that fits the style and builds it. An unknown kind yields a
// plain QWidget, so the result is never null, but the wrapper's casts then fail and its calls
// answer with their error values.
QWidget* CControlWnd::CreateWidget(QWidget* parent, const CREATESTRUCT& cs) {
    QWidget* w = DialogControls::CreateByKind(
        Kind(DWORD(cs.style)), DWORD(cs.style),
        cs.lpszName ? QString::fromUtf8(cs.lpszName) : QString(), parent);
    return w ? w : new QWidget(parent);
}

IMPLEMENT_DYNAMIC(CButton, CWnd)
const char* CButton::Kind(DWORD s) const {
    // The automatic and the plain variants share a widget. Types not listed, such as
    // BS_DEFPUSHBUTTON, become push buttons.
    switch (s & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
        return "checkbox";
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return "radio";
    case BS_GROUPBOX:
        return "groupbox";
    default:
        return "pushbutton";
    }
}
// The common base lets push, check and radio buttons share the code below. A group box is no
// QAbstractButton, so it gives null and counts as unchecked.
QAbstractButton* CButton::Button() const {
    return qobject_cast<QAbstractButton*>(GetWidget());
}
int CButton::GetCheck() const {
    // The partial state is tested first because isChecked() is true for it as well. Otherwise the
    // bool converts to 0 or 1, which are BST_UNCHECKED and BST_CHECKED.
    if (auto* c = qobject_cast<QCheckBox*>(GetWidget()))
        return c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : c->isChecked();
    QAbstractButton* b = Button();
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}
void CButton::SetCheck(int nCheck) {
    if (auto* c = qobject_cast<QCheckBox*>(GetWidget())) {
        QSignalBlocker block(c);
        // The third state is switched on when first asked for and not switched off again, so from
        // then on the user can reach it by clicking too.
        if (nCheck == BST_INDETERMINATE) c->setTristate(true);
        c->setCheckState(nCheck == BST_INDETERMINATE ? Qt::PartiallyChecked
                         : nCheck                    ? Qt::Checked
                                                     : Qt::Unchecked);
        return;
    }
    if (QAbstractButton* b = Button()) {
        QSignalBlocker block(b);
        // A push button becomes checkable with the first non-zero check, since setChecked has no
        // effect on one that is not. Passing 0 to a plain button leaves it plain.
        b->setCheckable(b->isCheckable() || nCheck);
        b->setChecked(nCheck != 0);
    }
}
UINT CButton::GetState() const {
    QAbstractButton* b = Button();
    // The check state is in the low two bits, 4 means pressed and 8 means focused: a checked
    // button with the focus gives 1 | 8 = 9.
    return b ? (UINT(GetCheck()) | (b->isDown() ? 0x4u : 0u) | (b->hasFocus() ? 0x8u : 0u)) : 0;
}
void CButton::SetState(BOOL bHighlight) {
    if (QAbstractButton* b = Button()) b->setDown(bHighlight);
}
void CButton::SetButtonStyle(UINT nStyle, BOOL) {
    // The old type bits are removed as a group before the new ones go in. The widget itself is not
    // replaced, so only the change to or from a default push button shows.
    ModifyStyle(BS_TYPEMASK, nStyle & BS_TYPEMASK);
    if (auto* p = qobject_cast<QPushButton*>(GetWidget()))
        p->setDefault((nStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}

// An edit is backed by one of two Qt classes. Line() and Multi() cast to them and at most one is
// non-null, so the methods try Line() first and then Multi().
IMPLEMENT_DYNAMIC(CEdit, CWnd)
const char* CEdit::Kind(DWORD) const {
    return "edit";
}
QLineEdit* CEdit::Line() const {
    return qobject_cast<QLineEdit*>(GetWidget());
}
QPlainTextEdit* CEdit::Multi() const {
    return qobject_cast<QPlainTextEdit*>(GetWidget());
}
void CEdit::LimitText(int nChars) {
    // Zero or a negative number restores 32767, the default of QLineEdit. A multi-line edit takes
    // no limit, and GetLimitText then answers 0x7FFFFFFE.
    if (QLineEdit* e = Line()) e->setMaxLength(nChars > 0 ? nChars : 32767);
}
UINT CEdit::GetLimitText() const {
    return Line() ? UINT(Line()->maxLength()) : 0x7FFFFFFE;
}
// Selects from s up to but not including e. A negative s removes the selection and a negative e
// means the end, so (0, -1) selects everything. Values past the end are cut: with 5 characters,
// (2, 9) selects from 2 to 5.
void CEdit::SetSel(int s, int e, BOOL) {
    if (QLineEdit* l = Line()) {
        const int len = int(l->text().size());
        if (s < 0) {
            l->deselect();
            return;
        }
        if (e < 0 || e > len) e = len;
        s = std::min(s, len);
        // The second argument is a length. With s greater than e it is negative, which Qt takes as
        // a selection running back from s.
        l->setSelection(s, e - s);
    } else if (QPlainTextEdit* p = Multi()) {
        QTextCursor c = p->textCursor();
        // characterCount() includes the closing paragraph mark of the document, so the last valid
        // cursor position is one less.
        const int len = p->document()->characterCount() - 1;
        if (s < 0) {
            c.clearSelection();
        } else {
            c.setPosition(std::min(s, len));
            // The first setPosition moves cursor and anchor together; KeepAnchor then moves the
            // cursor alone, and the text between them is selected.
            c.setPosition(e < 0 ? len : std::min(e, len), QTextCursor::KeepAnchor);
        }
        p->setTextCursor(c);
    }
}
void CEdit::SetSel(DWORD dw, BOOL b) {
    // The casts to SHORT keep the sign of each half: 0xFFFF0000 unpacks to (0, -1) and so selects
    // everything.
    SetSel(int(SHORT(LOWORD(dw))), int(SHORT(HIWORD(dw))), b);
}
// Without a selection both values are the cursor position. In a multi-line edit a line break
// counts as one character here, while ControlText::Get returns it as two (\r\n), so positions
// after a break differ from offsets in that text.
void CEdit::GetSel(int& s, int& e) const {
    s = e = 0;
    if (QLineEdit* l = Line()) {
        // selectionStart() is -1 when nothing is selected, so the cursor position is taken in that
        // case.
        s = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
        e = s + int(l->selectedText().size());
    } else if (QPlainTextEdit* p = Multi()) {
        s = p->textCursor().selectionStart();
        e = p->textCursor().selectionEnd();
    }
}
DWORD CEdit::GetSel() const {
    int s, e;
    GetSel(s, e);
    // Each position gets 16 bits; for longer texts the overload with two int references gives the
    // full values.
    return MAKELONG(WORD(s), WORD(e));
}
// Replaces the selected text or, without a selection, inserts at the cursor. A null pointer counts
// as empty text and so deletes the selection.
void CEdit::ReplaceSel(LPCTSTR t, BOOL) {
    if (QLineEdit* l = Line())
        l->insert(QString::fromUtf8(t ? t : ""));
    else if (QPlainTextEdit* p = Multi())
        p->insertPlainText(QString::fromUtf8(t ? t : ""));
}
BOOL CEdit::SetReadOnly(BOOL b) {
    if (QLineEdit* l = Line())
        l->setReadOnly(b);
    else if (QPlainTextEdit* p = Multi())
        p->setReadOnly(b);
    else
        return FALSE;
    // Keeps the style bit in step with the widget, for code that reads the window style.
    ModifyStyle(b ? 0 : ES_READONLY, b ? ES_READONLY : 0);
    return TRUE;
}
int CEdit::GetLineCount() const {
    // Counts the paragraphs, so an empty edit has one line and a long line wrapped on screen still
    // counts once.
    return Multi() ? Multi()->document()->blockCount() : 1;
}
BOOL CEdit::GetModify() const {
    if (QLineEdit* l = Line()) return l->isModified();
    return Multi() && Multi()->document()->isModified();
}
void CEdit::SetModify(BOOL b) {
    if (QLineEdit* l = Line())
        l->setModified(b);
    else if (QPlainTextEdit* p = Multi())
        p->document()->setModified(b);
}
BOOL CEdit::Undo() {
    if (QLineEdit* l = Line())
        l->undo();
    else if (QPlainTextEdit* p = Multi())
        p->undo();
    return TRUE;
}
void CEdit::Clear() {
    if (QLineEdit* l = Line())
        l->del();
    else if (QPlainTextEdit* p = Multi())
        p->textCursor().removeSelectedText();
}
void CEdit::Copy() {
    if (QLineEdit* l = Line())
        l->copy();
    else if (QPlainTextEdit* p = Multi())
        p->copy();
}
void CEdit::Cut() {
    if (QLineEdit* l = Line())
        l->cut();
    else if (QPlainTextEdit* p = Multi())
        p->cut();
}
void CEdit::Paste() {
    if (QLineEdit* l = Line())
        l->paste();
    else if (QPlainTextEdit* p = Multi())
        p->paste();
}

IMPLEMENT_DYNAMIC(CStatic, CWnd)
const char* CStatic::Kind(DWORD s) const {
    return (s & SS_RIGHT) ? "rtext" : (s & SS_CENTER) ? "ctext" : "ltext";
}

// Index errors rest on QListWidget::item(), which returns null for an index outside the list; the
// methods turn that into LB_ERR.
IMPLEMENT_DYNAMIC(CListBox, CWnd)
const char* CListBox::Kind(DWORD) const {
    return "listbox";
}
QListWidget* CListBox::List() const {
    return qobject_cast<QListWidget*>(GetWidget());
}
int CListBox::AddString(LPCTSTR s) {
    QListWidget* l = List();
    if (!l) return LB_ERR;
    // Blocks only the widget's own signals, so no LBN_SELCHANGE goes out. The view still updates,
    // since it listens to the model, which is a separate object.
    QSignalBlocker block(l);
    auto* it = new QListWidgetItem(QString::fromUtf8(s ? s : ""));
    l->addItem(it);
    // In a sorted list the item may not be last: adding "c" to "b", "d" returns 1.
    return l->row(it);
}
int CListBox::InsertString(int i, LPCTSTR s) {
    QListWidget* l = List();
    // An index past the end is an error, while a negative one means append.
    if (!l || i > l->count()) return LB_ERR;
    if (i < 0) i = l->count();
    QSignalBlocker block(l);
    l->insertItem(i, QString::fromUtf8(s ? s : ""));
    return i;
}
int CListBox::DeleteString(UINT i) {
    QListWidget* l = List();
    if (!l || int(i) >= l->count()) return LB_ERR;
    QSignalBlocker block(l);
    // takeItem hands the item over to the caller, who must delete it. What the item data points to
    // is not freed.
    delete l->takeItem(int(i));
    return l->count();
}
void CListBox::ResetContent() {
    if (QListWidget* l = List()) {
        QSignalBlocker block(l);
        l->clear();
    }
}
int CListBox::GetCount() const {
    return List() ? List()->count() : LB_ERR;
}
int CListBox::GetCurSel() const {
    // Qt's -1 for no current row is the same value as LB_ERR.
    return List() ? List()->currentRow() : LB_ERR;
}
int CListBox::SetCurSel(int n) {
    QListWidget* l = List();
    if (!l) return LB_ERR;
    QSignalBlocker block(l);
    // An index out of range clears the selection. Passing -1 to do so on purpose therefore also
    // returns LB_ERR.
    l->setCurrentRow(n >= 0 && n < l->count() ? n : -1);
    return n >= 0 && n < l->count() ? n : LB_ERR;
}
// On a bad index r keeps its old content, unlike CComboBox::GetLBText, which empties it.
int CListBox::GetText(int i, CString& r) const {
    QListWidget* l = List();
    if (!l || !l->item(i)) return LB_ERR;
    r = CString(l->item(i)->text());
    return r.GetLength();
}
int CListBox::GetTextLen(int i) const {
    CString s;
    return GetText(i, s) == LB_ERR ? LB_ERR : s.GetLength();
}
int CListBox::SetItemData(int i, DWORD_PTR d) {
    QListWidget* l = List();
    if (!l || !l->item(i)) return LB_ERR;
    // Stored as quintptr so that a pointer fits in full. An item that never got data reads back as
    // 0.
    l->item(i)->setData(Qt::UserRole, QVariant::fromValue(quintptr(d)));
    return LB_OKAY;
}
DWORD_PTR CListBox::GetItemData(int i) const {
    QListWidget* l = List();
    return l && l->item(i) ? DWORD_PTR(l->item(i)->data(Qt::UserRole).value<quintptr>())
                           : DWORD_PTR(LB_ERR);
}
namespace {
// Circular search for list and combo boxes, without regard to case, by prefix or by whole text. It
// starts after the given index and ends with that index itself: with 3 items and after = 1 the
// order is 2, 0, 1. Adding count before the modulo keeps the usual after = -1 from going negative,
// and the order is then 0, 1, 2.
template <class Count, class Text>
int FindIn(int count, int after, const QString& s, bool exact, Text text) {
    for (int n = 0; n < count; ++n) {
        const int i = (after + 1 + n + count) % count;
        const QString t = text(i);
        if (exact ? t.compare(s, Qt::CaseInsensitive) == 0 : t.startsWith(s, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}
} // namespace
int CListBox::FindString(int after, LPCTSTR s) const {
    QListWidget* l = List();
    if (!l || !l->count()) return LB_ERR;
    return FindIn<int>(l->count(), after, QString::fromUtf8(s ? s : ""), false,
                       [l](int i) { return l->item(i)->text(); });
}
int CListBox::FindStringExact(int after, LPCTSTR s) const {
    QListWidget* l = List();
    if (!l || !l->count()) return LB_ERR;
    return FindIn<int>(l->count(), after, QString::fromUtf8(s ? s : ""), true,
                       [l](int i) { return l->item(i)->text(); });
}
// Finds by prefix and selects. When nothing matches, the current selection is left alone.
int CListBox::SelectString(int after, LPCTSTR s) {
    const int i = FindString(after, s);
    return i == LB_ERR ? LB_ERR : SetCurSel(i);
}
int CListBox::GetSel(int i) const {
    QListWidget* l = List();
    return l && l->item(i) ? (l->item(i)->isSelected() ? 1 : 0) : LB_ERR;
}
int CListBox::SetSel(int i, BOOL b) {
    QListWidget* l = List();
    if (!l) return LB_ERR;
    QSignalBlocker block(l);
    // Index -1 addresses every item at once.
    if (i == -1) {
        for (int k = 0; k < l->count(); ++k)
            l->item(k)->setSelected(b);
        return LB_OKAY;
    }
    if (!l->item(i)) return LB_ERR;
    l->item(i)->setSelected(b);
    return LB_OKAY;
}
int CListBox::GetSelCount() const {
    return List() ? int(List()->selectedItems().size()) : LB_ERR;
}
// Writes the selected indexes in ascending order, at most nMaxItems of them, and returns how many
// were written.
int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const {
    QListWidget* l = List();
    if (!l || !rgIndex) return LB_ERR;
    int n = 0;
    for (int i = 0; i < l->count() && n < nMaxItems; ++i)
        if (l->item(i)->isSelected()) rgIndex[n++] = i;
    return n;
}
int CListBox::GetTopIndex() const {
    QListWidget* l = List();
    if (!l) return 0;
    // Takes the item under a point just inside the upper left corner of the visible area; an empty
    // list gives 0.
    QListWidgetItem* it = l->itemAt(1, 1);
    return it ? l->row(it) : 0;
}
int CListBox::SetTopIndex(int i) {
    QListWidget* l = List();
    if (!l || !l->item(i)) return LB_ERR;
    l->scrollToItem(l->item(i), QAbstractItemView::PositionAtTop);
    return LB_OKAY;
}

IMPLEMENT_DYNAMIC(CComboBox, CWnd)
const char* CComboBox::Kind(DWORD s) const {
    // The same test on the two low bits as in Make, so kind name and editability agree.
    return (s & 0x3) == CBS_DROPDOWNLIST ? "combolist" : "combobox";
}
QComboBox* CComboBox::Combo() const {
    return qobject_cast<QComboBox*>(GetWidget());
}
int CComboBox::AddString(LPCTSTR s) {
    QComboBox* c = Combo();
    if (!c) return CB_ERR;
    QSignalBlocker block(c);
    // Inserting items and setting the index can overwrite the edit text, so what the user has
    // typed is saved here and put back at the end.
    const QString keep = c->isEditable() ? c->currentText() : QString();
    const CString item(s ? s : "");
    // A sorted box puts the item before the first that sorts after it.
    int at = c->count();
    if (c->property(kSortedCombo).toBool())
        for (int i = 0; i < c->count(); ++i)
            if (CString(c->itemText(i)).CompareNoCase(item) > 0) {
                at = i;
                break;
            }
    // Taken before the insertion, since QComboBox makes the first item added to an empty box
    // current by itself; setting -1 again undoes that. An item put at or before the current one
    // shifts it: with 2 current, inserting at 1 makes it 3 and inserting at 3 leaves it 2.
    const int current = c->currentIndex();
    c->insertItem(at, item.q());
    c->setCurrentIndex(current < 0 ? -1 : current + (at <= current ? 1 : 0));
    if (c->isEditable()) c->setEditText(keep);
    return at;
}
// Puts the item exactly where asked, also in a sorted box; only AddString looks for the sorted
// place.
int CComboBox::InsertString(int i, LPCTSTR s) {
    QComboBox* c = Combo();
    if (!c || i > c->count()) return CB_ERR;
    if (i < 0) i = c->count();
    QSignalBlocker block(c);
    c->insertItem(i, QString::fromUtf8(s ? s : ""));
    return i;
}
int CComboBox::DeleteString(UINT i) {
    QComboBox* c = Combo();
    if (!c || int(i) >= c->count()) return CB_ERR;
    QSignalBlocker block(c);
    c->removeItem(int(i));
    return c->count();
}
void CComboBox::ResetContent() {
    if (QComboBox* c = Combo()) {
        QSignalBlocker block(c);
        c->clear();
    }
}
int CComboBox::GetCount() const {
    return Combo() ? Combo()->count() : CB_ERR;
}
int CComboBox::GetCurSel() const {
    return Combo() ? Combo()->currentIndex() : CB_ERR;
}
int CComboBox::SetCurSel(int n) {
    QComboBox* c = Combo();
    if (!c) return CB_ERR;
    QSignalBlocker block(c);
    const bool ok = n >= 0 && n < c->count();
    c->setCurrentIndex(ok ? n : -1);
    // Without a valid item an editable box is emptied too, so that no text of an earlier choice
    // remains.
    if (!ok && c->isEditable()) c->setEditText(QString());
    return ok ? n : CB_ERR;
}
// A bad index or a missing widget gives an empty string instead of an error.
void CComboBox::GetLBText(int i, CString& r) const {
    QComboBox* c = Combo();
    r = c && i >= 0 && i < c->count() ? CString(c->itemText(i)) : CString();
}
int CComboBox::GetLBTextLen(int i) const {
    QComboBox* c = Combo();
    return c && i >= 0 && i < c->count() ? int(c->itemText(i).size()) : CB_ERR;
}
int CComboBox::SetItemData(int i, DWORD_PTR d) {
    QComboBox* c = Combo();
    if (!c || i < 0 || i >= c->count()) return CB_ERR;
    c->setItemData(i, QVariant::fromValue(quintptr(d)));
    return 0;
}
DWORD_PTR CComboBox::GetItemData(int i) const {
    QComboBox* c = Combo();
    return c && i >= 0 && i < c->count() ? DWORD_PTR(c->itemData(i).value<quintptr>())
                                         : DWORD_PTR(CB_ERR);
}
int CComboBox::FindString(int after, LPCTSTR s) const {
    QComboBox* c = Combo();
    if (!c || !c->count()) return CB_ERR;
    return FindIn<int>(c->count(), after, QString::fromUtf8(s ? s : ""), false,
                       [c](int i) { return c->itemText(i); });
}
int CComboBox::FindStringExact(int after, LPCTSTR s) const {
    QComboBox* c = Combo();
    if (!c || !c->count()) return CB_ERR;
    return FindIn<int>(c->count(), after, QString::fromUtf8(s ? s : ""), true,
                       [c](int i) { return c->itemText(i); });
}
int CComboBox::SelectString(int after, LPCTSTR s) {
    const int i = FindString(after, s);
    return i == CB_ERR ? CB_ERR : SetCurSel(i);
}
BOOL CComboBox::LimitText(int n) {
    QComboBox* c = Combo();
    // A box without an edit part has nothing to limit and returns FALSE.
    if (!c || !c->lineEdit()) return FALSE;
    c->lineEdit()->setMaxLength(n > 0 ? n : 32767);
    return TRUE;
}
DWORD CComboBox::GetEditSel() const {
    QComboBox* c = Combo();
    if (!c || !c->lineEdit()) return DWORD(CB_ERR);
    QLineEdit* e = c->lineEdit();
    const int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    // Start in the low word and end in the high word, both the cursor position when nothing is
    // selected.
    return MAKELONG(WORD(s), WORD(s + e->selectedText().size()));
}
// Follows the rules of CEdit::SetSel: a negative s removes the selection, a negative or too large
// e means the end. FALSE only says that there is no edit part.
BOOL CComboBox::SetEditSel(int s, int e) {
    QComboBox* c = Combo();
    if (!c || !c->lineEdit()) return FALSE;
    const int len = int(c->lineEdit()->text().size());
    if (s < 0) {
        c->lineEdit()->deselect();
        return TRUE;
    }
    if (e < 0 || e > len) e = len;
    s = std::min(s, len);
    c->lineEdit()->setSelection(s, e - s);
    return TRUE;
}
void CComboBox::ShowDropDown(BOOL b) {
    // Both calls are virtual and reach DlgComboBox, so the parent gets CBN_DROPDOWN and
    // CBN_CLOSEUP here as well.
    if (QComboBox* c = Combo()) b ? c->showPopup() : c->hidePopup();
}
BOOL CComboBox::GetDroppedState() const {
    QComboBox* c = Combo();
    return c && c->view() && c->view()->isVisible();
}

// Casts to QAbstractSlider, the common base of scroll bars and sliders, so these methods work on
// either widget.
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
const char* CScrollBar::Kind(DWORD s) const {
    return (s & 1) ? "vscrollbar" : "scrollbar";
}
int CScrollBar::GetScrollPos() const {
    auto* s = qobject_cast<QAbstractSlider*>(GetWidget());
    return s ? s->value() : 0;
}
int CScrollBar::SetScrollPos(int n, BOOL) {
    auto* s = qobject_cast<QAbstractSlider*>(GetWidget());
    if (!s) return 0;
    const int old = s->value();
    QSignalBlocker block(s);
    // Qt brings the value into the current range, so a range must be set before a position that
    // depends on it.
    s->setValue(n);
    return old;
}
void CScrollBar::GetScrollRange(LPINT a, LPINT b) const {
    auto* s = qobject_cast<QAbstractSlider*>(GetWidget());
    if (a) *a = s ? s->minimum() : 0;
    if (b) *b = s ? s->maximum() : 0;
}
void CScrollBar::SetScrollRange(int a, int b, BOOL) {
    if (auto* s = qobject_cast<QAbstractSlider*>(GetWidget())) {
        QSignalBlocker block(s);
        // The ends may come in either order; the lower one becomes the minimum.
        s->setRange(std::min(a, b), std::max(a, b));
    }
}
// Applies only the parts named in fMask, in the order page, range, position.
BOOL CScrollBar::SetScrollInfo(SCROLLINFO* si, BOOL) {
    auto* s = qobject_cast<QAbstractSlider*>(GetWidget());
    if (!s || !si) return FALSE;
    QSignalBlocker block(s);
    // The Windows range includes the page; Qt's ends where the last page begins.
    if (si->fMask & SIF_PAGE) s->setPageStep(int(std::max<UINT>(si->nPage, 1)));
    // With nMin 0, nMax 99 and nPage 10 the Qt maximum is 99 - 10 + 1 = 90. A page of 0 counts as
    // 1, which leaves the maximum at 99. A page larger than the range would give a maximum below
    // nMin, so nMin is used and the bar cannot move.
    if (si->fMask & SIF_RANGE)
        s->setRange(si->nMin,
                    std::max(si->nMin, si->nMax - std::max(int(si->nPage ? si->nPage : 1), 1) + 1));
    // Comes last because setValue is limited to the range just set.
    if (si->fMask & SIF_POS) s->setValue(si->nPos);
    return TRUE;
}
BOOL CScrollBar::GetScrollInfo(SCROLLINFO* si, UINT nMask) const {
    auto* s = qobject_cast<QAbstractSlider*>(GetWidget());
    if (!s || !si) return FALSE;
    // All fields are filled whatever nMask asks for; the mask is only copied into the result.
    si->fMask = nMask;
    si->nMin = s->minimum();
    si->nPage = UINT(s->pageStep());
    // The reverse of the conversion in SetScrollInfo: a maximum of 90 and a page of 10 give 99
    // again.
    si->nMax = s->maximum() + s->pageStep() - 1;
    si->nPos = s->value();
    // During a drag this is where the thumb is, which can run ahead of value() when tracking is
    // off.
    si->nTrackPos = s->sliderPosition();
    return TRUE;
}

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
const char* CSliderCtrl::Kind(DWORD) const {
    return "slider";
}
void CSliderCtrl::SetRange(int a, int b, BOOL) {
    if (auto* s = qobject_cast<QSlider*>(GetWidget())) s->setRange(std::min(a, b), std::max(a, b));
}
int CSliderCtrl::GetRangeMin() const {
    auto* s = qobject_cast<QSlider*>(GetWidget());
    return s ? s->minimum() : 0;
}
int CSliderCtrl::GetRangeMax() const {
    auto* s = qobject_cast<QSlider*>(GetWidget());
    return s ? s->maximum() : 0;
}
int CSliderCtrl::GetPos() const {
    auto* s = qobject_cast<QSlider*>(GetWidget());
    return s ? s->value() : 0;
}
void CSliderCtrl::SetPos(int n) {
    if (auto* s = qobject_cast<QSlider*>(GetWidget())) {
        QSignalBlocker block(s);
        s->setValue(n);
    }
}
void CSliderCtrl::SetTicFreq(int n) {
    if (auto* s = qobject_cast<QSlider*>(GetWidget())) {
        // The interval alone shows nothing, as a QSlider starts without tick marks; the next call
        // turns them on below the groove.
        s->setTickInterval(n);
        s->setTickPosition(QSlider::TicksBelow);
    }
}
int CSliderCtrl::SetPageSize(int n) {
    auto* s = qobject_cast<QSlider*>(GetWidget());
    if (!s) return 0;
    const int old = s->pageStep();
    s->setPageStep(n);
    return old;
}
int CSliderCtrl::SetLineSize(int n) {
    auto* s = qobject_cast<QSlider*>(GetWidget());
    if (!s) return 0;
    const int old = s->singleStep();
    s->setSingleStep(n);
    return old;
}

// The widget is the inverted vertical scroll bar that Make builds for "spin", hence the casts to
// QAbstractSlider.
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
const char* CSpinButtonCtrl::Kind(DWORD) const {
    return "spin";
}
void CSpinButtonCtrl::SetRange32(int a, int b) {
    if (auto* s = qobject_cast<QAbstractSlider*>(GetWidget())) {
        QSignalBlocker block(s);
        s->setRange(std::min(a, b), std::max(a, b));
    }
}
void CSpinButtonCtrl::GetRange32(int& a, int& b) const {
    auto* s = qobject_cast<QAbstractSlider*>(GetWidget());
    a = s ? s->minimum() : 0;
    b = s ? s->maximum() : 0;
}
int CSpinButtonCtrl::GetPos() const {
    auto* s = qobject_cast<QAbstractSlider*>(GetWidget());
    return s ? s->value() : 0;
}
int CSpinButtonCtrl::SetPos(int n) {
    auto* s = qobject_cast<QAbstractSlider*>(GetWidget());
    if (!s) return 0;
    const int old = s->value();
    QSignalBlocker block(s);
    s->setValue(n);
    return old;
}

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
const char* CTabCtrl::Kind(DWORD) const {
    return "tab";
}
QTabBar* CTabCtrl::Bar() const {
    return qobject_cast<QTabBar*>(GetWidget());
}
LONG CTabCtrl::InsertItem(int i, LPCTSTR s) {
    QTabBar* t = Bar();
    if (!t) return -1;
    // The first tab added to an empty bar becomes current, which would otherwise send
    // TCN_SELCHANGE.
    QSignalBlocker block(t);
    // A negative index appends. The caption goes through ControlText::Shown, so access-key marks
    // turn into "&" before Qt sees them.
    return t->insertTab(i < 0 ? t->count() : i, ControlText::Shown(QString::fromUtf8(s ? s : "")));
}
BOOL CTabCtrl::DeleteItem(int i) {
    QTabBar* t = Bar();
    if (!t || i < 0 || i >= t->count()) return FALSE;
    // Removing the current tab makes Qt choose another; the parent is not told of that change.
    QSignalBlocker block(t);
    t->removeTab(i);
    return TRUE;
}
BOOL CTabCtrl::DeleteAllItems() {
    QTabBar* t = Bar();
    if (!t) return FALSE;
    QSignalBlocker block(t);
    while (t->count())
        t->removeTab(0);
    return TRUE;
}
int CTabCtrl::GetItemCount() const {
    return Bar() ? Bar()->count() : 0;
}
int CTabCtrl::GetCurSel() const {
    return Bar() ? Bar()->currentIndex() : -1;
}
// Returns the tab that was current before. -1 means a bad index, which changes nothing, or that no
// tab was current.
int CTabCtrl::SetCurSel(int i) {
    QTabBar* t = Bar();
    if (!t || i < 0 || i >= t->count()) return -1;
    const int old = t->currentIndex();
    QSignalBlocker block(t);
    t->setCurrentIndex(i);
    return old;
}
// Converts between the outer rectangle of the tab control and the area for its pages, in place; r
// must not be null. With a bar 24 high, (0, 0, 200, 100) becomes (4, 28, 196, 96) when bLarger is
// FALSE, and TRUE turns that back into the first.
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT r) {
    const int bar = Bar() ? Bar()->sizeHint().height() : 0;
    const int d = bLarger ? -1 : 1;
    r->left += 4 * d;
    r->right -= 4 * d;
    r->top += (bar + 4) * d;
    r->bottom -= 4 * d;
}

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
const char* CListCtrl::Kind(DWORD) const {
    return "listview";
}
QTreeWidget* CListCtrl::Tree() const {
    return qobject_cast<QTreeWidget*>(GetWidget());
}
int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int fmt, int width) {
    QTreeWidget* t = Tree();
    if (!t) return -1;
    QTreeWidgetItem* h = t->headerItem();
    // The widget starts with one column before any was inserted, so its own column count cannot
    // tell how many are real; the property counts the insertions.
    const int existing = t->property("postcardColumns").toInt();
    nCol = std::clamp(nCol, 0, existing);
    QStringList labels;
    // The labels are collected, extended and set again as a whole, as the header has no call to
    // insert one. On the first insertion the list is empty and the column already there gets the
    // label.
    for (int c = 0; c < existing; ++c)
        labels.append(h->text(c));
    labels.insert(nCol, QString::fromUtf8(heading ? heading : ""));
    t->setColumnCount(int(labels.size()));
    t->setHeaderLabels(labels);
    t->setProperty("postcardColumns", existing + 1);
    // A negative width leaves the column at its default.
    if (width >= 0) t->setColumnWidth(nCol, width);
    h->setTextAlignment(nCol, fmt == LVCFMT_RIGHT    ? Qt::AlignRight
                              : fmt == LVCFMT_CENTER ? Qt::AlignHCenter
                                                     : Qt::AlignLeft);
    return nCol;
}
int CListCtrl::InsertItem(int i, LPCTSTR s) {
    QTreeWidget* t = Tree();
    if (!t) return -1;
    QSignalBlocker block(t);
    // Any index outside the list appends, and the return value tells the row actually used.
    if (i < 0 || i > t->topLevelItemCount()) i = t->topLevelItemCount();
    auto* it = new QTreeWidgetItem(QStringList{QString::fromUtf8(s ? s : "")});
    t->insertTopLevelItem(i, it);
    return i;
}
BOOL CListCtrl::SetItemText(int i, int sub, LPCTSTR s) {
    QTreeWidget* t = Tree();
    QTreeWidgetItem* it = t ? t->topLevelItem(i) : nullptr;
    // QTreeWidgetItem would accept a column beyond the visible ones, so the number is checked
    // here.
    if (!it || sub < 0 || sub >= std::max(1, t->columnCount())) return FALSE;
    it->setText(sub, QString::fromUtf8(s ? s : ""));
    return TRUE;
}
CString CListCtrl::GetItemText(int i, int sub) const {
    QTreeWidget* t = Tree();
    QTreeWidgetItem* it = t ? t->topLevelItem(i) : nullptr;
    return it ? CString(it->text(sub)) : CString();
}
BOOL CListCtrl::DeleteItem(int i) {
    QTreeWidget* t = Tree();
    if (!t || !t->topLevelItem(i)) return FALSE;
    QSignalBlocker block(t);
    // takeTopLevelItem gives up ownership, so the item has to be deleted here.
    delete t->takeTopLevelItem(i);
    return TRUE;
}
BOOL CListCtrl::DeleteAllItems() {
    QTreeWidget* t = Tree();
    if (!t) return FALSE;
    QSignalBlocker block(t);
    t->clear();
    return TRUE;
}
int CListCtrl::GetItemCount() const {
    return Tree() ? Tree()->topLevelItemCount() : 0;
}
// Searches after i, so -1 starts at the top. With rows 1 and 4 selected, LVNI_SELECTED gives 1
// from -1, then 4 from 1, then -1. No other flag is looked at.
int CListCtrl::GetNextItem(int i, int flags) const {
    QTreeWidget* t = Tree();
    if (!t) return -1;
    for (int k = i + 1; k < t->topLevelItemCount(); ++k)
        if (!(flags & LVNI_SELECTED) || t->topLevelItem(k)->isSelected()) return k;
    return -1;
}
BOOL CListCtrl::SetItemState(int i, UINT state, UINT mask) {
    QTreeWidget* t = Tree();
    QTreeWidgetItem* it = t ? t->topLevelItem(i) : nullptr;
    if (!it) return FALSE;
    QSignalBlocker block(t);
    if (mask & LVIS_SELECTED) it->setSelected(state & LVIS_SELECTED);
    // The focus can be given but not taken away, as Qt only knows one current item. Depending on
    // the selection mode, making an item current may select it too.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) t->setCurrentItem(it);
    return TRUE;
}
UINT CListCtrl::GetItemState(int i, UINT mask) const {
    QTreeWidget* t = Tree();
    QTreeWidgetItem* it = t ? t->topLevelItem(i) : nullptr;
    if (!it) return 0;
    return ((it->isSelected() ? LVIS_SELECTED : 0) | (t->currentItem() == it ? LVIS_FOCUSED : 0)) &
           mask;
}
BOOL CListCtrl::SetItemData(int i, DWORD_PTR d) {
    QTreeWidget* t = Tree();
    QTreeWidgetItem* it = t ? t->topLevelItem(i) : nullptr;
    if (!it) return FALSE;
    it->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(d)));
    return TRUE;
}
DWORD_PTR CListCtrl::GetItemData(int i) const {
    QTreeWidget* t = Tree();
    QTreeWidgetItem* it = t ? t->topLevelItem(i) : nullptr;
    // A missing item gives 0, the same as an item whose data was never set.
    return it ? DWORD_PTR(it->data(0, Qt::UserRole).value<quintptr>()) : 0;
}
BOOL CListCtrl::EnsureVisible(int i, BOOL) {
    QTreeWidget* t = Tree();
    if (!t || !t->topLevelItem(i)) return FALSE;
    t->scrollToItem(t->topLevelItem(i));
    return TRUE;
}
UINT CListCtrl::GetSelectedCount() const {
    return Tree() ? UINT(Tree()->selectedItems().size()) : 0;
}

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
const char* CTreeCtrl::Kind(DWORD) const {
    return "treeview";
}
QTreeWidget* CTreeCtrl::Tree() const {
    return qobject_cast<QTreeWidget*>(GetWidget());
}
namespace {
// A tree handle is the address of the Qt item itself. It holds as long as the item exists and must
// not be used once the item or one of its ancestors is deleted.
QTreeWidgetItem* Item(HTREEITEM h) {
    return reinterpret_cast<QTreeWidgetItem*>(h);
}
HTREEITEM Handle(QTreeWidgetItem* it) {
    return reinterpret_cast<HTREEITEM>(it);
}
// These handles are markers and not addresses of items, so they must be sorted out before Item()
// is dereferenced.
bool Special(HTREEITEM h) {
    return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST;
}
} // namespace
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR s, HTREEITEM hParent, HTREEITEM hAfter) {
    QTreeWidget* t = Tree();
    if (!t) return nullptr;
    QSignalBlocker block(t);
    auto* it = new QTreeWidgetItem(QStringList{QString::fromUtf8(s ? s : "")});
    // No parent and TVI_ROOT both mean the top level, which is the widget and not an item.
    QTreeWidgetItem* parent = !hParent || hParent == TVI_ROOT ? nullptr : Item(hParent);
    const int count = parent ? parent->childCount() : t->topLevelItemCount();
    // The end is the default, for TVI_LAST, for no hAfter and for an item that is not a child of
    // this parent. Among A, B, C an insertion after A finds index 0 and goes to 1.
    int at = count;
    if (hAfter == TVI_FIRST)
        at = 0;
    else if (hAfter && !Special(hAfter)) {
        const int i =
            parent ? parent->indexOfChild(Item(hAfter)) : t->indexOfTopLevelItem(Item(hAfter));
        if (i >= 0) at = i + 1;
    }
    if (parent)
        parent->insertChild(at, it);
    else
        t->insertTopLevelItem(at, it);
    return Handle(it);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM h) {
    QTreeWidget* t = Tree();
    if (!t || !h) return FALSE;
    QSignalBlocker block(t);
    if (h == TVI_ROOT) {
        t->clear();
        return TRUE;
    }
    // The destructor of the item takes it out of the tree and deletes its children, so handles to
    // any of them end here.
    delete Item(h);
    return TRUE;
}
BOOL CTreeCtrl::DeleteAllItems() {
    return DeleteItem(TVI_ROOT);
}
CString CTreeCtrl::GetItemText(HTREEITEM h) const {
    return h && !Special(h) ? CString(Item(h)->text(0)) : CString();
}
BOOL CTreeCtrl::SetItemText(HTREEITEM h, LPCTSTR s) {
    if (!h || Special(h)) return FALSE;
    Item(h)->setText(0, QString::fromUtf8(s ? s : ""));
    return TRUE;
}
HTREEITEM CTreeCtrl::GetSelectedItem() const {
    // The current item stands for the selected one; with none, the handle is null.
    return Tree() ? Handle(Tree()->currentItem()) : nullptr;
}
BOOL CTreeCtrl::SelectItem(HTREEITEM h) {
    QTreeWidget* t = Tree();
    if (!t) return FALSE;
    // No handle or a marker clears the current item. Signals are not blocked here, so a change
    // made by the program also sends TVN_SELCHANGED.
    t->setCurrentItem(h && !Special(h) ? Item(h) : nullptr);
    return TRUE;
}
HTREEITEM CTreeCtrl::GetRootItem() const {
    return Tree() ? Handle(Tree()->topLevelItem(0)) : nullptr;
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM h) const {
    // With no item or TVI_ROOT the first top-level item is the answer, so a walk through the tree
    // can begin here.
    if (!h || h == TVI_ROOT) return GetRootItem();
    return Special(h) ? nullptr : Handle(Item(h)->child(0));
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM h) const {
    QTreeWidget* t = Tree();
    if (!t || !h || Special(h)) return nullptr;
    QTreeWidgetItem* it = Item(h);
    // A top-level item has no parent and is looked up in the widget instead. In both cases an
    // index past the last sibling gives null, which ends a loop over siblings.
    if (QTreeWidgetItem* p = it->parent()) return Handle(p->child(p->indexOfChild(it) + 1));
    return Handle(t->topLevelItem(t->indexOfTopLevelItem(it) + 1));
}
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM h) const {
    // A top-level item gives null and not TVI_ROOT.
    return h && !Special(h) ? Handle(Item(h)->parent()) : nullptr;
}
BOOL CTreeCtrl::Expand(HTREEITEM h, UINT code) {
    if (!h || Special(h)) return FALSE;
    QTreeWidgetItem* it = Item(h);
    // TVE_EXPAND opens and TVE_TOGGLE reverses the present state; any other code closes the item.
    it->setExpanded(code == TVE_EXPAND || (code == TVE_TOGGLE && !it->isExpanded()));
    return TRUE;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM h, DWORD_PTR d) {
    if (!h || Special(h)) return FALSE;
    Item(h)->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(d)));
    return TRUE;
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM h) const {
    return h && !Special(h) ? DWORD_PTR(Item(h)->data(0, Qt::UserRole).value<quintptr>()) : 0;
}
UINT CTreeCtrl::GetCount() const {
    QTreeWidget* t = Tree();
    if (!t) return 0;
    UINT n = 0;
    // The iterator visits items at every depth, also below closed ones, so the time grows with the
    // size of the tree.
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        ++n;
    return n;
}

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
const char* CProgressCtrl::Kind(DWORD) const {
    return "progress";
}
void CProgressCtrl::SetRange32(int a, int b) {
    if (auto* p = qobject_cast<QProgressBar*>(GetWidget()))
        p->setRange(std::min(a, b), std::max(a, b));
}
int CProgressCtrl::GetPos() const {
    auto* p = qobject_cast<QProgressBar*>(GetWidget());
    return p ? p->value() : 0;
}
int CProgressCtrl::SetPos(int n) {
    auto* p = qobject_cast<QProgressBar*>(GetWidget());
    if (!p) return 0;
    const int old = p->value();
    // QProgressBar ignores a value outside its range, so the number is cut to the nearest end
    // instead of being lost.
    p->setValue(std::clamp(n, p->minimum(), p->maximum()));
    return old;
}
int CProgressCtrl::OffsetPos(int n) {
    return SetPos(GetPos() + n);
}
int CProgressCtrl::SetStep(int n) {
    // The step is kept in the wrapper, as QProgressBar has none; only StepIt uses it.
    const int old = m_nStep;
    m_nStep = n;
    return old;
}
int CProgressCtrl::StepIt() {
    auto* p = qobject_cast<QProgressBar*>(GetWidget());
    if (!p) return 0;
    const int old = p->value();
    // With a range of 0 to 100, position 95 and step 10, the sum 105 is 5 past the end and becomes
    // 0 + 5 - 1 = 4. One past the end lands exactly on the minimum.
    int next = old + m_nStep;
    // Windows wraps to the start when a step passes the end.
    if (next > p->maximum()) next = p->minimum() + (next - p->maximum()) - 1;
    // Catches what the wrap leaves outside: a negative step that falls below the minimum stops
    // there, and a step longer than the whole range stops at the maximum.
    p->setValue(std::clamp(next, p->minimum(), p->maximum()));
    return old;
}
