// ASCII letter case for names, handles and file extensions: only A-Z and a-z pair up, whatever
// locale the host has set, so a drawing reads the same in every locale.
#ifndef DOZEVUV_BASE_ASCII_H
#define DOZEVUV_BASE_ASCII_H

#include <cstddef>
#include <string_view>

namespace dozevuv {

// c with A-Z turned into a-z; every other byte as it is.
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when a and b have the same length and bytes, A-Z taken as a-z.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

}  // namespace dozevuv

#endif
