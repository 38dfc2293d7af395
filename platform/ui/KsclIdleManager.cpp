/*
 * Steps the registered idle actions, which it owns, once per pass and deletes the finished ones;
 * OnIdle returns TRUE while some remain.
 */
#include "platform/ui/KsclIdleManager.h"

void CKsclIdleManager::RegisterIdle(CKsclIdleAction* pAction) {
    if (pAction) m_actions.emplace_back(pAction);
}

BOOL CKsclIdleManager::OnIdle(LONG lCount) {
    // Stops an action that re-enters OnIdle from starting a nested pass.
    if (m_bRunning) return FALSE;
    m_bRunning = true;
    // An action may register another while it runs; the new one starts next pass.
    const size_t count = m_actions.size();
    for (size_t i = 0; i < count && i < m_actions.size(); ++i) {
        CKsclIdleAction* action = m_actions[i].get();
        if (action->IsRemove()) continue;
        ++action->m_nPass;
        if (action->OnIdleStep(lCount) == 0) action->SetRemove(TRUE);
    }
    // Erasing waits until the loop is over, so indexes do not shift.
    std::erase_if(m_actions,
                  [](const std::unique_ptr<CKsclIdleAction>& a) { return a->IsRemove(); });
    m_bRunning = false;
    return !m_actions.empty();
}

void CKsclIdleManager::DestroyAllIdle() {
    m_actions.clear();
}
