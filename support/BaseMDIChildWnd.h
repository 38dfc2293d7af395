#pragma once
// CBaseMDIChildWnd: the frame of the design and address windows. It adds the
// millimetre rulers along the top and the left of the view, which follow zoom
// and scrolling, the pointer marks on them, and hides them during a print
// preview.
#include "support/MDIChildWndFix.h"
#include "support/RulerBar.h"

enum : UINT {
    ID_VIEW_RULERS = 34839,
    ID_VIEW_ZOOM = 34834,
    ID_VIEW_GRID_INTERVAL = 34835,
    ID_HRULER_BAR = 35669,
    ID_VRULER_BAR = 35670,
    IDD_HRULER = 4052,
    IDD_VRULER = 4053,
};
// To a design or address frame: show the pointer marks (wParam x, lParam y in
// the view's logical units), hide them.
constexpr UINT WM_RULER_MARK = 0xFBE, WM_RULER_MARK_HIDE = 0xFBF;

class CBaseMDIChildWnd : public CMDIChildWndFix {
    DECLARE_DYNCREATE(CBaseMDIChildWnd)
public:
    CBaseMDIChildWnd();
    ~CBaseMDIChildWnd() override;

    // Subclasses call it from their OnCreate; FALSE when a ruler cannot be made.
    BOOL CreateRulers();
    virtual void ShowRulers(BOOL bShow);
    BOOL RulersVisible() const;
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;

    CVRulerBar m_wndVRuler;
    CHRulerBar m_wndHRuler;
    BOOL m_bMarkShown = FALSE;
    CPoint m_ptMark;

protected:
    BOOL InPreview() const;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void OnToggleRulers();
    void OnUpdateToggleRulers(CCmdUI* pCmdUI);
    void OnUpdateNotInPreview(CCmdUI* pCmdUI);
    LRESULT OnRulerMark(WPARAM wParam, LPARAM lParam);
    LRESULT OnRulerMarkHide(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bRulersBeforePreview = FALSE;
};
