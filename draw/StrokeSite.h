#pragma once
// What a stroke asks of the design document that owns it and of the design view
// that tracks it. Strokes hold the document and receive the view as the
// framework's types; the document and the view answer through these interfaces,
// which they install with SetStrokeSiteResolvers. Without a document resolver
// the design document answers itself; without a view resolver (or for a null
// document or view) the calls do nothing: strokes stay usable on their own.
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

class CStroke;
class CZaveveDoc;
class CZorareView;

class CStrokeDocSite {
public:
    virtual ~CStrokeDocSite() = default;
    // Repaints the old and the new area of a moved stroke in the design view and
    // refreshes the selection frame.
    virtual void RepaintMovedStroke(CStroke* pStroke, const RECT& rcOld, const RECT& rcNew) = 0;
    // Invalidates an area given in design units in the document's design view.
    virtual void InvalidateDocRect(const RECT& rc, BOOL bUpdateNow) = 0;
    // Answers the previous state.
    virtual BOOL SetUndoSuspended(BOOL bSuspend) = 0;
    // Undo records written before the stroke changes.
    virtual void RecordStrokeUndo(CStroke* pStroke) = 0;
    virtual void RecordPointUndo(CStroke* pStroke, int nIndex, POINT ptOld) = 0;
    // Ungrouping hands the children to the document. The insertion answers the
    // new position, or null when the stroke could not be inserted.
    virtual POSITION InsertStrokeAfter(CStroke*, POSITION) { return nullptr; }
    virtual void RecordGroupOutUndo(POSITION, POSITION) {}
    // Answers the previous state.
    virtual BOOL SetUndoJoin(BOOL) { return FALSE; }
};

class CStrokeViewSite {
public:
    virtual ~CStrokeViewSite() = default;
    virtual void SnapToGrid(POINT* pt) = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual BOOL HasCapture() const = 0;
    // The view's selection tool is active (no drawing tool armed).
    virtual BOOL IsSelectionState() const = 0;
    virtual void InvalidateDocRect(const RECT& rc) = 0;
};

using StrokeDocResolver = CStrokeDocSite* (*)(CZaveveDoc*);
using StrokeViewResolver = CStrokeViewSite* (*)(CZorareView*);
void SetStrokeSiteResolvers(StrokeDocResolver docResolver, StrokeViewResolver viewResolver);
CStrokeDocSite* StrokeDocSiteOf(CZaveveDoc* pDoc);
CStrokeViewSite* StrokeViewSiteOf(CZorareView* pView);

// The calls strokes make, each doing nothing without a site.
namespace StrokeView {
void SnapToGrid(CZorareView* pView, POINT* pt);
void SetCapture(CZorareView* pView);
void ReleaseCapture(CZorareView* pView);
// Without a view nothing else can hold the mouse: TRUE.
BOOL HasCapture(CZorareView* pView);
BOOL IsSelectionState(CZorareView* pView);
void InvalidateDocRect(CZorareView* pView, const RECT& rc);
} // namespace StrokeView
