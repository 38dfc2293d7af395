/*
 * Replaces the global operator new and delete with versions on malloc and free, so that a test can
 * cap the size of a single request. The cap and the largest refused size are process-wide atomics,
 * which AllocationLimit resets and sets when built.
 */
#include "AllocationLimit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> limit{0}; // 0: no limit
std::atomic<std::size_t> refused{0};
} // namespace

void* operator new(std::size_t size) {
    const std::size_t max = limit.load(std::memory_order_relaxed);
    if (max && size > max) {
        if (size > refused.load()) refused = size;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for exhaustion here, so ask for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace DrawTest {
AllocationLimit::AllocationLimit(std::size_t bytes) {
    refused = 0;
    limit = bytes;
}

AllocationLimit::~AllocationLimit() {
    limit = 0;
}

std::size_t AllocationLimit::Refused() const {
    return refused;
}
} // namespace DrawTest
