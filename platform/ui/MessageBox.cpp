/*
 * Answers message box requests, either with a modal QMessageBox or through an installed responder
 * function that replaces the dialog. AfxMessageBox goes through the application object if there is
 * one, and the other entry point goes straight to Show. ScriptedMessageBoxes installs itself as
 * the responder for its lifetime, recording requests and replying from queues.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
// One slot for the whole process; an empty function means that real dialogs are shown.
MessageBoxes::Responder& TheResponder() {
    static MessageBoxes::Responder responder;
    return responder;
}

struct ButtonEntry {
    int id;
    QMessageBox::ButtonRole role;
    const char* text;
};
// The buttons are in display order, which the default button index relies on. cancelAnswer is the
// result when the box closes without a button press.
struct GroupEntry {
    UINT type;
    std::vector<ButtonEntry> buttons;
    int cancelAnswer;
};
const std::vector<GroupEntry>& Groups() {
    static const std::vector<GroupEntry> groups = {
        {MB_OK, {{IDOK, QMessageBox::AcceptRole, "OK"}}, IDOK},
        {MB_OKCANCEL,
         {{IDOK, QMessageBox::AcceptRole, "OK"}, {IDCANCEL, QMessageBox::RejectRole, "ｷｬﾝｾﾙ"}},
         IDCANCEL},
        {MB_ABORTRETRYIGNORE,
         {{IDABORT, QMessageBox::RejectRole, "中止(&A)"},
          {IDRETRY, QMessageBox::AcceptRole, "再試行(&R)"},
          {IDIGNORE, QMessageBox::ActionRole, "無視(&I)"}},
         IDABORT},
        {MB_YESNOCANCEL,
         {{IDYES, QMessageBox::YesRole, "はい(&Y)"},
          {IDNO, QMessageBox::NoRole, "いいえ(&N)"},
          {IDCANCEL, QMessageBox::RejectRole, "ｷｬﾝｾﾙ"}},
         IDCANCEL},
        {MB_YESNO,
         {{IDYES, QMessageBox::YesRole, "はい(&Y)"}, {IDNO, QMessageBox::NoRole, "いいえ(&N)"}},
         IDNO},
        {MB_RETRYCANCEL,
         {{IDRETRY, QMessageBox::AcceptRole, "再試行(&R)"},
          {IDCANCEL, QMessageBox::RejectRole, "ｷｬﾝｾﾙ"}},
         IDCANCEL},
    };
    return groups;
}
// Looks at the button bits of nType alone. An unknown combination falls back to the first group, a
// single OK.
const GroupEntry& GroupOf(UINT nType) {
    for (const GroupEntry& g : Groups())
        if (g.type == (nType & MB_TYPEMASK)) return g;
    return Groups().front();
}
} // namespace

namespace MessageBoxes {
void SetResponder(Responder responder) {
    TheResponder() = std::move(responder);
}

int CancelAnswer(UINT nType) {
    return GroupOf(nType).cancelAnswer;
}

// Leaves nResult untouched when it returns false, and the caller then has to show its own dialog.
bool Respond(const MessageBoxRecord& record, int& nResult)
{
    if (!TheResponder()) return false;
    nResult = TheResponder()(record);
    return true;
}

int Show(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    MessageBoxRecord record;
    record.text = lpszText ? lpszText : "";
    // A null caption falls back to the application's name, then to an empty title.
    record.caption = lpszCaption                                ? CString(lpszCaption)
                     : AfxGetApp() && AfxGetApp()->m_pszAppName ? CString(AfxGetApp()->m_pszAppName)
                                                                : CString();
    record.type = nType;
    // Asked before any widget is created, so a responder works without a visible interface.
    if (TheResponder()) return TheResponder()(record);

    CWnd* owner = CWnd::GetSafeOwner(pOwner);
    QMessageBox box(owner ? owner->GetOuterWidget() : nullptr);
    box.setWindowTitle(record.caption.q());
    box.setText(record.text.q());
    switch (nType & MB_ICONMASK) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    const GroupEntry& group = GroupOf(nType);
    // Pairs each Qt button with its id, because the clicked button is what identifies the answer
    // after exec.
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (const ButtonEntry& b : group.buttons)
        buttons.emplace_back(box.addButton(QString::fromUtf8(b.text), b.role), b.id);
    // The default button bits hold an index from zero: MB_DEFBUTTON2 is 0x100, and shifted by 8
    // gives 1, the second button. An index beyond the group sets no default.
    const size_t defIndex = size_t((nType & MB_DEFMASK) >> 8);
    if (defIndex < buttons.size())
        box.setDefaultButton(static_cast<QPushButton*>(buttons[defIndex].first));
    box.exec();
    for (auto& [button, id] : buttons)
        if (box.clickedButton() == button) return id;
    return group.cancelAnswer;
}
} // namespace MessageBoxes

// The responder captures this, so the object must stay where it is until its destructor removes
// it. With no answers left, a request gets its cancel answer, or IDCANCEL if the record names a
// dialog.
ScriptedMessageBoxes::ScriptedMessageBoxes() {
    MessageBoxes::SetResponder([this](const MessageBoxRecord& r) {
        m_shown.push_back(r);
        if (m_answers.empty()) return r.dialog.IsEmpty() ? MessageBoxes::CancelAnswer(r.type) : IDCANCEL;
        const int answer = m_answers.front();
        m_answers.pop_front();
        if (!m_choices.empty()) {
            r.answer = m_choices.front();
            m_choices.pop_front();
        }
        // The stored record was copied before the choice was set, so the choice is copied over as
        // well.
        m_shown.back().answer = r.answer;
        return answer;
    });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
    // Installs an empty responder, so real dialogs return; one that was set before this object is
    // not restored.
    MessageBoxes::SetResponder({});
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
    return MessageBoxes::Show(nullptr, lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    // Without a help id of its own, the prompt's id serves as one.
    return AfxMessageBox(text, nType, nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}

int MessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    return MessageBoxes::Show(pOwner, lpszText, lpszCaption, nType);
}
