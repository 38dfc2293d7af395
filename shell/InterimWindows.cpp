/*
 * Shows a document in a plain MDI child: a design as a page at fixed scale, another document as
 * text lines. The view picks its behaviour by the kind of the design's layout handler: the address
 * kind composes the card and serves the preview, the design kind takes over the print command.
 * Mouse input is turned into page points and hit-tested, layout strokes before the design's own,
 * and a successful edit marks the design modified and redraws its views. OnPrepareDC, OnDraw and
 * PagePoint carry the same mapping numbers and must be changed together.
 */
#include "shell/InterimWindows.h"

#include "address/VavezDoc.h"
#include "draw/Stroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/gdi/DC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "shell/MainFrame.h"
#include "shell/PostcardApp.h"
#include "shell/VavezDocTemplate.h"

namespace {
// "編集(&E)" of a stroke's context menu.
constexpr UINT ID_EDIT_STROKE = 34819;
} // namespace

IMPLEMENT_DYNCREATE(CInterimChildFrame, CBaseMDIChildWnd)
IMPLEMENT_DYNCREATE(CInterimDesignFrame, CInterimChildFrame)
IMPLEMENT_DYNCREATE(CInterimView, CView)
IMPLEMENT_DYNCREATE(CInterimDesignView, CInterimView)

BEGIN_MESSAGE_MAP(CInterimDesignView, CInterimView)
ON_WM_LBUTTONDBLCLK()
ON_WM_CONTEXTMENU()
ON_COMMAND(ID_EDIT_STROKE, OnEditStroke)
ON_UPDATE_COMMAND_UI(ID_EDIT_STROKE, OnUpdateEditStroke)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CInterimChildFrame, CBaseMDIChildWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_MODE_CHANGED, OnModeChanged)
END_MESSAGE_MAP()

int CInterimChildFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CBaseMDIChildWnd::OnCreate(lpcs) == -1) return -1;
    return CreateRulers() ? 0 : -1;
}

// The template comes from the active document, so a frame without one keeps its old menu. An
// inactive frame stores the new menu but leaves the menu bar alone.
LRESULT CInterimChildFrame::OnModeChanged(WPARAM, LPARAM) {
    CDocument* doc = GetActiveDocument();
    CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
    if (!tmpl) return 0;
    m_hMenuShared = tmpl->m_hMenuShared;
    CMDIFrameWnd* main = GetMDIFrame();
    if (main && main->MDIGetActive() == this) OnUpdateFrameMenu(TRUE, this, nullptr);
    return 0;
}

LPCSTR CInterimChildFrame::ViewClassName() const {
    return "CInterimView";
}
LPCSTR CInterimDesignFrame::ViewClassName() const {
    return "CInterimDesignView";
}

BOOL CInterimChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // The base places the frame at its record (of the view class it holds).
    return CBaseMDIChildWnd::PreCreateWindow(cs);
}

// Null when the document is not a design, has no fitting handler, or its handler is of another
// kind. Callers take null as the sign to use the plain view's behaviour.
CVavezHandler* CInterimView::AddressHandler() const {
    auto* design = dynamic_cast<CZaveveDoc*>(GetDocument());
    auto* handler = design ? dynamic_cast<CVavezHandler*>(design->GetVavezHandler()) : nullptr;
    return handler && handler->GetKind() == CLayoutHandler::kindAddress ? handler : nullptr;
}

// The same lookup for the design kind. For one document at most one of the two lookups gives a
// handler, so merge printing and the address preview do not meet.
CVavezHandler* CInterimView::MergeHandler() const {
    auto* design = dynamic_cast<CZaveveDoc*>(GetDocument());
    auto* handler = design ? dynamic_cast<CVavezHandler*>(design->GetVavezHandler()) : nullptr;
    return handler && handler->GetKind() == CLayoutHandler::kindDesign ? handler : nullptr;
}

BOOL CInterimView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CVavezHandler* handler = nID == ID_FILE_PRINT ? MergeHandler() : nullptr;
    if (!handler) return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // The framework is only asking for the target here: the view names itself and must not start
    // printing.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(pExtra)) ui->Enable(TRUE);
        return TRUE;
    }
    // Any other notification code of the print command is reported as not handled, without asking
    // the base.
    if (nCode != CN_COMMAND) return FALSE;
    handler->PrintDocument(GetParentFrame(), nID);
    return TRUE;
}

BOOL CInterimView::OnPreparePrinting(CPrintInfo* pInfo) {
    CVavezHandler* handler = AddressHandler();
    // Only a preview is prepared by the handler; an ordinary print job takes the base's way.
    if (!handler || !pInfo || !pInfo->m_bPreview) return CView::OnPreparePrinting(pInfo);
    return handler->PreparePreview(pInfo);
}

void CInterimView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (CVavezHandler* handler = AddressHandler(); handler && pInfo) {
        // The framework counts pages from 1 and the handler from 0, so page 1 is drawn as index 0.
        // Unlike the preparation, this is not limited to a preview.
        handler->DrawPrintPage(pDC, int(pInfo->m_nCurPage) - 1);
        return;
    }
    CView::OnPrint(pDC, pInfo);
}

void CInterimView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
    // EndPreview pairs with PreparePreview, hence the same preview condition. The base is called
    // in either case.
    if (CVavezHandler* handler = AddressHandler(); handler && pInfo && pInfo->m_bPreview)
        handler->EndPreview();
    CView::OnEndPrinting(pDC, pInfo);
}

void CInterimView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    // Printed pages take their mapping themselves.
    if (pInfo) {
        CView::OnPrepareDC(pDC, pInfo);
        return;
    }
    // The mode has to be set before the extents, which a fixed mode such as MM_TEXT ignores. Ten
    // page units become 4 pixels: x = 1000 lands at 1000 * 4 / 10 + 10 = pixel 410.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(10, 10);
    pDC->SetViewportOrg(10, 40);
    pDC->SetViewportExt(4, 4);
}

void CInterimView::OnDraw(CDC* pDC) {
    // The texts in pixels; the page below takes the page's mapping itself.
    pDC->SetMapMode(MM_TEXT);
    // The mapping set by OnPrepareDC may still be in force, so the origin is reset too before the
    // client area is filled.
    pDC->SetViewportOrg(0, 0);
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    CDocument* doc = GetDocument();
    if (!doc) return;
    if (auto* design = dynamic_cast<CZaveveDoc*>(doc)) {
        // The page at a fixed scale of 0.4 pixels a tenth of a millimetre,
        // 10 pixels from the corner.
        const SIZE paper = design->GetPaperSize();
        // The page mapping lasts only until RestoreDC; the text positions below are in pixels and
        // depend on its being undone.
        const int saved = pDC->SaveDC();
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowOrg(0, 0);
        pDC->SetWindowExt(10, 10);
        pDC->SetViewportOrg(10, 40);
        pDC->SetViewportExt(4, 4);
        CRect page(0, 0, paper.cx, paper.cy);
        pDC->FillSolidRect(&page, RGB(255, 255, 255));
        pDC->Rectangle(&page);
        design->DrawStrokes(pDC, nullptr);
        // The address side: the current card composed on the layout.
        if (auto* handler = dynamic_cast<CVavezHandler*>(design->GetVavezHandler());
            handler && handler->GetKind() == CLayoutHandler::kindAddress)
            handler->DrawLayout(pDC);
        pDC->RestoreDC(saved);
        // The caption line below names the address window's layout and book.
        if (auto* handler = dynamic_cast<CVavezHandler*>(design->GetVavezHandler());
            handler && handler->GetKind() == CLayoutHandler::kindAddress) {
            CString line = handler->GetLayoutName();
            if (CVavezDoc* book = handler->GetAddressBook())
                line += CString(" ") + book->GetTitle();
            pDC->SetBkMode(TRANSPARENT);
            pDC->TextOut(12, 12, line);
            // An address window ends here, so its caption line is not overdrawn by the path or
            // title.
            return;
        }
    }
    // A document without a path yet is named by its title. A design window of the other kind gets
    // this line as well.
    CString line = doc->GetPathName().IsEmpty() ? doc->GetTitle() : doc->GetPathName();
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(12, 12, line);
    if (auto* book = dynamic_cast<CVavezDoc*>(doc)) {
        CString count;
        count.Format("%d 件", book->GetRecordCount());
        pDC->TextOut(12, 36, count);
    }
}

void CInterimView::OnUpdate(CView*, LPARAM, CObject*) {
    // The hint is ignored: any update repaints the whole window.
    Invalidate();
}

BOOL CInterimView::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == ID_VAVEZ_PAPER_CHANGED) {
        if (auto* design = dynamic_cast<CZaveveDoc*>(GetDocument())) {
            // The design is marked modified before the fitting, so a paper change counts as a
            // change even if no stroke is moved.
            design->SetModifiedFlag(TRUE);
            SIZE paper;
            design->GetVavezHandler()->GetLayoutSize(&paper);
            design->FitStrokesToPaper(paper);
            design->RedrawAllViews();
        }
        // The command counts as handled even when the document is not a design.
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}

CPoint CInterimDesignView::PagePoint(CPoint point) {
    // OnDraw's page: 0.4 pixels a tenth of a millimetre, 10 by 40 pixels in.
    return CPoint((point.x - 10) * 10 / 4, (point.y - 40) * 10 / 4);
}

void CInterimDesignView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    DoubleClickAt(nFlags, PagePoint(point));
}

// Takes page units, not pixels, so that the mouse and the menu command can share it.
void CInterimDesignView::DoubleClickAt(UINT nFlags, CPoint at) {
    auto* design = dynamic_cast<CZaveveDoc*>(GetDocument());
    if (!design) return;
    if (CVavezHandler* handler = AddressHandler())
        if (CStroke* stroke = handler->HitTestLayoutStroke(at)) {
            // A layout stroke that was hit uses up the click: if it reports no edit, the design's
            // strokes behind it are not tried and nothing is marked modified.
            if (stroke->TrackDblClk(nFlags, at.x, at.y, nullptr, nullptr) != STROKE_TRACK_EDITED)
                return;
            design->SetModifiedFlag(TRUE);
            design->RedrawAllViews();
            return;
        }
    CStroke* stroke = design->GetStrokeAt(design->HitTestStroke(nullptr, at.x, at.y));
    // No stroke, one that cannot be edited, or an edit that returns false all leave the design
    // unmodified.
    if (!stroke || !stroke->CanEdit() || !stroke->Edit(nullptr)) return;
    design->SetModifiedFlag(TRUE);
    design->RedrawAllViews();
}

void CInterimDesignView::OnContextMenu(CWnd*, CPoint point) {
    auto* design = dynamic_cast<CZaveveDoc*>(GetDocument());
    CVavezHandler* handler = AddressHandler();
    if (!design || !handler) return;
    // A copy is converted because the menu is tracked at the original screen position, while the
    // hit test needs client and then page coordinates.
    CPoint local = point;
    ScreenToClient(&local);
    const CPoint at = PagePoint(local);
    CStroke* hit = handler->HitTestLayoutStroke(at);
    // The same order as for a double click. The hit may still be null, and the handler is then
    // asked for a menu without a stroke.
    if (!hit) hit = design->GetStrokeAt(design->HitTestStroke(nullptr, at.x, at.y));
    CMenu menu;
    if (!handler->BuildContextMenu(&menu, hit) || menu.GetMenuItemCount() == 0) return;
    // Set before tracking, since the update and edit handlers of the menu read it.
    m_pMenuStroke = hit;
    CWnd* owner = AfxGetMainWnd();
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, owner ? owner : this);
    m_pMenuStroke = nullptr;
}

void CInterimDesignView::OnUpdateEditStroke(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pMenuStroke != nullptr);
}

void CInterimDesignView::OnEditStroke() {
    CStroke* stroke = m_pMenuStroke;
    // The member is cleared before the edit starts, so the pointer is not left behind for a later
    // command.
    m_pMenuStroke = nullptr;
    if (!stroke) return;
    RECT rc{};
    stroke->GetRect(&rc);
    // The stroke's rectangle is already in page units, so it goes straight to DoubleClickAt and
    // not through PagePoint, which would convert it a second time.
    DoubleClickAt(0, CPoint(rc.left, rc.top));
}
