// The line scanner alone: each step over a byte range, with breaks at every place in and
// across its eight-byte words, ranges shorter than a word, runs of CRs, and bytes that share
// the low bits of LF or CR.
#include "groups/line_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dozevuv {
namespace {

const unsigned char* Begin(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }
const unsigned char* End(const std::string& bytes) { return Begin(bytes) + bytes.size(); }

// Where a step stopped, as an offset into the bytes; -1 for null.
std::ptrdiff_t At(const std::string& bytes, const unsigned char* p) { return p == nullptr ? -1 : p - Begin(bytes); }

struct BreakCase {
    std::string bytes;
    std::ptrdiff_t expected;  // the first LF or CR, or the size for none
};

// Bytes that look like line breaks to a careless word test: high-bit twins of LF and CR, and
// the control bytes next to them.
const std::string kLookalikes = "\x8a\x8d\x0b\x0c\x0e\x09\x8a\x8d";

std::vector<BreakCase> BreakCases() {
    std::vector<BreakCase> cases = {
        {"", 0},
        {"a", 1},
        {"\n", 0},
        {"abc\r", 3},
        {"abcdefg", 7},
        {kLookalikes, 8},
        {kLookalikes + "\r", 8},
        {kLookalikes + kLookalikes + "x\n", 17},
    };
    // A break at every offset of the first three words, after plain bytes or lookalikes, and
    // with a break of the other kind after it.
    for (std::ptrdiff_t at = 0; at < 24; ++at) {
        for (const char c : {'\n', '\r'}) {
            std::string plain(static_cast<std::size_t>(at), 'x');
            cases.push_back({plain + c + "yy\n", at});
            std::string lookalike;
            while (lookalike.size() < static_cast<std::size_t>(at)) lookalike += kLookalikes;
            lookalike.resize(static_cast<std::size_t>(at));
            cases.push_back({lookalike + c + (c == '\n' ? "\r" : "\n"), at});
        }
    }
    return cases;
}

TEST(LineScan, FindLineBreakFindsTheFirstLfOrCr) {
    for (const BreakCase& c : BreakCases()) {
        EXPECT_EQ(At(c.bytes, FindLineBreak(Begin(c.bytes), End(c.bytes))), c.expected)
            << testing::PrintToString(c.bytes);
    }
}

TEST(LineScan, FindFarLineBreakFindsTheFirstLfOrCrAcrossItsBlocks) {
    std::vector<BreakCase> cases = BreakCases();
    // The LF is searched first in each block: a CR before it, in the same block or an earlier
    // one, comes first; so does an LF before a CR of a later block.
    for (const std::ptrdiff_t cr : {0, 63, 64, 65, 191, 192, 1000, 5000}) {
        for (const std::ptrdiff_t lf : {cr + 1, cr + 70, cr + 700, cr - 1, cr - 63}) {
            if (lf < 0) continue;
            std::string bytes(static_cast<std::size_t>(std::max(cr, lf) + 10), 'v');
            bytes[static_cast<std::size_t>(cr)] = '\r';
            bytes[static_cast<std::size_t>(lf)] = '\n';
            cases.push_back({bytes, std::min(cr, lf)});
        }
    }
    cases.push_back({std::string(3000, 'v'), 3000});
    for (const BreakCase& c : cases) {
        EXPECT_EQ(At(c.bytes, FindFarLineBreak(Begin(c.bytes), End(c.bytes))), c.expected)
            << c.bytes.size() << " bytes, break at " << c.expected;
    }
}

TEST(LineScan, AfterLineEndStepsOverOneLineEnd) {
    struct Case {
        std::string bytes;        // a line end from the first byte on
        std::ptrdiff_t expected;  // the start of the next line, -1 when the range does not decide it
    };
    const Case cases[] = {
        {"\nx", 1},
        {"\n", -1},    // a CR may follow
        {"\n\rx", 2},  // LF CR
        {"\n\r", 2},
        {"\n\nx", 1},  // the second LF is the next line's end
        {"\rx", 1},    // a lone CR
        {"\r", -1},
        {"\r\nx", 2},
        {"\r\n", -1},
        {"\r\n\rx", 3},  // CR LF CR
        {"\r\r\nx", 3},  // CR CR LF
        {"\r\rx", 1},    // CR CR before no LF: the first CR ends its line alone
        {"\r\r", -1},    // the run may go on past the range
        {std::string(7, '\r') + "\nx", 8},
        {std::string(7, '\r') + "x", 1},
        {std::string(8, '\r') + "\nx", -1},  // a run this long is left to the reader
        {std::string(8, '\r') + "x", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At(c.bytes, AfterLineEnd(Begin(c.bytes), End(c.bytes))), c.expected)
            << testing::PrintToString(c.bytes);
    }
}

struct LineCase {
    std::string bytes;
    int capacity;
    std::ptrdiff_t next;  // -1: null, the line is not read
    std::string line;
};

std::vector<LineCase> LineCases() {
    return {
        {"abc\nx", 16, 4, "abc"},
        {"abcdefg\nx", 16, 8, "abcdefg"},
        {"abcdefgh\nx", 16, 9, "abcdefgh"},  // the break opens the second word
        {"abcdefghijklmno\r\nx", 32, 17, "abcdefghijklmno"},
        {"\nx", 16, 1, ""},
        {"abcdefghijkl\nx", 5, 13, "abcd"},  // cut to the capacity, stepped past whole
        {"abcdefghijklmnopqrstu\nx", 9, 22, "abcdefgh"},
        {"abc", 16, -1, ""},    // no break in the range
        {"abc\n", 16, -1, ""},  // the byte after the LF is not there
        {"abc\r\r", 16, -1, ""},
        {"abc\r\r\r\nx", 16, 7, "abc"},
    };
}

TEST(LineScan, ReadLineAtReadsOneLineAsReadLineDoes) {
    for (const LineCase& c : LineCases()) {
        std::string line(static_cast<std::size_t>(c.capacity), '#');
        const unsigned char* next = ReadLineAt(Begin(c.bytes), End(c.bytes), line.data(), c.capacity);
        ASSERT_EQ(At(c.bytes, next), c.next) << testing::PrintToString(c.bytes);
        if (next != nullptr) {
            EXPECT_EQ(std::string(line.c_str()), c.line) << testing::PrintToString(c.bytes);
        }
    }
    // Bytes with the low bits of LF and CR are line bytes like any other.
    const std::string odd = "a\x8a\x8d\x0b\x0e\x09z\x8a\x8d!\n.";
    char line[32];
    ASSERT_EQ(At(odd, ReadLineAt(Begin(odd), End(odd), line, sizeof line)), 11);
    EXPECT_EQ(std::string(line), odd.substr(0, 10));
}

TEST(LineScan, ReadPlainLineAtReadsOnlyPlainLinesEndedWithinItsWords) {
    // Every line ReadPlainLineAt reads, it reads as ReadLineAt does; these it must read.
    const LineCase plain[] = {
        {"abc\nxxxx", 32, 4, "abc"},
        {"abcdefg\nxxxxxxxx", 32, 8, "abcdefg"},
        {"abcdefghijk\r\nxxx", 32, 13, "abcdefghijk"},
        {"abcdefghijk\rxxxx", 32, 12, "abcdefghijk"},
        {"\nxxxxxxx", 32, 1, ""},
    };
    for (const LineCase& c : plain) {
        char line[32];
        const unsigned char* next = ReadPlainLineAt(Begin(c.bytes), End(c.bytes), line, c.capacity);
        ASSERT_EQ(At(c.bytes, next), c.next) << testing::PrintToString(c.bytes);
        EXPECT_EQ(std::string(line), c.line);
    }
    // And these it leaves to ReadLineAt.
    const LineCase others[] = {
        {"ab\tc\nxxx", 32, -1, ""},  // a control byte in the line
        {"abc\x0b\nxxx", 32, -1, ""},
        {"abc\n", 32, -1, ""},               // fewer than a word in the range
        {"abcdefgh\nxxxxx", 32, -1, ""},     // the break lies past the range's last whole word
        {"abcdefghijk\r\nxxx", 16, -1, ""},  // or past the capacity's
        {"abcdefg\n", 32, -1, ""},           // the byte after the LF is not there
        {std::string("ab\r") + std::string(8, '\r') + "\nxxxxx", 32, -1, ""},
    };
    for (const LineCase& c : others) {
        char line[32];
        EXPECT_EQ(ReadPlainLineAt(Begin(c.bytes), End(c.bytes), line, c.capacity), nullptr)
            << testing::PrintToString(c.bytes);
    }
}

TEST(LineScan, CodeLinesReadWhereTheyLie) {
    struct Case {
        std::string line;     // padded to 16 bytes and more with 'x'
        bool shortShape;      // read by ReadShortCodeAt
        std::ptrdiff_t next;  // -1: left to the reader
        int code;
    };
    // A number that ends at the last byte a code line keeps, and one that reaches the cut.
    const std::string longest = std::string(1021, ' ') + "5\n";
    const std::string tooLong = std::string(1022, ' ') + "5\n";
    const Case cases[] = {
        {"  0\n", true, 4, 0},
        {"0\n", true, 2, 0},
        {"    10\n", true, 7, 10},
        {"330\r\n", true, 5, 330},
        {"  8\r", true, 4, 8},    // a lone CR
        {"  8\n\r", true, 5, 8},  // LF CR
        {"999999999\n", true, 10, 999999999},
        {"  0\r\r\n", false, 6, 0},  // CR CR LF: the short shape leaves it
        {"     1\n", false, 7, 1},   // five spaces
        {"\t1\n", false, 3, 1},
        {" -5\n", false, 4, -5},
        {"+7\n", false, 3, 7},
        {"12 x\n", false, 5, 12},  // what follows the digits is passed over
        {"abc\n", false, 4, 0},
        {"1234567890\n", false, -1, 0},  // ten digits: left to ParseInt
        {longest, false, 1023, 5},
        {tooLong, false, -1, 0},
    };
    for (const Case& c : cases) {
        const std::string bytes = c.line + std::string(16, 'x');
        int code = -99;
        const unsigned char* next = ReadCodeAt(Begin(bytes), End(bytes), code);
        ASSERT_EQ(At(bytes, next), c.next) << testing::PrintToString(c.line);
        if (next != nullptr) {
            EXPECT_EQ(code, c.code) << testing::PrintToString(c.line);
        }
        int shortCode = -99;
        EXPECT_EQ(ReadShortCodeAt(Begin(bytes), End(bytes), shortCode) != nullptr, c.shortShape)
            << testing::PrintToString(c.line);
    }
    // The short shape needs 16 bytes in the range; the general one only the line and its end.
    const std::string few = "  0\nSECTION\n";
    int code = -99;
    EXPECT_EQ(ReadShortCodeAt(Begin(few), End(few), code), nullptr);
    EXPECT_EQ(At(few, ReadCodeAt(Begin(few), End(few), code)), 4);
    EXPECT_EQ(code, 0);
    const std::string cut = "  0\n";
    EXPECT_EQ(ReadCodeAt(Begin(cut), End(cut), code), nullptr);
}

TEST(LineScan, MatchValueAtComparesWholeLines) {
    struct Case {
        std::string line;
        bool compare;
        bool equal;
        std::ptrdiff_t next;
    };
    const Case cases[] = {
        {"TABLE\nx", true, true, 6},   {"TABLE\r\nx", true, true, 7}, {"TABLE\nx", false, false, 6},
        {"TABLES\nx", true, false, 7}, {"TABL\nx", true, false, 5},   {"TABLE", true, false, -1},
    };
    for (const Case& c : cases) {
        bool equal = !c.equal;
        const unsigned char* next = MatchValueAt(Begin(c.line), End(c.line), c.compare, "TABLE", 5, equal);
        ASSERT_EQ(At(c.line, next), c.next) << testing::PrintToString(c.line);
        if (next != nullptr) {
            EXPECT_EQ(equal, c.equal) << testing::PrintToString(c.line);
        }
    }
}

TEST(LineScan, CountLineEndsCountsEveryOneInLongRuns) {
    // Runs of nothing but line ends fill every byte of the word sums: up to and past the 255
    // words summed at a time, with bytes left over after the last whole word.
    for (const unsigned char lineEnd : {'\n', '\r'}) {
        for (const std::size_t size : {0u, 7u, 8u, 9u, 2039u, 2040u, 2041u, 2048u, 4081u, 10000u}) {
            const std::string run(size, static_cast<char>(lineEnd));
            EXPECT_EQ(CountLineEnds(Begin(run), End(run), lineEnd), size) << size;
        }
    }
    // Only the byte itself counts: not the other line end, nor its high-bit twin.
    const std::string mixed = "\n\r\x8a\x8d\n\x0a\x0b\r\n";
    EXPECT_EQ(CountLineEnds(Begin(mixed), End(mixed), '\n'), 4u);
    EXPECT_EQ(CountLineEnds(Begin(mixed), End(mixed), '\r'), 2u);
}

TEST(LineScan, LastLineEndAndLastLineBreakSearchBackwards) {
    const std::string bytes = "\nab\rcd\nef";
    EXPECT_EQ(At(bytes, LastLineEnd(Begin(bytes), End(bytes), '\n')), 6);
    EXPECT_EQ(At(bytes, LastLineEnd(Begin(bytes), End(bytes), '\r')), 3);
    EXPECT_EQ(At(bytes, LastLineEnd(Begin(bytes), Begin(bytes) + 6, '\n')), 0);
    EXPECT_EQ(At(bytes, LastLineEnd(Begin(bytes) + 1, Begin(bytes) + 6, '\n')), -1);
    EXPECT_EQ(At(bytes, LastLineBreak(Begin(bytes), Begin(bytes) + 6)), 3);
    EXPECT_EQ(At(bytes, LastLineBreak(Begin(bytes) + 4, Begin(bytes) + 6)), -1);
    EXPECT_EQ(At(bytes, LastLineBreak(Begin(bytes), Begin(bytes))), -1);
}

}  // namespace
}  // namespace dozevuv
