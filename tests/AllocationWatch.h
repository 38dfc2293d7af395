#pragma once
// The largest single allocation a piece of code makes, seen through the
// address sanitizer's allocation hooks. Without the sanitizer nothing can be
// seen and Available() is false; tests then skip.
#include <atomic>
#include <cstddef>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define POSTCARD_ALLOCATION_WATCH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POSTCARD_ALLOCATION_WATCH 1
#endif
#endif

#ifdef POSTCARD_ALLOCATION_WATCH
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

namespace AllocationWatch {
inline std::atomic<size_t> g_largest{0};

inline bool Available() {
#ifdef POSTCARD_ALLOCATION_WATCH
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(
            [](const volatile void*, size_t n) {
                size_t seen = g_largest.load(std::memory_order_relaxed);
                while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
                }
            },
            [](const volatile void*) {}) != 0;
    return installed;
#else
    return false;
#endif
}

// The size of the largest block allocated while fn ran.
inline size_t Largest(const std::function<void()>& fn) {
    Available();
    g_largest = 0;
    fn();
    return g_largest.load();
}
} // namespace AllocationWatch
