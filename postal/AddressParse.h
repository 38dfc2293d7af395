#pragma once
// Splitting Japanese addresses into prefecture, city, ward or town-village, town
// area, block numbers and building; reading numbers written in kanji.
#include "platform/core/String.h"

// A numeral: ASCII or full-width digit, or one of the kanji numerals.
bool IsNumeralChar(char16_t c);
bool IsKanjiNumeral(char16_t c);
// The number at the start of the text.
int KanjiNumToInt(const CString& text);
// Byte position of the first building with postal codes of its own; -1 when none.
int FindBuilding(const CString& address);
// Byte position just after one level: mode 0 prefecture, 1 city or county, 2 ward,
// 3 town or village; -1 when not found before limit (bytes; negative or too large
// means the whole text).
int FindAreaEnd(const CString& address, int limit, int mode);
// Byte positions of the city, level-2, town, block-number and building starts
// (-1 when absent); answers how many are set.
int ParseAddressNumber(const CString& address, int* p1, int* p2, int* p3, int* p4, int* p5);
// Block numbers at the start of the text and what follows them (a building).
void SplitBlockNumbers(const CString& text, CString* block, CString* building);
int SplitAddress(const CString& address, CString* part1, CString* part2, CString* part3,
                 CString* part4, CString* part5, CString* part6);
