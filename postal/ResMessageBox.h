#pragma once
#include "platform/core/Types.h"

// Shows string nIDPrompt of the string table in the program's message box; answers
// the button pressed, or IDABORT (3) when the string is missing.
int ResMessageBox(UINT nIDPrompt, LPCTSTR pszCaption, UINT nType, UINT nIDHelp = 0);

// The program's message box as this subsystem sees it: the framework installs its
// one box here at start-up, tests a responder. Without one, boxes answer IDCANCEL.
using ZipMessageBoxFn = int (*)(LPCTSTR pszText, LPCTSTR pszCaption, UINT nType);
void SetZipMessageBox(ZipMessageBoxFn fn);
int ZipMessageBox(LPCTSTR pszText, LPCTSTR pszCaption, UINT nType);

// A single-byte digit of code-page-932 text, tested byte by byte.
BOOL IsDigitChar(int ch);
