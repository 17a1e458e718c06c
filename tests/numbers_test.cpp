// Numbers of DXF values: ParseReal, ParseLong and ParseInt give exactly what strtod and strtol
// give in the "C" locale, bit for bit, on edge cases and on many generated decimal forms.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "groups/numbers.h"

namespace dozevuv {
namespace {

uint64_t Bits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The C library's answers: atof is strtod, atol a 64-bit strtol in base 10 (strtoll, the same
// on every platform), atoi its low 32 bits.
// Where nothing converts the result is +0 by the C standard; mingw-w64's strtod keeps the sign
// of "-." there, so the standard's answer stands in for it.
double LibraryReal(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0.0 : value;
}
long long LibraryLong(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

void ExpectSameAsLibrary(const std::string& text) {
    const double expected = LibraryReal(text);
    const double got = ParseReal(text.c_str());
    // NaN payloads aside, the bits must match (this also tells 0 from -0).
    if (expected != expected) {
        EXPECT_NE(got, got) << '"' << text << '"';
    } else {
        EXPECT_EQ(Bits(got), Bits(expected)) << '"' << text << "\" gave " << got << ", strtod " << expected;
    }
    EXPECT_EQ(ParseLong(text.c_str()), LibraryLong(text)) << '"' << text << '"';
    EXPECT_EQ(ParseInt(text.c_str()), static_cast<int>(static_cast<uint32_t>(LibraryLong(text)))) << '"' << text << '"';
}

TEST(Numbers, EdgeCasesMatchTheLibrary) {
    // The cases are packed as they are read, not one per line.
    // clang-format off
    const char* const cases[] = {
        "", " ", "0", "-0", "+0", "0.0", "-0.0", "-0e5", ".", "-.", "+.", ".e5", "e5", "-", "+", "1", "-1",
        "+1", "  \t\v\f\r\n42", "1.", ".5", "-.5", "1.5e", "1.5e+", "1.5e-", "1.5E3", "1.5e+3", "2.5e-3",
        "1e22", "1e23", "9007199254740992", "9007199254740993", "9007199254740993.0", "123456789012345678",
        "1234567890123456789", "12345678901234567890", "0.1", "0.2", "0.3", "0.30000000000000004",
        "3.141592653589793", "2.718281828459045235360287", "1e-22", "1e-23", "4.9e-324", "2e-324", "1e-400",
        "1.7976931348623157e308", "1.8e308", "1e400", "-1e400", "0x10", "-0x1p3", "0X1.8", "00x1", "inf",
        "-inf", "infinity", "INF", "nan", "-nan", "NaN(123)", "1,5", "1.5.5", "1e5x", "12 34", "- 5", "+-5",
        "1d3", "000000000000000000000000000000001.5", "0.000000000000000000000000000000001",
        "1.000000000000000000000000000001", "100000000000000000000000", "2147483647", "2147483648",
        "-2147483648", "-2147483649", "4294967296", "9223372036854775807", "9223372036854775808",
        "-9223372036854775808", "-9223372036854775809", "99999999999999999999999", "1e0400", "1e-0400",
        "0e99999", "5e-5", "12345.678", "-50000.000000", "35000.125", "1.25e+02", "  1.0  ",
    };
    // clang-format on
    for (const char* text : cases) ExpectSameAsLibrary(text);
}

// Random decimal forms of the shapes drawings use, and their near relatives.
std::string GeneratedNumber(std::mt19937_64& random) {
    std::uniform_int_distribution<int> pick(0, 99);
    auto digits = [&](int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += static_cast<char>('0' + pick(random) % 10);
        return out;
    };
    std::string text;
    const int blanks = pick(random) % 4;
    for (int i = 0; i < blanks; ++i) text += " \t"[pick(random) % 2];
    const int sign = pick(random) % 3;
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    text += digits(pick(random) % 21);
    if (pick(random) < 70) {
        text += '.';
        text += digits(pick(random) % 21);
    }
    if (pick(random) < 25) {
        text += "eE"[pick(random) % 2];
        const int exponentSign = pick(random) % 3;
        if (exponentSign == 1) text += '-';
        if (exponentSign == 2) text += '+';
        text += digits(pick(random) % 4);
    }
    if (pick(random) < 10) text += "x.e 5"[pick(random) % 5];
    return text;
}

TEST(Numbers, GeneratedDecimalsMatchTheLibrary) {
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 200000; ++i) {
        const std::string text = GeneratedNumber(random);
        ExpectSameAsLibrary(text);
        if (HasFailure()) break;
    }
}

// Doubles printed with every precision the writers of drawings use, read back.
TEST(Numbers, PrintedDoublesMatchTheLibrary) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-1.0e6, 1.0e6);
    std::uniform_int_distribution<uint64_t> bits;
    char text[64];
    for (int i = 0; i < 100000; ++i) {
        double value = coordinate(random);
        if (i % 4 == 0) {
            const uint64_t raw = bits(random);
            std::memcpy(&value, &raw, sizeof value);
        }
        std::snprintf(text, sizeof text, "%.*g", 1 + i % 17, value);
        ExpectSameAsLibrary(text);
        std::snprintf(text, sizeof text, "%.*f", i % 12, value);
        ExpectSameAsLibrary(text);
        if (HasFailure()) break;
    }
}

// A host may switch its numbers to a decimal comma; the drawing's numbers do not change, also
// in the forms only the C library decides (hexadecimal, out of range).
TEST(Numbers, HostLocaleDoesNotChangeTheValues) {
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"};
    const char* chosen = nullptr;
    for (const char* name : commaLocales) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(ParseReal("0x1.8p1"), 3.0);
    EXPECT_EQ(ParseReal("2.5"), 2.5);
    EXPECT_EQ(ParseReal("1.5e999"), HUGE_VAL);
    EXPECT_EQ(ParseReal("-2.5e-400"), -0.0);
    EXPECT_EQ(ParseReal("1,5"), 1.0);
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace dozevuv
