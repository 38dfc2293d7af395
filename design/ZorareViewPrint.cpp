// Printing and the print preview of the design view. The layout handler of the
// document decides the pages and draws them; the view hands it the framework's
// print calls and runs the preview in the main window.
#include "design/BunPreviewView.h"
#include "design/ZorareView.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/gdi/DC.h"
#include "platform/kst/KstPalette.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

namespace {
// The main frame's answer to this message is its palette.
constexpr UINT kGetFramePalette = 0x1799;
} // namespace

CKstPalette* CZorareView::AppPalette() {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return nullptr;
    auto* palette = reinterpret_cast<CKstPalette*>(main->SendMessage(kGetFramePalette, 0, 0));
    return palette && !palette->IsEmpty() ? palette : nullptr;
}

void CZorareView::DrawForPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (CZaveveDoc* doc = GetDocument()) doc->DrawDesign(pDC, nullptr, pInfo && pInfo->m_bPreview);
}

BOOL CZorareView::OnPreparePrinting(CPrintInfo* pInfo) {
    CVavezHandler* handler = GetHandler();
    if (!handler || !pInfo) return FALSE;
    return handler->PreparePreview(pInfo);
}

void CZorareView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CZorareView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    CVavezHandler* handler = GetHandler();
    if (!handler || !pInfo || !pDC) return;
    CKstPalette* palette = AppPalette();
    if (palette) {
        palette->SelectPalette(pDC, FALSE);
        pDC->RealizePalette();
    }
    handler->DrawPrintPage(pDC, int(pInfo->m_nCurPage) - 1);
    if (palette) palette->UnSelectPalette(pDC);
}

void CZorareView::OnEndPrinting(CDC*, CPrintInfo* pInfo) {
    if (CVavezHandler* handler = GetHandler(); handler && pInfo && pInfo->m_bPreview)
        handler->EndPreview();
}

void CZorareView::OnFilePrint() {
    if (CVavezHandler* handler = GetHandler())
        handler->PrintDocument(GetParentFrame(), ID_FILE_PRINT);
}

void CZorareView::OnUpdateFilePrint(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

void CZorareView::OnUpdateFilePrintPreview(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetHandler() != nullptr);
}

void CZorareView::OnFilePrintSetup() {
    // The layout handler ran the printer set-up; the printable area may differ.
    ResetDesignRect();
    Invalidate();
}

void CZorareView::OnFilePrintPreview() {
    // The preview takes the main window's place of its documents; a minimised
    // main window gives way to the program's main window.
    CFrameWnd* main = GetTopLevelFrame();
    if (!main || main->IsIconic()) main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = GetParentFrame();
    if (!main || !frame || main->IsInPreviewMode()) return;

    auto* state = new CPrintPreviewState;
    CObject* made = RUNTIME_CLASS(CBunPreviewView)->CreateObject();
    auto* preview = dynamic_cast<CBunPreviewView*>(made);
    auto fail = [&]() {
        delete state;
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
    };
    if (!preview) {
        delete made;
        fail();
        return;
    }
    // The preview is no view of the document: it shows the design through this view.
    CCreateContext context;
    if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0),
                         main, AFX_IDW_PANE_FIRST + 1, &context)) {
        fail(); // the preview went with its window
        return;
    }
    state->pViewActiveOld = main->GetActiveView();
    if (CFrameWnd* active = main->GetActiveFrame())
        if (CView* view = active->GetActiveView()) view->OnActivateView(FALSE, view, view);
    // The handler says why when it has nothing to show; the command is done then.
    if (!preview->SetPrintView(this)) {
        preview->m_pPrintView = nullptr;
        preview->DestroyWindow();
        delete state;
        OnActivateView(TRUE, this, this);
        return;
    }
    preview->m_previewState = *state;
    // The design window's frame goes into preview mode while its bars still
    // show, so that it gives them back afterwards.
    frame->OnSetPreviewMode(TRUE, &preview->m_previewState);
    if (!preview->Attach(main, state)) {
        frame->OnSetPreviewMode(FALSE, &preview->m_previewState);
        OnEndPrinting(preview->PreviewDC(), preview->m_pPreviewInfo);
        preview->m_pPrintView = nullptr;
        preview->m_pPreviewState = nullptr;
        preview->DestroyWindow();
        fail();
        OnActivateView(TRUE, this, this);
        return;
    }
    // The design window's frame hands its commands to the preview meanwhile.
    frame->SetActiveView(preview, FALSE);
    main->RecalcLayout();
    main->UpdateWindow();
}

void CZorareView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
    if (auto* preview = dynamic_cast<CBunPreviewView*>(pView))
        if (CFrameWnd* frame = GetParentFrame()) {
            frame->OnSetPreviewMode(FALSE, &preview->m_previewState);
            frame->SetActiveView(this, FALSE);
        }
    CBBoxScrollView::OnEndPrintPreview(pDC, pInfo, point, pView);
}
