// Cut-to-fit copies into the fixed text buffers of the records: every text field is filled
// through these, never by hand. The destination is always NUL-terminated.
#ifndef DOZEVUV_BASE_TEXT_H
#define DOZEVUV_BASE_TEXT_H

#include <cstddef>
#include <cstring>
#include <string_view>

#include "dozevuv/dozevuv.h"

namespace dozevuv {

// Bytes of a folder, path or file name buffer with its NUL: the longest setting the library
// takes, and its terminator.
inline constexpr int kPathCapacity = QV_MAX_PATH_LENGTH + 1;

// Copies at most capacity - 1 bytes of source and terminates; returns the bytes copied.
inline std::size_t CopyText(char* destination, std::size_t capacity, std::string_view source) {
    if (capacity == 0) return 0;
    const std::size_t n = source.size() < capacity - 1 ? source.size() : capacity - 1;
    if (n != 0) std::memcpy(destination, source.data(), n);
    destination[n] = '\0';
    return n;
}

template <std::size_t N>
inline std::size_t CopyText(char (&destination)[N], std::string_view source) {
    return CopyText(destination, N, source);
}

// Length of a NUL-terminated fixed buffer, never reading past its end.
template <std::size_t N>
inline std::size_t TextLength(const char (&text)[N]) {
    const void* end = std::memchr(text, '\0', N);
    return end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : N;
}

}  // namespace dozevuv

#endif
