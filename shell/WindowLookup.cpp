/*
 * Answers questions about the running windows and draws bevelled borders. The lookups go from the
 * application or its main window down to the active view, its document or the number of views, and
 * the rectangle helpers convert between client and screen coordinates. DrawBevelRect settles the
 * device context, the rectangle and the pens, then DrawBevelFrame works from the outside inwards
 * on one shrinking rectangle.
 */
#include "shell/WindowLookup.h"

#include "platform/gdi/DC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <memory>

CView* GetAppActiveView() {
    CWinApp* pApp = AfxGetApp();
    CWnd* pMain = pApp ? pApp->GetMainWnd() : nullptr;
    // Tested first because an MDI main frame is a CFrameWnd too and would otherwise be caught by
    // the plainer test below.
    if (auto* pMdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, pMain)) {
        CMDIChildWnd* pChild = pMdi->MDIGetActive();
        return pChild ? pChild->GetActiveView() : nullptr;
    }
    if (auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pMain)) return pFrame->GetActiveView();
    return nullptr;
}

namespace {
CDocument* DocumentOf(CWnd* pWnd) {
    auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pWnd);
    if (!pFrame) return nullptr;
    if (CView* pView = pFrame->GetActiveView()) return pView->GetDocument();
    CFrameWnd* pActive = pFrame->GetActiveFrame();
    // MFC's GetActiveFrame answers the frame itself when it has no active child; asking that one
    // again would bring nothing new.
    if (pActive && pActive != pFrame) {
        if (CView* pView = pActive->GetActiveView()) return pView->GetDocument();
    }
    return nullptr;
}
} // namespace

CDocument* GetActiveViewDocument() {
    CWnd* pThreadMain = AfxGetMainWnd();
    if (CDocument* pDoc = DocumentOf(pThreadMain)) return pDoc;
    CWinApp* pApp = AfxGetApp();
    CWnd* pAppMain = pApp ? pApp->m_pMainWnd : nullptr;
    // The application's main window is asked only when the thread's gave no document and the two
    // differ.
    if (pAppMain && pAppMain != pThreadMain) return DocumentOf(pAppMain);
    return nullptr;
}

int CountAllViews() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return 0;
    int nViews = 0;
    POSITION posTemplate = pApp->GetFirstDocTemplatePosition();
    while (posTemplate) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(posTemplate);
        POSITION posDoc = pTemplate->GetFirstDocPosition();
        while (posDoc) {
            CDocument* pDoc = pTemplate->GetNextDoc(posDoc);
            POSITION posView = pDoc->GetFirstViewPosition();
            while (posView) {
                // Called just to advance the position. A document with two views counts twice.
                pDoc->GetNextView(posView);
                ++nViews;
            }
        }
    }
    return nViews;
}

// Gives the child's rectangle in the parent's client coordinates: a left edge at 120 on the screen
// with the client origin at 100 becomes 20. With a null argument the rectangle stays untouched.
void GetChildWindowRect(CWnd* pParent, CWnd* pChild, LPRECT lpRect) {
    if (!pParent || !pChild || !lpRect) return;
    pChild->GetWindowRect(lpRect);
    POINT origin{0, 0};
    pParent->ClientToScreen(&origin);
    lpRect->left -= origin.x;
    lpRect->right -= origin.x;
    lpRect->top -= origin.y;
    lpRect->bottom -= origin.y;
}

void GetChildControlRect(CWnd* pParent, CWnd* pChild, LPRECT lpRect) {
    GetChildWindowRect(pParent, pChild, lpRect);
}

void GetChildRectFromHwnd(HWND hParent, HWND hChild, LPRECT lpRect) {
    GetChildWindowRect(CWnd::FromHandle(hParent), CWnd::FromHandle(hChild), lpRect);
}

void ClientRectToScreen(HWND hWnd, LPRECT lpRect) {
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pWnd || !lpRect) return;
    POINT topLeft{lpRect->left, lpRect->top};
    POINT bottomRight{lpRect->right, lpRect->bottom};
    pWnd->ClientToScreen(&topLeft);
    pWnd->ClientToScreen(&bottomRight);
    *lpRect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

int GetWindowDpiX(HWND hWnd) {
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pWnd) return 96;
    CClientDC dc(pWnd);
    return dc.GetDeviceCaps(LOGPIXELSX);
}

int PointsToPixels(HWND hWnd, int nPoints) {
    // Multiplying before dividing keeps the precision, and the fraction is dropped: at 96 dpi, 9
    // points give 864 / 72 = 12 pixels and 10 points give 13.
    return nPoints * GetWindowDpiX(hWnd) / 72;
}

namespace {
enum EdgeFlag { kSkipLeft = 1, kSkipTop = 2, kSkipRight = 4, kSkipBottom = 8 };

// Lines that include both end pixels.
void HLine(CDC* pDC, CPen* pPen, int y, int x0, int x1) {
    // Rings shrunk past the middle of a small rectangle end before they start; they draw nothing.
    if (x1 < x0) return;
    pDC->SelectObject(pPen);
    pDC->MoveTo(x0, y);
    // LineTo leaves out its end point, hence the 1 added: from 2 to 5 the pixels 2, 3, 4 and 5 are
    // painted.
    pDC->LineTo(x1 + 1, y);
}
void VLine(CDC* pDC, CPen* pPen, int x, int y0, int y1) {
    if (y1 < y0) return;
    pDC->SelectObject(pPen);
    pDC->MoveTo(x, y0);
    pDC->LineTo(x, y1 + 1);
}
void Shrink(RECT& r) {
    ++r.left;
    ++r.top;
    --r.right;
    --r.bottom;
}

struct RingPens {
    int style;
    int first;  // left and top: 0 shadow, 1 face, 2 dark, 3 light
    int second; // bottom and right: same coding; -1 none
};
constexpr RingPens kRingPens[] = {
    {0, 0, 3}, {2, 0, -1}, {17, 0, 1}, {18, 1, 0}, {32, 2, 1},
};
} // namespace

// Draws the line the type calls for and changes the caller's rectangle to what remains. With types
// 0, 1 and 4096 right and bottom become the last pixels inside, as the ring lines need them: a
// side from 0 to 10 becomes 0 to 9 for type 0 and 1 to 8 for type 1. An unlisted type changes
// nothing.
void DrawInnerBorder(CDC* pDC, int nType, LPRECT lpRect, CPen* pDark) {
    RECT& r = *lpRect;
    switch (nType) {
    case 0:
        --r.right;
        --r.bottom;
        break;
    case 1: {
        CBrush* pBlack = CBrush::FromHandle(HBRUSH(::GetStockObject(BLACK_BRUSH)));
        pDC->FrameRect(&r, pBlack);
        Shrink(r);
        // Shrink has stepped over the frame; this further step turns the excluded right and bottom
        // edge into the last pixel inside.
        --r.right;
        --r.bottom;
        break;
    }
    case 16:
        pDC->SelectObject(pDark);
        pDC->MoveTo(r.left, r.bottom - 1);
        pDC->LineTo(r.left, r.top);
        pDC->LineTo(r.right + 1, r.top);
        ++r.left;
        ++r.top;
        break;
    case 256:
        pDC->SelectObject(pDark);
        pDC->MoveTo(r.left, r.bottom - 1);
        pDC->LineTo(r.right - 1, r.bottom - 1);
        pDC->LineTo(r.right - 1, r.top - 1);
        --r.right;
        --r.bottom;
        break;
    case 4096:
        // The four lines stop one pixel short at both ends, so the corner pixels stay unpainted.
        HLine(pDC, pDark, r.top, r.left + 1, r.right - 2);
        HLine(pDC, pDark, r.bottom - 1, r.left + 1, r.right - 2);
        VLine(pDC, pDark, r.left, r.top + 1, r.bottom - 2);
        VLine(pDC, pDark, r.right - 1, r.top + 1, r.bottom - 2);
        Shrink(r);
        --r.right;
        --r.bottom;
        break;
    default:
        break;
    }
}

// The pens and the brush passed in stay the caller's; only the face pen is made and deleted here.
// The rectangle is a copy, so the caller's own is not changed.
BOOL DrawBevelFrame(CDC* pDC, RECT rect, int nRings, int nStyle, int nInnerType, int /*nUnused*/,
                    int nEdgeFlags, int nLineType, int nLineCount, CBrush* pFill, CPen* pLight,
                    CPen* pShadow, CPen* pDark) {
    if (!pDC) return FALSE;
    CPen face(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    // The order must match the numbers in kRingPens: 0 shadow, 1 face, 2 dark, 3 light.
    CPen* pens[] = {pShadow, &face, pDark, pLight};
    CPen* pOld = pDC->GetCurrentPen();
    RECT r = rect; // inclusive once the inner border is done
    DrawInnerBorder(pDC, nInnerType, &r, pDark);
    const bool skipL = nEdgeFlags & kSkipLeft, skipT = nEdgeFlags & kSkipTop;
    const bool skipR = nEdgeFlags & kSkipRight, skipB = nEdgeFlags & kSkipBottom;

    if (nStyle == 17 || nStyle == 18) {
        // Styles 17 and 18 get an extra ring outside the counted ones. Dark at the left and top
        // makes 17 look sunken; 18 swaps the pens and looks raised.
        CPen* pFirst = nStyle == 17 ? pDark : pLight;
        CPen* pSecond = nStyle == 17 ? pLight : pDark;
        if (!skipL) VLine(pDC, pFirst, r.left, r.top, r.bottom);
        if (!skipT) HLine(pDC, pFirst, r.top, r.left, r.right);
        if (!skipB) HLine(pDC, pSecond, r.bottom - (nInnerType ? 1 : 0), r.left, r.right);
        if (!skipR) {
            HLine(pDC, pSecond, r.bottom, r.left, r.right);
            VLine(pDC, pSecond, r.right, r.top - 1, r.bottom);
        }
        Shrink(r);
    } else if (nStyle == 32 || nStyle == 33) {
        // Styles 32 and 33 get an extra outer ring too: shadow against light for 32, face against
        // dark for 33.
        CPen* pFirst = nStyle == 32 ? pShadow : &face;
        CPen* pSecond = nStyle == 32 ? pLight : pDark;
        if (!skipL) VLine(pDC, pFirst, r.left, r.top, r.bottom);
        if (!skipT) HLine(pDC, pFirst, r.top, r.left, r.right);
        if (!skipB) HLine(pDC, pSecond, r.bottom, r.left, r.right);
        if (!skipR) VLine(pDC, pSecond, r.right, r.top, r.bottom);
        Shrink(r);
    }

    int first = 3, second = 0; // other styles: light, then shadow
    for (const RingPens& p : kRingPens) {
        if (p.style == nStyle) {
            first = p.first;
            second = p.second;
        }
    }
    // Each turn draws one ring and moves one pixel inwards; with nRings at 0 only the borders
    // drawn above remain.
    for (int i = 0; i < nRings; ++i) {
        if (!skipL)
            VLine(pDC, pens[first], r.left, r.top + (nStyle == 16 ? 3 : 0),
                  r.bottom - (nStyle == 17 ? 1 : 0));
        if (!skipT)
            HLine(pDC, pens[first], r.top, r.left,
                  r.right - 1 + (nStyle == 2 || nStyle == 32 ? 1 : 0));
        // Style 2 has -1 here and so gets left and top lines only.
        if (second >= 0) {
            if (!skipB)
                HLine(pDC, pens[second], r.bottom, r.left + (nInnerType == 256 ? 1 : 0), r.right);
            if (!skipR) VLine(pDC, pens[second], r.right, r.top, r.bottom);
        }
        Shrink(r);
    }

    if (nStyle == 4) {
        // The rectangle is not shrunk after these two lines, and the fill below stops just before
        // them, because FillRect leaves out the right and bottom edge.
        VLine(pDC, pShadow, r.right, r.top, r.bottom);
        HLine(pDC, pShadow, r.bottom, r.left, r.right);
    }

    if (pFill) {
        RECT fill = r;
        // The rectangle names its last pixels while FillRect excludes right and bottom, so these
        // styles add 1 to reach them. Styles 17 and 18 also start one pixel further out, over the
        // left and top line drawn last.
        if (nStyle == 0 || nStyle == 1 || nStyle == 32 || nStyle == 33) {
            ++fill.right;
            ++fill.bottom;
        } else if (nStyle == 17 || nStyle == 18) {
            --fill.left;
            --fill.top;
            ++fill.right;
            ++fill.bottom;
        }
        pDC->FillRect(&fill, pFill);
    } else if (nLineType) {
        for (int i = 0; i < nLineCount; ++i) {
            // Bits 1, 2, 4 and 8 pick left, top, right and bottom; 16 stands for left and top, 32
            // for right and bottom, 64 for all four. Type 5 with a count of 2 draws two lines at
            // the left and two at the right, each next one further in.
            if (nLineType & (1 | 16 | 64)) VLine(pDC, pShadow, r.left + i, r.top, r.bottom);
            if (nLineType & (2 | 16 | 64)) HLine(pDC, pShadow, r.top + i, r.left, r.right);
            if (nLineType & (4 | 32 | 64)) VLine(pDC, pShadow, r.right - i, r.top, r.bottom);
            if (nLineType & (8 | 32 | 64)) HLine(pDC, pShadow, r.bottom - i, r.left, r.right);
        }
    }
    // The old pen goes back before the face pen is deleted, since a GDI object must not be deleted
    // while it is selected.
    pDC->SelectObject(pOld);
    face.DeleteObject();
    return TRUE;
}

// Needs a window or a device context; without a context it draws on the window's client area.
BOOL DrawBevelRect(HWND hWnd, CDC* pDC, RECT rect, int nRings, int nStyle, int nInnerType,
                   int nUnused) {
    CWnd* pWnd = hWnd ? CWnd::FromHandle(hWnd) : nullptr;
    if (!pWnd && !pDC) return FALSE;
    std::unique_ptr<CClientDC> windowDC;
    if (!pDC) {
        // Held outside this block so that the context lives until the drawing is done.
        windowDC = std::make_unique<CClientDC>(pWnd);
        pDC = windowDC.get();
    }
    // An empty or reversed rectangle stands for the whole client area, which only a window can
    // supply.
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        if (!pWnd) return FALSE;
        pWnd->GetClientRect(&rect);
    }
    CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen dark(PS_SOLID, 1, RGB(0, 0, 0));
    // No edges are skipped and neither fill nor extra lines are asked for, so the inside stays as
    // it was.
    DrawBevelFrame(pDC, rect, nRings, nStyle, nInnerType, nUnused, 0, 0, 0, nullptr, &light,
                   &shadow, &dark);
    // The pens can go now because DrawBevelFrame has selected the earlier pen again.
    light.DeleteObject();
    shadow.DeleteObject();
    dark.DeleteObject();
    return TRUE;
}
