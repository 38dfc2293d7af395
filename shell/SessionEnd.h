#pragma once
// The end of the desktop session (SIGTERM, SIGHUP) and Ctrl+C reach the program
// as a close of its main window, so documents are saved or auto-saved and the
// settings written, as when the user closes it.
class CWnd;

namespace SessionEnd {
// Closes the window when one of the signals arrives (once installed, later calls
// only change the window).
void Install(CWnd* pMainWnd);
void Uninstall();
} // namespace SessionEnd
