/*
 * Builds a window and its controls from a dialog template, runs it modal or modeless, and handles
 * its keys, focus and data exchange. Creating by id, creating from a template and running modally
 * all meet in CreateFromTemplate, which makes the window hidden, adds the controls, calls
 * OnInitDialog and only then shows it. m_bModal has to be set before that call, because building
 * and EndDialog both branch on it. EndDialog records the result in m_nResult and m_bEnded, and
 * RunModal reads them once its loop has ended. Enter and Escape arrive either through
 * PreTranslateMessage or through the widget's key event, and both lead to HandleDialogKey, which
 * turns them into WM_COMMAND.
 */
#include "platform/ui/Dialog.h"

#include "platform/core/Exception.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageQueue.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_WM_CLOSE()
END_MESSAGE_MAP()

// The widget of a dialog: Enter and Escape that no control took come here.
class DialogWidget : public QWidget {
public:
    DialogWidget(CDialog* dlg, QWidget* parent, Qt::WindowFlags f)
        : QWidget(parent, f), m_dlg(dlg) {}
    // Called by the dialog's destructor. From then on m_dlg is null, and a key that still reaches
    // the widget gets plain Qt handling instead of a call into a destroyed object.
    void Forget() { m_dlg = nullptr; }

protected:
    // A key that is not taken goes to QWidget, which ignores it, so Qt offers it to the parent
    // widget. That is how a key pressed in a child dialog climbs to the dialog that holds it.
    void keyPressEvent(QKeyEvent* e) override {
        const UINT vk = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ? VK_RETURN
                        : e->key() == Qt::Key_Escape                            ? VK_ESCAPE
                                                                                : 0;
        // Enter on the numeric keypad carries KeypadModifier, so that one is masked out; with
        // Ctrl, Shift or Alt held the key is not a dialog key.
        const bool plain = !(e->modifiers() & ~Qt::KeypadModifier);
        if (vk && plain && m_dlg && !m_dlg->IsChildDialog() && m_dlg->HandleDialogKey(vk)) {
            e->accept();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    CDialog* m_dlg;
};

namespace {
// A control that keeps Enter or Escape for itself (a multi-line edit that wants
// Enter, a combo box whose list is open).
bool KeepsKey(CWnd* w, UINT vk) {
    return DialogControlSet::KeepsKey(w, vk);
}
} // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {
    m_nIDHelp = nIDTemplate;
}

CDialog::~CDialog() {
    if (auto* w = dynamic_cast<DialogWidget*>(GetWidget())) w->Forget();
    // The controls go with the dialog's widget; their objects must not outlive it
    // with dangling widgets, nor delete them a second time.
    m_controls.Release();
}

QWidget* CDialog::CreateWidget(QWidget* parent, const CREATESTRUCT& cs) {
    const bool child = cs.style & WS_CHILD;
    // A child dialog lives inside the given parent widget, while a top-level one is owned by the
    // parent's whole window. Without a parent it stands alone.
    auto* w = new DialogWidget(this, child ? parent : (parent ? parent->window() : nullptr),
                               child ? Qt::Widget : Qt::Dialog);
    w->setFont(m_font);
    if (child) w->setAutoFillBackground(true);
    return w;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDTemplate = nIDTemplate;
    // A help id that is already set stays; only a zero one takes the template's id.
    if (!m_nIDHelp) m_nIDHelp = nIDTemplate;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    const DialogTemplate* t = DialogTemplates::Find(nIDTemplate);
    if (!t) {
        qWarning("dialog template %u is missing", nIDTemplate);
        return FALSE;
    }
    m_bModal = FALSE;
    return CreateFromTemplate(*t, m_pParentWnd, TRUE);
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dlgTemplate, CWnd* pParentWnd) {
    m_bModal = FALSE;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return CreateFromTemplate(dlgTemplate, m_pParentWnd, TRUE);
}

BOOL CDialog::CreateFromTemplate(const DialogTemplate& t, CWnd* pParentWnd, BOOL bShow) {
    // One window per object: a second call fails until the first window is destroyed, even if
    // EndDialog has merely hidden it.
    if (GetSafeHwnd()) return FALSE;
    m_font = DialogUnits::DialogFont(t.pointSize);
    const DialogUnits units(m_font);
    const QRect r = units.Map(t.rect);
    // WS_VISIBLE is held back so that nothing appears before the controls exist and OnInitDialog
    // has filled them.
    const DWORD style = t.style & ~WS_VISIBLE;
    const bool child = style & WS_CHILD;
    // Cleared before OnInitDialog, which may itself call EndDialog, and so that an object run a
    // second time does not see its previous result.
    m_bEnded = FALSE;
    m_nResult = 0;
    if (!CreateEx(0, "#32770", t.caption, style, r.x(), r.y(), r.width(), r.height(),
                  pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, 0))
        return FALSE;
    QWidget* w = GetWidget();
    // The program may widen a dialog (a wizard's side picture); it is never smaller
    // than its template.
    if (!child) {
        w->setMinimumSize(r.size());
        w->resize(r.size());
    }
    CreateControls(t);

    BOOL bFocusFirst = TRUE;
    bFocusFirst = OnInitDialog();
    // OnInitDialog may have destroyed the window, and w would then point to a widget that is gone.
    if (!GetSafeHwnd()) return FALSE;
    // A modal dialog ended inside OnInitDialog is never shown. TRUE still counts as success, so
    // RunModal skips its loop and answers the recorded result rather than -1.
    if (m_bEnded && m_bModal) return TRUE;
    if (bShow) {
        if (!child) {
            // Qt applies a change of modality only when the window is next shown, so this must
            // precede ShowWindow.
            if (m_bModal) w->setWindowModality(Qt::ApplicationModal);
            CenterWindow(pParentWnd);
        }
        ShowWindow(SW_SHOW);
        if (!child) {
            w->activateWindow();
        }
    }
    // FALSE from OnInitDialog means it has placed the focus itself. The search accepts only
    // visible controls, which is why it follows the showing.
    if (bFocusFirst)
        if (CWnd* first = GetNextDlgTabItem(nullptr)) GotoDlgCtrl(first);
    return TRUE;
}

void CDialog::CreateControls(const DialogTemplate& t) {
    m_controls.Build(t, this, m_font);
    // A template without a default button reports 0, and m_nDefID then keeps its value, initially
    // IDOK.
    if (m_controls.DefaultID()) m_nDefID = m_controls.DefaultID();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // When validation fails the dialog stays open, with the focus where the exchange left it.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnClose() {
    // Closing by the title bar is Cancel, as on Windows.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void CDialog::DoDataExchange(CDataExchange*) {}

// A CUserException thrown during the exchange becomes FALSE; other exceptions pass through.
// Nothing is rolled back: members copied before the failing control keep their new values.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// For a modal dialog this only ends the loop, and RunModal destroys the window afterwards. A
// modeless window is just hidden and still exists, so its owner has to destroy it.
void CDialog::EndDialog(int nResult) {
    m_nResult = nResult;
    m_bEnded = TRUE;
    if (m_bModal)
        EndModalLoop(nResult);
    else if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

INT_PTR CDialog::DoModal() {
    const DialogTemplate* t = DialogTemplates::Find(m_nIDTemplate);
    if (!t) {
        qWarning("dialog template %u is missing", m_nIDTemplate);
        return -1;
    }
    return RunModal(*t);
}

INT_PTR CDialog::RunModal(const DialogTemplate& t) {
    m_bModal = TRUE;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : CWnd::GetSafeOwner(nullptr);
    if (!CreateFromTemplate(t, parent, TRUE)) {
        m_bModal = FALSE;
        return -1;
    }
    if (!m_bEnded) RunModalLoop();
    // A loop that ended without EndDialog, for instance because the window was destroyed, answers
    // -1.
    const INT_PTR result = m_bEnded ? m_nResult : -1;
    if (GetSafeHwnd()) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    m_controls.Clear();
    m_bModal = FALSE;
    // Hands activation back to the owner, provided its window has survived the modal loop.
    if (parent && parent->GetSafeHwnd() && parent->GetOuterWidget())
        parent->GetOuterWidget()->activateWindow();
    return result;
}

QList<CWnd*> CDialog::Controls() const {
    QList<CWnd*> list;
    GetChildWindows(list);
    return list;
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (!pWndCtrl) return;
    pWndCtrl->SetFocus();
    QWidget* w = pWndCtrl->GetWidget();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        c->lineEdit()->selectAll();
}

// Starts after pWndCtl, or at the first control (the last when going back) if it is null or not in
// the list. The control itself is tried last, so a sole tab stop finds itself; null means there is
// no usable one.
CWnd* CDialog::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
    const QList<CWnd*> list = Controls();
    auto stop = [](CWnd* c) {
        return (c->GetStyle() & WS_TABSTOP) && c->IsWindowVisible() && c->IsWindowEnabled();
    };
    const int n = int(list.size());
    if (!n) return nullptr;
    const int at = pWndCtl ? int(list.indexOf(pWndCtl)) : -1;
    // Wraps at both ends. With n = 5, forward from 4 gives 5 % 5 = 0; back from 0 gives -1 % 5 =
    // -1, and the added n makes it 4.
    for (int k = 1; k <= n; ++k) {
        int i;
        if (at < 0)
            i = bPrevious ? n - k : k - 1;
        else
            i = ((bPrevious ? at - k : at + k) % n + n) % n;
        if (stop(list.at(i))) return list.at(i);
    }
    return nullptr;
}

// Moves inside one WS_GROUP run, wrapping at its ends, and does not ask for WS_TABSTOP. In a group
// at 2 to 4, forward from 4 gives 2 + (2 + 1) % 3 = 2. If no other member is visible and enabled,
// pWndCtl itself comes back.
CWnd* CDialog::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
    const QList<CWnd*> list = Controls();
    const int at = int(list.indexOf(pWndCtl));
    if (at < 0) return nullptr;
    // The group around the control: from its group start to the next one.
    int first = at, last = at;
    while (first > 0 && !(list.at(first)->GetStyle() & WS_GROUP))
        --first;
    while (last + 1 < list.size() && !(list.at(last + 1)->GetStyle() & WS_GROUP))
        ++last;
    const int n = last - first + 1;
    for (int k = 1; k < n; ++k) {
        const int i = first + ((at - first + (bPrevious ? -k : k)) % n + n) % n;
        if (list.at(i)->IsWindowVisible() && list.at(i)->IsWindowEnabled()) return list.at(i);
    }
    return pWndCtl;
}

namespace {
// The direct child of the dialog that holds the window with the focus.
CWnd* FocusChild(const CWnd* dlg) {
    // The focus may sit deeper than the dialog's own children, so climb until the parent is the
    // dialog. With the focus outside the dialog this ends at null, and the tab search starts from
    // an end of the list.
    CWnd* f = CWnd::GetFocus();
    while (f && f->GetParent() != dlg)
        f = f->GetParent();
    return f;
}
} // namespace

void CDialog::NextDlgCtrl() const {
    if (CWnd* next = GetNextDlgTabItem(FocusChild(this)))
        const_cast<CDialog*>(this)->GotoDlgCtrl(next);
}

void CDialog::PrevDlgCtrl() const {
    if (CWnd* prev = GetNextDlgTabItem(FocusChild(this), TRUE))
        const_cast<CDialog*>(this)->GotoDlgCtrl(prev);
}

void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    for (CWnd* c : Controls()) {
        const int id = c->GetDlgCtrlID();
        if (id < nIDFirstButton || id > nIDLastButton) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(c->GetWidget())) {
            // Keeps the button's Qt signals silent, so a change made by the program is not taken
            // for one made by the user.
            QSignalBlocker block(b);
            b->setChecked(id == nIDCheckButton);
        }
    }
}

// Answers 0 when no radio button in the id range is checked.
int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
    for (CWnd* c : Controls()) {
        const int id = c->GetDlgCtrlID();
        if (id < nIDFirstButton || id > nIDLastButton) continue;
        if (auto* b = qobject_cast<QRadioButton*>(c->GetWidget()); b && b->isChecked()) return id;
    }
    return 0;
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
    CWnd* c = GetDlgItem(nIDButton);
    auto* b = c ? qobject_cast<QAbstractButton*>(c->GetWidget()) : nullptr;
    if (!b) return;
    QSignalBlocker block(b);
    b->setChecked(nCheck != 0);
}

UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
    CWnd* c = GetDlgItem(nIDButton);
    auto* b = c ? qobject_cast<QAbstractButton*>(c->GetWidget()) : nullptr;
    return b && b->isChecked() ? 1 : 0;
}

void CDialog::SetDlgItemText(int nID, LPCTSTR lpszString) {
    if (CWnd* c = GetDlgItem(nID)) c->SetWindowText(lpszString);
}

int CDialog::GetDlgItemText(int nID, CString& rString) const {
    // Emptied first, so a missing control yields an empty string and length 0.
    rString = CString();
    if (CWnd* c = GetDlgItem(nID)) c->GetWindowText(rString);
    return rString.GetLength();
}

void CDialog::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    // The same bits read two ways: 0xFFFFFFFF shows as -1 when signed and as 4294967295 when not.
    const QString t = bSigned ? QString::number(int(nValue)) : QString::number(nValue);
    SetDlgItemText(nID, t.toUtf8().constData());
}

// A missing control, empty text or anything that is not a number in range gives 0; only *lpTrans
// tells that from a real 0. A signed result comes back in a UINT, so "-5" returns 4294967291 and
// the caller casts it to int.
UINT CDialog::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    CString s;
    GetDlgItemText(nID, s);
    bool ok = false;
    const QString t = s.q().trimmed();
    UINT v = bSigned ? UINT(t.toInt(&ok)) : t.toUInt(&ok);
    if (!ok) v = 0;
    if (lpTrans) *lpTrans = ok;
    return v;
}

LRESULT CDialog::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* c = GetDlgItem(nID);
    return c ? c->SendMessage(message, wParam, lParam) : 0;
}

// The old button must lose its default mark before m_nDefID is overwritten. The new id is kept
// even if no control has it, and Enter then sends that id.
void CDialog::SetDefID(UINT nID) {
    if (CWnd* old = GetDlgItem(int(m_nDefID)))
        if (auto* p = qobject_cast<QPushButton*>(old->GetWidget())) p->setDefault(false);
    m_nDefID = nID;
    if (CWnd* now = GetDlgItem(int(nID)))
        if (auto* p = qobject_cast<QPushButton*>(now->GetWidget())) p->setDefault(true);
}

LONG GetDialogBaseUnits() {
    const DialogUnits u(DialogUnits::DialogFont(9));
    return LONG(MAKELONG(WORD(u.BaseX()), WORD(u.BaseY())));
}

DWORD CDialog::GetDefID() const {
    // The id is in the low word and the marker in the high word: IDOK (1) gives 0x534B0001.
    // Callers take the id with LOWORD.
    return MAKELONG(WORD(m_nDefID), DC_HASDEFID);
}

void CDialog::MapDialogRect(LPRECT r) const {
    if (!r) return;
    const DialogUnits u(m_font);
    r->left = u.X(r->left);
    r->right = u.X(r->right);
    r->top = u.Y(r->top);
    r->bottom = u.Y(r->bottom);
}

// Catches Enter and Escape before the focused control sees them, unless that control keeps the key
// for itself. Child dialogs and keys with modifiers go to the base class.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) &&
        !IsChildDialog() && !(MessageQueue::InputModifiers() & ~Qt::KeypadModifier)) {
        CWnd* w = CWnd::FromHandle(pMsg->hwnd);
        if (w && (w == this || IsChild(w)) && !KeepsKey(w, UINT(pMsg->wParam)))
            return HandleDialogKey(UINT(pMsg->wParam));
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CDialog::HandleDialogKey(UINT nVirtKey) {
    if (nVirtKey == VK_ESCAPE) {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        // A disabled Cancel button swallows Escape. If the dialog has no such control, IDCANCEL is
        // still sent, with a null control handle.
        if (cancel && !cancel->IsWindowEnabled()) return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(cancel ? cancel->GetSafeHwnd() : nullptr));
        return TRUE;
    }
    if (nVirtKey != VK_RETURN) return FALSE;
    CWnd* focus = CWnd::GetFocus();
    if (focus && focus != this && IsChild(focus) &&
        DialogControls::IsPushButton(focus->GetWidget())) {
        if (!focus->IsWindowEnabled()) return TRUE;
        // The command goes to the button's own parent, which for a button on a nested page is the
        // page and not this dialog.
        if (CWnd* parent = focus->GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(focus->GetDlgCtrlID()), BN_CLICKED),
                                reinterpret_cast<LPARAM>(focus->GetSafeHwnd()));
        return TRUE;
    }
    const int id = LOWORD(GetDefID());
    CWnd* def = GetDlgItem(id);
    // A disabled default button takes the key without sending a command; a default id without a
    // control is sent with a null handle.
    if (def && !def->IsWindowEnabled()) return TRUE;
    SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(def ? def->GetSafeHwnd() : nullptr));
    return TRUE;
}
