// The design view's property dialogs: the zoom of one's own choice and the
// grid interval.
#include "design/BunTBView.h"
#include "design/GridSpacingDlg.h"
#include "design/ZoomDlg.h"
#include "design/ZorareView.h"

void CZorareView::OnZoomOther() {
    CZoomDlg dlg(this);
    dlg.m_nZoom = m_nZoom != 0 ? m_nZoom : GetEffectiveZoom();
    if (dlg.DoModal() != IDOK) return;
    SetZoom(dlg.m_nZoom);
    if (CBunTBView* bar = CBunTBView::GetProgramBar()) bar->SetZoomDisplay(m_nZoom);
}

void CZorareView::OnGridInterval() {
    CGridSpacingDlg dlg(this);
    dlg.m_nInterval = m_nGridInterval;
    if (dlg.DoModal() != IDOK || dlg.m_nInterval == m_nGridInterval) return;
    SetGridInterval(dlg.m_nInterval);
    if (CBunTBView* bar = CBunTBView::GetProgramBar()) bar->SetGridDisplay(m_nGridInterval);
    Invalidate();
}
