#pragma once
#include "platform/core/Collections.h"
#include "platform/core/String.h"

// String helpers of the utility library. Widths follow code page 932: a
// half-width character is one byte there, a full-width one two.

// Full-width letters, digits, signs, blanks and katakana to their half-width
// forms; a voiced katakana becomes its base and the separate voiced mark.
CString StringToHan(const CString& text);
// The reverse; a half-width kana followed by a voiced or semi-voiced mark
// becomes the one full-width character.
CString StringToZen(const CString& text);

// Blanks of both widths, tabs and line ends are cut off.
CString& TrimStringLeft(CString& text);
CString& TrimStringRight(CString& text);

// The last character of the text (0 for an empty text) and its code-page-932
// code (a two-byte code for a full-width character).
char16_t GetTailChar(const CString& text);
UINT GetTailCode(const CString& text);

// The parts of a text between separators (an empty text gives no part);
// answers the number of parts.
int SeparateStringItem(const CString& text, CStringArray& items, LPCTSTR lpszSeparator);
// The items joined with the separator between them.
void ContainStringItem(const CStringArray& items, CString& text, LPCTSTR lpszSeparator);
// Index of the first item equal to the text, -1 when none.
int FindStringFromArray(const CStringArray& items, const CString& text);

// The entries of a list control (any list with GetCount, GetText, ResetContent
// and AddString) into an array, and an array into the control.
template <class TList> void GetArrayFromList(const TList& list, CStringArray& items) {
    items.RemoveAll();
    for (int i = 0; i < int(list.GetCount()); ++i) {
        CString text;
        list.GetText(i, text);
        items.Add(text);
    }
}

template <class TList> void SetItemsFromArray(TList& list, const CStringArray& items) {
    list.ResetContent();
    for (int i = 0; i < items.GetSize(); ++i)
        list.AddString(items[i]);
}
