// The platform's conversion of the double-byte Windows code pages (932, 936, 949, 950) to
// Unicode, one character at a time. Which bytes lead and which characters exist are the
// platform's tables (iconv's, or those of the Windows code page service).
#ifndef DOZEVUV_PLATFORM_DOUBLE_BYTE_H
#define DOZEVUV_PLATFORM_DOUBLE_BYTE_H

#include <cstddef>
#include <cstdint>

namespace dozevuv {

// Whether the page is one of the four and the platform converts it.
bool HasDoubleByteConversion(int codePage);
// The character of the page at bytes[0], with available >= 1 bytes there: its code point and
// its length (1 or 2); U+FFFD and length 1 when the bytes start no character of the page.
char32_t DoubleByteToUnicode(int codePage, const uint8_t* bytes, std::size_t available, std::size_t& length);

}  // namespace dozevuv

#endif
