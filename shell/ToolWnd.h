#pragma once
// A floating tool window of the main frame (the pen box, the colour palette):
// a small window of its own over the frame that tells the frame when the user
// closes it (message 0x17A4 with the window's id).
#include "platform/ui/Wnd.h"

constexpr UINT WM_TOOLWND_CLOSED = 0x17A4;

class CToolWnd : public CWnd {
public:
    // Creates the window at (x, y) of the screen over pParent (the window it is
    // told to, when none), telling pNotify when it closes.
    BOOL CreateTool(CWnd* pNotify, UINT nID, LPCTSTR lpszTitle, CPoint at, CWnd* pParent = nullptr);
    BOOL IsCreated() const { return GetSafeHwnd() != nullptr; }
    // Destroys the window without telling the frame.
    void DestroyTool();

protected:
    QWidget* CreateWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    // The controls of the window, laid out in its widget.
    virtual void BuildControls(QWidget* pWidget) = 0;
    void OnClose();
    void Notify(UINT message, WPARAM wParam, LPARAM lParam);

    CWnd* m_pNotify = nullptr;
    UINT m_nToolID = 0;
    DECLARE_MESSAGE_MAP()
};
