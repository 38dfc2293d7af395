#pragma once
// The base class library's idle processing: actions registered with the manager run
// one step per idle pass, in order of registration, until they answer done.
#include "platform/core/Types.h"

#include <memory>
#include <vector>

class CKsclIdleAction {
public:
    CKsclIdleAction() = default;
    virtual ~CKsclIdleAction() = default;
    // One step with the application's idle count: 1 keeps the action, 0 ends it.
    virtual int OnIdleStep(LONG lCount) = 0;
    BOOL IsRemove() const { return m_bRemove; }
    void SetRemove(BOOL bRemove = TRUE) { m_bRemove = bRemove; }
    // The steps run so far.
    int m_nPass = 0;

protected:
    BOOL m_bRemove = FALSE;
};

class CKsclIdleManager {
public:
    CKsclIdleManager() = default;
    ~CKsclIdleManager() { DestroyAllIdle(); }
    // Takes ownership.
    void RegisterIdle(CKsclIdleAction* pAction);
    // Runs one step of every action; non-zero while an action wants more idle time.
    BOOL OnIdle(LONG lCount);
    void DestroyAllIdle();
    int GetCount() const { return int(m_actions.size()); }

private:
    std::vector<std::unique_ptr<CKsclIdleAction>> m_actions;
    bool m_bRunning = false;
};
