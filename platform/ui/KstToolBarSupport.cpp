/*
 * Switches toolbar images and tips, puts windows in place of buttons, and saves and restores the
 * arrangement of a set of bars. For the arrangement, AddToolBar collects the bars, RestorePosition
 * reads their entries, sorts them and adds them to the main window in that order, and SavePosition
 * writes the places back. RestorePosition must come before SavePosition, since it sets the section
 * that both use. CTBOperator keeps plain pointers, so the bars must outlive their stay in its
 * list.
 */
#include "platform/ui/KstToolBarSupport.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>
#include <algorithm>

IMPLEMENT_DYNAMIC(CKstStatusBar, CStatusBar)
IMPLEMENT_DYNAMIC(CKstToolBarSupport, CToolBar)

CKstToolBarSupport::CKstToolBarSupport() = default;

BOOL CKstToolBarSupport::ReplaceBitmap(BOOL bToLarge) {
    const int i = bToLarge ? 1 : 0;
    if (!m_nBitmapID[i]) return FALSE;
    const CSize image = m_sizeButtonImage[i];
    // The button is the image plus 7 each way: 16 by 15 gives 23 by 22, and 28 by 28 gives 35 by
    // 35.
    SetSizes(CSize(image.cx + 7, image.cy + 7), image);
    if (!LoadBitmap(m_nBitmapID[i])) return FALSE;
    // The flag follows a successful load only, so it names the set that was last loaded.
    m_bLargeIcon = bToLarge;
    return TRUE;
}

// A bar of another class, or null, is answered with FALSE, so callers may pass any toolbar.
BOOL CKstToolBarSupport::ReplaceBitmap(CToolBar* pBar, BOOL bToLarge) {
    auto* bar = pBar && pBar->IsKindOf(RUNTIME_CLASS(CKstToolBarSupport))
                    ? static_cast<CKstToolBarSupport*>(pBar)
                    : nullptr;
    return bar ? bar->ReplaceBitmap(bToLarge) : FALSE;
}

void CKstToolBarSupport::SetShowTipHelp(BOOL bShow) {
    m_bTipHelp = bShow;
    // Qt falls back to the action's text when a tool tip is empty, so a single space is set to
    // suppress it.
    for (int i = 0; i < GetCount(); ++i)
        if (QAction* a = ButtonAction(i)) a->setToolTip(bShow ? a->text() : QStringLiteral(" "));
}

BOOL CKstToolBarSupport::AddCustomTBBtnInfo(CWnd* pWnd, int nIndex, int, int nWidth, int) {
    QToolBar* bar = ToolBar();
    QAction* button = ButtonAction(nIndex);
    QWidget* w = pWnd ? pWnd->GetOuterWidget() : nullptr;
    if (!bar || !button || !w) return FALSE;
    if (nWidth > 0) w->setFixedWidth(nWidth);
    // The window goes in just before the button, which is then hidden rather than removed. A width
    // of 0 or less leaves the window's own width.
    bar->insertWidget(button, w);
    button->setVisible(false);
    return TRUE;
}

// A bar with a docking frame is shown through that frame; one without is shown directly, and
// SW_SHOWNA does so without activating it.
void ShowToolBar(CControlBar* pBar, BOOL bShow) {
    if (!pBar) return;
    if (CFrameWnd* frame = pBar->GetDockingFrame())
        frame->ShowControlBar(pBar, bShow, FALSE);
    else
        pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
}

void RecalcFloatingToolBar(CControlBar* pBar) {
    if (pBar && pBar->GetOuterWidget() && pBar->GetOuterWidget()->isWindow())
        pBar->GetOuterWidget()->adjustSize();
}

void CTBOperator::AddToolBar(CControlBar* pBar, int nRow) {
    if (!pBar) return;
    // A bar is held once: adding it again keeps the first row. A negative row counts as 0.
    for (const Held& h : m_bars)
        if (h.bar == pBar) return;
    m_bars.push_back({pBar, std::max(nRow, 0)});
}

void CTBOperator::RemoveBar() {
    // The bars are hidden but not deleted, and the section name stays for a later save.
    for (const Held& h : m_bars)
        ShowToolBar(h.bar, FALSE);
    m_bars.clear();
}

namespace {
struct AreaName {
    Qt::ToolBarArea area;
    int code;
};
constexpr AreaName kAreas[] = {{Qt::TopToolBarArea, 0},
                               {Qt::BottomToolBarArea, 1},
                               {Qt::LeftToolBarArea, 2},
                               {Qt::RightToolBarArea, 3}};
// An area outside the table, such as that of a bar not in the main window, counts as the top, 0.
int AreaCode(Qt::ToolBarArea a) {
    for (const AreaName& n : kAreas)
        if (n.area == a) return n.code;
    return 0;
}
Qt::ToolBarArea AreaOfCode(int code) {
    for (const AreaName& n : kAreas)
        if (n.code == code) return n.area;
    return Qt::TopToolBarArea;
}
QString EntryOf(const CControlBar* bar) {
    return QStringLiteral("Bar%1").arg(bar->GetDlgCtrlID());
}
} // namespace

BOOL CTBOperator::RestorePosition(LPCTSTR lpszSection, CFrameWnd* pFrame, int) {
    m_strSection = lpszSection ? lpszSection : "";
    QMainWindow* mw = pFrame ? pFrame->MainWindow() : nullptr;
    CWinApp* app = AfxGetApp();
    if (!mw) return FALSE;
    struct Place {
        CControlBar* bar;
        bool visible;
        int area, line, pos;
    };
    std::vector<Place> places;
    int order = 0;
    for (const Held& h : m_bars) {
        // The place without a usable entry: visible, in the top area, on the bar's own row, in the
        // order the bars were added.
        Place p{h.bar, true, 0, h.row, order++};
        const QStringList v = app ? app->GetProfileString(m_strSection, CString(EntryOf(h.bar)), "")
                                        .q()
                                        .split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                  : QStringList();
        bool ok = v.size() == 4;
        int n[4] = {0, 0, 0, 0};
        // The first part that is not a number clears ok and ends the loop. "1 2 0 40" reads as
        // visible, left area, first line, offset 40.
        for (int i = 0; ok && i < 4; ++i)
            n[i] = v.at(i).toInt(&ok);
        // A damaged entry is ignored: the bar takes its row.
        if (ok && n[1] >= 0 && n[1] <= 3 && n[2] >= 0 && n[2] < 64)
            p = Place{h.bar, n[0] != 0, n[1], n[2], n[3]};
        places.push_back(p);
    }
    // Qt appends each bar to the end of its area, so the bars must be added in their final order.
    // Bars A, B and C with rows 0, 1 and 0 and no entries sort to A, C, B.
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return std::tie(a.area, a.line, a.pos) < std::tie(b.area, b.line, b.pos);
    });
    int lastArea = -1, lastLine = -1;
    for (const Place& p : places) {
        auto* tb = qobject_cast<QToolBar*>(p.bar->GetWidget());
        if (!tb) continue;
        if (p.area == lastArea && p.line != lastLine) mw->addToolBarBreak(AreaOfCode(p.area));
        mw->addToolBar(AreaOfCode(p.area), tb);
        lastArea = p.area;
        lastLine = p.line;
        ShowToolBar(p.bar, p.visible);
    }
    return TRUE;
}

BOOL CTBOperator::SavePosition(CFrameWnd* pFrame) {
    QMainWindow* mw = pFrame ? pFrame->MainWindow() : nullptr;
    CWinApp* app = AfxGetApp();
    if (!mw || !app || m_strSection.IsEmpty()) return FALSE;
    for (const Held& h : m_bars) {
        auto* tb = qobject_cast<QToolBar*>(h.bar->GetWidget());
        if (!tb) continue;
        const Qt::ToolBarArea area = mw->toolBarArea(tb);
        // In a side area the lines are columns, so x gives the line and y the position along it;
        // at the top and bottom it is the other way round.
        const bool vertical = area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea;
        // Lines are counted by position across the area: bars at the same offset share one.
        const QPoint at = tb->pos();
        const int line =
            vertical ? at.x() / std::max(tb->width(), 1) : at.y() / std::max(tb->height(), 1);
        CString value;
        // isVisibleTo asks whether the bar would show along with the main window, so a main window
        // that is itself hidden does not store its bars as hidden.
        value.Format("%d %d %d %d", tb->isVisibleTo(mw) ? 1 : 0, AreaCode(area), line,
                     vertical ? at.y() : at.x());
        app->WriteProfileString(m_strSection, CString(EntryOf(h.bar)), value);
    }
    return TRUE;
}
