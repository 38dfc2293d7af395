#pragma once
// Free functions shared by the whole program: the active view and document, view
// counts, child rectangles, point sizes in pixels and 3-D frames in the system
// colours. They hold no state.
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Wnd.h"

class CBrush;
class CDC;
class CDocument;
class CPen;
class CView;

CView* GetAppActiveView();
CDocument* GetActiveViewDocument();
int CountAllViews();

// The child's window rectangle relative to the top-left corner of the parent's
// client area.
void GetChildWindowRect(CWnd* pParent, CWnd* pChild, LPRECT lpRect);
void GetChildControlRect(CWnd* pParent, CWnd* pChild, LPRECT lpRect);
void GetChildRectFromHwnd(HWND hParent, HWND hChild, LPRECT lpRect);
void ClientRectToScreen(HWND hWnd, LPRECT lpRect);

template <class HANDLE_TYPE> void DeleteGdiHandle(HANDLE_TYPE* pHandle) {
    if (pHandle && *pHandle) {
        ::DeleteObject(HGDIOBJ(*pHandle));
        *pHandle = nullptr;
    }
}

// LOGPIXELSX of the window's device context (96 without a window).
int GetWindowDpiX(HWND hWnd);
int PointsToPixels(HWND hWnd, int nPoints);

// Styles: 0, 1, 2, 4, 16, 17, 18, 32, 33; inner border types: 0, 1, 16, 256, 4096.
BOOL DrawBevelRect(HWND hWnd, CDC* pDC, RECT rect, int nRings, int nStyle, int nInnerType,
                   int nUnused = 0);
// Edge flags: 1 left, 2 top, 4 right, 8 bottom (skipped). Line types: 1 left, 2 top,
// 4 right, 8 bottom, 16 left and top, 32 right and bottom, 64 all four.
BOOL DrawBevelFrame(CDC* pDC, RECT rect, int nRings, int nStyle, int nInnerType, int nUnused,
                    int nEdgeFlags, int nLineType, int nLineCount, CBrush* pFill, CPen* pLight,
                    CPen* pShadow, CPen* pDark);
void DrawInnerBorder(CDC* pDC, int nType, LPRECT lpRect, CPen* pDark);
