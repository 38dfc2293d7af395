#pragma once
// The frame and view of the design window until it is built, a plain MDI
// child that shows its design's strokes on the page; the address window shows
// its design in the same view. The frame takes its restored place like the
// real frames will.
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "support/BaseMDIChildWnd.h"

// The design frame base with its rulers.
class CInterimChildFrame : public CBaseMDIChildWnd {
    DECLARE_DYNCREATE(CInterimChildFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The class name of the view this frame holds (for its restore record).
    virtual LPCSTR ViewClassName() const;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    // A new mode: the template's menu of that mode.
    LRESULT OnModeChanged(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

#define POSTCARD_INTERIM_FRAME(name)                                                               \
    class name : public CInterimChildFrame {                                                       \
        DECLARE_DYNCREATE(name)                                                                    \
    public:                                                                                        \
        LPCSTR ViewClassName() const override;                                                     \
    };
POSTCARD_INTERIM_FRAME(CInterimDesignFrame)
#undef POSTCARD_INTERIM_FRAME

class CInterimView : public CView {
    DECLARE_DYNCREATE(CInterimView)
public:
    // The page's mapping, which the rulers follow.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // The layout's paper changed (34807): strokes off the new paper are
    // brought onto it when the user agrees, and the page is drawn again.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The address side's print preview is its layout handler's.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // Print in a design window is its layout handler's merge printing.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    class CVavezHandler* AddressHandler() const;
    class CVavezHandler* MergeHandler() const;
};

class CInterimDesignView : public CInterimView {
    DECLARE_DYNCREATE(CInterimDesignView)
public:
    // The page point of a point of the window (the page's fixed mapping).
    static CPoint PagePoint(CPoint point);

protected:
    // A double click edits the stroke under it, as far as it can be edited; in
    // the address window an address stroke or free item in front of it first.
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    // A right click in the address window: the layout handler's menu for the
    // stroke under it, tracked at the mouse.
    void OnContextMenu(CWnd* pWnd, CPoint point);
    // The menu's edit command: the double click on the stroke it was opened
    // for, at the stroke's top left corner.
    void OnEditStroke();
    // The double click at a page point.
    void DoubleClickAt(UINT nFlags, CPoint at);
    void OnUpdateEditStroke(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // The stroke of the open context menu, while it is open.
    class CStroke* m_pMenuStroke = nullptr;
};
