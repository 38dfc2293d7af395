/*
 * Turns a choice or typed number in the zoom and grid boxes into a message for the active design
 * view. A list choice is taken at once, while typing starts a 500 ms pause and is read when that
 * ends. Both paths go through the range-checking setters, which rewrite the box, and then through
 * Notify. Two flags keep the bar's own changes from looking like the user's: one marks values
 * shown on behalf of a view, the other marks text the bar is writing itself. One timer id is
 * shared by both boxes, so at most one pause is pending.
 */
#include "design/BunTBView.h"

#include "design/ZorareView.h"
#include "platform/gdi/FontEnum.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "support/KstComboBox.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(CBunTBView, CKstToolBarSupport)

BEGIN_MESSAGE_MAP(CBunTBView, CKstToolBarSupport)
ON_WM_TIMER()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CBunTBView, CKstToolBarSupport)
ON_EVENT(CBunTBView, CBunTBView::idZoomBox, 9, OnZoomSelected, VTS_I4)
ON_EVENT(CBunTBView, CBunTBView::idGridBox, 9, OnGridSelected, VTS_I4)
ON_EVENT(CBunTBView, CBunTBView::idZoomBox, 5, OnZoomTyped, VTS_NONE)
ON_EVENT(CBunTBView, CBunTBView::idGridBox, 5, OnGridTyped, VTS_NONE)
END_EVENTSINK_MAP()

namespace {
// Set at the end of a successful Create and cleared by that bar's destructor, so callers get a
// complete bar or null.
CBunTBView* g_pProgramBar = nullptr;

// Item positions are the list positions in the box. The leading 0 stands for the paper item, which
// is shown as a word instead of "0%".
constexpr int kZooms[] = {0, 10, 20, 50, 80, 100, 200, 400, 800};
constexpr int kGrids[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 50, 100};
constexpr const char* kPaperItem = "用紙";
constexpr const char* kCaption = "ﾋﾞｭｰ設定";
constexpr UINT kSmallBar = 4091, kLargeBar = 4097;
// The section of the toolbar settings (string table) and its large-button entry.
constexpr UINT kToolBarDataSection = 27769;
constexpr const char* kLargeIcon = "LargeIcon";

CString ZoomText(int v) {
    CString s;
    s.Format("%d%%", v);
    return s;
}
CString GridText(int v) {
    CString s;
    s.Format("%dmm", v);
    return s;
}
} // namespace

CBunTBView::CBunTBView() = default;

// The boxes belong to the bar and are deleted here, including after a Create that stopped halfway.
CBunTBView::~CBunTBView() {
    if (m_nTimerId && GetSafeHwnd()) KillTimer(m_nTimerId);
    if (g_pProgramBar == this) g_pProgramBar = nullptr;
    delete m_pZoomBox;
    delete m_pGridBox;
}

CBunTBView* CBunTBView::GetProgramBar() {
    return g_pProgramBar;
}

// An index outside the list, such as -1, answers -1. Zero can't serve for that, because it is the
// valid paper choice.
int CBunTBView::ZoomOfItem(int nItem) {
    return nItem >= 0 && nItem < ZoomItemCount() ? kZooms[nItem] : -1;
}
int CBunTBView::GridOfItem(int nItem) {
    return nItem >= 0 && nItem < GridItemCount() ? kGrids[nItem] : -1;
}
int CBunTBView::ZoomItemCount() {
    return int(std::size(kZooms));
}
int CBunTBView::GridItemCount() {
    return int(std::size(kGrids));
}

// "150%" gives 150 and "25mm" gives 25, so the unit may stay in the box while typing. The paper
// item's text has no leading digit and gives 0, which the zoom setter takes as the paper and the
// grid setter refuses. The early stop at a million keeps a long row of digits from overflowing;
// such a value is far above the limit of 1000 and is refused anyway.
int CBunTBView::LeadingNumber(const CString& text) {
    const QByteArray bytes = QByteArray(LPCTSTR(text)).trimmed();
    long long v = 0;
    for (char c : bytes) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        if (v > 1000000) break;
    }
    return int(v);
}

BOOL CBunTBView::Create(CFrameWnd* pParent) {
    // The large buttons as the toolbar settings keep the choice, else as the
    // program's frame chose them.
    BOOL large = m_bLargeIcon;
    if (CWinApp* app = AfxGetApp()) {
        CString section;
        section.LoadString(kToolBarDataSection);
        // The default of -1 tells a missing entry from a stored 0, which means small buttons.
        const int stored = int(app->GetProfileInt(section, kLargeIcon, -1));
        if (stored != -1) large = stored != 0;
    }
    if (!CKstToolBarSupport::Create(pParent, WS_CHILD | WS_VISIBLE | CBRS_TOP, idBar)) return FALSE;
    if (!LoadToolBar(kSmallBar)) return FALSE;
    m_nBitmapID[0] = kSmallBar;
    m_nBitmapID[1] = kLargeBar;
    // The small bar is loaded first in both cases; large buttons are then a replacement, made
    // after both bitmap ids are stored.
    if (large && !ReplaceBitmap(TRUE)) return FALSE;
    m_bLargeIcon = large;

    m_pZoomBox = new CKstComboBox;
    m_pGridBox = new CKstComboBox;
    const int top = large ? 0 : 3;
    const int zoomWidth = large ? 70 : 60, gridWidth = large ? 80 : 70;
    if (!m_pZoomBox->Create(nullptr, "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN,
                            CRect(0, top, zoomWidth, top + 200), this, idZoomBox))
        return FALSE;
    m_pZoomBox->SetEditMode(1);
    m_pZoomBox->SetImeMode(2);
    m_pZoomBox->SetToolBarStyle(TRUE);
    m_pZoomBox->AddString(kPaperItem);
    // Starts at 1 because item 0 was just added as the paper text.
    for (int i = 1; i < ZoomItemCount(); ++i)
        m_pZoomBox->AddString(ZoomText(kZooms[i]));
    m_pZoomBox->SetCurSel(0);
    if (!AddCustomTBBtnInfo(m_pZoomBox, 0, zoomWidth - 10, zoomWidth, 1)) return FALSE;

    if (!m_pGridBox->Create(nullptr, "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                            CRect(3, top, 3 + gridWidth, top + 200), this, idGridBox))
        return FALSE;
    m_pGridBox->SetEditMode(2);
    m_pGridBox->SetImeMode(2);
    m_pGridBox->SetToolBarStyle(TRUE);
    for (int g : kGrids)
        m_pGridBox->AddString(GridText(g));
    // Looks the interval up by its text. The initial value 5 is found as "5mm", item 4, which is
    // also the fallback for a value not in the list.
    long item = m_pGridBox->FindStringExact(-1, GridText(m_nGridValue));
    m_pGridBox->SetCurSel(item < 0 ? 4 : item);
    if (!AddCustomTBBtnInfo(m_pGridBox, 4, gridWidth - 10, gridWidth, 1)) return FALSE;

    LOGFONT lf{};
    if (!GetLogFont("ＭＳ Ｐゴシック", &lf)) lf = LOGFONT{};
    lf.lfWidth = 0;
    lf.lfHeight = -8;
    m_font.CreateFontIndirect(&lf);
    SetWindowText(kCaption);
    g_pProgramBar = this;
    return TRUE;
}

// For a view showing its own zoom. The flag stops Notify and the typing pause, so the value isn't
// sent back to the view it came from.
void CBunTBView::SetZoomDisplay(int nPercent) {
    m_bDisplayOnly = TRUE;
    SetZoomValue(nPercent);
    m_bDisplayOnly = FALSE;
}

void CBunTBView::SetGridDisplay(int nMillimetres) {
    m_bDisplayOnly = TRUE;
    SetGridValue(nMillimetres);
    m_bDisplayOnly = FALSE;
}

// The earlier flag value is put back instead of FALSE, so a nested call doesn't end the outer
// call's protection.
BOOL CBunTBView::SetZoomValue(int nValue) {
    // The box's own text changes are no typing.
    const BOOL wasUpdating = m_bUpdatingBox;
    m_bUpdatingBox = TRUE;
    const BOOL accepted = TakeZoomValue(nValue);
    m_bUpdatingBox = wasUpdating;
    return accepted;
}

BOOL CBunTBView::TakeZoomValue(int nValue) {
    if (nValue == 0) {
        // Paper chosen again answers FALSE, so callers send no message; the box is still put back
        // on the paper item if its text had moved away from it.
        if (m_nZoomValue == 0) {
            if (m_pZoomBox && m_pZoomBox->GetCurSel() != 0) m_pZoomBox->SetCurSel(0);
            return FALSE;
        }
        m_nZoomValue = 0;
        if (m_pZoomBox) m_pZoomBox->SetCurSel(0);
        return TRUE;
    }
    // A refused value leaves the stored one alone, and the box is rewritten from the stored one.
    // With 80 in force, typing 2000 brings back "80%" and answers FALSE, while 150 is stored,
    // shown as "150%" and answers TRUE.
    const BOOL accepted = nValue >= 1 && nValue <= 1000;
    if (accepted) m_nZoomValue = nValue;
    if (m_pZoomBox) {
        if (m_nZoomValue == 0)
            m_pZoomBox->SetCurSel(0);
        else
            m_pZoomBox->SetEditText(ZoomText(m_nZoomValue));
    }
    return accepted;
}

BOOL CBunTBView::SetGridValue(int nValue) {
    const BOOL wasUpdating = m_bUpdatingBox;
    m_bUpdatingBox = TRUE;
    const BOOL accepted = nValue >= 1 && nValue <= 1000;
    if (accepted) m_nGridValue = nValue;
    if (m_pGridBox) {
        // An interval from the list selects its item; another accepted one, such as 25, is written
        // as plain text, "25mm".
        const long item = m_pGridBox->FindStringExact(-1, GridText(m_nGridValue));
        if (item >= 0)
            m_pGridBox->SetCurSel(item);
        else
            m_pGridBox->SetText(GridText(m_nGridValue));
    }
    m_bUpdatingBox = wasUpdating;
    return accepted;
}

// The message is posted, so the view handles it after this handler has returned. Without a main
// frame, an active view, or a view of the design kind, nothing is sent and the bar just keeps its
// value.
void CBunTBView::Notify(UINT message, int nValue) {
    if (m_bDisplayOnly) return;
    CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (view && view->IsKindOf(RUNTIME_CLASS(CZorareView)))
        view->PostMessage(message, WPARAM(nValue), 0);
}

void CBunTBView::OnZoomSelected(long nIndex) {
    const int v = ZoomOfItem(int(nIndex));
    if (v < 0) return;
    // The choice from the list ends the typing pause its text began.
    CancelTimer(timerZoom);
    if (SetZoomValue(v)) Notify(WM_DESIGN_ZOOM, m_nZoomValue);
}

void CBunTBView::OnGridSelected(long nIndex) {
    const int v = GridOfItem(int(nIndex));
    if (v < 0) return;
    CancelTimer(timerGrid);
    if (SetGridValue(v)) Notify(WM_DESIGN_GRID_INTERVAL, m_nGridValue);
}

// Both flags are checked because the box can report a text change that the bar made itself;
// without the check a pause would start and the value would be sent again.
void CBunTBView::OnZoomTyped() {
    if (!m_bDisplayOnly && !m_bUpdatingBox) StartTimer(timerZoom);
}

void CBunTBView::OnGridTyped() {
    if (!m_bDisplayOnly && !m_bUpdatingBox) StartTimer(timerGrid);
}

// Only the named box's pause is ended; one pending for the other box keeps running.
void CBunTBView::CancelTimer(UINT nId) {
    if (m_nTimerId != nId) return;
    KillTimer(nId);
    m_nTimerId = 0;
}

void CBunTBView::StartTimer(UINT nId) {
    // Typing in the other box ends its pause at once.
    if (m_nTimerId && m_nTimerId != nId) FireTimer(m_nTimerId);
    // Each further keystroke restarts the pause, so the text is read 500 ms after the last one and
    // not in the middle of a number.
    if (m_nTimerId == nId) KillTimer(nId);
    m_nTimerId = nId;
    SetTimer(nId, typingDelay, nullptr);
}

void CBunTBView::OnTimer(UINT_PTR nIDEvent) {
    FireTimer(UINT(nIDEvent));
}

// Ends a pause, whether its time ran out or typing moved to the other box. Ids other than the two
// typing timers are ignored.
void CBunTBView::FireTimer(UINT nId) {
    if (nId != timerZoom && nId != timerGrid) return;
    // A window timer repeats until killed, so it is stopped before the text is read. The pending
    // id is cleared only if it is this timer's.
    KillTimer(nId);
    if (m_nTimerId == nId) m_nTimerId = 0;
    if (nId == timerZoom) {
        const int v = m_pZoomBox ? LeadingNumber(m_pZoomBox->GetEditText()) : 0;
        // The stored value is sent after the setter has accepted the typed one; refused text only
        // restores the box.
        if (SetZoomValue(v)) Notify(WM_DESIGN_ZOOM, m_nZoomValue);
    } else {
        const int v = m_pGridBox ? LeadingNumber(m_pGridBox->GetText()) : 0;
        if (SetGridValue(v)) Notify(WM_DESIGN_GRID_INTERVAL, m_nGridValue);
    }
}
