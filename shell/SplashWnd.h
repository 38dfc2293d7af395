#pragma once
// The splash window: the title picture centred over the main frame at start-up
// for six seconds, or until the user presses a key or a mouse button (that
// press is taken by the splash and goes nowhere else). There is one at most.
#include "platform/kst/KstDIB.h"
#include "platform/kst/KstPalette.h"
#include "platform/ui/Wnd.h"

class CSplashWnd : public CWnd {
public:
    // The picture (bitmap resource) and how long it stays.
    static constexpr UINT kPicture = 139;
    static constexpr UINT kShowMilliseconds = 6000;

    static void EnableSplash(BOOL bEnable);
    static void ShowSplash(CWnd* pMainFrame);
    // Hides the splash on a key or mouse press and answers TRUE: the message is used up.
    static BOOL PreTranslateSplash(const MSG* pMsg);
    static void HideSplash();
    // The splash shown now, null when none.
    static CSplashWnd* Current();

    ~CSplashWnd() override;

protected:
    CSplashWnd();
    BOOL Create(CWnd* pParentWnd);
    QWidget* CreateWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnPaint();
    void OnTimer(UINT_PTR nIDEvent);
    void OnPaletteChanged(CWnd* pFocusWnd);
    BOOL OnQueryNewPalette();

    CKstDIB m_dib;
    CKstPalette m_palette;
    DECLARE_MESSAGE_MAP()
};
