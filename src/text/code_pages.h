// The single-byte Windows code pages of pre-Unicode drawings ($DWGCODEPAGE ANSI_1250 to
// ANSI_1258), both ways. Bytes below 0x80 are ASCII in every page; a byte a page leaves
// undefined decodes to U+FFFD, and a code point a page lacks encodes to no byte.
#ifndef DOZEVUV_TEXT_CODE_PAGES_H
#define DOZEVUV_TEXT_CODE_PAGES_H

#include <cstdint>

namespace dozevuv {

// The page whose bytes Windows-1252 does not give: the default of drawings without a known page.
inline constexpr int kDefaultCodePage = 1252;

// Whether the page is one of the tables here (1250 to 1258).
bool IsSingleByteCodePage(int codePage);
// The code point of byte in the page; pages without a table read as Windows-1252.
char32_t SingleByteToUnicode(int codePage, uint8_t byte);
// The byte of codePoint in the page (pages without a table: Windows-1252), or -1 when it has none.
int UnicodeToSingleByte(int codePage, char32_t codePoint);

}  // namespace dozevuv

#endif
