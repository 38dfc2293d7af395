#pragma once
// The toolbar choice dialog: the bars of the frame under their headings with a tick
// each, tool tips and large buttons. On OK the ticked bars show and the others hide,
// and the two settings are written to the profile section given by SetRegKey.
#include "platform/core/String.h"
#include "platform/ui/WinDefs.h"

#include <functional>
#include <vector>

class CControlBar;
class CWnd;

class CSelectToolBar {
public:
    explicit CSelectToolBar(CWnd* pParent = nullptr);
    void SetRegKey(LPCTSTR lpszSection);
    // kind 1: a heading (bar null); a null bar and name with kind 1 and visible -1 is a separator.
    void AddBarNameString(CControlBar* pBar, LPCTSTR lpszName, int nVisible, int nKind);
    int DoModal();
    BOOL IsEnableTipHelp() const { return m_bTipHelp; }
    BOOL IsEnableLargeIcon() const { return m_bLargeIcon; }

    // The entries as the dialog shows them, for its own code and for tests.
    struct Entry {
        CControlBar* bar = nullptr;
        CString name;
        int kind = 0;
        BOOL checked = FALSE;
    };
    std::vector<Entry>& Entries() { return m_entries; }
    void SetTipHelp(BOOL bOn) { m_bTipHelp = bOn; }
    void SetLargeIcon(BOOL bOn) { m_bLargeIcon = bOn; }
    // Tests answer the dialog (IDOK or IDCANCEL), changing the entries and settings first.
    using Responder = std::function<int(CSelectToolBar&)>;
    static void SetResponder(Responder responder);

private:
    int RunDialog();
    void Apply();

    CWnd* m_pParent;
    CString m_strSection;
    std::vector<Entry> m_entries;
    BOOL m_bTipHelp = TRUE;
    BOOL m_bLargeIcon = FALSE;
};
