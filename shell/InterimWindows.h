#pragma once
// Frames and views that the templates use until the card, list, design and
// address windows are built: plain MDI children that show which document they
// hold (a design with its strokes on the page). They take their restored place
// like the real frames will.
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

// The address window's frame until its own is built: it hands the layout
// handler of its design the private messages of the address side first, and
// its caption is the layout's name and the bound book's title.
class CInterimImageFrame : public CInterimChildFrame {
    DECLARE_DYNCREATE(CInterimImageFrame)
public:
    LPCSTR ViewClassName() const override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Commands and their update requests go to the handler first.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
};

class CInterimView : public CView {
    DECLARE_DYNCREATE(CInterimView)
public:
    // The page's mapping, which the rulers follow.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
};

class CInterimDesignView : public CInterimView {
    DECLARE_DYNCREATE(CInterimDesignView)
};
