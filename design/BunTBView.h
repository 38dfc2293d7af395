#pragma once
// CBunTBView: the view-settings toolbar ("ﾋﾞｭｰ設定") of the design and address
// windows, with a zoom box and a grid-interval box in place of two of its
// buttons. The user's choice goes to the active design view; the views show
// their own zoom and grid interval in it. The main frame owns the one bar.
#include "platform/gdi/GdiObject.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/KstToolBarSupport.h"

class CFrameWnd;
class CKstComboBox;

class CBunTBView : public CKstToolBarSupport {
    DECLARE_DYNAMIC(CBunTBView)
public:
    enum : UINT { idBar = 34687, idZoomBox = 34834, idGridBox = 34835 };
    enum : UINT { timerGrid = 1, timerZoom = 2 };
    enum { typingDelay = 500 };

    CBunTBView();
    ~CBunTBView() override;

    // The bar in the parent frame, with its boxes and font; FALSE when a box
    // cannot be made.
    BOOL Create(CFrameWnd* pParent);
    // The bar of the program (the main frame's), or null before it was made.
    static CBunTBView* GetProgramBar();

    int GetGridValue() const { return m_nGridValue; }
    int GetZoomValue() const { return m_nZoomValue; }
    // Shows a view's values without telling the view.
    void SetZoomDisplay(int nPercent);
    void SetGridDisplay(int nMillimetres);
    // Takes a zoom (1 to 1000 percent, or 0 for the paper) and shows it; a
    // refused value shows the previous one. TRUE when taken.
    BOOL SetZoomValue(int nValue);
    // Takes a grid interval (1 to 1000 millimetres) and shows it.
    BOOL SetGridValue(int nValue);
    CKstComboBox* GetZoomBox() const { return m_pZoomBox; }
    CKstComboBox* GetGridBox() const { return m_pGridBox; }
    // The box texts are read now (a typing pause ended).
    void FireTimer(UINT nId);
    UINT GetPendingTimer() const { return m_nTimerId; }

    // The zoom values of the box's list, item 0 the paper.
    static int ZoomOfItem(int nItem);
    static int GridOfItem(int nItem);
    static int ZoomItemCount();
    static int GridItemCount();
    // The leading digits of a text; 0 without any.
    static int LeadingNumber(const CString& text);

protected:
    void OnZoomSelected(long nIndex);
    void OnGridSelected(long nIndex);
    void OnZoomTyped();
    void OnGridTyped();
    void OnTimer(UINT_PTR nIDEvent);
    void StartTimer(UINT nId);
    void CancelTimer(UINT nId);
    BOOL TakeZoomValue(int nValue);
    // Tells the active view of the main frame's active child frame.
    void Notify(UINT message, int nValue);
    DECLARE_EVENTSINK_MAP()
    DECLARE_MESSAGE_MAP()

private:
    CKstComboBox* m_pZoomBox = nullptr;
    CKstComboBox* m_pGridBox = nullptr;
    CFont m_font;
    int m_nGridValue = 5;
    int m_nZoomValue = 0;
    UINT m_nTimerId = 0;
    BOOL m_bDisplayOnly = FALSE;
    // The bar is writing a box's text itself.
    BOOL m_bUpdatingBox = FALSE;
};
