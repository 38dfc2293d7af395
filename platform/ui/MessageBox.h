#pragma once
// The one message box of the program: every box (AfxMessageBox, CWnd::MessageBox,
// ::MessageBox, the application's own) comes here. Styles and answers are the
// system's (MB_ and ID numbers). Tests install a responder that answers instead of
// a person and sees what would have been shown.
#include "platform/core/String.h"
#include "platform/ui/WinDefs.h"

#include <deque>
#include <functional>
#include <vector>

class CWnd;

struct MessageBoxRecord {
    CString caption;
    CString text;
    UINT type = 0;
};

namespace MessageBoxes {
using Responder = std::function<int(const MessageBoxRecord&)>;
// Answers every box from now on; an empty responder brings the real boxes back.
void SetResponder(Responder responder);
// Shows a box with the owner's top-level window disabled meanwhile.
int Show(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
// The answer a button group gives when its box is closed without a choice.
int CancelAnswer(UINT nType);
} // namespace MessageBoxes

// A responder for tests: answers from a script, then with the box's cancel answer,
// and keeps every box shown.
class ScriptedMessageBoxes {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes();
    void Answer(int nResult) { m_answers.push_back(nResult); }
    const std::vector<MessageBoxRecord>& Shown() const { return m_shown; }
    int Count() const { return int(m_shown.size()); }

private:
    std::deque<int> m_answers;
    std::vector<MessageBoxRecord> m_shown;
};

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
int MessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
