#pragma once
// CVavezFrame: the card window's frame. Beside the card view it carries the
// index bar (all cards, the rows of the syllabary) and the card navigation bar
// (auto-repeating step buttons, the card counter and the mark button), and it
// keeps its size matched to the card form.
#include "platform/ui/DialogBar.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FrameWnd.h"
#include "support/MDIChildWndFix.h"

class CVavezView;

class CCardNaviBar : public CDialogBar {
public:
    CVavezView* m_pView = nullptr;

protected:
    void OnStep(UINT nId, LONG* pStop);
    void OnReleased(UINT nId);
    void OnMark(long nState, long nIndex, long nFlag);
    DECLARE_EVENTSINK_MAP()
};

class CVavezFrame : public CMDIChildWndFix {
    DECLARE_DYNCREATE(CVavezFrame)
public:
    CVavezFrame();
    ~CVavezFrame() override;

    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    void SetCardView(CVavezView* pView);
    CVavezView* GetCardView() const { return m_wndNavi.m_pView; }
    // "新規ｶｰﾄﾞ" past the last card, else "pos / count".
    void SetCardNumber(int nPos, int nCount);
    CString GetCardNumberText() const;
    void ShowMark(BOOL bMarked);
    void EnableNavi(BOOL bBack, BOOL bForward);
    // The frame takes the size that shows the whole form (not when maximised).
    void FitToForm(SIZE form);
    CSize GetMaxTrack() const { return m_maxTrack; }
    CCardNaviBar& NaviBar() { return m_wndNavi; }
    CDialogBar& IndexBar() { return m_wndIndex; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    LRESULT OnModeChanged(WPARAM, LPARAM);

    CDialogBar m_wndIndex;
    CCardNaviBar m_wndNavi;
    CSize m_maxTrack;
    BOOL m_bFitting = FALSE;

    DECLARE_MESSAGE_MAP()
};
