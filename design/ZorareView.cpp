/*
 * Shows a design document in a scrolling window and converts between tenths of a millimetre and
 * pixels. OnPrepareDC sets the mapping that drawing and the coordinate conversions share, from the
 * scroll sizes on screen and from the device's resolution in print. A zoom of 0 fits the paper to
 * the window through OnInitialUpdate; other zooms go through SetZoomScrollSizes. Both call
 * UpdateFrameGeometry, which gives the visible area to the selection frame m_tracker. Deselect and
 * OnPaperChanged rebuild that frame through UpdateSelectionFrame.
 */
#include "design/ZorareView.h"

#include "design/BunTBView.h"
#include "design/DesignToolServices.h"
#include "draw/OneLineStringStroke.h"
#include "draw/Stroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/kst/KstPalette.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApp.h"
#include "support/BaseMDIChildWnd.h"
#include "support/PictureChoice.h"
#include "support/ViewerLink.h"

#include <QCursor>

#include <algorithm>

IMPLEMENT_DYNCREATE(CZorareView, CBBoxScrollView)

BOOL CZorareView::s_bSyncAttributes = TRUE;

// The zoom command range ends at ID_ZOOM_800 but its update range reaches ID_ZOOM_OTHER, because
// that command has a handler of its own while its check mark is set with the rest.
BEGIN_MESSAGE_MAP(CZorareView, CBBoxScrollView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_MESSAGE(WM_DESIGN_MENU_SET_CHANGED, OnMenuSetChanged)
ON_MESSAGE(WM_DESIGN_RECT_CHANGED, OnDesignRectChanged)
ON_MESSAGE(WM_DESIGN_REPAINT, OnRepaint)
ON_MESSAGE(WM_DESIGN_GRID_INTERVAL, OnGridIntervalMessage)
ON_MESSAGE(WM_DESIGN_ZOOM, OnZoomMessage)
ON_COMMAND_RANGE(ID_ZOOM_PAPER, ID_ZOOM_800, OnZoomCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_ZOOM_PAPER, ID_ZOOM_OTHER, OnUpdateZoomCommand)
ON_COMMAND(ID_GRID_DOT, OnGridDot)
ON_COMMAND(ID_GRID_LINE, OnGridLine)
ON_COMMAND(ID_GRID_SNAP, OnGridSnap)
ON_UPDATE_COMMAND_UI(ID_GRID_DOT, OnUpdateGridDot)
ON_UPDATE_COMMAND_UI(ID_GRID_LINE, OnUpdateGridLine)
ON_UPDATE_COMMAND_UI(ID_GRID_SNAP, OnUpdateGridSnap)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateFilePrint)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateFilePrintPreview)

// --- drawing tools and mouse tracking (ZorareViewTrack.cpp, ZorareViewTools.cpp)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONDBLCLK()
ON_WM_TIMER()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_SETCURSOR()
ON_WM_CONTEXTMENU()
ON_COMMAND(ID_EDIT_STROKE, OnEditStroke)
ON_UPDATE_COMMAND_UI(ID_EDIT_STROKE, OnUpdateEditStroke)
ON_COMMAND_RANGE(ID_TOOL_SELECT, ID_TOOL_CHORD, OnToolCommand)
ON_COMMAND_RANGE(ID_TOOL_DECORATED_TEXT, ID_TOOL_DECORATED_TEXT, OnToolCommand)
ON_COMMAND_RANGE(ID_TOOL_MERGE_PICTURE, ID_TOOL_MERGE_PICTURE, OnToolCommand)
ON_COMMAND_RANGE(ID_TOOL_3D_TEXT, ID_TOOL_3D_TEXT, OnToolCommand)
ON_COMMAND_RANGE(ID_TOOL_ONE_LINE, ID_TOOL_ONE_LINE, OnToolCommand)
ON_COMMAND_RANGE(ID_TOOL_PARALLEL, ID_TOOL_CALENDAR, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_SELECT, ID_TOOL_CHORD, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_DECORATED_TEXT, ID_TOOL_DECORATED_TEXT, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_MERGE_PICTURE, ID_TOOL_MERGE_PICTURE, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_3D_TEXT, ID_TOOL_3D_TEXT, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_ONE_LINE, ID_TOOL_ONE_LINE, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_PARALLEL, ID_TOOL_CALENDAR, OnUpdateToolCommand)
ON_COMMAND(ID_TOOL_TEXT_PALETTE, OnTextPalette)
ON_UPDATE_COMMAND_UI(ID_TOOL_TEXT_PALETTE, OnUpdateTextPalette)
ON_MESSAGE(WM_DESIGN_PEN_KIND, OnPenKindMessage)
ON_MESSAGE(WM_DESIGN_BRUSH_KIND, OnBrushKindMessage)
ON_MESSAGE(WM_DESIGN_TOOL_COLOR, OnToolColorMessage)
ON_MESSAGE(WM_ONELINE_EDIT_END, OnOneLineEditEnd)
ON_MESSAGE(WM_ONELINE_EDIT_CANCEL, OnOneLineEditCancel)

// --- edit, clipboard, drag and drop, OLE (ZorareViewEdit.cpp)
ON_COMMAND(CZorareView::cmdUndo, OnEditUndo)
ON_COMMAND(CZorareView::cmdRedo, OnEditRedo)
ON_UPDATE_COMMAND_UI(CZorareView::cmdUndo, OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(CZorareView::cmdRedo, OnUpdateEditRedo)
ON_COMMAND(CZorareView::cmdCut, OnEditCut)
ON_COMMAND(CZorareView::cmdCopy, OnEditCopy)
ON_COMMAND(CZorareView::cmdPaste, OnEditPaste)
ON_COMMAND(CZorareView::cmdDuplicate, OnEditDuplicate)
ON_COMMAND(CZorareView::cmdDelete, OnEditDelete)
ON_COMMAND(CZorareView::cmdSelectAll, OnEditSelectAll)
ON_UPDATE_COMMAND_UI(CZorareView::cmdCut, OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(CZorareView::cmdCopy, OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(CZorareView::cmdDuplicate, OnUpdateEditDuplicate)
ON_UPDATE_COMMAND_UI(CZorareView::cmdDelete, OnUpdateEditDelete)
ON_UPDATE_COMMAND_UI(CZorareView::cmdSelectAll, OnUpdateEditSelectAll)
ON_COMMAND(CZorareView::cmdBringToFront, OnBringToFront)
ON_COMMAND(CZorareView::cmdBringForward, OnBringForward)
ON_COMMAND(CZorareView::cmdSendBackward, OnSendBackward)
ON_COMMAND(CZorareView::cmdSendToBack, OnSendToBack)
ON_UPDATE_COMMAND_UI(CZorareView::cmdBringToFront, OnUpdateBringToFront)
ON_UPDATE_COMMAND_UI(CZorareView::cmdBringForward, OnUpdateBringToFront)
ON_UPDATE_COMMAND_UI(CZorareView::cmdSendBackward, OnUpdateSendBackward)
ON_UPDATE_COMMAND_UI(CZorareView::cmdSendToBack, OnUpdateSendBackward)
ON_COMMAND(CZorareView::cmdGroup, OnGroup)
ON_COMMAND(CZorareView::cmdUngroup, OnUngroup)
ON_UPDATE_COMMAND_UI(CZorareView::cmdGroup, OnUpdateGroup)
ON_UPDATE_COMMAND_UI(CZorareView::cmdUngroup, OnUpdateUngroup)

// --- picture and file commands (ZorareViewPicture.cpp)
ON_COMMAND(ID_IMPORT_PICTURE_FILE, OnImportPictureFile)
ON_COMMAND(ID_IMPORT_PHOTO_CD, OnImportPhotoCD)
ON_COMMAND(ID_TWAIN_ACQUIRE, OnTwainAcquire)
ON_COMMAND(ID_TWAIN_SELECT, OnTwainSelect)
ON_UPDATE_COMMAND_UI(ID_TWAIN_ACQUIRE, OnUpdateTwainAcquire)
ON_UPDATE_COMMAND_UI(ID_TWAIN_SELECT, OnUpdateTwainSelect)
ON_REGISTERED_MESSAGE(s_nTwainMessage, OnTwainNotify)
ON_REGISTERED_MESSAGE(CViewerLink::s_nNotifyMessage, OnImageBrowserNotify)
ON_COMMAND(ID_EXPORT_IMAGE, OnExportImage)
ON_UPDATE_COMMAND_UI(ID_EXPORT_IMAGE, OnUpdateExportImage)
ON_COMMAND(ID_SAVE_METAFILE, OnSaveMetaFile)
ON_UPDATE_COMMAND_UI(ID_SAVE_METAFILE, OnUpdateSaveMetaFile)
ON_COMMAND(ID_IMAGE_FILE_SETTINGS, OnImageFileSettings)
ON_COMMAND(ID_CLIP_SHAPE, OnClipShape)
ON_COMMAND(ID_FRAME_MASK, OnFrameMask)
ON_COMMAND(ID_TRANSPARENT_COLOR, OnTransparentColor)
ON_UPDATE_COMMAND_UI(ID_CLIP_SHAPE, OnUpdateEffect)
ON_UPDATE_COMMAND_UI(ID_FRAME_MASK, OnUpdateEffect)
ON_UPDATE_COMMAND_UI(ID_TRANSPARENT_COLOR, OnUpdateEffect)
ON_COMMAND(ID_RELEASE_MASK, OnReleaseMask)
ON_UPDATE_COMMAND_UI(ID_RELEASE_MASK, OnUpdateReleaseMask)
ON_COMMAND(ID_REPLACE_PICTURE, OnReplacePicture)
ON_UPDATE_COMMAND_UI(ID_REPLACE_PICTURE, OnUpdateReplacePicture)

// --- property dialogs (ZorareViewProps.cpp)
ON_COMMAND(ID_ZOOM_OTHER, OnZoomOther)
ON_COMMAND(ID_GRID_INTERVAL, OnGridInterval)

// --- one-line text dialog (ZorareViewOneLine.cpp)

// --- text-frame editor (ZorareViewText.cpp)

// --- senders and merge (ZorareViewMerge.cpp)
ON_COMMAND(CZorareView::ID_PAPER_SETUP, OnPaperSetup)
ON_UPDATE_COMMAND_UI(CZorareView::ID_PAPER_SETUP, OnUpdatePaperSetup)
ON_COMMAND(CZorareView::ID_MERGE_TEXT_FILE, OnMergeTextFile)
ON_UPDATE_COMMAND_UI(CZorareView::ID_MERGE_TEXT_FILE, OnUpdateDesignCommand)
ON_COMMAND(CZorareView::ID_MERGE_ADDRESS_BOOK, OnMergeAddressBook)
ON_UPDATE_COMMAND_UI(CZorareView::ID_MERGE_ADDRESS_BOOK, OnUpdateDesignCommand)
ON_COMMAND(CZorareView::ID_SENDER_LAYOUT, OnSenderLayout)
ON_UPDATE_COMMAND_UI(CZorareView::ID_SENDER_LAYOUT, OnUpdateDesignCommand)

END_MESSAGE_MAP()

namespace {
// One tenth of a millimetre on a screen of 96 dots an inch, as the screen's
// map mode of tenths of a millimetre gives it: numerator and denominator.
constexpr int kScreenDpi = 96;
// An inch is 25.4 millimetres, so 254 tenths.
constexpr int kTenthsPerInch = 254;

// Paper 2100 tenths wide gives 2100 * 96 / 254 = 793 pixels, the fraction dropped. The product is
// taken in 64 bits so that long sizes do not overflow.
int TenthsToScreen(int v) {
    return int((qint64(v) * kScreenDpi) / kTenthsPerInch);
}

// The selection tool's command.
constexpr UINT kSelectTool = 34785;

// The width of a window border.
constexpr int kBorder = 1;

// The paper mode's margin round the paper, 10.5 millimetres.
constexpr int kPaperMargin = 105;

// Pairs a menu command with its percentage. Both the command and its check mark are looked up in
// the table below, so a new fixed zoom needs an entry there.
struct ZoomEntry {
    UINT id;
    int zoom;
};
// Zoom 0 stands for fitting the paper to the window.
constexpr ZoomEntry kZooms[] = {{ID_ZOOM_PAPER, 0}, {ID_ZOOM_10, 10},   {ID_ZOOM_20, 20},
                                {ID_ZOOM_50, 50},   {ID_ZOOM_100, 100}, {ID_ZOOM_200, 200},
                                {ID_ZOOM_400, 400}, {ID_ZOOM_800, 800}};

// Converting a rectangle between mappings can turn an axis round, so the corners are put back in
// order before sizes or loops depend on them.
void Normalize(RECT& rc) {
    if (rc.left > rc.right) std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
}
} // namespace

CZorareView::CZorareView() {
    InstallOneLineStringServices();
    m_bCenter = TRUE;
    m_logPen.lopnStyle = PS_SOLID;
    m_logPen.lopnWidth = POINT{1, 0};
    m_logPen.lopnColor = RGB(0, 0, 0);
    m_logBrush.lbStyle = BS_HOLLOW;
    m_logBrush.lbColor = RGB(255, 255, 255);
    // Without the bar the grid interval keeps its default. The bar is shown zoom 0 because the
    // view starts fitted to the window.
    if (CBunTBView* bar = CBunTBView::GetProgramBar()) {
        m_nGridInterval = bar->GetGridValue();
        bar->SetZoomDisplay(0);
    }
}

CZorareView::~CZorareView() = default;

// Gives null for no document or one of another class, so callers test the result.
CZaveveDoc* CZorareView::GetDocument() const {
    return dynamic_cast<CZaveveDoc*>(CView::GetDocument());
}

CVavezHandler* CZorareView::GetHandler() const {
    CZaveveDoc* doc = GetDocument();
    return doc ? dynamic_cast<CVavezHandler*>(doc->GetVavezHandler()) : nullptr;
}

BOOL CZorareView::IsAddressWindow() const {
    CVavezHandler* handler = GetHandler();
    return handler && handler->GetKind() == CLayoutHandler::kindAddress;
}

// The selection holds positions in the document and not pointers, so each one is looked up there.
// Null positions are passed over.
BOOL CZorareView::IsSelected(const CObject* pDocItem) const {
    CZaveveDoc* doc = GetDocument();
    if (!doc || !pDocItem) return FALSE;
    for (POSITION pos : m_selection)
        if (pos && doc->GetStrokeAt(pos) == pDocItem) return TRUE;
    return FALSE;
}

// ---- creation and destruction ----------------------------------------------

int CZorareView::OnCreate(LPCREATESTRUCT lpcs) {
    // The drop target is registered only once the window exists.
    if (CBBoxScrollView::OnCreate(lpcs) == -1) return -1;
    RegisterDropTarget();
    return 0;
}

void CZorareView::OnDestroy() {
    // The tools and the one-line dialog are ended first, while the view is still whole; the base
    // class comes last.
    OnToolsDestroy();
    DestroyOneLineStringDlg();
    CBBoxScrollView::OnDestroy();
}

// ---- mapping ----------------------------------------------------------------

void CZorareView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    CBBoxScrollView::OnPrepareDC(pDC, pInfo);
    if (!pDC) return;
    // The layout's drawing offset: single cards and sheets start at the
    // paper's corner.
    const CPoint offset(0, 0);
    if (pInfo || pDC->IsPrinting()) {
        SIZE layout{0, 0};
        if (CVavezHandler* handler = GetHandler()) handler->GetLayoutSize(&layout);
        if (layout.cx <= 0 || layout.cy <= 0) return;
        // This mode serves only to ask how many device units the layout takes at its true size. A
        // layout of 1000 by 1480 tenths at 254 dots an inch comes to 1000 by 1480 units. The
        // isotropic mode set next reuses that size with y running down instead of up.
        pDC->SetMapMode(MM_LOMETRIC);
        CSize device(layout.cx, layout.cy);
        pDC->LPtoDP(&device);
        pDC->SetMapMode(MM_ISOTROPIC);
        // In the isotropic mode the window extent has to be set before the viewport extent, which
        // is then adjusted to keep both axes on one scale.
        pDC->SetWindowExt(layout);
        pDC->SetViewportExt(std::abs(device.cx), std::abs(device.cy));
        pDC->SetViewportOrg(0, 0);
        pDC->SetViewportOrg(pDC->LPtoDP(offset));
        return;
    }
    // The layout is shown in a view from now on (a preview or print keeps its mode).
    if (CVavezHandler* handler = GetHandler(); handler && handler->GetViewMode() == 3)
        handler->SetViewMode(0);
    // Until the scroll sizes are set there is nothing to scale by, and the context keeps the
    // mapping of the base class.
    if (m_totalLog.cx <= 0 || m_totalLog.cy <= 0 || m_totalDev.cx <= 0 || m_totalDev.cy <= 0)
        return;
    pDC->SetMapMode(MM_ISOTROPIC);
    pDC->SetWindowExt(m_totalLog);
    pDC->SetViewportExt(m_totalDev);
    // With the origin at zero the offset converts without an old shift; the scroll position is
    // then taken off in pixels.
    pDC->SetViewportOrg(0, 0);
    CPoint device = pDC->LPtoDP(offset);
    device -= GetDeviceScrollPosition();
    if (m_nMapMode == MM_SCALETOFIT && m_bCenter) {
        // A paper smaller than the window stands in its middle.
        CRect client;
        GetClientRect(&client);
        const CSize paper = PaperDeviceSize(pDC);
        // Paper 600 wide in a window of 800 moves right by 100. Paper at least as large as the
        // window is not moved, so its edge stays at the scroll position.
        if (client.Width() > paper.cx) device.x += (client.Width() - paper.cx) / 2;
        if (client.Height() > paper.cy) device.y += (client.Height() - paper.cy) / 2;
    }
    pDC->SetViewportOrg(device);
}

// The context must already have its mapping set, as OnPrepareDC has done at the call. The absolute
// values make the size independent of the direction of the axes.
CSize CZorareView::PaperDeviceSize(CDC* pDC) const {
    CSize size(m_rcPaper.right - m_rcPaper.left, m_rcPaper.bottom - m_rcPaper.top);
    pDC->LPtoDP(&size);
    return CSize(std::abs(size.cx), std::abs(size.cy));
}

// Prepares a context as for drawing, so zoom, scrolling and centring are all included. The
// rectangle is changed in place.
void CZorareView::DocToClient(RECT& rc) {
    CClientDC dc(this);
    OnPrepareDC(&dc, nullptr);
    dc.LPtoDP(&rc);
    Normalize(rc);
}

// The pointer must lead to two points, since both are converted in one call.
void CZorareView::ClientToDoc(POINT* pts) {
    if (!pts) return;
    CClientDC dc(this);
    OnPrepareDC(&dc, nullptr);
    dc.DPtoLP(pts, 2);
}

void CZorareView::ClientToDoc(POINT& pt) {
    CClientDC dc(this);
    OnPrepareDC(&dc, nullptr);
    dc.DPtoLP(&pt, 1);
}

void CZorareView::InvalidateDocRect(const RECT& rc) {
    // DocToClient overwrites its argument, so it works on a copy of the caller's rectangle.
    RECT device = rc;
    DocToClient(device);
    // Room for the selection frame's handles round the strokes.
    CRect client(device);
    m_tracker.InflateForHandles(&client);
    InvalidateRect(&client, TRUE);
}

void CZorareView::SnapToGrid(POINT* p) const {
    // Points snap only while a grid is shown, even if snapping is switched on. An interval of 0
    // would divide by zero below.
    if (!p || !m_bSnapToGrid || m_nGridMode == 0 || m_nGridInterval <= 0) return;
    // An interval of 5 millimetres makes steps of 50. A coordinate of 74 has remainder 24 and goes
    // to 50, 76 goes to 100, and 75, exactly half, goes down to 50.
    const int b = m_nGridInterval * 10;
    auto snap = [b](LONG v) -> LONG { return v % b > b / 2 ? b * (v / b + 1) : b * (v / b); };
    p->x = snap(p->x);
    p->y = snap(p->y);
}

int CZorareView::GetPrinterResolution() {
    CVavezHandler* handler = GetHandler();
    if (!handler) return -1;
    CDC* ic = handler->GetPrinter().GetIC();
    if (!ic) return -1;
    const int dpi = ic->GetDeviceCaps(LOGPIXELSX);
    // The information context is given back as soon as its resolution is read. A missing handler
    // or context, or a resolution that is not positive, gives -1.
    handler->GetPrinter().ReleaseIC();
    return dpi > 0 ? dpi : -1;
}

void CZorareView::ResetDesignRect() {
    if (CZaveveDoc* doc = GetDocument()) doc->GetDesignRect(&m_rcDesign);
}

// ---- initial update and frame size ---------------------------------------------

void CZorareView::OnInitialUpdate() {
    // This runs more than once: SetZoom(0) and OnPaperChanged call it to fit the paper again.
    // OnDraw clears m_bFirstUpdate, so the frame is resized only by calls that come before the
    // first drawing.
    CVavezHandler* handler = GetHandler();
    SIZE layout{0, 0};
    if (handler) handler->GetLayoutSize(&layout);
    m_rcPaper = RECT{0, 0, layout.cx, layout.cy};
    m_nZoom = 0;
    CFrameWnd* frame = GetParentFrame();
    CZaveveDoc* doc = GetDocument();
    const BOOL sizeFrame = m_bFirstUpdate && doc;
    // A maximised frame keeps its size, and the layout's sides must be positive because they are
    // divisors below.
    if (frame && !frame->IsZoomed() && sizeFrame && layout.cx > 0 && layout.cy > 0) {
        CWnd* mdiClient = frame->GetParent();
        CRect area;
        if (mdiClient) mdiClient->GetClientRect(&area);
        const int W = area.Width(), H = area.Height();
        if (W > 0 && H > 0) {
            if (IsAddressWindow()) {
                // The window takes 80 percent of the height, with its width following the paper
                // but at most 14/30 of the area. An area of 1500 by 1000 and paper of 1000 by 1480
                // give a height of 800 and a width of 540, within the limit of 700, and the left
                // edge goes to 957.
                const int h80 = H * 8 / 10, wMax = W * 14 / 30;
                int width = int(layout.cx * (double(h80) / layout.cy)), height = h80;
                if (wMax < width) {
                    width = wMax;
                    height = int(layout.cy * (double(wMax) / layout.cx));
                }
                frame->SetWindowPos(nullptr, area.right - 3 * kBorder - width, area.top, width,
                                    height, SWP_NOZORDER | SWP_NOACTIVATE);
            } else {
                // Other designs start from 80 percent of the area in both directions, and one side
                // is then cut to the paper's shape. The position stays as it was.
                int w = W * 80 / 100, h = H * 80 / 100;
                FitFrameSizeToPaper(&w, &h);
                frame->SetWindowPos(nullptr, 0, 0, w, h,
                                    SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
            }
        }
    }
    // The margin is part of the size to fit, so the paper itself ends short of the window's edge.
    SetScaleToFitSize(SIZE{layout.cx + kPaperMargin, layout.cy + kPaperMargin});
    UpdateFrameGeometry();
    CBBoxScrollView::OnInitialUpdate();
}

void CZorareView::FitFrameSizeToPaper(int* pcx, int* pcy) {
    if (!pcx || !pcy) return;
    // Paper of 1000 by 1480 with its margin is 417 by 599 pixels. A proposal of 1200 by 800 is 288
    // and 134 percent of that; the smaller wins, so the height stays 800 and the width becomes 417
    // * 134 / 100 = 558.
    const int dx = TenthsToScreen(m_rcPaper.right + kPaperMargin - m_rcPaper.left);
    const int dy = TenthsToScreen(m_rcPaper.bottom + kPaperMargin - m_rcPaper.top);
    if (dx <= 0 || dy <= 0) return;
    const int a = int(100.0 * *pcx / dx + 0.5), b = int(100.0 * *pcy / dy + 0.5);
    if (b < a)
        *pcx = dx * b / 100;
    else
        *pcy = dy * a / 100;
}

// ---- zoom --------------------------------------------------------------------------

void CZorareView::SetZoomScrollSizes(int nMapMode, SIZE total, SIZE page, SIZE line) {
    const int oldMode = m_nMapMode;
    // The sizes depend on m_nZoom, which has to be set before this method is called. At 200
    // percent a length of 1000 tenths becomes 377 * 200 / 100 = 754 pixels.
    auto device = [this](SIZE s) {
        return CSize(TenthsToScreen(s.cx) * m_nZoom / 100,
                     TenthsToScreen(std::abs(s.cy)) * m_nZoom / 100);
    };
    m_nMapMode = nMapMode;
    m_totalLog = total;
    m_totalDev = device(total);
    m_pageDev = device(page);
    m_lineDev = device(line);
    // A page step that comes to 0 becomes a tenth of the total and a line step a tenth of the
    // page: 754 pixels give 75 and 7.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    // The bars are set from the new sizes, so this comes after all of them are filled in.
    UpdateBars();
    if (oldMode != nMapMode) Invalidate();
    UpdateFrameGeometry();
}

void CZorareView::SetZoom(int nZoom) {
    if (nZoom == m_nZoom) return;
    // A negative zoom counts as 0, which is the fitted view.
    m_nZoom = std::max(0, nZoom);
    if (m_nZoom != 0) {
        SIZE layout{0, 0};
        if (CVavezHandler* handler = GetHandler()) handler->GetLayoutSize(&layout);
        SetZoomScrollSizes(MM_LOMETRIC, layout);
    } else {
        // The fitted view needs the paper's size and the scale set up again, just as at the start.
        OnInitialUpdate();
    }
    // The view is painted before the rulers are refreshed, so both show the new scale.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RefreshRulers();
}

int CZorareView::GetEffectiveZoom() {
    if (m_nZoom != 0) return m_nZoom;
    // In the fitted view the percentage is worked out from the sizes. With a total of 417 by 599
    // pixels at full size and 300 by 431 on screen, both quotients round to 72, and the result is
    // 73 after the final 1 is added. Without a size the answer is 100.
    const int dx = TenthsToScreen(m_totalLog.cx), dy = TenthsToScreen(std::abs(m_totalLog.cy));
    if (dx <= 0 || dy <= 0) return 100;
    const int zx = (m_totalDev.cx * 100 + dx - 1) / dx;
    const int zy = (m_totalDev.cy * 100 + dy - 1) / dy;
    return std::min(zx, zy) + 1;
}

LRESULT CZorareView::OnZoomMessage(WPARAM wParam, LPARAM) {
    SetZoom(int(wParam));
    return 0;
}

void CZorareView::OnZoomCommand(UINT nID) {
    for (const ZoomEntry& z : kZooms)
        if (z.id == nID) {
            SetZoom(z.zoom);
            if (CBunTBView* bar = CBunTBView::GetProgramBar()) bar->SetZoomDisplay(m_nZoom);
            return;
        }
}

void CZorareView::OnUpdateZoomCommand(CCmdUI* pCmdUI) {
    // This flag is complete only when the loop runs to its end, as it does for ID_ZOOM_OTHER,
    // which is not in the table. A zoom of 75 matches no entry, so the other-zoom command gets the
    // check mark.
    bool known = false;
    for (const ZoomEntry& z : kZooms) {
        if (z.zoom == m_nZoom) known = true;
        if (z.id == pCmdUI->m_nID) {
            pCmdUI->Enable(TRUE);
            pCmdUI->SetCheck(m_nZoom == z.zoom);
            return;
        }
    }
    if (pCmdUI->m_nID == ID_ZOOM_OTHER) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(!known);
    }
}

// ---- grid ----------------------------------------------------------------------------

void CZorareView::SetGridMode(int nMode) {
    // The modes are 0 for no grid, 1 for dots and 2 for lines; numbers outside are moved to the
    // nearest of these.
    m_nGridMode = std::clamp(nMode, 0, 2);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CZorareView::SetGridInterval(int nMillimetres) {
    // An interval of 0 or less is refused because snapping and drawing divide by it.
    if (nMillimetres <= 0 || nMillimetres == m_nGridInterval) return;
    m_nGridInterval = nMillimetres;
    // A hidden grid needs no repaint when its interval changes.
    if (m_nGridMode != 0) Invalidate();
}

void CZorareView::OnGridDot() {
    // Choosing the mode already shown turns the grid off; choosing dots while lines are shown
    // switches straight to dots.
    SetGridMode(m_nGridMode == 1 ? 0 : 1);
}

void CZorareView::OnGridLine() {
    SetGridMode(m_nGridMode == 2 ? 0 : 2);
}

void CZorareView::OnGridSnap() {
    // The choice survives hiding the grid: it has no effect and shows no check mark meanwhile, and
    // works again when a grid returns.
    m_bSnapToGrid = !m_bSnapToGrid;
}

void CZorareView::OnUpdateGridDot(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_nGridMode == 1);
}

void CZorareView::OnUpdateGridLine(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_nGridMode == 2);
}

void CZorareView::OnUpdateGridSnap(CCmdUI* pCmdUI) {
    // Snapping can be switched only while a grid is shown, matching the test in SnapToGrid.
    pCmdUI->Enable(m_nGridMode != 0);
    pCmdUI->SetCheck(m_bSnapToGrid && m_nGridMode != 0);
}

LRESULT CZorareView::OnGridIntervalMessage(WPARAM wParam, LPARAM) {
    SetGridInterval(int(wParam));
    return 0;
}

void CZorareView::DrawGrid(CDC* pDC) {
    if (m_nGridMode == 0 || m_nGridInterval <= 0) return;
    CRect client;
    GetClientRect(&client);
    RECT rc = client;
    // Only the part of the document inside the window gets a grid, so the loops stay short at high
    // zooms.
    pDC->DPtoLP(&rc);
    Normalize(rc);
    const int a = m_nGridInterval * 10;
    // The start is the grid step at or before the edge: with steps of 50 a left edge of 130 gives
    // 130 / 50 * 50 + 1 = 101.
    const int left = rc.left / a * a + 1, right = rc.right / a * a + 1;
    const int top = rc.top / a * a + 1, bottom = rc.bottom / a * a + 1;
    if (m_nGridMode == 1) {
        for (int y = top; y <= bottom; y += a)
            for (int x = left; x <= right; x += a)
                pDC->SetPixelV(x, y, RGB(0, 0, 255));
        return;
    }
    CPen pen(PS_DOT, 0, RGB(0, 128, 255));
    CPen* old = pDC->SelectObject(&pen);
    for (int y = top; y <= bottom; y += a) {
        pDC->MoveTo(rc.left, y);
        // LineTo leaves out its end point, so the line is drawn one unit further.
        pDC->LineTo(rc.right + 1, y);
    }
    for (int x = left; x <= right; x += a) {
        pDC->MoveTo(x, rc.top);
        pDC->LineTo(x, rc.bottom + 1);
    }
    // The old pen goes back before the local one is destroyed, since a pen must not be deleted
    // while it is selected.
    pDC->SelectObject(old);
}

// ---- drawing ----------------------------------------------------------------------

void CZorareView::OnDraw(CDC* pDC) {
    if (!m_bDrawEnabled || !pDC) return;
    CZaveveDoc* doc = GetDocument();
    if (!doc) return;
    // The design's rectangle is fetched on the first drawing that finds it empty; later changes
    // come through ResetDesignRect.
    if (CRect(m_rcDesign).IsRectEmpty()) ResetDesignRect();
    CKstPalette* palette = AppPalette();
    if (palette) {
        // The palette has to be in place before anything is drawn and is taken out again at the
        // end.
        palette->SelectPalette(pDC, FALSE);
        pDC->RealizePalette();
    }
    CVavezHandler* handler = GetHandler();
    // The order sets what covers what: paper, grid, strokes, then the address layout, and the
    // selection on top.
    if (handler) handler->DrawPaper(pDC);
    DrawGrid(pDC);
    doc->DrawDesign(pDC, m_pCurrent, FALSE);
    if (handler && handler->GetKind() == CLayoutHandler::kindAddress) handler->DrawLayout(pDC);
    const BOOL oneLine = m_pCurrent && m_pCurrent->IsKindOf(RUNTIME_CLASS(COneLineStringStroke));
    // A current stroke that is being edited, or a one-line text in mode 0, draws itself in place
    // of the selection frame. In mode 2 a one-line text that is not being edited gets neither.
    if (m_pCurrent && ((m_nMode == 0 && oneLine) || m_pCurrent->IsEditing()))
        m_pCurrent->Draw(pDC);
    else if (m_nMode != 2 || !oneLine)
        m_tracker.Draw(pDC);
    if (palette) palette->UnSelectPalette(pDC);
    // From here on OnInitialUpdate leaves the size of the frame window alone.
    m_bFirstUpdate = FALSE;
}

BOOL CZorareView::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, GetSysColor(IsAddressWindow() ? COLOR_BTNFACE : COLOR_WINDOW));
    // TRUE says that the background is done, so nothing else erases it.
    return TRUE;
}

LRESULT CZorareView::OnDesignRectChanged(WPARAM, LPARAM) {
    ResetDesignRect();
    Invalidate();
    return 0;
}

LRESULT CZorareView::OnRepaint(WPARAM, LPARAM) {
    Invalidate();
    return 0;
}

// ---- size, scrolling, rulers -----------------------------------------------------------

void CZorareView::OnSize(UINT nType, int cx, int cy) {
    CBBoxScrollView::OnSize(nType, cx, cy);
    // Size messages can come before the scroll sizes exist, and there is no geometry to hand on
    // then.
    if (m_totalLog.cx > 0) UpdateFrameGeometry();
}

void CZorareView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // The base class scrolls first, so that the rulers read the new position.
    CBBoxScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
    RefreshRulers();
}

void CZorareView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    CBBoxScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
    RefreshRulers();
}

BOOL CZorareView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    const BOOL done = CBBoxScrollView::OnMouseWheel(nFlags, zDelta, pt);
    RefreshRulers();
    return done;
}

void CZorareView::RefreshRulers() {
    CWnd* frame = GetParentFrame();
    if (!frame) return;
    // The old mark is hidden first, as its place no longer fits after scrolling or zooming. The
    // cursor then goes from screen to client to document coordinates, and the frame receives it in
    // tenths of a millimetre.
    frame->SendMessage(WM_RULER_MARK_HIDE, 0, 0);
    const QPoint global = QCursor::pos();
    CPoint cursor(global.x(), global.y());
    ScreenToClient(&cursor);
    ClientToDoc(cursor);
    frame->SendMessage(WM_RULER_MARK, WPARAM(cursor.x), LPARAM(cursor.y));
    // The rulers are members of this frame class, so a frame of another kind gets only the
    // messages.
    if (auto* base = dynamic_cast<CBaseMDIChildWnd*>(frame)) {
        base->m_wndHRuler.Invalidate();
        base->m_wndVRuler.Invalidate();
    }
}

void CZorareView::UpdateFrameGeometry() {
    // The visible area, at least the whole scrolled size, to the selection frame.
    CRect client;
    GetClientRect(&client);
    // A window of 800 by 600 over a total of 754 by 1100 gives a far corner of 800 by 1100: the
    // larger value is taken for each direction.
    POINT corners[2] = {{0, 0},
                        {std::max(LONG(client.Width()), LONG(m_totalDev.cx)),
                         std::max(LONG(client.Height()), LONG(m_totalDev.cy))}};
    ClientToDoc(corners);
    m_tracker.SetViewInfo(this, corners[0].x, corners[0].y, corners[1].x, corners[1].y, 0, TRUE,
                          FALSE, RGB(255, 255, 255), TRUE);
    if (CBunTBView* bar = CBunTBView::GetProgramBar()) {
        bar->SetZoomDisplay(m_nZoom);
        bar->SetGridDisplay(m_nGridInterval);
    }
}

// ---- activation and focus ----------------------------------------------------------------

void CZorareView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    if (bActivate) {
        // The image browser offers the picture files this view takes and
        // tells it of the chosen one.
        CStringArray types;
        GetImageFileTypes(types);
        CViewerLink& browser = CViewerLink::Instance();
        browser.SetFileTypes(types);
        // The browser is a shared instance, so each activation makes this view the one it reports
        // to.
        browser.SetOwner(GetSafeHwnd());
        if (CBunTBView* bar = CBunTBView::GetProgramBar()) {
            bar->SetZoomDisplay(m_nZoom);
            bar->SetGridDisplay(m_nGridInterval);
        }
    }
    CBBoxScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CZorareView::OnFrameActivate(BOOL bActivate) {
    OneLineFrameActivate(bActivate);
}

void CZorareView::OnSetFocus(CWnd* pOldWnd) {
    // Gaining the focus runs the base class before the tools; losing it runs them the other way
    // round.
    CBBoxScrollView::OnSetFocus(pOldWnd);
    OnToolsFocus(TRUE, pOldWnd);
}

void CZorareView::OnKillFocus(CWnd* pNewWnd) {
    OnToolsFocus(FALSE, pNewWnd);
    CBBoxScrollView::OnKillFocus(pNewWnd);
}

LRESULT CZorareView::OnMenuSetChanged(WPARAM, LPARAM) {
    // Another operation mode starts with the selection tool.
    SendMessage(WM_COMMAND, kSelectTool, 0);
    return 0;
}

// ---- selection ----------------------------------------------------------------------------

void CZorareView::UpdateSelectionFrame(BOOL bRedraw) {
    // Two passes over the selection build two rectangles: the first joins the bounds into
    // m_rcSelectionBound, the second joins the plain rectangles into the frame. Positions that
    // give no stroke are skipped in both.
    CZaveveDoc* doc = GetDocument();
    CRect bound(0, 0, 0, 0);
    int count = 0;
    CStroke* one = nullptr;
    if (doc)
        for (POSITION pos : m_selection) {
            CStroke* s = pos ? doc->GetStrokeAt(pos) : nullptr;
            if (!s) continue;
            CRect rc;
            s->GetBoundRect(&rc);
            // The first rectangle is copied, so the zero rectangle at the start never counts as
            // part of the selection.
            if (count++ == 0)
                bound = rc;
            else
                bound.UnionRect(&bound, &rc);
            one = s;
        }
    m_rcSelectionBound = bound;
    // A single stroke that cannot rotate takes rotation from the whole selection.
    BOOL rotatable = count > 0;
    CRect frame(0, 0, 0, 0);
    if (doc)
        for (POSITION pos : m_selection) {
            CStroke* s = pos ? doc->GetStrokeAt(pos) : nullptr;
            if (!s) continue;
            if (!s->CanRotate()) rotatable = FALSE;
            CRect rc;
            s->GetRect(&rc);
            frame = frame.IsRectEmpty() ? rc : (frame.UnionRect(&frame, &rc), frame);
        }
    // With nothing to frame the tracker is cleared, while m_pCurrent keeps its value on this path.
    if (count == 0 || frame.IsRectEmpty()) {
        m_tracker.Reset();
        return;
    }
    m_tracker.SetRotatable(rotatable);
    // A single selected stroke becomes the current one and may bring clip rectangles. An empty
    // first rectangle is replaced by the stroke's frame.
    if (count == 1) {
        m_pCurrent = one;
        RECT rects[2]{};
        const BOOL clip = one->GetClipRects(rects);
        if (CRect(rects[0]).IsRectEmpty()) rects[0] = frame;
        m_tracker.SetRects(rects, clip, bRedraw, TRUE);
        return;
    }
    m_tracker.SetRect(frame.left, frame.top, frame.right, frame.bottom, FALSE, bRedraw);
    // Several strokes share one frame and there is no single current stroke, so both pointers are
    // cleared.
    m_pCurrent = nullptr;
    m_pSelectedItem = nullptr;
}

void CZorareView::Deselect(POSITION pos, BOOL bRedraw) {
    auto it = std::find(m_selection.begin(), m_selection.end(), pos);
    // A position that is not selected changes nothing and causes no redraw.
    if (it == m_selection.end()) return;
    m_selection.erase(it);
    UpdateSelectionFrame(bRedraw);
}

// ---- the layout's paper ------------------------------------------------------------------------

BOOL CZorareView::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The layout reports a new paper as a command, which is caught here before the base class
    // routes it.
    if (LOWORD(wParam) == ID_VAVEZ_PAPER_CHANGED) {
        OnPaperChanged();
        return TRUE;
    }
    return CBBoxScrollView::OnCommand(wParam, lParam);
}

void CZorareView::OnPaperChanged() {
    CZaveveDoc* doc = GetDocument();
    CVavezHandler* handler = GetHandler();
    // Without a document or a handler there is no paper to take over, and nothing is marked as
    // changed.
    if (!doc || !handler) return;
    doc->SetModifiedFlag(TRUE);
    SIZE paper;
    handler->GetLayoutSize(&paper);
    // Strokes off the new paper come onto it when the user agrees.
    doc->FitStrokesToPaper(paper);
    // The strokes may just have moved, so the design's rectangle and the selection frame are read
    // again only after the fitting.
    ResetDesignRect();
    UpdateSelectionFrame(TRUE);
    // The new paper fills the window again.
    OnInitialUpdate();
    // The paper belongs to the document, so its other views are redrawn too; the rulers follow
    // once the new mapping is in place.
    doc->RedrawAllViews();
    RefreshRulers();
}
