// Display strings of TEXT and MTEXT values: each case a source, the bytes shown, and the count
// returned, which must always equal the bytes before the terminator.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text/text_codes.h"

namespace dozevuv {
namespace {

struct CodeCase {
    const char* source;
    std::string expected;
};

using Translate = int (*)(const char*, char*);

// Runs f on the source in a destination of exactly strlen + 1 bytes (the bound both functions
// promise) with guard bytes after it, and checks the result and the terminator.
std::string Display(Translate f, const char* source) {
    const std::size_t capacity = std::strlen(source) + 1;
    std::vector<char> buffer(capacity + 8, '#');
    const int written = f(source, buffer.data());
    EXPECT_GE(written, 0);
    EXPECT_LT(static_cast<std::size_t>(written), capacity) << source;
    EXPECT_EQ(buffer[static_cast<std::size_t>(written)], '\0') << source;
    for (std::size_t i = capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "overrun: " << source;
    return std::string(buffer.data(), static_cast<std::size_t>(written));
}

const CodeCase kTextCases[] = {
    {"", ""},
    {"plain text", "plain text"},
    {"25%%d", "25\xB0"},
    {"%%D%%C%%P%%c%%p", "\xB0\xD8\xB1\xD8\xB1"},
    {"%%%%%c", "%\xD8"},  // "%%%" is one '%', then "%%c"
    {"%%%", "%"},
    {"ends%%", "ends%%"},  // fewer than two characters after the '%': kept
    {"%%", "%%"},
    {"%%d%", "\xB0%"},
    {"a%%d%%", "a\xB0%%"},
    {"%", "%"},
    {"%%uUnder%%u", "Under"},
    {"%%oOver%%O%%U", "Over"},
    {"%%123", "123"},  // numeric codes are not interpreted: the digits stay
    {"%%x", "x"},
    {"50%", "50%"},
    {"50% off", "50% off"},
    {"%d", "%d"},
    {"a\\Pb{c}", "a\\Pb{c}"},  // MTEXT codes mean nothing in TEXT
};

const CodeCase kMTextCases[] = {
    {"", ""},
    {"{\\fArial|b1;Bold}", "fArial|b1;Bold"},
    {"Line1\\PLine2", "Line1Line2"},
    {"\\A1;Centre", "Centre"},
    {"x\\A1", "x"},  // an alignment code near the end skips what is left
    {"x\\A", "x"},
    {"a\\\\b", "a\\b"},
    {"a\\~b", "a b"},
    {"\\S1^2;", "S1^2;"},
    {"\\H2.5x;big", "H2.5x;big"},
    {"\\LUnder\\l \\OOver\\o", "Under Over"},
    {"\\{braces\\}", "braces"},  // the backslash by its rule, the brace by its own
    {"end\\", "end\\"},          // a backslash in the last position is text
    {"\\\\", "\\"},
    {"\\", "\\"},
    {"10%%c", "10\xD8"},
    {"%%%%%c", "%\xD8"},
    {"\\P%%", "%%"},
    {"50%", "50%"},
    {"{{}}", ""},
};

TEST(TextCodes, TranslateTextCodes) {
    for (const CodeCase& c : kTextCases) {
        EXPECT_EQ(Display(TranslateTextCodes, c.source), c.expected) << "source: " << c.source;
    }
}

TEST(TextCodes, StripMTextCodes) {
    for (const CodeCase& c : kMTextCases) {
        EXPECT_EQ(Display(StripMTextCodes, c.source), c.expected) << "source: " << c.source;
    }
}

// The longest value a body holds, made only of codes, stays within its own length.
TEST(TextCodes, FullLengthValueOfCodes) {
    std::string source;
    for (int i = 0; i < 681; ++i) source += "%%d";
    source += "ab%%";
    ASSERT_EQ(source.size(), 2047u);
    const std::string text = Display(TranslateTextCodes, source.c_str());
    EXPECT_EQ(text, std::string(681, '\xB0') + "ab%%");
    std::string mtext;
    for (int i = 0; i < 1023; ++i) mtext += "\\P";
    mtext += "\\";
    ASSERT_EQ(mtext.size(), 2047u);
    EXPECT_EQ(Display(StripMTextCodes, mtext.c_str()), "\\");
}

}  // namespace
}  // namespace dozevuv
