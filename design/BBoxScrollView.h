#pragma once
// CBBoxScrollView: the scrolling view under the design view. It adds the two
// selection operations that a drag of the selection rectangle ends in (the
// design view overrides the first), the grid snap that the selection frame
// asks for, and the screen of the window with its XOR layer.
//
// The tracking feedback of the design window (rubber bands, the selection
// frame's handles and outlines) is XOR drawing outside of a paint, which Qt
// does not allow on a window. The view therefore keeps what its last paints
// drew (the screen) and a layer of XOR drawing over it: a CTrackingDC draws
// into that layer, and the window shows the screen with the layer XORed over
// it. A paint of an area draws the screen there anew and wipes the layer
// there, as a repaint wipes XOR drawing on a window, so drawing the same
// thing twice through a CTrackingDC takes it off again.
#include "platform/gdi/DC.h"
#include "platform/ui/View.h"

#include <QImage>

class CBBoxScrollView : public CScrollView {
    DECLARE_DYNAMIC(CBBoxScrollView)
public:
    // The rubber band ended at (x, y) with the frame *pFrame (client pixels).
    // The base clears *pbClipRect and selects in a copy of the frame, which
    // it writes back.
    virtual BOOL SelectByTracker(int x, int y, RECT* pFrame, BOOL* pbClipRect);
    // Selects what lies in *pRect; the base selects nothing.
    virtual BOOL SelectInRect(int x, int y, RECT* pRect);
    // Rounds a point in design units to the grid; the base has no grid.
    virtual void SnapToGrid(POINT* pt) const;

    // What the window shows: the screen with the XOR layer over it.
    QImage ComposedImage() const;
    // The XOR layer alone (black where nothing is drawn).
    const QImage& XorLayer() const { return m_layer; }

protected:
    friend class CTrackingDC;
    // The screen and the layer in the window's size; a new size starts both
    // afresh.
    void EnsureScreen();
    // The window shows the layer's latest drawing, without painting anew.
    void ShowXorLayer();
    // Draws the area of the screen anew: the window colour, the erase
    // message, then the view's own drawing.
    void RenderScreen(const QRect& area);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    QImage m_screen;
    QImage m_layer;
    BOOL m_bLayerOnly = FALSE;
};

// A device context of a view's client area, prepared by the view's
// OnPrepareDC, that draws into the view's XOR layer; the window shows what it
// drew when it is destroyed.
class CTrackingDC : public CDC {
    DECLARE_DYNAMIC(CTrackingDC)
public:
    explicit CTrackingDC(CBBoxScrollView* pView);
    ~CTrackingDC() override;

private:
    CBBoxScrollView* m_pView;
};
