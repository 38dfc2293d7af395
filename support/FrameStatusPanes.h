#pragma once
// CFrameStatusPanes: the main frame's status-bar panes that the windows write to:
// the prompt (pane 0) with its extra text (pane 1), the mouse position (pane 2)
// and the size being drawn (pane 3). Lengths are tenths of a millimetre and are
// shown in millimetres with one decimal ("X=12.5 Y=-0.5"); positions are relative
// to the origin the design view sets. The main frame owns the one instance and
// makes it current; the windows below the shell reach it through Current().
#include "platform/core/String.h"

class CStatusBar;

class CFrameStatusPanes {
public:
    enum : int { panePrompt = 0, paneExtra = 1, panePosition = 2, paneSize = 3, paneCount = 4 };
    // UpdateTrackStatus phases and kinds.
    enum : int { phaseMove = 0, phaseTracking = 1, phaseEnd = 2 };
    enum : int { kindNone = 0, kindFromStart = 1, kindDirect = 2 };

    CFrameStatusPanes() = default;
    ~CFrameStatusPanes();
    CFrameStatusPanes(const CFrameStatusPanes&) = delete;
    CFrameStatusPanes& operator=(const CFrameStatusPanes&) = delete;

    void Attach(CStatusBar* pBar) { m_pBar = pBar; }
    CStatusBar* GetStatusBar() const { return m_pBar; }
    // The instance of the main frame; null while there is none.
    static CFrameStatusPanes* Current();
    void MakeCurrent();

    // "X=%d.%c" with the label: whole millimetres and one decimal, the sign in
    // front ("X=-0.5" for -5).
    static CString LengthText(LPCTSTR lpszLabel, int v);
    static CString PositionText(int x, int y);
    static CString SizeText(int w, int h);

    // Pane 0: string nID up to its first line break (-1: the idle message); pane 1
    // the extra text, or one space.
    void SetStatusPrompt(UINT nID, LPCTSTR lpszExtra = nullptr);
    void UpdateTrackStatus(int x, int y, int nPhase, int nKind);
    void SetTrackStart(int x, int y);
    void SetTrackRect(int x1, int y1, int x2, int y2);
    void ShowPositionInPane(int nPane, int x, int y);
    void ShowSizeFromStart(int x, int y);
    void ShowSize(int w, int h);
    void ShowSizePane(BOOL bShow);
    // The origin of positions, in the view's logical units.
    void SetOrigin(int x, int y) {
        m_originX = x;
        m_originY = y;
    }
    BOOL IsTracking() const { return m_bTracking; }
    int TrackKind() const { return m_nTrackKind; }

private:
    void SetPane(int nPane, const CString& text);

    CStatusBar* m_pBar = nullptr;
    int m_startX = 0, m_startY = 0;
    int m_originX = 0, m_originY = 0;
    BOOL m_bTracking = FALSE;
    int m_nTrackKind = kindNone;
};
