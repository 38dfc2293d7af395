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
    UINT type = 0; // MB_ style of a box; a file dialog's OFN_ flags
    // A common dialog (CommonDialogs.h) instead of a box: its kind ("FileOpen",
    // "FileSave", "Folder", "Color", "Font", "Print") and what it starts from; the
    // responder answers IDOK or IDCANCEL and leaves the choice in answer.
    CString dialog;
    CString initial;
    mutable CString answer;
};

namespace MessageBoxes {
using Responder = std::function<int(const MessageBoxRecord&)>;
// Answers every box from now on; an empty responder brings the real boxes back.
void SetResponder(Responder responder);
// Shows a box with the owner's top-level window disabled meanwhile.
int Show(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
// The answer a button group gives when its box is closed without a choice.
int CancelAnswer(UINT nType);
// The responder's answer to a common dialog; false when no responder is installed
// (the real dialog is shown then).
bool Respond(const MessageBoxRecord& record, int& nResult);
} // namespace MessageBoxes

// A responder for tests: answers from a script, then with the box's cancel answer,
// and keeps every box shown.
class ScriptedMessageBoxes {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes();
    void Answer(int nResult) { Answer(nResult, ""); }
    // An answer to a common dialog with its choice (a path, "#RRGGBB", a face ...).
    void Answer(int nResult, LPCTSTR lpszChoice)
    {
        m_answers.push_back(nResult);
        m_choices.push_back(CString(lpszChoice ? lpszChoice : ""));
    }
    const std::vector<MessageBoxRecord>& Shown() const { return m_shown; }
    int Count() const { return int(m_shown.size()); }

private:
    std::deque<int> m_answers;
    std::deque<CString> m_choices;
    std::vector<MessageBoxRecord> m_shown;
};

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
int MessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
