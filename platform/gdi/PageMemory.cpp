#include "platform/gdi/PageMemory.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace Gdi {

namespace {

#ifdef __linux__
constexpr std::uintptr_t kLargePage = std::uintptr_t(1) << 21;
// Images smaller than this fit the memory map's cache as they are.
constexpr qsizetype kWorthIt = qsizetype(4) << 20;
#ifndef MADV_COLLAPSE
constexpr int MADV_COLLAPSE = 25;
#endif

// The pixel memory last seen: an image painted again and again, one page
// after another, is moved once, on its second painting; an image painted
// once is not worth the copy.
struct Seen {
    std::uintptr_t from = 0, to = 0;
    bool moved = false;
};
std::mutex g_mutex;
std::array<Seen, 8> g_seen;
size_t g_next = 0;
#endif

} // namespace

void PreferLargePages(const QImage& image) {
#ifdef __linux__
    if (image.isNull() || image.sizeInBytes() < kWorthIt) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(image.constBits());
    // Only the large pages wholly inside the pixels.
    const std::uintptr_t from = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t to = (begin + std::uintptr_t(image.sizeInBytes())) & ~(kLargePage - 1);
    if (to <= from) return;
    {
        std::lock_guard lock(g_mutex);
        auto seen = std::find_if(g_seen.begin(), g_seen.end(),
                                 [&](const Seen& s) { return s.from == from && s.to == to; });
        if (seen == g_seen.end()) {
            g_seen[g_next] = Seen{from, to, false};
            g_next = (g_next + 1) % g_seen.size();
            return;
        }
        if (seen->moved) return;
        seen->moved = true;
    }
    // Pages still to come are made large; those already there are gathered
    // into large ones now. Either may be refused.
    auto* at = reinterpret_cast<void*>(from);
    madvise(at, to - from, MADV_HUGEPAGE);
    madvise(at, to - from, MADV_COLLAPSE);
#else
    (void)image;
#endif
}

} // namespace Gdi
