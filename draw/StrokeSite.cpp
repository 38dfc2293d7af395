/*
 * Passes the requests strokes make to a document or a view through two resolver functions shared
 * by the whole program. The site is looked up again on each call and not kept, so a newly
 * installed resolver takes effect at once.
 */
#include "draw/StrokeSite.h"

#include "draw/ZaveveDoc.h"

namespace {
StrokeDocResolver g_docResolver = nullptr;
StrokeViewResolver g_viewResolver = nullptr;
} // namespace

void SetStrokeSiteResolvers(StrokeDocResolver docResolver, StrokeViewResolver viewResolver) {
    g_docResolver = docResolver;
    g_viewResolver = viewResolver;
}

CStrokeDocSite* StrokeDocSiteOf(CZaveveDoc* pDoc) {
    // The null test comes first, so a document resolver is not called with null.
    if (!pDoc) return nullptr;
    // Without a resolver of its own the design document answers itself.
    return g_docResolver ? g_docResolver(pDoc) : static_cast<CStrokeDocSite*>(pDoc);
}

CStrokeViewSite* StrokeViewSiteOf(CZorareView* pView) {
    // Unlike a document, a view has no fallback to itself: without a resolver there is no site.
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
    // With no site the answer is FALSE, the opposite default to that of HasCapture.
    return site ? site->IsSelectionState() : FALSE;
}
void InvalidateDocRect(CZorareView* pView, const RECT& rc) {
    if (CStrokeViewSite* site = StrokeViewSiteOf(pView)) site->InvalidateDocRect(rc);
}
} // namespace StrokeView
