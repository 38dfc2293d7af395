/*
 * Formats positions and sizes and writes them to the status bar as the mouse moves or a shape is
 * drawn. UpdateTrackStatus is the state machine: it keeps the start point, the tracking flag and
 * the kind between calls and picks which pane to write. Text reaches the bar through SetPane,
 * which drops it when no bar is attached, though the tracking state still advances.
 */
#include "support/FrameStatusPanes.h"

#include "platform/ui/ControlBar.h"

#include <cstdlib>

namespace {
CFrameStatusPanes* g_current = nullptr;
constexpr UINT kIdleMessage = 57345;
} // namespace

CFrameStatusPanes::~CFrameStatusPanes() {
    // Clears the pointer only if it is this instance, so a later one made current survives.
    if (g_current == this) g_current = nullptr;
}

CFrameStatusPanes* CFrameStatusPanes::Current() {
    return g_current;
}

void CFrameStatusPanes::MakeCurrent() {
    g_current = this;
}

CString CFrameStatusPanes::LengthText(LPCTSTR lpszLabel, int v) {
    // Division truncates toward zero, so -5 gives q 0 and r -5 and the sign is lost from q. It is
    // therefore written by the format: -37 becomes -3.7.
    const int q = v / 10, r = v % 10;
    CString s;
    if (v >= 0)
        s.Format("%s=%d.%c", lpszLabel, q, char('0' + r));
    else
        s.Format("%s=-%d.%c", lpszLabel, std::abs(q), char('0' + std::abs(r)));
    return s;
}

CString CFrameStatusPanes::PositionText(int x, int y) {
    return LengthText("X", x) + " " + LengthText("Y", y);
}

CString CFrameStatusPanes::SizeText(int w, int h) {
    return LengthText("幅", w) + " " + LengthText("高さ", h);
}

void CFrameStatusPanes::SetPane(int nPane, const CString& text) {
    if (!m_pBar || !m_pBar->GetSafeHwnd() || nPane >= m_pBar->GetCount()) return;
    m_pBar->SetPaneText(nPane, text);
    // Repaints at once, so the text keeps up during a drag.
    m_pBar->UpdateWindow();
}

void CFrameStatusPanes::SetStatusPrompt(UINT nID, LPCTSTR lpszExtra) {
    CString text;
    text.LoadString(nID == UINT(-1) ? kIdleMessage : nID);
    const int lf = text.Find('\n');
    if (lf >= 0) text = text.Left(lf);
    SetPane(panePrompt, text);
    SetPane(paneExtra, lpszExtra && *lpszExtra ? CString(lpszExtra) : CString(" "));
}

void CFrameStatusPanes::UpdateTrackStatus(int x, int y, int nPhase, int nKind) {
    // Idle moves and the end of a drag both show the position and disable the size pane. A move
    // during a drag, or an end without one, changes nothing.
    if ((!m_bTracking && nPhase == phaseMove) || (m_bTracking && nPhase == phaseEnd)) {
        ShowPositionInPane(panePosition, x, y);
        ShowSizePane(FALSE);
        m_bTracking = FALSE;
        m_nTrackKind = kindNone;
        return;
    }
    if (nPhase != phaseTracking) return;
    m_bTracking = TRUE;
    // The first tracking call fixes the start point and the kind. With kindFromStart, a start of
    // (100,50) and a point of (350,170) show 25.0 by 12.0; with kindDirect, x and y are the size
    // itself.
    if (m_nTrackKind == kindNone) {
        SetTrackStart(x, y);
        ShowSizePane(TRUE);
        m_nTrackKind = nKind;
    }
    if (m_nTrackKind == kindFromStart)
        ShowSizeFromStart(x, y);
    else
        ShowSize(x, y);
}

void CFrameStatusPanes::SetTrackStart(int x, int y) {
    // The start is stored without the origin subtracted, so ShowSizeFromStart can take it from raw
    // coordinates.
    m_startX = x;
    m_startY = y;
    SetPane(panePosition, PositionText(x - m_originX, y - m_originY));
}

void CFrameStatusPanes::SetTrackRect(int x1, int y1, int x2, int y2) {
    SetTrackStart(x1, y1);
    ShowSize(x2 - x1, y2 - y1);
}

void CFrameStatusPanes::ShowPositionInPane(int nPane, int x, int y) {
    // Shows x and y as given; the origin is subtracted only in SetTrackStart.
    SetPane(nPane, PositionText(x, y));
}

void CFrameStatusPanes::ShowSizeFromStart(int x, int y) {
    ShowSize(x - m_startX, y - m_startY);
}

void CFrameStatusPanes::ShowSize(int w, int h) {
    SetPane(paneSize, SizeText(w, h));
}

void CFrameStatusPanes::ShowSizePane(BOOL bShow) {
    if (!m_pBar || !m_pBar->GetSafeHwnd() || paneSize >= m_pBar->GetCount()) return;
    const UINT style = m_pBar->GetPaneStyle(paneSize);
    // Changes just the disabled bit, keeping the pane's other styles.
    m_pBar->SetPaneStyle(paneSize, bShow ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
    m_pBar->Invalidate();
    m_pBar->UpdateWindow();
}
