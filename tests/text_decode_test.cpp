// The characters full drawing mode reads from text values: UTF-8 and code page bytes decoded,
// the "%%", "\U+" and "\M+" codes translated. Each case names its source bytes, the drawing's
// encoding, and the code points expected, written out from the encodings' definitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/code_pages.h"
#include "text/text_codes.h"
#include "text/text_encoding.h"

namespace dozevuv {
namespace {

constexpr TextEncoding kUtf8{true, 1252};
constexpr TextEncoding kAnsi1252{false, 1252};
constexpr TextEncoding kAnsi1251{false, 1251};
constexpr char32_t kFffd = kReplacementCharacter;

// Decodes into a destination of exactly source.size() code points with guards after it.
std::u32string Decode(const std::string& source, const TextEncoding& encoding, bool mtext) {
    std::vector<char32_t> buffer(source.size() + 4, U'#');
    const std::size_t count = DecodeDisplayText(source, encoding, mtext, buffer.data());
    EXPECT_LE(count, source.size());
    for (std::size_t i = source.size(); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], U'#') << "overrun";
    return std::u32string(buffer.data(), count);
}

struct DecodeCase {
    const char* name;
    std::string source;
    TextEncoding encoding;
    std::u32string text;   // as a TEXT shows it
    std::u32string mtext;  // as an MTEXT shows it
};

const DecodeCase kCases[] = {
    {"ascii", "plain", kUtf8, U"plain", U"plain"},
    {"utf-8 degree sign", "25\xC2\xB0", kUtf8, U"25\u00B0", U"25\u00B0"},
    {"utf-8 three and four bytes", "\xE2\x82\xAC\xF0\x9F\x98\x80", kUtf8, U"\u20AC\U0001F600", U"\u20AC\U0001F600"},
    {"stray continuation", "a\x80z", kUtf8, {U'a', kFffd, U'z'}, {U'a', kFffd, U'z'}},
    {"lead byte at the end", "a\xC2", kUtf8, {U'a', kFffd}, {U'a', kFffd}},
    {"sequence cut short is one replacement", "\xE2\x82z", kUtf8, {kFffd, U'z'}, {kFffd, U'z'}},
    {"overlong form", "\xC0\xAF", kUtf8, {kFffd, kFffd}, {kFffd, kFffd}},
    {"encoded surrogate", "\xED\xA0\x80", kUtf8, {kFffd, kFffd, kFffd}, {kFffd, kFffd, kFffd}},
    {"above U+10FFFF", "\xF4\x90\x80\x80", kUtf8, {kFffd, kFffd, kFffd, kFffd}, {kFffd, kFffd, kFffd, kFffd}},
    {"bytes that never lead", "\xFE\xFF", kUtf8, {kFffd, kFffd}, {kFffd, kFffd}},
    {"windows-1252 bytes", "\xB0\x80", kAnsi1252, U"\u00B0\u20AC", U"\u00B0\u20AC"},
    {"windows-1251 word", "\xCF\xF0\xE8\xE2\xE5\xF2", kAnsi1251, U"\u041F\u0440\u0438\u0432\u0435\u0442",
     U"\u041F\u0440\u0438\u0432\u0435\u0442"},
    {"byte windows-1251 leaves undefined", "\x98", kAnsi1251, {kFffd}, {kFffd}},
    {"percent codes", "%%c%%D%%p%%%", kUtf8, U"\u00D8\u00B0\u00B1%", U"\u00D8\u00B0\u00B1%"},
    {"percent number", "%%176x", kUtf8, U"\u00B0x", U"\u00B0x"},
    {"percent number of the code page", "%%198", kAnsi1251, U"\u0416", U"\u0416"},
    {"percent number of three digits at most", "%%0651", kUtf8, U"A1", U"A1"},
    {"percent number above 255", "%%937", kUtf8, U"\u03A9", U"\u03A9"},
    {"percent number zero", "a%%000b", kUtf8, U"ab", U"ab"},
    {"percent numbers of early shape fonts", "%%127%%128%%1292", kAnsi1252, U"\u00B0\u00B1\u00D82",
     U"\u00B0\u00B1\u00D82"},
    {"percent at the end", "a%%", kUtf8, U"a%%", U"a%%"},
    {"lone percent", "%", kUtf8, U"%", U"%"},
    {"unicode code", "\\U+0416", kAnsi1252, U"\u0416", U"\u0416"},
    {"unicode code in lower case", "\\u+00b0C", kAnsi1252, U"\u00B0C", U"\u00B0C"},
    {"unicode code among text", "a\\U+0041b", kUtf8, U"aAb", U"aAb"},
    {"unicode surrogate", "\\U+D800", kUtf8, {kFffd}, {kFffd}},
    {"unicode code without digits", "\\U+", kUtf8, U"\\U+", U"U+"},
    {"unicode code with too few digits", "\\U+41", kUtf8, U"\\U+41", U"U+41"},
    {"unicode code with a non-hex digit", "\\U+00G0", kUtf8, U"\\U+00G0", U"U+00G0"},
    {"unicode code zero", "a\\U+0000b", kUtf8, U"ab", U"ab"},
    {"double-byte code of a page not known", "\\M+91234", kUtf8, {kFffd}, {kFffd}},
    {"double-byte code of johab, which has no conversion", "\\M+5B0A1", kUtf8, {kFffd}, {kFffd}},
    {"double-byte code cut short", "\\M+193F", kUtf8, U"\\M+193F", U"M+193F"},
    {"mtext codes around a unicode code", "{\\fArial;\\U+0416}\\P", kUtf8, U"{\\fArial;\u0416}\\P", U"fArial;\u0416"},
    {"a code split by a decoded character stays text", "\\U+04\xC2\xB0", kUtf8, U"\\U+04\u00B0", U"U+04\u00B0"},
};

TEST(DecodeDisplayText, TableOfCases) {
    for (const DecodeCase& c : kCases) {
        EXPECT_EQ(Decode(c.source, c.encoding, false), c.text) << c.name;
        EXPECT_EQ(Decode(c.source, c.encoding, true), c.mtext) << c.name << " (MTEXT)";
    }
}

// The double-byte pages where the platform converts them: Shift-JIS bytes and the "\M+" code of
// the same character (1 names page 932).
TEST(DecodeDisplayText, DoubleBytePages) {
    if (!IsDoubleByteCodePage(932)) GTEST_SKIP() << "no conversion of code page 932 on this platform";
    const TextEncoding shiftJis{false, 932};
    EXPECT_EQ(Decode("\x93\xFA\x96\x7B", shiftJis, false), U"\u65E5\u672C");
    EXPECT_EQ(Decode("a\x93", shiftJis, false), (std::u32string{U'a', kFffd}));
    EXPECT_EQ(Decode("\\M+193FA", kUtf8, false), U"\u65E5");
    EXPECT_EQ(Decode("\\M+193FA", kUtf8, true), U"\u65E5");
}

// A million characters decode in one pass into as many code points, and a million-character
// value of nothing but a code's start ends as text.
TEST(DecodeDisplayText, MillionCharacterValues) {
    constexpr std::size_t kCount = 1000000;
    std::string degrees;
    for (std::size_t i = 0; i < kCount; ++i) degrees += "\xC2\xB0";
    EXPECT_EQ(Decode(degrees, kUtf8, false), std::u32string(kCount, U'\u00B0'));
    const std::string percents(kCount, '%');
    // Each "%%%" is one '%'; the last character has no pair.
    EXPECT_EQ(Decode(percents, kUtf8, false), std::u32string(kCount / 3 + 1, U'%'));
    std::string invalid(kCount, '\xC2');
    EXPECT_EQ(Decode(invalid, kUtf8, true), std::u32string(kCount, kFffd));
}

TEST(DrawingTextEncoding, VersionAndPage) {
    struct Case {
        int32_t version;
        int32_t page;
        bool utf8;
        int codePage;
    } const cases[] = {
        {1021, 1252, true, 1252},  {1032, 1251, true, 1251}, {1018, 1251, false, 1251},
        {0, 0, false, 1252},       {1015, 437, false, 1252},  // a page without a table reads as Windows-1252
        {1009, 1258, false, 1258},
    };
    for (const Case& c : cases) {
        const TextEncoding encoding = DrawingTextEncoding(c.version, c.page);
        EXPECT_EQ(encoding.utf8, c.utf8) << c.version << " " << c.page;
        EXPECT_EQ(encoding.codePage, c.codePage) << c.version << " " << c.page;
    }
}

// Every defined byte of every page encodes back to itself; characters a page lacks have no byte.
TEST(CodePages, RoundTripAndMissingCharacters) {
    for (int page = 1250; page <= 1258; ++page) {
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t code = SingleByteToUnicode(page, static_cast<uint8_t>(byte));
            if (code == kFffd) continue;
            EXPECT_EQ(UnicodeToSingleByte(page, code), byte) << page << " " << byte;
        }
    }
    EXPECT_EQ(UnicodeToSingleByte(1252, U'\u0416'), -1);
    EXPECT_EQ(UnicodeToSingleByte(1251, U'\u0416'), 0xC6);
    EXPECT_EQ(UnicodeToSingleByte(1253, U'\u03A9'), 0xD9);
    EXPECT_EQ(UnicodeToSingleByte(1252, kFffd), -1);
}

}  // namespace
}  // namespace dozevuv
