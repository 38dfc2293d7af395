#pragma once
// The print preview: a view that takes the place of the printing view in its frame,
// shows one or two pages as the view prints them, with its bar of print, next and
// previous page, one or two pages, zoom and close.
#include "platform/ui/View.h"

#include <QImage>

class QToolBar;

struct CPrintPreviewState {
    CWnd* pViewActiveOld = nullptr;
    BOOL bControlBarsVisible = TRUE;
};

class CPreviewView : public CView {
    DECLARE_DYNCREATE(CPreviewView)
public:
    CPreviewView();
    ~CPreviewView() override;

    // Takes the view whose pages are shown; FALSE when it does not prepare printing.
    virtual BOOL SetPrintView(CView* pPrintView);
    // Puts the preview in its frame's place of the printing view, with its bar.
    BOOL Attach(CFrameWnd* pFrame, CPrintPreviewState* pState);
    // Gives the frame its printing view back and destroys the preview.
    void Detach();
    CDC* PreviewDC() const { return m_pPrintDC; }
    CPrintPreviewState* m_pPreviewState = nullptr;
    void OnDraw(CDC* pDC) override;
    // The page as the view prints it, at the preview's scale.
    QImage RenderPage(UINT nPage);
    void SetCurrentPage(UINT nPage, BOOL bClearRatio = TRUE);
    void SetZoom(int nZoom);
    UINT GetCurrentPage() const { return m_pPreviewInfo ? m_pPreviewInfo->m_nCurPage : 0; }
    UINT GetPages() const { return m_nPages; }
    int GetZoom() const { return m_nZoom; }
    QToolBar* PreviewBar() const { return m_pBar; }
    CView* PrintView() const { return m_pPrintView; }

    CView* m_pPrintView = nullptr;
    CPrintInfo* m_pPreviewInfo = nullptr;

    // Commands of the bar.
    void OnPreviewClose();
    void OnPreviewPrint();
    void OnNextPage();
    void OnPrevPage();
    void OnNumPageChange();
    void OnZoomIn();
    void OnZoomOut();
    void OnUpdateNextPage(CCmdUI* pCmdUI);
    void OnUpdatePrevPage(CCmdUI* pCmdUI);
    void OnUpdateNumPageChange(CCmdUI* pCmdUI);
    void OnUpdateZoomIn(CCmdUI* pCmdUI);
    void OnUpdateZoomOut(CCmdUI* pCmdUI);

protected:
    void OnPaint();
    BOOL PageExists(UINT nPage);
    void UpdateBar();

    UINT m_nPages = 1;
    int m_nZoom = 0; // 0 whole page, 1 and 2 larger
    QToolBar* m_pBar = nullptr;
    QWidget* m_pOldCentral = nullptr;
    // The printer's information context, for the view's printing calls.
    CDC* m_pPrintDC = nullptr;

    DECLARE_MESSAGE_MAP()
};
