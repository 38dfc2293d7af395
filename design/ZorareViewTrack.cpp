// The design view's mouse: double clicks that edit a stroke and the address
// window's context menu.
#include "design/ZorareView.h"
#include "draw/Stroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"

void CZorareView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    ClientToDoc(point);
    DoubleClickAt(nFlags, point);
}

void CZorareView::DoubleClickAt(UINT nFlags, CPoint at) {
    CZaveveDoc* design = GetDocument();
    if (!design) return;
    if (CVavezHandler* handler = IsAddressWindow() ? GetHandler() : nullptr)
        if (CStroke* stroke = handler->HitTestLayoutStroke(at)) {
            if (stroke->TrackDblClk(nFlags, at.x, at.y, nullptr, nullptr) != STROKE_TRACK_EDITED)
                return;
            design->SetModifiedFlag(TRUE);
            design->RedrawAllViews();
            return;
        }
    CStroke* stroke = design->GetStrokeAt(design->HitTestStroke(nullptr, at.x, at.y));
    if (!stroke || !stroke->CanEdit() || !stroke->Edit(nullptr)) return;
    design->SetModifiedFlag(TRUE);
    design->RedrawAllViews();
}

void CZorareView::OnContextMenu(CWnd*, CPoint point) {
    CZaveveDoc* design = GetDocument();
    CVavezHandler* handler = IsAddressWindow() ? GetHandler() : nullptr;
    if (!design || !handler) return;
    CPoint at = point;
    ScreenToClient(&at);
    ClientToDoc(at);
    CStroke* hit = handler->HitTestLayoutStroke(at);
    if (!hit) hit = design->GetStrokeAt(design->HitTestStroke(nullptr, at.x, at.y));
    CMenu menu;
    if (!handler->BuildContextMenu(&menu, hit) || menu.GetMenuItemCount() == 0) return;
    m_pMenuStroke = hit;
    CWnd* owner = AfxGetMainWnd();
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, owner ? owner : this);
    m_pMenuStroke = nullptr;
}

void CZorareView::OnUpdateEditStroke(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pMenuStroke != nullptr);
}

void CZorareView::OnEditStroke() {
    CStroke* stroke = m_pMenuStroke;
    m_pMenuStroke = nullptr;
    if (!stroke) return;
    RECT rc{};
    stroke->GetRect(&rc);
    DoubleClickAt(0, CPoint(rc.left, rc.top));
}
