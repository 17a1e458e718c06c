// The bytes of a drawing's text as Unicode code points: UTF-8 in files of AC1021 and later,
// the header's code page ($DWGCODEPAGE) before. Decoding never fails and never grows: each
// code point comes from at least one byte, and what cannot be decoded is one U+FFFD.
#ifndef DOZEVUV_TEXT_TEXT_ENCODING_H
#define DOZEVUV_TEXT_TEXT_ENCODING_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dozevuv {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
// The first file version whose text is UTF-8 (AC1021).
inline constexpr int32_t kFirstUtf8Version = 1021;

struct TextEncoding {
    bool utf8;     // UTF-8 bytes; the code page still names the page of "%%nnn" and SHX shape fonts
    int codePage;  // a Windows code page number; pages without a conversion read as Windows-1252
};

// The encoding of a drawing's text from its $ACADVER number and $DWGCODEPAGE number (0: unknown).
TextEncoding DrawingTextEncoding(int32_t fileVersion, int32_t codePage);

// Whether the page is a double-byte one (932, 936, 949, 950) the platform converts.
bool IsDoubleByteCodePage(int codePage);

// The code points of source: destination has room for source.size(); returns how many.
// UTF-8: an invalid sequence (a stray continuation byte, an overlong form, a surrogate, a code
// above U+10FFFF, a sequence cut short) is one U+FFFD for its longest valid start, or for its
// first byte. A double-byte page: a lead byte without a valid trail is one U+FFFD.
std::size_t DecodeBytes(std::string_view source, const TextEncoding& encoding, char32_t* destination);

// The code point of a double-byte character of the page (lead byte in the high half of code), as
// "\M+" codes give it; U+FFFD when the page has no conversion or no such character.
char32_t DoubleByteCharacter(int codePage, uint16_t code);

}  // namespace dozevuv

#endif
