/*
 * Moves values between the controls of a dialog and the program's variables, in the direction
 * given by m_bSaveAndValidate: true reads the controls, false fills them. The DDX_ functions look
 * up a control and record it as the last one; the DDV_ checks and Fail then act on that record, so
 * a check must directly follow the exchange of its own value. Bad input shows a message and goes
 * to Fail, which throws and so ends the whole exchange. Variables read before that point keep
 * their new values, and later ones are not touched.
 */
#include "platform/ui/DataExchange.h"

#include "platform/core/Exception.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <cmath>
#include <limits>

// The arguments go in one after the other, so a %2 inside arg1 would be replaced by arg2 as well.
// The callers below pass only formatted numbers, where this cannot happen.
CString AfxFormatPrompt(UINT nIDPrompt, const CString& arg1, const CString& arg2) {
    CString text;
    text.LoadString(nIDPrompt);
    QString t = text.q();
    t.replace(QStringLiteral("%1"), arg1.q());
    t.replace(QStringLiteral("%2"), arg2.q());
    return CString(t);
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// Never returns null: a missing dialog or control ends in an exception, so callers use the result
// without a test.
CWnd* CDataExchange::ControlOf(int nIDC) {
    CWnd* c = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!c) {
        qWarning("data exchange: dialog has no control %d", nIDC);
        // A missing control is a fault of the program; the exchange ends without a box.
        AfxThrowUserException();
    }
    return c;
}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    CWnd* c = ControlOf(nIDC);
    // Keeps the handle and not the pointer; Fail and DDV_MaxChars turn it back into a window when
    // they need one.
    m_idLastControl = c->GetSafeHwnd();
    m_bEditLastControl = FALSE;
    return m_idLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND h = PrepareCtrl(nIDC);
    // Has to come after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return h;
}

// Does not return. Callers show their message first and may treat the code after the call as the
// path for good input.
void CDataExchange::Fail() {
    if (!m_bSaveAndValidate) qWarning("data exchange failed while loading the controls");
    // Puts the user back at the rejected entry with its text selected, so that typing replaces it.
    // If the handle leads to no window, the exception is still thrown.
    if (CWnd* c = CWnd::FromHandle(m_idLastControl)) {
        c->SetFocus();
        QWidget* w = c->GetWidget();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            p->selectAll();
        else if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit())
            cb->lineEdit()->selectAll();
    }
    AfxThrowUserException();
}

namespace {
CString TextOf(CDataExchange* pDX, int nIDC) {
    CString s;
    pDX->ControlOf(nIDC)->GetWindowText(s);
    return s;
}

void SetTextOf(CDataExchange* pDX, int nIDC, const CString& s) {
    pDX->ControlOf(nIDC)->SetWindowText(s);
}

// Reads a whole number as the framework does: blanks around it, an optional sign.
template <class T> bool ParseInteger(const CString& text, T& out) {
    // An empty or blank field fails the conversion below, so it counts as bad input and not as 0.
    const QString t = text.q().trimmed();
    bool ok = false;
    if constexpr (std::is_signed_v<T>) {
        const qlonglong v = t.toLongLong(&ok);
        // The range is tested before the value is narrowed. For a 16-bit short, 70000 is refused
        // here; the cast alone would turn it into 4464.
        if (!ok || v < qlonglong(std::numeric_limits<T>::min()) ||
            v > qlonglong(std::numeric_limits<T>::max()))
            return false;
        out = T(v);
    } else {
        // Refuses a minus sign outright, so "-5" cannot come out as a large unsigned number; "-0"
        // is refused too.
        if (t.startsWith(u'-')) return false;
        const qulonglong v = t.toULongLong(&ok);
        if (!ok || v > qulonglong(std::numeric_limits<T>::max())) return false;
        out = T(v);
    }
    return true;
}

template <class T> void TextInteger(CDataExchange* pDX, int nIDC, T& value, UINT prompt) {
    pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Parses into a local so that the caller's variable keeps its old value when the text is
        // bad and Fail throws.
        T v{};
        if (!ParseInteger(TextOf(pDX, nIDC), v)) {
            AfxMessageBox(prompt, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = v;
    } else {
        // For a BYTE the argument is promoted to int, so 65 is shown as "65" and not as a letter.
        SetTextOf(pDX, nIDC, CString(QString::number(value)));
    }
}

// digits is the number of significant digits shown: 15 for double and 6 for float, which those
// types can hold faithfully. More would expose rounding noise: 0.1f printed with 15 digits reads
// 0.100000001490116.
template <class T> void TextReal(CDataExchange* pDX, int nIDC, T& value, int digits) {
    pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        bool ok = false;
        const double v = TextOf(pDX, nIDC).q().trimmed().toDouble(&ok);
        // Qt's conversion accepts words such as "inf" and "nan", so a successful parse alone does
        // not prove a usable number.
        if (!ok || !std::isfinite(v)) {
            AfxMessageBox(AFX_IDP_PARSE_REAL, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = T(v);
    } else {
        SetTextOf(pDX, nIDC, CString(QString::number(double(value), 'g', digits)));
    }
}

template <class T> void Range(CDataExchange* pDX, T value, T minVal, T maxVal, UINT prompt) {
    // Both ends belong to the range: with 1 to 10, 10 passes and 11 brings up the prompt with both
    // limits filled in. Nothing is checked while loading, so a value out of range can still be
    // shown.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    auto text = [](T v) {
        if constexpr (std::is_floating_point_v<T>)
            return CString(QString::number(double(v), 'g', 15));
        else
            return CString(QString::number(v));
    };
    AfxMessageBox(AfxFormatPrompt(prompt, text(minVal), text(maxVal)), MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

QAbstractButton* ButtonOf(CWnd* c) {
    return c ? qobject_cast<QAbstractButton*>(c->GetWidget()) : nullptr;
}
} // namespace

// Text needs no parsing, so any content is accepted here; limits on it come from DDV_MaxChars.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = TextOf(pDX, nIDC);
    else
        SetTextOf(pDX, nIDC, value);
}
void DDX_Text(CDataExchange* pDX, int nIDC, int& v) {
    TextInteger(pDX, nIDC, v, AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& v) {
    TextInteger(pDX, nIDC, v, AFX_IDP_PARSE_UINT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& v) {
    TextInteger(pDX, nIDC, v, AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& v) {
    TextInteger(pDX, nIDC, v, AFX_IDP_PARSE_INT);
}
// The variable's type sets the accepted range through numeric_limits, here 0 to 255; the prompt is
// chosen to match.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& v) {
    TextInteger(pDX, nIDC, v, AFX_IDP_PARSE_BYTE);
}
void DDX_Text(CDataExchange* pDX, int nIDC, double& v) {
    TextReal(pDX, nIDC, v, 15);
}
void DDX_Text(CDataExchange* pDX, int nIDC, float& v) {
    TextReal(pDX, nIDC, v, 6);
}

// Maps 0, 1 and 2 to unchecked, checked and partially checked. A control that is no button is
// passed over and value stays as it was.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    pDX->PrepareCtrl(nIDC);
    QAbstractButton* b = ButtonOf(pDX->ControlOf(nIDC));
    if (!b) return;
    if (pDX->m_bSaveAndValidate) {
        auto* c = qobject_cast<QCheckBox*>(b);
        // The partial state must be tested first, since Qt's isChecked() is also true for a
        // partially checked box.
        value = c && c->checkState() == Qt::PartiallyChecked ? 2 : b->isChecked() ? 1 : 0;
        return;
    }
    // Without the blocker, setting the state would emit the button's signals as if the user had
    // clicked it.
    QSignalBlocker block(b);
    if (auto* c = qobject_cast<QCheckBox*>(b)) {
        if (value == 2) c->setTristate(true);
        // Any value other than 0 and 2 counts as checked, so a 5 loaded here is read back as 1.
        c->setCheckState(value == 2 ? Qt::PartiallyChecked : value ? Qt::Checked : Qt::Unchecked);
    } else {
        b->setChecked(value != 0);
    }
}

// nIDC must name the first radio button of the group, and value is the zero-based place of the
// checked one: with the second of three checked, it is 1.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    pDX->PrepareCtrl(nIDC);
    CWnd* first = pDX->ControlOf(nIDC);
    // Stays -1 when no button of the group is checked.
    if (pDX->m_bSaveAndValidate) value = -1;
    // The group: this button and the radio buttons after it up to the next group start.
    int index = 0;
    for (CWnd* c = first; c; c = c->GetWindow(GW_HWNDNEXT)) {
        // The first button usually carries WS_GROUP itself, so it is left out of this test;
        // otherwise the loop would stop before reading anything.
        if (c != first && (c->GetStyle() & WS_GROUP)) break;
        auto* r = c->GetWidget() ? qobject_cast<QRadioButton*>(c->GetWidget()) : nullptr;
        // Other controls between the radio buttons, such as labels, are skipped without using up
        // an index.
        if (!r) continue;
        if (pDX->m_bSaveAndValidate) {
            if (r->isChecked()) value = index;
        } else {
            QSignalBlocker block(r);
            r->setChecked(index == value);
        }
        ++index;
    }
}

namespace {
// Like ListOf, ends the exchange without a message box when the control is of the wrong kind,
// because that is a mistake in the program and not in the user's input.
QComboBox* ComboOf(CDataExchange* pDX, int nIDC) {
    pDX->PrepareCtrl(nIDC);
    auto* c = qobject_cast<QComboBox*>(pDX->ControlOf(nIDC)->GetWidget());
    if (!c) {
        qWarning("data exchange: control %d is no combo box", nIDC);
        AfxThrowUserException();
    }
    return c;
}
QListWidget* ListOf(CDataExchange* pDX, int nIDC) {
    pDX->PrepareCtrl(nIDC);
    auto* l = qobject_cast<QListWidget*>(pDX->ControlOf(nIDC)->GetWidget());
    if (!l) {
        qWarning("data exchange: control %d is no list box", nIDC);
        AfxThrowUserException();
    }
    return l;
}
// The first item from the start that begins with the text (exact: that is the text).
int FindItem(const QStringList& items, const QString& text, bool exact) {
    for (int i = 0; i < items.size(); ++i)
        if (exact ? items[i].compare(text, Qt::CaseInsensitive) == 0
                  : items[i].startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}
// Copies the texts in index order, so a position found in the list is also the index in the combo
// box.
QStringList Items(QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l.append(c->itemText(i));
    return l;
}
void LoadComboText(QComboBox* c, const CString& value, bool exact) {
    QSignalBlocker block(c);
    const int i = FindItem(Items(c), value.q(), exact);
    // Without a match the current selection is left alone; only an editable box can then still
    // show the value, as typed text.
    if (i >= 0) c->setCurrentIndex(i);
    // Comes after setCurrentIndex, which writes the item's own text into the edit field. With the
    // item "Red", a prefix load of "Re" shows "Red", while an exact load of "red" selects the item
    // but shows "red".
    if (c->isEditable() && (i < 0 || exact)) c->setEditText(value.q());
}
} // namespace

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    QComboBox* c = ComboOf(pDX, nIDC);
    if (pDX->m_bSaveAndValidate) {
        index = c->currentIndex();
        return;
    }
    QSignalBlocker block(c);
    // An index outside the list becomes -1, which clears the selection; saving gives -1 back when
    // nothing is selected.
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    QComboBox* c = ComboOf(pDX, nIDC);
    if (pDX->m_bSaveAndValidate)
        value = CString(c->currentText());
    else
        LoadComboText(c, value, false);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    QComboBox* c = ComboOf(pDX, nIDC);
    if (pDX->m_bSaveAndValidate)
        value = CString(c->currentText());
    else
        LoadComboText(c, value, true);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    QListWidget* l = ListOf(pDX, nIDC);
    if (pDX->m_bSaveAndValidate) {
        index = l->currentRow();
        return;
    }
    QSignalBlocker block(l);
    l->setCurrentRow(index >= 0 && index < l->count() ? index : -1);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    QListWidget* l = ListOf(pDX, nIDC);
    if (pDX->m_bSaveAndValidate) {
        // With no current item the value becomes empty, not left at its old text.
        value = l->currentItem() ? CString(l->currentItem()->text()) : CString();
        return;
    }
    QStringList items;
    for (int i = 0; i < l->count(); ++i)
        items.append(l->item(i)->text());
    QSignalBlocker block(l);
    // Matches by prefix and ignores case, as DDX_CBString does; without a match the current row
    // stays.
    const int i = FindItem(items, value.q(), false);
    if (i >= 0) l->setCurrentRow(i);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // The exchange runs many times in a dialog's life, but a wrapper is bound only once. Later
    // passes, in either direction, stop here.
    if (rControl.GetSafeHwnd()) return;
    pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassDlgItem(UINT(nIDC), pDX->m_pDlgWnd)) {
        qWarning("DDX_Control: control %d cannot be bound", nIDC);
        AfxThrowUserException();
    }
}

// Exchanges a property of an embedded control, found by its dispid. The VT_ code tells GetProperty
// what the pointer refers to, so it must fit the variable: VT_BSTR goes with a CString.
void DDX_OCText(CDataExchange* pDX, int nIDC, LONG dispid, CString& value) {
    pDX->PrepareOleCtrl(nIDC);
    CWnd* c = pDX->ControlOf(nIDC);
    if (pDX->m_bSaveAndValidate)
        c->GetProperty(dispid, VT_BSTR, &value);
    else
        c->SetProperty(dispid, VT_BSTR, static_cast<LPCTSTR>(value));
}

// Only reads from the control. When loading it does nothing at all, so it does not even change the
// last control recorded.
void DDX_OCTextRO(CDataExchange* pDX, int nIDC, LONG dispid, CString& value) {
    if (pDX->m_bSaveAndValidate) DDX_OCText(pDX, nIDC, dispid, value);
}

void DDX_OCInt(CDataExchange* pDX, int nIDC, LONG dispid, int& value) {
    pDX->PrepareOleCtrl(nIDC);
    CWnd* c = pDX->ControlOf(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // VT_I4 is read into a LONG of its own and then converted, so the property call never
        // writes through a pointer to int.
        LONG v = 0;
        c->GetProperty(dispid, VT_I4, &v);
        value = v;
    } else {
        c->SetProperty(dispid, VT_I4, int(value));
    }
}

// Goes through the int form in both directions, so the value has to fit an int. The variable is
// written back after loading too.
void DDX_OCInt(CDataExchange* pDX, int nIDC, LONG dispid, long& value) {
    int v = int(value);
    DDX_OCInt(pDX, nIDC, dispid, v);
    value = v;
}

void DDX_OCShort(CDataExchange* pDX, int nIDC, LONG dispid, short& value) {
    int v = value;
    DDX_OCInt(pDX, nIDC, dispid, v);
    value = short(v);
}

void DDX_OCBool(CDataExchange* pDX, int nIDC, LONG dispid, BOOL& value) {
    pDX->PrepareOleCtrl(nIDC);
    CWnd* c = pDX->ControlOf(nIDC);
    if (pDX->m_bSaveAndValidate)
        c->GetProperty(dispid, VT_BOOL, &value);
    else
        c->SetProperty(dispid, VT_BOOL, int(value));
}

void DDX_OCFloat(CDataExchange* pDX, int nIDC, LONG dispid, double& value) {
    pDX->PrepareOleCtrl(nIDC);
    CWnd* c = pDX->ControlOf(nIDC);
    if (pDX->m_bSaveAndValidate)
        c->GetProperty(dispid, VT_R8, &value);
    else
        c->SetProperty(dispid, VT_R8, value);
}

// Widening a float to double is exact, so loading hands the same value back; saving rounds the
// property to float precision.
void DDX_OCFloat(CDataExchange* pDX, int nIDC, LONG dispid, float& value) {
    double v = value;
    DDX_OCFloat(pDX, nIDC, dispid, v);
    value = float(v);
}

// Must follow the exchange of the same control, since loading finds the field through
// m_idLastControl.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (!pDX->m_bSaveAndValidate) {
        // Loading limits what can be typed.
        if (CWnd* c = CWnd::FromHandle(pDX->m_idLastControl)) {
            // Text already loaded beyond the limit is cut, as Qt's setMaxLength truncates it.
            // QPlainTextEdit has no such limit, so a multi-line field is checked only when saving.
            if (auto* e = qobject_cast<QLineEdit*>(c->GetWidget()))
                e->setMaxLength(nChars);
            else if (auto* cb = qobject_cast<QComboBox*>(c->GetWidget()); cb && cb->lineEdit())
                cb->lineEdit()->setMaxLength(nChars);
        }
        return;
    }
    // A text of exactly nChars passes: with a limit of 8, the ninth character is the first to
    // fail.
    if (value.GetLength() <= nChars) return;
    AfxMessageBox(AfxFormatPrompt(AFX_IDP_PARSE_STRING_SIZE, CString(QString::number(nChars))),
                  MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

void DDV_MinMaxInt(CDataExchange* pDX, int v, int a, int b) {
    Range(pDX, v, a, b, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxLong(CDataExchange* pDX, long v, long a, long b) {
    Range(pDX, v, a, b, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT v, UINT a, UINT b) {
    Range(pDX, v, a, b, AFX_IDP_PARSE_INT_RANGE);
}
// Compares as unsigned, so limits above the int range work: 3000000000 would be negative in a
// 32-bit int.
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD v, DWORD a, DWORD b) {
    Range(pDX, v, a, b, AFX_IDP_PARSE_INT_RANGE);
}
// Compares and prints as int, which holds every BYTE value; DDV_MinMaxShort does the same.
void DDV_MinMaxByte(CDataExchange* pDX, BYTE v, BYTE a, BYTE b) {
    Range<int>(pDX, v, a, b, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxShort(CDataExchange* pDX, short v, short a, short b) {
    Range<int>(pDX, v, a, b, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxDouble(CDataExchange* pDX, const double& v, double a, double b) {
    Range(pDX, v, a, b, AFX_IDP_PARSE_REAL_RANGE);
}
// Value and limits are all compared as float. Against a double limit of 0.1, the float 0.1 would
// count as too large, because it is really about 0.1000000015.
void DDV_MinMaxFloat(CDataExchange* pDX, const float& v, float a, float b) {
    Range(pDX, v, a, b, AFX_IDP_PARSE_REAL_RANGE);
}
