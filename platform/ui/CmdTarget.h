#pragma once
// CCmdTarget: the base of every object that receives commands and messages, and
// the message maps. A map is a static table per class with a link to its base
// class's table; each entry holds the message (or command id range) and a small
// function that unpacks the message's parameters and calls the handler, so the
// handler's signature is checked by the compiler.
//
//   BEGIN_MESSAGE_MAP(CMyView, CView)
//       ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
//       ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
//       ON_WM_LBUTTONDOWN()
//   END_MESSAGE_MAP()
//
// Handlers are named bare (OnEditCopy), not as member pointers.
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/ui/WinDefs.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;
class QAction;

// One message or command on its way to a handler.
struct AFX_MSGCALL {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;
    int nCode = 0;
    void* pExtra = nullptr;
    // ON_COMMAND_EX and ON_NOTIFY_EX handlers answer whether they took the command.
    BOOL bHandled = TRUE;
};
using AFX_PMSG = LRESULT (*)(CCmdTarget*, AFX_MSGCALL&);
struct AFX_EVENTSINKMAP; // EventSink.h

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;        // window message, WM_COMMAND or WM_NOTIFY; 0 ends the table
    UINT nCode;           // notification or CN_ code
    UINT nID;             // first command or control id
    UINT nLastID;         // last id of a range
    const UINT* pnNumber; // the number of a registered message, read at dispatch time
    AFX_PMSG pfn;
};
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};
// Marks an entry of ON_REGISTERED_MESSAGE (its number is read through pnNumber).
constexpr UINT AFX_REGISTERED_MESSAGE = 0xFFFFFFFFu;

// Filled by OnCmdMsg when a caller only asks whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Looks the command up in this object's map chain and calls its handler. nCode is
    // CN_COMMAND, CN_UPDATE_COMMAND_UI (pExtra the CCmdUI), a control notification code,
    // or MAKELONG(code, WM_NOTIFY) (pExtra an AFX_NOTIFY). With pHandlerInfo the handler
    // is only looked for.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Shows the wait cursor (1), takes it away (-1) or shows it again (0).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // Events of the maker's controls by control id and event number (EventSink.h).
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();
    virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const;

protected:
    // The first entry of the map chain for a window message; null when none.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
};

// Data of a WM_NOTIFY on its way through OnCmdMsg.
struct AFX_NOTIFY {
    LRESULT* pResult = nullptr;
    NMHDR* pNMHDR = nullptr;
};

// The update of one user-interface item (menu item, toolbar button, status-bar pane):
// the handlers set its enabled, checked and text state.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1); // 0 off, 1 on, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update to pTarget; when no update handler answers and
    // bDisableIfNoHndler is set, the item is enabled only if a command handler exists.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr; // the toolbar or status bar of the item
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    // The item as the layer shows it (menu item or toolbar button); may be null.
    QAction* m_pAction = nullptr;
};

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, nullptr, nullptr }                                                               \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
    return &messageMap;                                                                            \
    }

// The function of an entry: p_ is the object, m_ the message.
#define AFX_THUNK(...)                                                                             \
    [](CCmdTarget* t_, AFX_MSGCALL& m_) -> LRESULT {                                               \
        [[maybe_unused]] ThisClass* p_ = static_cast<ThisClass*>(t_);                              \
        (void)m_;                                                                                  \
        __VA_ARGS__                                                                                \
    }

#define ON_COMMAND(id, memberFxn)                                                                  \
    {                                                                                              \
        WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(id), nullptr,                                 \
            AFX_THUNK(p_->memberFxn(); return 0;)                                                  \
    }                                                                                              \
    ,
#define ON_COMMAND_EX(id, memberFxn)                                                               \
    {                                                                                              \
        WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(id), nullptr,                                 \
            AFX_THUNK(m_.bHandled = p_->memberFxn(m_.nID); return 0;)                              \
    }                                                                                              \
    ,
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                    \
    {                                                                                              \
        WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(idLast), nullptr,                             \
            AFX_THUNK(p_->memberFxn(m_.nID); return 0;)                                            \
    }                                                                                              \
    ,
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                 \
    {                                                                                              \
        WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(idLast), nullptr,                             \
            AFX_THUNK(m_.bHandled = p_->memberFxn(m_.nID); return 0;)                              \
    }                                                                                              \
    ,
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    {                                                                                              \
        WM_COMMAND, UINT(CN_UPDATE_COMMAND_UI), UINT(id), UINT(id), nullptr,                       \
            AFX_THUNK(p_->memberFxn(static_cast<CCmdUI*>(m_.pExtra)); return 0;)                   \
    }                                                                                              \
    ,
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                          \
    {                                                                                              \
        WM_COMMAND, UINT(CN_UPDATE_COMMAND_UI), UINT(id), UINT(idLast), nullptr,                   \
            AFX_THUNK(p_->memberFxn(static_cast<CCmdUI*>(m_.pExtra)); return 0;)                   \
    }                                                                                              \
    ,
// Control notifications by WM_COMMAND: void memberFxn().
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                     \
    {                                                                                              \
        WM_COMMAND, UINT(wNotifyCode), UINT(id), UINT(id), nullptr,                                \
            AFX_THUNK(p_->memberFxn(); return 0;)                                                  \
    }                                                                                              \
    ,
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                       \
    {                                                                                              \
        WM_COMMAND, UINT(wNotifyCode), UINT(id), UINT(idLast), nullptr,                            \
            AFX_THUNK(p_->memberFxn(m_.nID); return 0;)                                            \
    }                                                                                              \
    ,
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// WM_NOTIFY: void memberFxn(NMHDR*, LRESULT*).
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                      \
    {                                                                                              \
        WM_NOTIFY, UINT(wNotifyCode), UINT(id), UINT(id), nullptr,                                 \
            AFX_THUNK(auto* n_ = static_cast<AFX_NOTIFY*>(m_.pExtra);                              \
                      p_->memberFxn(n_->pNMHDR, n_->pResult); return 0;)                           \
    }                                                                                              \
    ,
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                        \
    {                                                                                              \
        WM_NOTIFY, UINT(wNotifyCode), UINT(id), UINT(idLast), nullptr,                             \
            AFX_THUNK(auto* n_ = static_cast<AFX_NOTIFY*>(m_.pExtra);                              \
                      p_->memberFxn(m_.nID, n_->pNMHDR, n_->pResult); return 0;)                   \
    }                                                                                              \
    ,
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                   \
    {                                                                                              \
        WM_NOTIFY, UINT(wNotifyCode), UINT(id), UINT(id), nullptr,                                 \
            AFX_THUNK(auto* n_ = static_cast<AFX_NOTIFY*>(m_.pExtra);                              \
                      m_.bHandled = p_->memberFxn(m_.nID, n_->pNMHDR, n_->pResult); return 0;)     \
    }                                                                                              \
    ,
// Private and registered messages: LRESULT memberFxn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                             \
    { UINT(message), 0, 0, 0, nullptr, AFX_THUNK(return p_->memberFxn(m_.wParam, m_.lParam);) }    \
    ,
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                         \
    {                                                                                              \
        AFX_REGISTERED_MESSAGE, 0, 0, 0, &nMessageVariable,                                        \
            AFX_THUNK(return p_->memberFxn(m_.wParam, m_.lParam);)                                 \
    }                                                                                              \
    ,
#define ON_THREAD_MESSAGE(message, memberFxn)                                                      \
    { UINT(message), 0, 0, 0, nullptr, AFX_THUNK(p_->memberFxn(m_.wParam, m_.lParam); return 0;) } \
    ,
