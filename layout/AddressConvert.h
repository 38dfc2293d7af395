#pragma once
// Text conversions that prepare address, name and company texts for printing.
// They work in place; packed numbers and company marks are the internal codes of
// platform/core/Markers.h, each one character (two code-page-932 bytes wide).
#include "platform/core/String.h"
#include "platform/core/Types.h"

// Trailing blanks are cut and every run of half-width spaces becomes one space.
void CollapseSpaces(CString& text);

// Full-width digits to kanji numerals one for one ("１０" gives "一〇"); the
// full-width minus becomes the prolonged sound mark.
void ToKanjiNumerals(CString& text);

// Dashes of vertical text ("－", "―", "‐") to the prolonged sound mark "ー".
void ReplaceDashesWithProlongMark(CString& text);

// Each run of one to three full-width digits with a value from 1 to 999 becomes one
// packed number, drawn as a horizontal inset in a vertical line. Longer runs and
// the value 0 stay.
void PackVerticalNumbers(CString& text);

// The company-form table: ten rows of legal forms.
inline constexpr int kCompanyFormCount = 10;
// "株式会社" ...
CString CompanyFullForm(int row);
// "(株)" ..., half-width parentheses.
CString CompanyShortForm(int row);
// The inset drawn for the row's company mark in vertical lines: "（株）" ...
CString CompanyMarkText(int row);

// Rewrites the first company form found. mode 0 writes an abbreviation out in
// full; mode 1 abbreviates a full form (or else normalises an abbreviation); any
// other mode normalises an abbreviation only. An abbreviation becomes the company
// mark when vertical, the half-width short form otherwise.
void ConvertCompanyAbbreviation(CString& text, BOOL vertical, int mode);

// Code-page-932 byte offset of the last word-break opportunity in the text, or with
// first of the first one after its start; 0 when there is none.
int FindBreakPosition(const CString& text, BOOL first);
