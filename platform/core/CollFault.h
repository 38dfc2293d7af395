#pragma once
// Misuse of a collection (an index out of range, a null POSITION, an empty list's
// head) is a programming fault. The containers stop the program with a message
// naming the call instead of touching memory they do not own, in every build.

namespace CollFault {
[[noreturn]] void OutOfRange(const char* operation, long long index, long long size);
[[noreturn]] void Misuse(const char* operation, const char* what);
} // namespace CollFault

#define POSTCARD_COLL_CHECK_INDEX(op, index, size)                                                 \
    do {                                                                                           \
        if ((index) < 0 || (index) >= (size)) CollFault::OutOfRange(op, (index), (size));          \
    } while (0)
