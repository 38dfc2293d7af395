/*
 * Gives the code the Windows scalar types at their Windows sizes on whatever platform it is built
 * for: LONG and DWORD stay 32 bits even where the C++ long has 64, while WPARAM, LPARAM and
 * LRESULT are as wide as a pointer. The constexpr helpers pack and unpack words, bytes and colours
 * without state.
 */
#pragma once
// The basic Windows types the system's code is written with.
#include <cstdint>
#include <cstddef>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;
using TCHAR = char;
using WCHAR = char16_t;
// Narrow strings are UTF-8 throughout the program; code page 932 exists only in files.
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;

struct __POSITION {};
using POSITION = __POSITION*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

#define BEFORE_START_POSITION ((POSITION)-1L)

constexpr WORD LOWORD(DWORD_PTR v) { return WORD(v & 0xFFFF); }
// Takes bits 16 to 31; on a 64-bit platform the upper half of the value is ignored.
constexpr WORD HIWORD(DWORD_PTR v) { return WORD((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return BYTE(v & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR v) { return BYTE((v >> 8) & 0xFF); }
// The high word is widened to DWORD before the shift, as a plain WORD would be promoted to a
// signed int and a value from 0x8000 up would reach its sign bit.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return WORD(lo | (WORD(hi) << 8)); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return LPARAM(MAKELONG(lo, hi)); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return WPARAM(MAKELONG(lo, hi)); }
// Red lies in the lowest byte: RGB(255, 0, 0) is 0x0000FF, the reverse of Qt's QRgb order.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }

template <class T> constexpr T max_of(T a, T b) { return a < b ? b : a; }
template <class T> constexpr T min_of(T a, T b) { return b < a ? b : a; }

#define ASSERT(x) ((void)0)
// Unlike ASSERT, which drops its argument unevaluated, this still runs the expression, so calls
// with side effects belong here.
#define VERIFY(x) ((void)(x))
#define TRACE(...) ((void)0)
#define UNUSED_ALWAYS(x) ((void)(x))
