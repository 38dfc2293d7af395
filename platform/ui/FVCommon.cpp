/*
 * Builds a view from a dialog template and lets it behave like a dialog. Creation finds the
 * template, makes the scroll view, fills it with controls and sets the scroll size, all measured
 * in one font. The first update moves data into the controls before the base view's own update
 * runs. Enter and Escape become command messages ahead of normal key handling, and a second class
 * adds the controls' own context menus.
 */
#include "platform/ui/FVCommon.h"

#include "platform/core/Exception.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageQueue.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)
IMPLEMENT_DYNAMIC(CFVCommon, CFormView)

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

CFormView::~CFormView() {
    m_controls.Release();
}

BOOL CFormView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    const DialogTemplate* t = DialogTemplates::Find(m_nIDTemplate);
    if (!t) {
        qWarning("form template %u is missing", m_nIDTemplate);
        return FALSE;
    }
    // The font has to be known first: the controls are built with it and dialog units are scaled
    // by it, here and later in MapDialogRect.
    m_font = DialogUnits::DialogFont(t->pointSize);
    if (!CScrollView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID,
                             pContext))
        return FALSE;
    GetWidget()->setFont(m_font);
    m_controls.Build(*t, this, m_font);
    const QRect r = DialogUnits(m_font).Map(t->rect);
    SetScrollSizes(MM_TEXT, CSize(r.width(), r.height()));
    return TRUE;
}

void CFormView::OnInitialUpdate() {
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC*) {}

void CFormView::DoDataExchange(CDataExchange*) {}

BOOL CFormView::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        // A failed exchange ends by throwing CUserException, which is deleted here and reported as
        // FALSE; other exceptions pass through to the caller.
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CFormView::MapDialogRect(LPRECT r) const {
    if (!r) return;
    const DialogUnits u(m_font);
    r->left = u.X(r->left);
    r->right = u.X(r->right);
    r->top = u.Y(r->top);
    r->bottom = u.Y(r->bottom);
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
    // The keypad flag is masked out so that the keypad's Enter counts as a bare key too.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) &&
        !(MessageQueue::InputModifiers() & ~Qt::KeypadModifier)) {
        CWnd* w = CWnd::FromHandle(pMsg->hwnd);
        if (w && w != this && IsChild(w) && !DialogControlSet::KeepsKey(w, UINT(pMsg->wParam))) {
            SendMessage(WM_COMMAND,
                        MAKEWPARAM(pMsg->wParam == VK_RETURN ? IDOK : IDCANCEL, BN_CLICKED), 0);
            return TRUE;
        }
    }
    return CScrollView::PreTranslateMessage(pMsg);
}

CFVCommon::CFVCommon(UINT nIDTemplate) : CFormView(nIDTemplate) {}
void CFVCommon::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
}
void CFVCommon::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
}
BOOL CFVCommon::PreTranslateMessage(MSG* pMsg) {
    return CFormView::PreTranslateMessage(pMsg);
}

void CFVCommon::OnContextMenu(CWnd* pWnd, CPoint point) {
    if (IsCtrlContextMenu(pWnd, point)) CCtrlSupport::ShowCtrlContextMenu(pWnd, point);
}
