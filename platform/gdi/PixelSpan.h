// Runs of 32-bit pixels within one row of an image.
#pragma once

#include <QRgb>

#include <algorithm>
#include <cstdint>

namespace Gdi {

// Paints the pixels from `from` up to but not including `to`.
inline void FillSpan(QRgb* row, int from, int to, QRgb color) {
    std::fill(row + from, row + to, color);
}

// Asks for the memory of the pixels from `from` to `to` ahead of painting
// them. Shapes are painted row by row, and a row lies a page or more from the
// next: fetched only when painted, every row waits for memory in turn.
inline void PrefetchSpan(const QRgb* row, int from, int to) {
    constexpr std::uintptr_t kLine = 64;
    const auto end = reinterpret_cast<std::uintptr_t>(row + to);
    for (auto at = reinterpret_cast<std::uintptr_t>(row + from) & ~(kLine - 1); at < end;
         at += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(at), 1);
}

} // namespace Gdi
