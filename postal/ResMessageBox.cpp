/*
 * Sends message boxes through one replaceable function pointer shared by the whole process; a
 * prompt's string is loaded before that pointer is consulted, so a missing string answers 3 even
 * with no box installed.
 */
#include "postal/ResMessageBox.h"

#include "platform/core/String.h"

namespace {
ZipMessageBoxFn g_box = nullptr;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
} // namespace

void SetZipMessageBox(ZipMessageBoxFn fn) {
    g_box = fn;
}

int ZipMessageBox(LPCTSTR pszText, LPCTSTR pszCaption, UINT nType) {
    return g_box ? g_box(pszText, pszCaption, nType) : kIdCancel;
}

int ResMessageBox(UINT nIDPrompt, LPCTSTR pszCaption, UINT nType, UINT) {
    CString text;
    if (!text.LoadString(nIDPrompt)) return kIdAbort;
    return ZipMessageBox(text, pszCaption, nType);
}

BOOL IsDigitChar(int ch) {
    return ch >= '0' && ch <= '9';
}
