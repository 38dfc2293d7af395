/*
 * Finds and calls message and command handlers through static per-class tables. A search starts at
 * the table of the object's own class and follows pfnGetBaseMap towards the root, so a derived
 * entry wins over a base one. CCmdUI::DoUpdate sends itself through OnCmdMsg as pExtra, and the
 * handler answers through its setters, which change the attached action.
 */
#include "platform/ui/CmdTarget.h"

#include <QAction>
#include <QApplication>
#include <QCursor>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // An entry without a function ends a table; the null base link below ends the walk up the
    // classes.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            const UINT number = e->nMessage == AFX_REGISTERED_MESSAGE ? *e->pnNumber : e->nMessage;
            // Commands and notifications also need their id and code compared, which OnCmdMsg
            // does.
            if (number == message && message != WM_COMMAND && message != WM_NOTIFY) return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT message = WM_COMMAND;
    UINT code = UINT(nCode);
    // MAKELONG(5, WM_NOTIFY) becomes message WM_NOTIFY with code 5; other codes stay whole.
    if (nCode != CN_UPDATE_COMMAND_UI && HIWORD(UINT(nCode)) == WM_NOTIFY) {
        message = WM_NOTIFY;
        code = LOWORD(UINT(nCode));
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage != message || nID < e->nID || nID > e->nLastID) continue;
            // Only low words count for notifications: an entry code of -2 is stored as 0xFFFFFFFE,
            // but arrives as 0xFFFE.
            const bool codeMatches =
                message == WM_NOTIFY ? WORD(e->nCode) == WORD(code) : e->nCode == code;
            if (!codeMatches) continue;
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            CCmdUI* pCmdUI =
                code == UINT(CN_UPDATE_COMMAND_UI) ? static_cast<CCmdUI*>(pExtra) : nullptr;
            // Cleared before the call, so that a ContinueRouting made by the handler shows in the
            // result.
            if (pCmdUI) pCmdUI->m_bContinueRouting = FALSE;
            AFX_MSGCALL call;
            call.message = message;
            call.nID = nID;
            call.nCode = nCode;
            call.pExtra = pExtra;
            e->pfn(this, call);
            if (pCmdUI) return !pCmdUI->m_bContinueRouting;
            return call.bHandled;
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void CCmdTarget::EndWaitCursor() {
    // Override cursors form a stack in Qt; this takes off one level.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void CCmdTarget::RestoreWaitCursor() {
    if (!QApplication::overrideCursor()) BeginWaitCursor();
}

void CCmdUI::Enable(BOOL bOn) {
    if (m_pAction) m_pAction->setEnabled(bOn);
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    if (!m_pAction) return;
    // Qt ignores setChecked on an action that is not checkable, so this comes first.
    m_pAction->setCheckable(nCheck != 0 || m_pAction->isCheckable());
    m_pAction->setChecked(nCheck != 0);
}

void CCmdUI::SetRadio(BOOL bOn) {
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (!m_pAction) return;
    // Menu texts keep their accelerator after a tab; a new text without one keeps it.
    QString text = QString::fromUtf8(lpszText ? lpszText : "");
    const QString old = m_pAction->text();
    // "Copy\tCtrl+C" given "Copy cell" becomes "Copy cell\tCtrl+C".
    if (!text.contains(QLatin1Char('\t')) && old.contains(QLatin1Char('\t')))
        text += old.mid(old.indexOf(QLatin1Char('\t')));
    m_pAction->setText(text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (!pTarget) return FALSE;
    m_bEnableChanged = FALSE;
    m_bContinueRouting = FALSE;
    const BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // An Enable call made by a handler stands, even if it let routing continue.
    if (!bResult && bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        // With info passed, OnCmdMsg only looks for the command handler and does not run it.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bResult;
}
