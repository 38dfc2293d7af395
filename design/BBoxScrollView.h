#pragma once
// CBBoxScrollView: the scrolling view under the design view. It adds the two
// selection operations that a drag of the selection rectangle ends in; the
// design view overrides the first.
#include "platform/ui/View.h"

class CBBoxScrollView : public CScrollView {
    DECLARE_DYNAMIC(CBBoxScrollView)
public:
    // The rubber band ended at (x, y) with the frame *pFrame (client pixels).
    // The base clears *pbClipRect and selects in a copy of the frame, which
    // it writes back.
    virtual BOOL SelectByTracker(int x, int y, RECT* pFrame, BOOL* pbClipRect);
    // Selects what lies in *pRect; the base selects nothing.
    virtual BOOL SelectInRect(int x, int y, RECT* pRect);
};
