/*
 * Ends the program on collection misuse: both functions print one line to stderr, flush it and
 * abort, so callers need no path after them.
 */
#include "platform/core/CollFault.h"

#include <cstdio>
#include <cstdlib>

namespace CollFault {

void OutOfRange(const char* operation, long long index, long long size) {
    std::fprintf(stderr, "%s: index %lld out of range (size %lld)\n", operation, index, size);
    std::fflush(stderr);
    std::abort();
}

void Misuse(const char* operation, const char* what) {
    std::fprintf(stderr, "%s: %s\n", operation, what);
    std::fflush(stderr);
    std::abort();
}

} // namespace CollFault
