// The design view's one-line text dialog: made on first use beside the view,
// given the stroke being drawn or edited, hidden while the view's frame is
// inactive, and the services through which the one-line text strokes reach it.
#include "design/OneLineStringDlg.h"
#include "design/ZorareView.h"
#include "draw/OneLineStringStroke.h"
#include "draw/ZaveveDoc.h"

#include <QGuiApplication>
#include <QScreen>

CZorareView* CZorareView::FirstViewOf(CZaveveDoc* pDoc) {
    if (!pDoc) return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos)
        if (auto* view = dynamic_cast<CZorareView*>(pDoc->GetNextView(pos))) return view;
    return nullptr;
}

void CZorareView::InstallOneLineStringServices() {
    static const bool installed = [] {
        OneLineStringViewServices s;
        s.showDialog = [](CZorareView* view, COneLineStringStroke* stroke) -> BOOL {
            return view ? view->ShowOneLineStringDlg(stroke) : FALSE;
        };
        s.hideDialog = [](CZorareView* view) -> BOOL {
            return view ? view->HideOneLineStringDlg() : FALSE;
        };
        s.viewOf = FirstViewOf;
        s.dialogOf = [](CZorareView* view) -> COneLineStringEditor* {
            return view ? view->m_pOneLineDlg : nullptr;
        };
        s.invalidate = [](CZorareView* view, const RECT* rc, BOOL bErase) {
            if (!view || !view->GetSafeHwnd()) return;
            if (rc)
                view->InvalidateDocRect(*rc);
            else
                view->Invalidate(bErase);
        };
        SetOneLineStringViewServices(s);
        return true;
    }();
    (void)installed;
}

BOOL CZorareView::ShowOneLineStringDlg(COneLineStringStroke* pStroke) {
    if (!m_pOneLineDlg) {
        auto* dlg = new COneLineStringDlg(this);
        if (!dlg->CreateFor(this)) {
            delete dlg;
            return FALSE;
        }
        m_pOneLineDlg = dlg;
        // Beside the view, on the right when there is room, else on the left,
        // else at the screen's right edge; kept on the screen.
        QRect screen(0, 0, 1024, 768);
        if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
        const int W = screen.width(), H = screen.height();
        CRect v, d;
        GetWindowRect(&v);
        dlg->GetWindowRect(&d);
        const int w = d.Width(), h = d.Height();
        int x = v.right + w + 5 <= W ? v.right + 5 : v.left - w - 5;
        if (x < 0) x = W - w - 5;
        int y = v.top + (v.Height() - h) / 2;
        if (y + h > H) y = H - h;
        if (y < 0) y = 0;
        dlg->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE);
    }
    m_pOneLineDlg->SetStroke(pStroke);
    if (!m_pOneLineDlg->IsWindowVisible()) m_pOneLineDlg->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CZorareView::HideOneLineStringDlg() {
    if (!m_pOneLineDlg || !m_pOneLineDlg->GetSafeHwnd() || !m_pOneLineDlg->IsWindowVisible())
        return FALSE;
    m_pOneLineDlg->ShowWindow(SW_HIDE);
    return TRUE;
}

void CZorareView::OneLineFrameActivate(BOOL bActivate) {
    if (!bActivate) {
        m_bOneLineDlgWasVisible = HideOneLineStringDlg();
        return;
    }
    if (m_bOneLineDlgWasVisible && m_pOneLineDlg && m_pOneLineDlg->GetSafeHwnd())
        m_pOneLineDlg->ShowWindow(SW_SHOW);
    m_bOneLineDlgWasVisible = FALSE;
}

void CZorareView::DestroyOneLineStringDlg() {
    if (!m_pOneLineDlg) return;
    if (m_pOneLineDlg->GetSafeHwnd()) m_pOneLineDlg->DestroyWindow();
    delete m_pOneLineDlg;
    m_pOneLineDlg = nullptr;
}
