// Display strings: the "%%" codes of single-line text, and MTEXT format codes removed; in full
// drawing mode as Unicode code points, with the "\U+" and "\M+" codes of any text as well.
#ifndef DOZEVUV_TEXT_TEXT_CODES_H
#define DOZEVUV_TEXT_TEXT_CODES_H

#include <cstddef>
#include <string_view>

#include "text/text_encoding.h"

namespace dozevuv {

// Both write at most strlen(source) bytes plus the NUL and return the bytes written.
int TranslateTextCodes(const char* source, char* destination);
int StripMTextCodes(const char* source, char* destination);

// The characters a text value shows in full mode: its bytes decoded, then "%%c", "%%d", "%%p",
// "%%%" and "%%nnn", "\U+XXXX" and "\M+NXXXX" (and for MTEXT its format codes, as
// StripMTextCodes removes them) translated. destination has room for source.size() code
// points; returns how many it holds. A code cut short or malformed is text as written.
std::size_t DecodeDisplayText(std::string_view source, const TextEncoding& encoding, bool mtext, char32_t* destination);

// The "\U+XXXX" or "\M+NXXXX" code at source[i], a backslash: writes its character, if any, at
// destination[out++] and returns the next read position; returns i when no such code starts there.
std::size_t TranslateUnicodeCode(const char32_t* source, std::size_t n, std::size_t i, char32_t* destination,
                                 std::size_t& out);

// The "%%", "\U+" and "\M+" codes of decoded characters translated as DecodeDisplayText does for
// TEXT; destination has room for n code points and may be source itself. Returns how many.
std::size_t TranslateDisplayCodes(const char32_t* source, std::size_t n, const TextEncoding& encoding,
                                  char32_t* destination);

}  // namespace dozevuv

#endif
