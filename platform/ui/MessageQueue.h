#pragma once
// The program's message queue over the Qt event loop: posted messages in order,
// pre-translation of input, WM_QUIT, and the idle time of the application object.
#include "platform/ui/WinDefs.h"

class QObject;
class QEvent;
class QWidget;

namespace MessageQueue {
// Queues a message for a window (null: for the application, a thread message).
void Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Delivers every posted message and event that is waiting, then answers.
void ProcessPending();
// True while a message of hWnd with that number is waiting.
bool IsPending(HWND hWnd, UINT message);
// Removes the waiting messages of hWnd with that number (all numbers when 0).
int Remove(HWND hWnd, UINT message);
// WM_QUIT: the loop of Run ends with the code.
void PostQuit(int nExitCode);
bool QuitPending();
int QuitCode();
void ClearQuit();
// Input (keys, mouse, posted messages) starts the idle count again.
void NoteInput(UINT message);
// The message being handled now (GetCurrentMessage), set while one is dispatched.
const MSG* Current();
void SetCurrent(const MSG* msg);
// Installs the input filter and the idle hook on the running Qt application.
void Install();
// Runs the application's idle passes now, as the loop does when it has nothing to do:
// OnIdle(0), OnIdle(1), ... until it answers FALSE. Answers the number of passes.
int RunIdle();
// Runs the loop of CWinApp::Run until WM_QUIT; answers the quit code.
int RunLoop();
// A key event that a window left to Qt travels on to the parents untranslated.
void MarkPropagated(QEvent* e);
bool IsPropagated(QEvent* e);
// The modifier keys (Qt::KeyboardModifiers) of the last input event: the key state
// that belongs to the message being handled.
int InputModifiers();
// A modal loop of the program's own runs: the application has no idle time meanwhile.
void EnterModal();
void LeaveModal();
// The idle count of the next idle pass.
long IdleCount();
} // namespace MessageQueue
