// Display strings from TEXT and MTEXT values. The output is never longer than the input, so a
// destination of the source's capacity always suffices; every loop advances by at least one.
// One set of rules serves both modes: bytes of Windows-1252 in compatible mode, code points with
// the Unicode codes in full mode.
#include "text/text_codes.h"

#include <cstring>
#include <type_traits>

#include "text/code_pages.h"

namespace dozevuv {

namespace {

// Bytes of the ANSI code page (Windows-1252) the "%%" codes stand for; their code points in
// full mode. The diameter sign is the letter O with stroke that Windows-1252 offers, which every
// TrueType face has (the dedicated diameter signs are rare in faces).
constexpr char kDiameterSign = static_cast<char>(0xD8);
constexpr char kDegreeSign = static_cast<char>(0xB0);
constexpr char kPlusMinusSign = static_cast<char>(0xB1);
constexpr char32_t kDiameterCode = 0x00D8;
constexpr char32_t kDegreeCode = 0x00B0;
constexpr char32_t kPlusMinusCode = 0x00B1;

// "\U+XXXX" and "\M+NXXXX": the hex digits each has.
constexpr std::size_t kUnicodeDigits = 4;
constexpr std::size_t kDoubleByteDigits = 4;
// The pages "\M+N" names, N from 1 on.
constexpr int kDoubleBytePages[] = {932, 950, 949, 936};
// "%%nnn": at most this many digits; a further digit is an ordinary character.
constexpr std::size_t kMaxNumberDigits = 3;
// The numbers early shape fonts filed the degree, plus/minus and diameter signs at, which
// drawings of that time write as "%%127", "%%128" and "%%129".
constexpr char32_t kOldDegreeNumber = 127;
constexpr char32_t kOldPlusMinusNumber = 128;
constexpr char32_t kOldDiameterNumber = 129;

template <typename Char>
constexpr bool kFull = std::is_same_v<Char, char32_t>;

// The sign of a "%%" code: its Windows-1252 byte, or its code point in full mode.
template <typename Char>
constexpr Char Sign(char byte, char32_t code) {
    if constexpr (kFull<Char>) {
        return code;
    } else {
        return byte;
    }
}

template <typename Char>
bool IsDigitCode(Char c) {
    return c >= '0' && c <= '9';
}

template <typename Char>
int HexValue(Char c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A') + 10;
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a') + 10;
    return -1;
}

// The value of count hex digits at source[i], or -1 when they are not all there.
long ReadHex(const char32_t* source, std::size_t n, std::size_t i, std::size_t count) {
    if (n - i < count) return -1;
    long value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const int digit = HexValue(source[i + k]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

bool IsSurrogate(long code) { return code >= 0xD800 && code <= 0xDFFF; }

// The Unicode codes at source[i], a backslash: "\U+XXXX" (a surrogate is U+FFFD) and
// "\M+NXXXX". Writes the character and returns the next read position, or returns i when no
// such code starts there. \U+0000 stands for nothing and is dropped.
std::size_t TranslateUnicode(const char32_t* source, std::size_t n, std::size_t i, char32_t* destination,
                             std::size_t& out) {
    if (n - i < 3 || source[i + 2] != '+') return i;
    const char32_t kind = source[i + 1];
    if (kind == 'U' || kind == 'u') {
        const long code = ReadHex(source, n, i + 3, kUnicodeDigits);
        if (code < 0) return i;
        if (code != 0) destination[out++] = IsSurrogate(code) ? kReplacementCharacter : static_cast<char32_t>(code);
        return i + 3 + kUnicodeDigits;
    }
    if (kind == 'M' || kind == 'm') {
        if (n - i < 4) return i;
        const char32_t page = source[i + 3];
        const long code = ReadHex(source, n, i + 4, kDoubleByteDigits);
        if (page < '1' || code < 0) return i;
        const auto index = static_cast<std::size_t>(page - '1');
        destination[out++] = index < std::size(kDoubleBytePages)
                                 ? DoubleByteCharacter(kDoubleBytePages[index], static_cast<uint16_t>(code))
                                 : kReplacementCharacter;
        return i + 4 + kDoubleByteDigits;
    }
    return i;
}

// "%%nnn" at source[i + 2], a digit: the character numbered so, a byte of the drawing's code
// page below 256 (Windows-1252 for UTF-8 drawings), a code point above, except the three signs
// of early shape fonts. Returns the next read position; number 0 stands for nothing.
std::size_t TranslateNumber(const char32_t* source, std::size_t n, std::size_t i, const TextEncoding& encoding,
                            char32_t* destination, std::size_t& out) {
    std::size_t at = i + 2;
    char32_t number = 0;
    while (at < n && at < i + 2 + kMaxNumberDigits && IsDigitCode(source[at]))
        number = number * 10 + (source[at++] - '0');
    if (number == kOldDegreeNumber) {
        destination[out++] = kDegreeCode;
    } else if (number == kOldPlusMinusNumber) {
        destination[out++] = kPlusMinusCode;
    } else if (number == kOldDiameterNumber) {
        destination[out++] = kDiameterCode;
    } else if (number >= 256) {
        destination[out++] = number;
    } else if (number != 0) {
        const int page =
            encoding.utf8 || IsDoubleByteCodePage(encoding.codePage) ? kDefaultCodePage : encoding.codePage;
        destination[out++] = SingleByteToUnicode(page, static_cast<uint8_t>(number));
    }
    return at;
}

// The "%%" handling at source[i], which is a '%': writes what it stands for and returns the
// next read position. A '%' with fewer than two characters after it stays as it is, so a
// "%%" at the very end of a string is shown as written.
template <typename Char>
std::size_t TranslatePercent(const Char* source, std::size_t n, std::size_t i, const TextEncoding* encoding,
                             Char* destination, std::size_t& out) {
    if (i + 2 >= n || source[i + 1] != '%') {
        destination[out++] = '%';
        return i + 1;
    }
    const Char d = source[i + 2];
    if constexpr (kFull<Char>) {
        if (IsDigitCode(d)) return TranslateNumber(source, n, i, *encoding, destination, out);
    }
    switch (d) {
        case 'c':
        case 'C': destination[out++] = Sign<Char>(kDiameterSign, kDiameterCode); break;
        case 'd':
        case 'D': destination[out++] = Sign<Char>(kDegreeSign, kDegreeCode); break;
        case 'p':
        case 'P': destination[out++] = Sign<Char>(kPlusMinusSign, kPlusMinusCode); break;
        case 'o':
        case 'O':
        case 'u':
        case 'U':
            // Overline and underline switches: formatting that is not drawn.
            break;
        default:
            // "%%%" gives one '%'; unknown codes (and, in compatible mode, numeric ones) keep
            // their character as text.
            destination[out++] = d;
            break;
    }
    return i + 3;
}

template <typename Char>
std::size_t TranslateText(const Char* source, std::size_t n, const TextEncoding* encoding, Char* destination) {
    std::size_t out = 0;
    std::size_t i = 0;
    while (i < n) {
        if (source[i] == '%') {
            i = TranslatePercent(source, n, i, encoding, destination, out);
            continue;
        }
        if constexpr (kFull<Char>) {
            if (source[i] == '\\') {
                const std::size_t next = TranslateUnicode(source, n, i, destination, out);
                if (next != i) {
                    i = next;
                    continue;
                }
            }
        }
        destination[out++] = source[i++];
    }
    return out;
}

template <typename Char>
std::size_t StripMText(const Char* source, std::size_t n, const TextEncoding* encoding, Char* destination) {
    std::size_t out = 0;
    std::size_t i = 0;
    while (i < n) {
        const Char c = source[i];
        if (c == '\\' && i + 1 < n) {
            if constexpr (kFull<Char>) {
                const std::size_t next = TranslateUnicode(source, n, i, destination, out);
                if (next != i) {
                    i = next;
                    continue;
                }
            }
            switch (source[i + 1]) {
                case 'A':
                    // Alignment code with its digit and ';'. Near the end this skips what is
                    // left of the string; the loop condition ends the read there.
                    i += 4;
                    break;
                case 'L':
                case 'O':
                case 'P':
                case 'l':
                case 'o':
                    // Underline, overline and paragraph codes: the text stays on one line.
                    i += 2;
                    break;
                case '\\':
                    destination[out++] = '\\';
                    i += 2;
                    break;
                case '~':
                    destination[out++] = ' ';
                    i += 2;
                    break;
                default:
                    // Only the backslash goes: the code letter and its arguments are read
                    // as ordinary text.
                    i += 1;
                    break;
            }
        } else if (c == '{' || c == '}') {
            i += 1;
        } else if (c == '%') {
            i = TranslatePercent(source, n, i, encoding, destination, out);
        } else {
            destination[out++] = c;
            i += 1;
        }
    }
    return out;
}

}  // namespace

int TranslateTextCodes(const char* source, char* destination) {
    const std::size_t out = TranslateText(source, std::strlen(source), nullptr, destination);
    destination[out] = '\0';
    return static_cast<int>(out);
}

int StripMTextCodes(const char* source, char* destination) {
    const std::size_t out = StripMText(source, std::strlen(source), nullptr, destination);
    destination[out] = '\0';
    return static_cast<int>(out);
}

std::size_t DecodeDisplayText(std::string_view source, const TextEncoding& encoding, bool mtext,
                              char32_t* destination) {
    const std::size_t decoded = DecodeBytes(source, encoding, destination);
    // Every code reads at least as many characters as it writes, so the codes are translated in
    // place: a write never overtakes the read.
    return mtext ? StripMText(destination, decoded, &encoding, destination)
                 : TranslateText(destination, decoded, &encoding, destination);
}

std::size_t TranslateUnicodeCode(const char32_t* source, std::size_t n, std::size_t i, char32_t* destination,
                                 std::size_t& out) {
    return TranslateUnicode(source, n, i, destination, out);
}

std::size_t TranslateDisplayCodes(const char32_t* source, std::size_t n, const TextEncoding& encoding,
                                  char32_t* destination) {
    return TranslateText(source, n, &encoding, destination);
}

}  // namespace dozevuv
