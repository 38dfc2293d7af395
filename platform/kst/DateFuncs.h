#pragma once
#include "platform/core/String.h"

// Dates as people type them into cards: "1965/3/12", "1965-03-12", "1965.3.12",
// "19650312", "昭和40年3月12日", "S40.3.12", "H元年5月1日", full-width digits too.
// Mode 1 wants a whole date; mode 2 also takes a date with parts left out
// ("3/12", "1965年", "5月"), giving 0 for each absent part.
BOOL GetDateFromStr(const CString& text, int& year, int& month, int& day, int nMode = 1);

// Full years from the birthday to the reference date; -1 when either is not a
// whole date or the reference lies before the birthday.
int GetAge(const CString& birthday, const CString& at);

// Zodiac sign of a year ("子" to "亥").
CString GetEtoStr(int year);

// Today as a card date "YYYY/MM/DD".
CString GetDateOfToday();
// Tests fix today's date; an invalid date goes back to the system clock.
void SetDateOfTodayForTest(int year, int month, int day);
