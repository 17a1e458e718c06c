// Locale-independent atoi/atol/atof: a fast path for plain decimal text, from_chars for the
// other forms, and the C library in the "C" locale for values out of range.
#include "groups/numbers.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/c_locale.h"

namespace dozevuv {
namespace {

// isspace in the "C" locale.
bool IsBlank(char c) {
    // Tab, LF, VT, FF and CR are the bytes 9 to 13.
    return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

}  // namespace

int64_t ParseLong(const char* text) {
    const char* p = SkipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Accumulate negatively so that INT64_MIN is reachable; saturate like strtol.
    int64_t value = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        if (!overflow) {
            if (value < (INT64_MIN + digit) / 10) {
                overflow = true;
            } else {
                value = value * 10 - digit;
            }
        }
    }
    if (overflow) return negative ? INT64_MIN : INT64_MAX;
    if (negative) return value;
    return value == INT64_MIN ? INT64_MAX : -value;
}

int ParseInt(const char* text) {
    // atoi is (int)strtol: the saturated 64-bit value keeps its low 32 bits.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(ParseLong(text))));
}

namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
// Significands up to 2^53 are exact doubles.
constexpr uint64_t kMaxExactSignificand = uint64_t{1} << 53;
constexpr int kMaxSignificandDigits = 19;
// Zeros after the point that keep the scale in range of an int, however long the text.
constexpr std::ptrdiff_t kMaxFractionDigits = 4096;
constexpr int kMaxExponentDigits = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends the digits at p to significand (wrapping past 19 of them) and returns their end. Two
// digits are taken in one step while two follow, which halves the steps of the long fractions
// drawings write; the second byte is read only after a digit, so never past a terminator.
const char* AppendDigits(const char* p, uint64_t& significand) {
    for (;;) {
        const unsigned first = static_cast<unsigned char>(p[0]) - unsigned{'0'};
        if (first > 9) return p;
        const unsigned second = static_cast<unsigned char>(p[1]) - unsigned{'0'};
        if (second > 9) {
            significand = significand * 10 + first;
            return p + 1;
        }
        significand = significand * 100 + first * 10 + second;
        p += 2;
    }
}

// The decimal forms a correctly rounded conversion decides in one exact operation: at most
// 19 significant digits, a significand below 2^53 and a power of ten up to 22, so that the
// product or quotient of two exact doubles is the correctly rounded value strtod gives. False
// for anything else (no digits, hexadecimal, long or extreme numbers), which the caller hands on.
bool ParseSimpleDecimal(const char* p, double& result) {
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return false;
    // Leading zeros carry no significance; past 19 significant digits the significand wraps,
    // which the digit count then rejects.
    const char* integer = p;
    while (*p == '0') ++p;
    uint64_t significand = 0;
    const char* significant = p;
    p = AppendDigits(p, significand);
    std::ptrdiff_t digits = p - significant;
    bool anyDigit = p != integer;
    int scale = 0;  // decimal exponent contributed by the digits after the point
    if (*p == '.') {
        const char* fraction = ++p;
        if (digits == 0) {
            while (*p == '0') ++p;
        }
        const char* fractionDigits = p;
        p = AppendDigits(p, significand);
        digits += p - fractionDigits;
        anyDigit = anyDigit || p != fraction;
        if (p - fraction > kMaxFractionDigits) return false;
        scale = -static_cast<int>(p - fraction);
    }
    if (!anyDigit || digits > kMaxSignificandDigits) return false;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool negativeExponent = false;
        if (*q == '+' || *q == '-') {
            negativeExponent = *q == '-';
            ++q;
        }
        // Without a digit the exponent is not part of the number.
        if (IsDigit(*q)) {
            int exponent = 0;
            int exponentDigits = 0;
            for (; IsDigit(*q); ++q) {
                if (++exponentDigits > kMaxExponentDigits) return false;
                exponent = exponent * 10 + (*q - '0');
            }
            scale += negativeExponent ? -exponent : exponent;
        }
    }
    if (significand > kMaxExactSignificand) return false;
    double value = static_cast<double>(significand);
    if (significand != 0) {
        if (scale < -kMaxExactPower || scale > kMaxExactPower) return false;
        value = scale < 0 ? value / kExactPowersOfTen[-scale] : value * kExactPowersOfTen[scale];
    }
    result = negative ? -value : value;
    return true;
}

}  // namespace

double ParseReal(const char* text) {
    const char* p = SkipBlanks(text);
    double simple = 0.0;
    if (ParseSimpleDecimal(p, simple)) return simple;
    const bool negative = *p == '-';
    const char* digits = p;
    if (*digits == '+' || *digits == '-') ++digits;
    const char* end = digits + std::strlen(digits);
    // from_chars takes no sign and no "0x"; both are applied here. It reads the forms strtod
    // reads (decimal, hexadecimal after "0x", infinities, NaN) without looking at the locale.
    const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    const bool decimal = (*digits >= '0' && *digits <= '9') || *digits == '.';
    const char c = *digits;
    const bool special = c == 'i' || c == 'I' || c == 'n' || c == 'N';
    if (!hex && !decimal && !special) return 0.0;
    double value = 0.0;
    const auto result = hex ? std::from_chars(digits + 2, end, value, std::chars_format::hex)
                            : std::from_chars(digits, end, value, std::chars_format::general);
    if (result.ec == std::errc()) return negative ? -value : value;
    // "0x" without hexadecimal digits is the number 0; "." or an unknown word is nothing.
    if (result.ec == std::errc::invalid_argument) return hex && negative ? -0.0 : 0.0;
    // Out of range: the C library gives the saturated or subnormal value.
    return StrtodC(text);
}

}  // namespace dozevuv
