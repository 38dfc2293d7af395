#pragma once
// The idle action that an auto-save tick registers: it waits until the program
// is free (no mouse capture, no modal box, no long operation, no save going on)
// and for 500 ms without input, then saves once and arms the timer again
// (through its save hook).
#include "platform/ui/KsclIdleManager.h"

#include <functional>

class CAutoSaveAction : public CKsclIdleAction {
public:
    struct Hooks {
        std::function<BOOL()> isBusy;     // not now: see above
        std::function<DWORD()> tickCount; // milliseconds
        std::function<void()> save;       // saves and re-arms the timer
        // Called while waiting for the quiet time, so the wait does not spin.
        std::function<void()> pause;
    };
    static constexpr DWORD kQuietTime = 500;

    explicit CAutoSaveAction(Hooks hooks);
    int OnIdleStep(LONG lCount) override;

    // The idle pass at which the save runs, counted from the last input.
    LONG m_nPassNumber = 2;

private:
    Hooks m_hooks;
    DWORD m_dwQuietStart = 0;
    BOOL m_bStart = TRUE;
    LONG m_lLastCount = -1;
};
