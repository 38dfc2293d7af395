#include "design/BBoxScrollView.h"

IMPLEMENT_DYNAMIC(CBBoxScrollView, CScrollView)

BOOL CBBoxScrollView::SelectByTracker(int x, int y, RECT* pFrame, BOOL* pbClipRect) {
    if (pbClipRect) *pbClipRect = FALSE;
    RECT copy = pFrame ? *pFrame : RECT{};
    const BOOL selected = SelectInRect(x, y, &copy);
    if (pFrame) *pFrame = copy;
    return selected;
}

BOOL CBBoxScrollView::SelectInRect(int, int, RECT*) {
    return FALSE;
}
