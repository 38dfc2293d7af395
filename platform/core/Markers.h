#pragma once
// Internal codes that the program puts inside texts and never prints as such.
// Where the program's byte formats used bytes that Shift-JIS never writes, each
// such code is one private-use character here, so that texts stay plain strings.
#include <cstdint>

namespace Markers {

// Separator between merged names of one address line (drawn as a centred "・").
inline constexpr char16_t kNameSeparator = u'\x1C';

// A packed number 1 to 999 (the two-byte code 0x10 + h, 1 + r with value h * 100 + r).
inline constexpr char16_t kPackedNumberBase = u'\xE000';
inline constexpr int kPackedNumberMax = 999;
constexpr char16_t PackedNumber(int value) { return char16_t(kPackedNumberBase + value); }
constexpr bool IsPackedNumber(char16_t ch) { return ch > kPackedNumberBase && ch <= kPackedNumberBase + kPackedNumberMax; }
constexpr int PackedNumberValue(char16_t ch) { return int(ch - kPackedNumberBase); }

// A company mark: the two-byte codes 0xFF 0xF1 to 0xFF 0xFA, row 0 to 9 of the
// company-form table.
inline constexpr char16_t kCompanyMarkBase = u'\xE400';
inline constexpr int kCompanyMarkCount = 10;
constexpr char16_t CompanyMark(int row) { return char16_t(kCompanyMarkBase + row); }
constexpr bool IsCompanyMark(char16_t ch) { return ch >= kCompanyMarkBase && ch < kCompanyMarkBase + kCompanyMarkCount; }
constexpr int CompanyMarkRow(char16_t ch) { return int(ch - kCompanyMarkBase); }

} // namespace Markers
