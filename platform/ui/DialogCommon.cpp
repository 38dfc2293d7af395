/*
 * Gives dialogs and pages shared help with their controls: enabling and showing by id, and the
 * standard context menu of edit fields. The static CCtrlSupport functions do the work on whatever
 * window they are given, so the dialog and page classes need no common base for it. CPageExt turns
 * a page's template into a child window and lays it over a placeholder control of the parent.
 */
#include "platform/ui/DialogCommon.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

void CCtrlSupport::EnableCtrl(CWnd* pDlg, UINT nID, BOOL bEnable) {
    if (CWnd* c = pDlg ? pDlg->GetDlgItem(int(nID)) : nullptr) c->EnableWindow(bEnable);
}

void CCtrlSupport::EnableCtrls(CWnd* pDlg, UINT nFirstID, UINT nLastID, BOOL bEnable) {
    if (!pDlg) return;
    // The bounds may come in either order: 105, 100 covers the same ids as 100, 105, both ends
    // included.
    if (nFirstID > nLastID) std::swap(nFirstID, nLastID);
    QList<CWnd*> children;
    pDlg->GetChildWindows(children);
    for (CWnd* c : children) {
        const UINT id = UINT(c->GetDlgCtrlID());
        if (id >= nFirstID && id <= nLastID) c->EnableWindow(bEnable);
    }
}

void CCtrlSupport::ShowCtrl(CWnd* pDlg, UINT nID, int nCmdShow) {
    if (CWnd* c = pDlg ? pDlg->GetDlgItem(int(nID)) : nullptr) c->ShowWindow(nCmdShow);
}

void CCtrlSupport::ShowCtrls(CWnd* pDlg, const UINT* pIDs, int nCount, int nCmdShow) {
    // A null array ends the loop before its first step, whatever nCount says.
    for (int i = 0; pIDs && i < nCount; ++i)
        ShowCtrl(pDlg, pIDs[i], nCmdShow);
}

namespace {
// Returns the widget that owns the text: the field itself, or the line edit inside an editable
// combo box. A combo box without a line edit gives null, and so has no menu here.
QWidget* EditOf(CWnd* pWnd) {
    QWidget* w = pWnd ? pWnd->GetWidget() : nullptr;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return w;
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) return c->lineEdit();
    return nullptr;
}
} // namespace

BOOL CCtrlSupport::IsCtrlContextMenu(CWnd* pDlg, CWnd* pWnd, CPoint point) {
    if (!pDlg || !pWnd || pWnd == pDlg || !pDlg->IsChild(pWnd) || !EditOf(pWnd)) return FALSE;
    // From the keyboard (-1, -1) the menu belongs to the focused control.
    if (point.x == -1 && point.y == -1) return TRUE;
    RECT r;
    pWnd->GetWindowRect(&r);
    // The right and bottom edges lie outside: a field from 10 to 50 takes x from 10 to 49.
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

BOOL CCtrlSupport::ShowCtrlContextMenu(CWnd* pWnd, CPoint point) {
    QWidget* w = EditOf(pWnd);
    QMenu* menu = nullptr;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        menu = e->createStandardContextMenu();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        menu = p->createStandardContextMenu();
    if (!menu) return FALSE;
    // popup returns while the menu is still open, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A point of -1, -1 comes from the keyboard, so the menu opens at the middle of the field.
    const QPoint at = point.x == -1 && point.y == -1 ? w->mapToGlobal(w->rect().center())
                                                     : QPoint(point.x, point.y);
    menu->popup(at);
    return TRUE;
}

IMPLEMENT_DYNAMIC(CDialogCommon, CDialog)

CDialogCommon::CDialogCommon(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd) {}
BOOL CDialogCommon::OnInitDialog() {
    return CDialog::OnInitDialog();
}
BOOL CDialogCommon::PreTranslateMessage(MSG* pMsg) {
    return CDialog::PreTranslateMessage(pMsg);
}

IMPLEMENT_DYNAMIC(CPageCommon, CPropertyPage)

CPageCommon::CPageCommon(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption) {}
BOOL CPageCommon::OnInitDialog() {
    return CPropertyPage::OnInitDialog();
}
BOOL CPageCommon::OnSetActive() {
    return CPropertyPage::OnSetActive();
}
void CPageCommon::OnCancel() {
    CPropertyPage::OnCancel();
}
BOOL CPageCommon::OnFinish() {
    return TRUE;
}
BOOL CPageCommon::OnWizardFinish() {
    // OnFinish is asked only after the base class has agreed; a FALSE from either one is the
    // result.
    return CPropertyPage::OnWizardFinish() && OnFinish();
}
BOOL CPageCommon::PreTranslateMessage(MSG* pMsg) {
    return CPropertyPage::PreTranslateMessage(pMsg);
}

IMPLEMENT_DYNAMIC(CPageExt, CPageCommon)

CPageExt::CPageExt(UINT nIDTemplate) : CPageCommon(nIDTemplate) {}

BOOL CPageExt::Create(UINT nID, CWnd* pParentWnd) {
    const DialogTemplate* found = DialogTemplates::Find(m_nIDTemplate);
    if (!found || !pParentWnd) return FALSE;
    // Find returns the shared cached template, so the style changes are made on a copy.
    DialogTemplate t = *found;
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU)) | WS_CHILD | DS_CONTROL;
    if (!CreateFromTemplate(t, pParentWnd, TRUE)) return FALSE;
    SetDlgCtrlID(int(nID));
    // The page already carries nID at this point, so the lookup may return the page itself, which
    // must not be hidden as its own placeholder.
    if (CWnd* place = pParentWnd->GetDlgItem(int(nID)); place && place != this) {
        RECT r;
        place->GetWindowRect(&r);
        // A child window is placed in its parent's client coordinates, but GetWindowRect gives
        // screen coordinates.
        pParentWnd->ScreenToClient(&r);
        place->ShowWindow(SW_HIDE);
        MoveWindow(&r);
    }
    ShowWindow(SW_SHOW);
    return TRUE;
}
