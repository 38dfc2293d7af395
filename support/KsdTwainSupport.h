#pragma once
// CKsdTwainSupport: scanning through TWAIN. A window asks for a picture
// (EnableTWAIN); the device's dialog runs and the picture arrives later as the
// registered notification message sent to that window, whose handler takes it
// (GetDIBData) and ends the acquisition (DisableTWAIN).
//
// The desktop has no TWAIN source manager, so no device can be selected or
// acquired from: IsInstalled answers FALSE, and EnableTWAIN and SelectTWAIN
// answer FALSE without starting anything. The callers tell the user.
#include "platform/core/Types.h"
#include "platform/ui/WinDefs.h"

class CKstDIB;

class CKsdTwainSupport {
public:
    // The one support object of the program.
    static CKsdTwainSupport& Instance();

    // Loads the source manager; FALSE when there is none.
    BOOL Initialize();
    void CloseTWAIN();
    // A source manager was found.
    BOOL IsInstalled() const { return m_bInstalled; }
    // bSource TRUE: a picture can be asked for now; FALSE: a device can be
    // chosen. Both need the support to have been initialised.
    BOOL ReadyTWAIN(BOOL bSource) const;
    // Opens the device's dialog for the window; the picture comes by message.
    BOOL EnableTWAIN(HWND hWnd);
    void DisableTWAIN();
    // The choice of the device to scan from.
    BOOL SelectTWAIN(HWND hWnd);
    // The acquired picture into the DIB; FALSE when there is none.
    BOOL GetDIBData(CKstDIB* pDib);
    // The registered notification message (the same number every call).
    static UINT GetTwainMessage();

private:
    BOOL m_bInitialised = FALSE;
    BOOL m_bInstalled = FALSE;
    HWND m_hOwner = nullptr;
};
