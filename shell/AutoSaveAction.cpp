#include "shell/AutoSaveAction.h"

#include <utility>

CAutoSaveAction::CAutoSaveAction(Hooks hooks) : m_hooks(std::move(hooks)) {}

int CAutoSaveAction::OnIdleStep(LONG lCount) {
    if (m_hooks.isBusy && m_hooks.isBusy()) return 1;
    const DWORD now = m_hooks.tickCount ? m_hooks.tickCount() : 0;
    // The count starts again after every input: the quiet time starts again too.
    if (m_bStart || lCount < m_lLastCount) {
        m_bStart = FALSE;
        m_dwQuietStart = now;
    }
    m_lLastCount = lCount;
    if (now - m_dwQuietStart < kQuietTime) {
        if (m_hooks.pause) m_hooks.pause();
        return 1;
    }
    // Early passes after input wait; the action stays until it has saved.
    if (lCount < m_nPassNumber) return 1;
    if (m_hooks.save) m_hooks.save();
    return 0;
}
