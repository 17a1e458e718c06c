// Windows-1252 to UTF-8 through the library's code-page table; the table's characters are all
// below U+10000, so three bytes at most.
#include "windows1252.h"

#include <cstdint>

#include "platform/cp1252.h"

namespace dozevuv {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char byte : text) {
        const char32_t c = Cp1252ToUnicode(static_cast<uint8_t>(byte));
        const bool xmlControl = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        AppendUtf8(out, xmlControl ? kReplacement : c);
    }
    return out;
}

}  // namespace dozevuv
