/*
 * Shows a palette for one dialog at a time and reports what is chosen. Open stores the dialog's
 * options before creating the window, because BuildControls lays out the buttons from them.
 * Colours and the transparent choice go to the dialog through Tell, while the request for more
 * colours and the closing go to the frame in m_pNotify.
 */
#include "shell/CommonPaletteWnd.h"

#include "shell/ColorPaletteWnd.h"
#include "support/ColorPaletteHost.h"

#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>

BEGIN_MESSAGE_MAP(CCommonPaletteWnd, CToolWnd)
ON_WM_CLOSE()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

BOOL CCommonPaletteWnd::Open(CWnd* pFrame, CWnd* pOwner, CPoint at, BOOL bTransparent,
                             const CString& transparentText, int crCurrent) {
    // A palette already open is not moved to another dialog; it has to be closed first.
    if (IsCreated() || !pOwner || !pOwner->GetSafeHwnd()) return FALSE;
    m_hOwner = pOwner->GetSafeHwnd();
    m_bTransparent = bTransparent;
    m_strTransparent = transparentText.IsEmpty() ? CString("透明") : transparentText;
    m_crCurrent = crCurrent;
    // These pointers belong to the widgets of an earlier window and must not survive into the new
    // one.
    m_buttons.clear();
    m_pTransparent = m_pMore = nullptr;
    CWnd* over = pOwner->GetTopLevelParent();
    return CreateTool(pFrame, kID, "ｶﾗｰﾊﾟﾚｯﾄ", at, over ? over : pOwner);
}

void CCommonPaletteWnd::BuildControls(QWidget* pWidget) {
    pWidget->setObjectName(QString::fromLatin1(kPaletteName));
    auto* grid = new QGridLayout(pWidget);
    grid->setSpacing(2);
    grid->setContentsMargins(4, 4, 4, 4);
    const std::vector<COLORREF>& colors = CColorPaletteWnd::PaletteColors();
    int row = 0;
    for (size_t i = 0; i < colors.size(); ++i) {
        const COLORREF c = colors[i];
        auto* b = new QToolButton(pWidget);
        b->setFixedSize(18, 18);
        // The current colour is an int so that -1 can mean none; the sign is tested before the
        // cast to COLORREF.
        b->setStyleSheet(
            CColorPaletteWnd::SwatchStyle(c, m_crCurrent >= 0 && COLORREF(m_crCurrent) == c));
        QObject::connect(b, &QToolButton::clicked, b,
                         [this, c] { Tell(WM_PALETTE_COLOR, LPARAM(c)); });
        row = int(i) / 8;
        grid->addWidget(b, row, int(i) % 8);
        m_buttons.push_back(b);
    }
    // The row still holds that of the last colour. With 48 colours that is 5, so the transparent
    // button takes row 6 and the next one row 7, or row 6 when there is no transparent choice.
    if (m_bTransparent) {
        auto* t = new QPushButton(m_strTransparent.q(), pWidget);
        QObject::connect(t, &QPushButton::clicked, t, [this] { Tell(WM_PALETTE_TRANSPARENT, 0); });
        grid->addWidget(t, ++row, 0, 1, 8);
        m_pTransparent = t;
    }
    auto* more = new QPushButton(QStringLiteral("その他の色(&M)..."), pWidget);
    QObject::connect(more, &QPushButton::clicked, more, [this] {
        if (m_pNotify && m_pNotify->GetSafeHwnd())
            m_pNotify->SendMessage(WM_PALETTE_MORE_COLORS, 0, 0);
    });
    grid->addWidget(more, ++row, 0, 1, 8);
    m_pMore = more;
}

void CCommonPaletteWnd::Tell(UINT message, LPARAM lParam) {
    // The dialog is looked up by its handle at every click, so a choice made after it has gone is
    // dropped.
    if (CWnd* owner = GetOwnerWnd()) owner->SendMessage(message, 0, lParam);
}

// With no live frame to answer, the palette has to destroy itself. The Escape key takes this same
// route.
void CCommonPaletteWnd::OnClose() {
    // The frame gives the button back and destroys the window.
    if (m_pNotify && m_pNotify->GetSafeHwnd())
        m_pNotify->SendMessage(WM_PALETTE_CLOSED, 0, 0);
    else
        DestroyWindow();
}

void CCommonPaletteWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Escape closes the palette as its close box does.
    if (nChar == VK_ESCAPE)
        OnClose();
    else
        CToolWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}
