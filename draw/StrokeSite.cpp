#include "draw/StrokeSite.h"

namespace {
StrokeDocResolver g_docResolver = nullptr;
StrokeViewResolver g_viewResolver = nullptr;
} // namespace

void SetStrokeSiteResolvers(StrokeDocResolver docResolver, StrokeViewResolver viewResolver) {
    g_docResolver = docResolver;
    g_viewResolver = viewResolver;
}

CStrokeDocSite* StrokeDocSiteOf(CZaveveDoc* pDoc) {
    return pDoc && g_docResolver ? g_docResolver(pDoc) : nullptr;
}

CStrokeViewSite* StrokeViewSiteOf(CZorareView* pView) {
    return pView && g_viewResolver ? g_viewResolver(pView) : nullptr;
}

namespace StrokeView {
void SnapToGrid(CZorareView* pView, POINT* pt) {
    if (CStrokeViewSite* site = StrokeViewSiteOf(pView)) site->SnapToGrid(pt);
}
void SetCapture(CZorareView* pView) {
    if (CStrokeViewSite* site = StrokeViewSiteOf(pView)) site->SetCapture();
}
void ReleaseCapture(CZorareView* pView) {
    if (CStrokeViewSite* site = StrokeViewSiteOf(pView)) site->ReleaseCapture();
}
BOOL HasCapture(CZorareView* pView) {
    CStrokeViewSite* site = StrokeViewSiteOf(pView);
    return site ? site->HasCapture() : TRUE;
}
BOOL IsSelectionState(CZorareView* pView) {
    CStrokeViewSite* site = StrokeViewSiteOf(pView);
    return site ? site->IsSelectionState() : FALSE;
}
void InvalidateDocRect(CZorareView* pView, const RECT& rc) {
    if (CStrokeViewSite* site = StrokeViewSiteOf(pView)) site->InvalidateDocRect(rc);
}
} // namespace StrokeView
