// Text decoding: UTF-8 by its definition, single-byte pages by the tables of code_pages, and
// double-byte pages through the platform's conversion.
#include "text/text_encoding.h"

#include "platform/double_byte.h"
#include "text/code_pages.h"

namespace dozevuv {

namespace {

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// One UTF-8 character at bytes[0], bytes available: its code point and length, or U+FFFD and
// the length of the longest valid start (at least 1).
char32_t DecodeUtf8(const uint8_t* bytes, std::size_t available, std::size_t& length) {
    const uint8_t lead = bytes[0];
    length = 1;
    if (lead < 0x80) return lead;
    int trailing = 0;
    char32_t code = 0;
    // The range of the first continuation byte excludes overlong forms, surrogates and codes
    // above U+10FFFF, so that every sequence it admits is valid.
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return kReplacementCharacter;
    }
    for (int k = 1; k <= trailing; ++k) {
        if (static_cast<std::size_t>(k) >= available) return kReplacementCharacter;
        const uint8_t byte = bytes[k];
        const bool valid = k == 1 ? byte >= low && byte <= high : IsContinuation(byte);
        if (!valid) return kReplacementCharacter;
        code = (code << 6) | (byte & 0x3F);
        length = static_cast<std::size_t>(k) + 1;
    }
    return code;
}

}  // namespace

TextEncoding DrawingTextEncoding(int32_t fileVersion, int32_t codePage) {
    TextEncoding encoding{fileVersion >= kFirstUtf8Version, kDefaultCodePage};
    if (IsSingleByteCodePage(codePage) || IsDoubleByteCodePage(codePage)) encoding.codePage = codePage;
    return encoding;
}

bool IsDoubleByteCodePage(int codePage) { return HasDoubleByteConversion(codePage); }

std::size_t DecodeBytes(std::string_view source, const TextEncoding& encoding, char32_t* destination) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(source.data());
    const std::size_t n = source.size();
    std::size_t out = 0;
    std::size_t i = 0;
    const bool doubleByte = !encoding.utf8 && IsDoubleByteCodePage(encoding.codePage);
    while (i < n) {
        std::size_t length = 1;
        if (bytes[i] < 0x80) {
            destination[out++] = bytes[i];
        } else if (encoding.utf8) {
            destination[out++] = DecodeUtf8(bytes + i, n - i, length);
        } else if (doubleByte) {
            destination[out++] = DoubleByteToUnicode(encoding.codePage, bytes + i, n - i, length);
        } else {
            destination[out++] = SingleByteToUnicode(encoding.codePage, bytes[i]);
        }
        i += length;
    }
    return out;
}

char32_t DoubleByteCharacter(int codePage, uint16_t code) {
    if (!IsDoubleByteCodePage(codePage)) return kReplacementCharacter;
    const uint8_t pair[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)};
    std::size_t length = 0;
    const char32_t character = DoubleByteToUnicode(codePage, pair, 2, length);
    return length == 2 ? character : kReplacementCharacter;
}

}  // namespace dozevuv
