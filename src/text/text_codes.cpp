// Display strings from TEXT and MTEXT values. The output is never longer than the input, so a
// destination of the source's capacity always suffices; every loop advances by at least one.
#include "text/text_codes.h"

#include <cstring>

namespace dozevuv {

namespace {

// Bytes of the ANSI code page (Windows-1252) the "%%" codes stand for.
constexpr char kDiameterSign = static_cast<char>(0xD8);
constexpr char kDegreeSign = static_cast<char>(0xB0);
constexpr char kPlusMinusSign = static_cast<char>(0xB1);

// The "%%" handling at source[i], which is a '%': writes what it stands for and returns the
// next read position. A '%' with fewer than two characters after it stays as it is, so a
// "%%" at the very end of a string is shown as written.
std::size_t TranslatePercent(const char* source, std::size_t n, std::size_t i, char* destination, std::size_t& out) {
    if (i + 2 >= n || source[i + 1] != '%') {
        destination[out++] = '%';
        return i + 1;
    }
    const char d = source[i + 2];
    switch (d) {
        case 'c':
        case 'C': destination[out++] = kDiameterSign; break;
        case 'd':
        case 'D': destination[out++] = kDegreeSign; break;
        case 'p':
        case 'P': destination[out++] = kPlusMinusSign; break;
        case 'o':
        case 'O':
        case 'u':
        case 'U':
            // Overline and underline switches: formatting that is not drawn.
            break;
        default:
            // "%%%" gives one '%'; numeric and unknown codes keep their character as text.
            destination[out++] = d;
            break;
    }
    return i + 3;
}

}  // namespace

int TranslateTextCodes(const char* source, char* destination) {
    const std::size_t n = std::strlen(source);
    std::size_t out = 0;
    std::size_t i = 0;
    while (i < n) {
        if (source[i] == '%') {
            i = TranslatePercent(source, n, i, destination, out);
        } else {
            destination[out++] = source[i++];
        }
    }
    destination[out] = '\0';
    return static_cast<int>(out);
}

int StripMTextCodes(const char* source, char* destination) {
    const std::size_t n = std::strlen(source);
    std::size_t out = 0;
    std::size_t i = 0;
    while (i < n) {
        const char c = source[i];
        if (c == '\\' && i + 1 < n) {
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
            i = TranslatePercent(source, n, i, destination, out);
        } else {
            destination[out++] = c;
            i += 1;
        }
    }
    destination[out] = '\0';
    return static_cast<int>(out);
}

}  // namespace dozevuv
