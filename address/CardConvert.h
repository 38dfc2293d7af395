#pragma once
// Pure rules of card conversion: the older postal-code forms, company readings,
// legal forms in readings and honorifics.
#include "platform/core/String.h"

namespace CardConvert {

// The older code kept from a code text of a version-3 book: over leading
// non-digits to the end of the first digits (at most 3); a 5-digit code goes
// on over the following non-digits and at most 2 more digits.
CString KeepOldZip(const CString& code, BOOL bFiveDigit);

// A company reading made from the company name: its half-width form's
// katakana, kana punctuation, letters, digits and hyphens in order.
CString ReadingFromCompany(const CString& company);

// Cuts the first legal-form word of the table out of a reading (once).
CString StripLegalForm(const CString& reading);

// Honorific items and their persons.
BOOL IsHonorificItem(int nItem);
int NameItemOf(int nHonorificItem);

// Texts of a card a display honorific depends on.
struct HonorificContext {
    CString stored;     // the honorific item's text
    CString name;       // the person's name (item 2 or the joint name)
    CString position;   // item 36 (used for item 3 only)
    CString company;    // item 34
    CString department; // item 35
};
// The honorific as the views show it.
CString DisplayHonorific(int nItem, const HonorificContext& c, const CString& defaultHonorific);
// The honorific written into a text file (resolved on a copy of the card).
CString ExportHonorific(int nItem, const HonorificContext& c, const CString& defaultHonorific);

} // namespace CardConvert
