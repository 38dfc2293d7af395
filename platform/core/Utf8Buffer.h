#pragma once
// Copies UTF-8 text into a caller's fixed buffer, as the framework's functions
// that fill a char array do: cut to size - 1 bytes without splitting a
// character, always terminated.
#include <cstddef>
#include <cstring>

inline bool CopyUtf8ToBuffer(const char* text, size_t length, char* buffer, size_t size) {
    if (!buffer || size == 0) return false;
    if (length >= size) {
        length = size - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return true;
}
