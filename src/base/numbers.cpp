// Locale-independent atoi/atol/atof: a fast path for plain decimal text, the C library for
// the forms that only it decides (hexadecimal floats, infinities, NaN, overflow).
#include "base/numbers.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace dozevuv {
namespace {

// isspace in the "C" locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

}  // namespace

long ParseLong(const char* text) {
    const char* p = SkipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Accumulate negatively so that LONG_MIN is reachable; saturate like strtol.
    long value = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        if (!overflow) {
            if (value < (LONG_MIN + digit) / 10) {
                overflow = true;
            } else {
                value = value * 10 - digit;
            }
        }
    }
    if (overflow) return negative ? LONG_MIN : LONG_MAX;
    if (negative) return value;
    return value == LONG_MIN ? LONG_MAX : -value;
}

int ParseInt(const char* text) {
    // glibc's atoi is (int)strtol: the saturated long keeps its low 32 bits.
    return static_cast<int>(static_cast<unsigned long>(ParseLong(text)));
}

double ParseReal(const char* text) {
    const char* p = SkipBlanks(text);
    const char* digits = p;
    if (*digits == '+' || *digits == '-') ++digits;
    const bool plainDecimal = (*digits >= '0' && *digits <= '9') || *digits == '.';
    const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if (plainDecimal && !hex) {
        // from_chars takes no leading '+'; the sign is applied here instead.
        const bool negative = *p == '-';
        const char* end = digits + std::strlen(digits);
        double value = 0.0;
        const auto result = std::from_chars(digits, end, value, std::chars_format::general);
        if (result.ec == std::errc()) return negative ? -value : value;
        if (result.ec == std::errc::invalid_argument) return 0.0;  // "." or "-." alone
        // Out of range: strtod gives the saturated or denormal value.
    } else if (!hex) {
        const char c = *digits;
        const bool special = c == 'i' || c == 'I' || c == 'n' || c == 'N';
        if (!special) return 0.0;
    }
    return std::strtod(text, nullptr);
}

}  // namespace dozevuv
