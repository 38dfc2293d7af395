#pragma once
// While an AllocationLimit lives, operator new refuses (std::bad_alloc) any
// single request above its bytes and notes the largest one refused: a reader
// must refuse a damaged count before it allocates for it.
#include <cstddef>

namespace DrawTest {
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
    // The largest request refused; 0 when none was.
    std::size_t Refused() const;
};
} // namespace DrawTest
