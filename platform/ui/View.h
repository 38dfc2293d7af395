#pragma once
// Views: the windows that show a document inside a frame. CScrollView adds the
// scroll sizes and position in logical units. The printing protocol of views
// (CPrintInfo and the On...Printing calls) is driven by the print commands.
#include "platform/ui/Wnd.h"

#include <functional>

class CDocument;
class CFrameWnd;

struct PRINTDLG_STATE {
    UINT nMinPage = 1;
    UINT nMaxPage = 0xFFFF;
    UINT nFromPage = 1;
    UINT nToPage = 0xFFFF;
    // Copies and their collation: shown in the print dialog, its answer kept here.
    WORD nCopies = 1;
    BOOL bCollate = FALSE;
};

class CPrintInfo {
public:
    CPrintInfo() = default;
    void SetMinPage(UINT n) { m_pd.nMinPage = n; }
    void SetMaxPage(UINT n) { m_pd.nMaxPage = n; }
    UINT GetMinPage() const { return m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pd.nMaxPage; }
    UINT GetFromPage() const { return m_pd.nFromPage; }
    UINT GetToPage() const { return m_pd.nToPage; }
    UINT GetOffsetPage() const { return m_nOffsetPage; }

    PRINTDLG_STATE m_pd;
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;
    UINT m_nOffsetPage = 0;
    // The printer chosen (empty: the default) and the output file (a PDF when it ends in .pdf).
    CString m_strPrinterName;
    CString m_strOutputFile;
    // The paper of the pages in tenths of a millimetre, for the preview; empty: A4.
    CSize m_sizePaper{0, 0};
};

// The print dialog's seam: tests (and callers that print without asking) answer it;
// TRUE to print with the settings left in the CPrintInfo.
using PrintDialogResponder = std::function<BOOL(CPrintInfo&)>;
void SetPrintDialogResponder(PrintDialogResponder responder);

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CDocument* m_pDocument = nullptr;

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) {
        (void)nState;
        (void)pFrameWnd;
    }
    virtual BOOL IsSelected(const CObject* pDocItem) const {
        (void)pDocItem;
        return FALSE;
    }
    // With a CPrintInfo of a document of unknown length, only page 1 is printed.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);

    // Printing.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) {
        (void)pInfo;
        return TRUE;
    }
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
        (void)pDC;
        (void)pInfo;
    }
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
        (void)pDC;
        (void)pInfo;
    }
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point,
                                   class CPreviewView* pView);

    // The print commands, for the maps of derived views:
    //   ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    //   ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
    void OnFilePrint();
    void OnFilePrintPreview();
    // Shows pPrintView's pages in a preview view of pPreviewViewClass (a CPreviewView),
    // which owns pState from now on; FALSE when it cannot start.
    BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                        struct CPrintPreviewState* pState);
    // Prints the pages of pInfo on pDC, a printer context: the page loop of the framework.
    BOOL PrintPages(CDC* pDC, CPrintInfo* pInfo);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    void PostNcDestroy() override;
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnPaint();
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnSetFocus(CWnd* pOldWnd);

    DECLARE_MESSAGE_MAP()
};

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    static const SIZE sizeDefault;
    // The map mode of a view that scales its whole logical size into the window.
    static constexpr int MM_SCALETOFIT = -1;
    CScrollView() = default;
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    // The logical size sizeTotal fills the client area, which then has no scroll bars;
    // the device size follows the window's size.
    void SetScaleToFitSize(SIZE sizeTotal);
    int GetMapMode() const { return m_nMapMode; }
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    void ScrollToPosition(POINT pt);
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

protected:
    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void UpdateBars();
    void OnScroll(int nBar, UINT nSBCode);

    int m_nMapMode = 1;
    // A view smaller than its window is centred in it (the view's own mapping does it).
    BOOL m_bCenter = FALSE;
    CSize m_totalLog, m_totalDev, m_pageDev, m_lineDev;
    CPoint m_scrollPos;

    DECLARE_MESSAGE_MAP()
};
