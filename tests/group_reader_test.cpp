// Group reader: line ends, cut lines, pairs, the mark inside and outside the window, FindPair.
#include "groups/group_reader.h"
#include "groups/pair_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/limits.h"
#include "platform/offset_reads.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::TempFile;

std::unique_ptr<GroupReader> Open(const TempFile& file) {
    auto reader = OpenGroupReader(file.c_str());
    EXPECT_NE(reader, nullptr);
    return reader;
}

// Every line of the file, read with the given capacity until the end of the file.
std::vector<std::string> Lines(const std::string& bytes, int capacity = kValueCapacity) {
    TempFile file(bytes);
    auto reader = Open(file);
    std::vector<std::string> lines;
    std::vector<char> line(static_cast<std::size_t>(capacity));
    while (reader->position < reader->fileSize) {
        ReadLine(*reader, line.data(), capacity);
        lines.emplace_back(line.data());
    }
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(GroupReaderTest, LineEnds) {
    const LineCase cases[] = {
        {"LF", "  0\nSECTION\n", {"  0", "SECTION"}},
        {"CR LF", "  0\r\nSECTION\r\n", {"  0", "SECTION"}},
        {"LF CR", "0\n\rLINE\n\r", {"0", "LINE"}},
        {"lone CR", "0\rSECTION\r2\rHEADER\r", {"0", "SECTION", "2", "HEADER"}},
        {"empty line after LF", "0\n\n0\n", {"0", "", "0"}},
        {"empty line with CR LF", "A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"empty line with CR", "A\r\rB\r", {"A", "", "B"}},
        {"LF CR then LF", "A\n\r\nB\n", {"A", "", "B"}},
        {"CR LF CR", "A\r\n\rB\r\n", {"A", "B"}},
        {"LF CR CR", "A\n\r\rB", {"A", "", "B"}},
        {"CR CR LF", "A\r\r\nB\n", {"A", "B"}},
        {"CR CR CR LF", "0\r\r\r\nSECTION\r\r\r\n", {"0", "SECTION"}},
        {"CR CR LF CR", "A\r\r\n\rB\r\r\n", {"A", "B"}},
        {"empty lines with CR CR LF", "A\r\r\n\r\r\n\r\r\nB\r\r\n", {"A", "", "", "B"}},
        {"CR only with empty lines", "0\r\r0\r\r\rEOF\r\r", {"0", "", "0", "", "", "EOF", ""}},
        {"CRs then no LF", "A\r\r\rB\n", {"A", "", "", "B"}},
        {"CRs at the end", "A\r\r\r", {"A", "", ""}},
        {"CR CR LF at the end", "A\r\r\n", {"A"}},
        {"LF lines then CR lines", "0\nSECTION\n2\rHEADER\r0\r", {"0", "SECTION", "2", "HEADER", "0"}},
        {"last line without end", "0\nEOF", {"0", "EOF"}},
        {"CR at the end", "0\rEOF\r", {"0", "EOF"}},
        {"CR inside a line ends it", "AB\rCD\n", {"AB", "CD"}},
    };
    for (const LineCase& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.name;
}

// A bounded line read gives what ReadLine gives for every line that ends before the limit, and
// stops at the limit (or the end of the file) on the first that does not.
TEST(GroupReaderTest, LinesBeforeALimitAreReadLikeLines) {
    const std::string texts[] = {"  0\nSECTION\n",
                                 "  0\r\nSECTION\r\n",
                                 "0\n\rLINE\n\r",
                                 "0\n\n0\n",
                                 "A\n\r\nB\n",
                                 "0\nEOF",
                                 "0\rA\r\rB\r\n\rC\r",
                                 "A\r\r\nB\n\r\rC",
                                 "AB\rCD\n" + std::string(40000, 'x') + "\r\nZ\n",
                                 "A\r\r\r\nB\r\r\rC\r\r\n\rD",
                                 "A" + std::string(70, '\r') + "\nB" + std::string(70, '\r') + "C"};
    for (const std::string& text : texts) {
        TempFile file(text);
        for (int64_t limit = 0; limit <= static_cast<int64_t>(text.size()) + 1; limit += limit < 64 ? 1 : 997) {
            auto bounded = Open(file);
            auto reference = Open(file);
            // Only line-break bytes lie between the limit and the position: the rest of a line end.
            const auto onlyBreaksBefore = [&](int64_t position) {
                const std::size_t other = text.find_first_not_of("\r\n", static_cast<std::size_t>(limit));
                return position <= limit || other == std::string::npos || static_cast<int64_t>(other) >= position;
            };
            char line[64];
            char expected[64];
            for (;;) {
                const bool read = ReadLineBefore(*bounded, line, sizeof line, limit);
                ReadLine(*reference, expected, sizeof expected);
                if (!read) {
                    const int64_t stop = std::min(limit, bounded->fileSize);
                    EXPECT_GE(bounded->position, stop) << text.size() << " " << limit;
                    EXPECT_TRUE(bounded->position == stop || onlyBreaksBefore(bounded->position))
                        << text.size() << " " << limit;
                    EXPECT_GT(reference->position, std::min(limit, reference->fileSize));
                    break;
                }
                ASSERT_EQ(std::string(line), std::string(expected)) << limit;
                ASSERT_EQ(bounded->position, reference->position) << limit;
                // The end of a line that ends before the limit (a run of CRs, an LF and a CR) may
                // reach past it.
                ASSERT_TRUE(onlyBreaksBefore(bounded->position)) << text.size() << " " << limit;
            }
        }
    }
}

TEST(GroupReaderTest, LongLinesAreCutAndTheRestSkipped) {
    const std::string longValue(3000, 'v');
    TempFile file(Dxf({"1", longValue, "2", "NEXT"}));
    auto reader = Open(file);
    GroupPair pair;
    ReadPair(*reader, pair);
    EXPECT_EQ(pair.code, 1);
    EXPECT_EQ(std::string(pair.value), std::string(2047, 'v'));
    ReadPair(*reader, pair);
    EXPECT_EQ(pair.code, 2);
    EXPECT_STREQ(pair.value, "NEXT");

    // A code line is cut at 1023 characters before its number is read.
    TempFile codes(Dxf({std::string(1023, ' ') + "7", "A", "  42trailing", "B"}));
    auto codeReader = Open(codes);
    ReadPair(*codeReader, pair);
    EXPECT_EQ(pair.code, 0);
    EXPECT_STREQ(pair.value, "A");
    ReadPair(*codeReader, pair);
    EXPECT_EQ(pair.code, 42);

    // Capacity holds for each line, whatever ends it.
    EXPECT_EQ(Lines("abcdef\rgh\r\nijklm\n", 4), (std::vector<std::string>{"abc", "gh", "ijk"}));
}

TEST(GroupReaderTest, EndOfFileGivesEmptyPairs) {
    TempFile file(Dxf({"0", "EOF"}));
    auto reader = Open(file);
    GroupPair pair;
    ReadPair(*reader, pair);
    EXPECT_STREQ(pair.value, "EOF");
    for (int i = 0; i < 3; ++i) {
        pair.code = 99;
        ReadPair(*reader, pair);
        EXPECT_EQ(pair.code, 0);
        EXPECT_STREQ(pair.value, "");
        EXPECT_GE(reader->position, reader->fileSize);
    }

    TempFile empty("");
    auto emptyReader = Open(empty);
    EXPECT_EQ(emptyReader->fileSize, 0);
    ReadPair(*emptyReader, pair);
    EXPECT_EQ(pair.code, 0);
    EXPECT_STREQ(pair.value, "");
}

// The rule read one byte at a time, to compare with the reader across window boundaries: a line
// ends at an LF or a CR; the CRs that follow the CR and then an LF right after them, when there
// is one within limits::kMaxLineEndCrs CRs, and then a CR right after the LF, belong to its end.
// For each byte of bytes, where the run of CRs from it ends (the byte itself when it is no CR),
// so that the models look at long runs once.
std::vector<std::size_t> CrRunEnds(const std::string& bytes) {
    std::vector<std::size_t> ends(bytes.size() + 1, bytes.size());
    for (std::size_t i = bytes.size(); i-- > 0;) ends[i] = bytes[i] == '\r' ? ends[i + 1] : i;
    return ends;
}

// Whether crs CRs before an LF belong to its line end (else the first CR ends a line alone).
bool IsLineEndRun(std::size_t crs) { return static_cast<int64_t>(crs) <= limits::kMaxLineEndCrs; }

struct ByteRule {
    const std::string& bytes;
    std::size_t position = 0;
    std::vector<std::size_t> runEnds = CrRunEnds(bytes);

    bool Follows(char c) const { return position < bytes.size() && bytes[position] == c; }

    std::string ReadLine(std::size_t capacity) {
        std::string line;
        char end = '\0';
        while (position < bytes.size()) {
            const char c = bytes[position];
            if (c == '\n' || c == '\r') {
                end = c;
                break;
            }
            if (line.size() < capacity - 1) line += c;
            ++position;
        }
        if (position <= bytes.size()) ++position;
        if (end == '\r') {
            const std::size_t run = runEnds[position];
            if (run < bytes.size() && bytes[run] == '\n' && IsLineEndRun(run - position + 1)) {
                position = run + 1;
                end = '\n';
            }
        }
        if (end == '\n' && Follows('\r')) ++position;
        return line;
    }
};

TEST(GroupReaderTest, MatchesTheByteRuleAcrossWindows) {
    std::mt19937 random(12345);
    const char alphabet[] = {'a', 'b', '0', ' ', '\r', '\n', '\n'};
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
    for (int round = 0; round < 4; ++round) {
        std::string bytes(3 * limits::kWindowSize + 17 * round, 'x');
        for (char& c : bytes) c = alphabet[pick(random)];
        // A long run across the first window boundary.
        bytes.replace(limits::kWindowSize - 40, 100, std::string(100, 'L'));
        TempFile file(bytes);
        auto reader = Open(file);
        ByteRule rule{bytes};
        const int capacity = round % 2 ? 5 : kValueCapacity;
        std::vector<char> line(capacity);
        while (rule.position < bytes.size()) {
            const std::string expected = rule.ReadLine(static_cast<std::size_t>(capacity));
            ReadLine(*reader, line.data(), capacity);
            ASSERT_EQ(std::string(line.data()), expected) << "round " << round << " at " << rule.position;
            ASSERT_EQ(reader->position, static_cast<int64_t>(rule.position));
        }
    }
}

// The value of pair n of NumberedPairs.
std::string NumberedValue(int n) { return std::string("V").append(std::to_string(n)); }

// A file of numbered pairs "1 / V<n>", n from 0, larger than one window.
std::string NumberedPairs(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text.append("1\n").append(NumberedValue(i)).append("\n");
    return text;
}

TEST(GroupReaderTest, RestoreInsideTheWindowDoesNotTouchTheFile) {
    TempFile file(NumberedPairs(10000));
    auto reader = Open(file);
    GroupPair pair;
    for (int i = 0; i < 5; ++i) ReadPair(*reader, pair);
    MarkPosition(*reader);
    for (int i = 0; i < 20; ++i) ReadPair(*reader, pair);
    const long streamBefore = std::ftell(reader->file.get());
    const int64_t windowBefore = reader->windowStart;
    RestorePosition(*reader);
    EXPECT_EQ(std::ftell(reader->file.get()), streamBefore);
    EXPECT_EQ(reader->windowStart, windowBefore);
    ReadPair(*reader, pair);
    EXPECT_STREQ(pair.value, "V5");
}

TEST(GroupReaderTest, RestoreOutsideTheWindowSeeksAndRefills) {
    const int count = 10000;  // about 88000 bytes: three windows
    TempFile file(NumberedPairs(count));
    auto reader = Open(file);
    GroupPair pair;
    for (int i = 0; i < 7; ++i) ReadPair(*reader, pair);
    MarkPosition(*reader);
    const int64_t mark = reader->markPosition;
    while (reader->position < mark + 40000) ReadPair(*reader, pair);
    ASSERT_GT(reader->windowStart, mark);
    RestorePosition(*reader);
    EXPECT_EQ(reader->windowStart, mark);
    // Reading on from the mark crosses the new window's end and sees every pair in order.
    for (int i = 7; i < count; ++i) {
        ReadPair(*reader, pair);
        ASSERT_EQ(std::string(pair.value), NumberedValue(i));
    }
    ReadPair(*reader, pair);
    EXPECT_STREQ(pair.value, "");

    // A mark at the end of the file comes back there too.
    MarkPosition(*reader);
    RestorePosition(*reader);
    EXPECT_GE(reader->position, reader->fileSize);
}

TEST(GroupReaderTest, FindPair) {
    TempFile file(Dxf({"5", "SECTION", "0", "SECTIONS", "0", "section", "2", "X", "0", "SECTION", "2", "ENTITIES"}));
    auto reader = Open(file);
    GroupPair pair;
    EXPECT_EQ(FindPair(*reader, 0, "SECTION"), 1);
    ReadPair(*reader, pair);
    EXPECT_STREQ(pair.value, "ENTITIES");

    // Not found: the position is back where the search began.
    TempFile none(Dxf({"0", "LINE", "8", "0", "5", "SECTION"}));
    auto noneReader = Open(none);
    ReadPair(*noneReader, pair);
    const int64_t start = noneReader->position;
    EXPECT_EQ(FindPair(*noneReader, 0, "SECTION"), 0);
    EXPECT_EQ(noneReader->position, start);
    ReadPair(*noneReader, pair);
    EXPECT_EQ(pair.code, 8);
}

TEST(GroupReaderTest, FindPairAcrossWindows) {
    std::string text = NumberedPairs(9000) + "0\nSECTION\n2\nFAR\n";
    TempFile file(text);
    auto reader = Open(file);
    EXPECT_EQ(FindPair(*reader, 0, "SECTION"), 1);
    GroupPair pair;
    ReadPair(*reader, pair);
    EXPECT_STREQ(pair.value, "FAR");
    // Searching again from near the end fails and comes back without losing the window.
    EXPECT_EQ(FindPair(*reader, 0, "SECTION"), 0);
    EXPECT_GE(reader->position, reader->fileSize);
}

TEST(GroupReaderTest, OpenAndClose) {
    EXPECT_EQ(OpenGroupReader("/nonexistent/dir/file.dxf"), nullptr);
    EXPECT_EQ(OpenGroupReader(nullptr), nullptr);
    std::unique_ptr<GroupReader> none;
    EXPECT_EQ(CloseGroupReader(none), 0);

    TempFile file(Dxf({"0", "EOF"}));
    auto reader = Open(file);
    EXPECT_EQ(reader->fileSize, 6);
    EXPECT_EQ(reader->windowLength, 6);
    EXPECT_EQ(reader->sectionState, 0u);
    EXPECT_EQ(CloseGroupReader(reader), 1);
    EXPECT_EQ(reader, nullptr);
}

TEST(GroupReaderTest, DirectoryIsNotOpened) { EXPECT_TRUE(OpenGroupReader(::testing::TempDir().c_str()) == nullptr); }

// The line model of the group reader, computed independently: a line is the run up to the next
// LF or CR; a run of CRs (up to the bound) and an LF after it end it together, and a CR right
// after that LF too; code lines are cut to 1023 bytes, values to 2047; each pair ends after its
// value's line end.
struct ModelPair {
    int code;
    std::string value;
    int64_t end;
};

std::vector<ModelPair> ModelPairs(const std::string& bytes) {
    const std::vector<std::size_t> runEnds = CrRunEnds(bytes);
    std::vector<std::string> lines;
    std::vector<int64_t> ends;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
        std::size_t next = i + 1;
        const std::size_t run = runEnds[next];
        if (c == '\r' && run < bytes.size() && bytes[run] == '\n' && IsLineEndRun(run - i)) next = run + 1;
        if (bytes[next - 1] == '\n' && next < bytes.size() && bytes[next] == '\r') ++next;
        ends.push_back(static_cast<int64_t>(next));
        i = next - 1;
    }
    std::vector<ModelPair> pairs;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string code = lines[i].substr(0, kCodeLineCapacity - 1);
        // atoi as the reader defines it, a 64-bit strtol cut to int: the C libraries' own atoi
        // disagree past the int range (mingw-w64's wraps, and its long has 32 bits).
        const int value = static_cast<int>(static_cast<uint32_t>(std::strtoll(code.c_str(), nullptr, 10)));
        pairs.push_back({value, lines[i + 1].substr(0, kValueCapacity - 1), ends[i + 1]});
    }
    return pairs;
}

// Pairs of every shape a file can hold over several windows, with only the line-break bytes in
// breaks: "\n" or "\r" alone, or both for line ends of every kind and CRs inside lines.
std::string GeneratedGroups(std::mt19937& random, int pairs, const std::string& breaks) {
    const char* const codes[] = {
        "  0",         " 10",   "8", "100", "  -5",       "+62",         " 1\r0",
        "\t 2",        "x",     "",  "0 0", "1234567890", "12345678901", "-99999999999999999999",
        "  999999999", "330abc"};
    const char* const values[] = {"SECTION", "TABLE",  "LINE",   "12.5",       "",       "TA\rBLE",
                                  "TABLE ",  " TABLE", "ENDSEC", "AcDbEntity", "TABLES", "\rTABLE"};
    const char* const ends[] = {"\n", "\r\n", "\n\r", "\r", "\r\n\r", "\n", "\r", "\n", "\r\r\n", "\r\r\r\n", "\r\r"};
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    auto one = [&](const auto& choices) -> std::string {
        for (;;) {
            const std::string choice = choices[static_cast<std::size_t>(pick(random)) % std::size(choices)];
            const bool allowed = std::all_of(choice.begin(), choice.end(), [&](char c) {
                return (c != '\n' && c != '\r') || breaks.find(c) != std::string::npos;
            });
            if (allowed) return choice;
        }
    };
    std::string out;
    for (int i = 0; i < pairs; ++i) {
        out += one(codes);
        out += one(ends);
        out += pick(random) % 97 == 0 ? std::string(static_cast<std::size_t>(pick(random) % 3000), 'v') : one(values);
        out += one(ends);
    }
    return out;
}

// The line breaks of round: both, LF alone, CR alone.
std::string BreaksOfRound(int round) {
    const char* const breaks[] = {"\r\n", "\n", "\r"};
    return breaks[round % 3];
}

TEST(GroupReaderTest, PairsFollowTheLineModelAcrossWindows) {
    std::mt19937 random(11);
    for (int round = 0; round < 6; ++round) {
        const std::string bytes = GeneratedGroups(random, 6000, BreaksOfRound(round));
        const std::vector<ModelPair> model = ModelPairs(bytes);
        TempFile file(bytes);
        auto reader = Open(file);
        GroupPair pair{};
        for (const ModelPair& expected : model) {
            ReadPair(*reader, pair);
            ASSERT_EQ(pair.code, expected.code) << "round " << round << " at " << expected.end;
            ASSERT_EQ(std::string(pair.value), expected.value) << "round " << round << " at " << expected.end;
            ASSERT_EQ(reader->position, expected.end) << "round " << round;
        }
    }
}

// Runs of CRs ended by an LF, by another byte or by the end of the file, beginning at offsets
// around the end of the first window and ending around it, some longer than a window: lines,
// pairs and a search follow the byte rule, read in order and by a part reader placed anywhere
// around the run.
TEST(GroupReaderTest, CrRunsAcrossTheWindowEndFollowTheByteRule) {
    constexpr int kMaxCrs = static_cast<int>(limits::kMaxLineEndCrs);
    for (const int run :
         {1, 2, 3, 9, 70, kMaxCrs, kMaxCrs + 1, 2 * kMaxCrs + 1, 2 * kMaxCrs + 2, limits::kWindowSize + 5}) {
        for (const std::string after : {"\n", "\n\r0\nEOF\n", "x\n", ""}) {
            for (const int before : {-2, -1, 0, 1, 2, 3, 5, run - 2, run - 1, run, run + 1, run + 2}) {
                // before: bytes of the run in the first window (more than the run: it ends there).
                if (before > limits::kWindowSize - 16) continue;
                const auto runStart = static_cast<std::size_t>(limits::kWindowSize - before);
                std::string bytes = "  0\n" + std::string(runStart - 6, 'c') + "\nA" + std::string(run, '\r') + after;
                if (!after.empty()) bytes += "  0\nEOF\n";
                const std::string where =
                    "run " + std::to_string(run) + " before " + std::to_string(before) + " then " + after;
                TempFile file(bytes);

                auto reader = Open(file);
                ByteRule rule{bytes};
                char line[kValueCapacity];
                while (rule.position < bytes.size()) {
                    const std::string expected = rule.ReadLine(kValueCapacity);
                    ReadLine(*reader, line, kValueCapacity);
                    ASSERT_EQ(std::string(line), expected) << where << " at " << rule.position;
                    ASSERT_EQ(reader->position, static_cast<int64_t>(rule.position)) << where;
                }

                const std::vector<ModelPair> model = ModelPairs(bytes);
                auto pairs = Open(file);
                GroupPair pair{};
                for (const ModelPair& expected : model) {
                    ReadPair(*pairs, pair);
                    ASSERT_EQ(pair.code, expected.code) << where << " at " << expected.end;
                    ASSERT_EQ(std::string(pair.value), expected.value) << where << " at " << expected.end;
                    ASSERT_EQ(pairs->position, expected.end) << where;
                }

                auto search = Open(file);
                const auto eof = std::find_if(model.begin(), model.end(),
                                              [](const ModelPair& p) { return p.code == 0 && p.value == "EOF"; });
                ASSERT_EQ(FindPair(*search, 0, "EOF"), eof != model.end() ? 1 : 0) << where;
                if (eof != model.end()) {
                    EXPECT_EQ(search->position, eof->end) << where;
                }

                const std::unique_ptr<std::FILE, FileCloser> stream(std::fopen(file.c_str(), "rb"));
                ASSERT_NE(stream, nullptr);
                const OffsetReader source(stream.get());
                const std::size_t runEnd = runStart + static_cast<std::size_t>(run);
                for (const std::size_t start : {runStart - 1, runStart, runStart + 1, runEnd - 1, runEnd, runEnd + 1}) {
                    if (start >= bytes.size()) continue;
                    auto part =
                        OpenPartReader(source, static_cast<int64_t>(bytes.size()), 0, 0, static_cast<int64_t>(start));
                    ASSERT_NE(part, nullptr);
                    ByteRule partRule{bytes, start};
                    for (int i = 0; i < 4 && partRule.position < bytes.size(); ++i) {
                        const std::string expected = partRule.ReadLine(kValueCapacity);
                        ReadLine(*part, line, kValueCapacity);
                        ASSERT_EQ(std::string(line), expected) << where << " part at " << start;
                        ASSERT_EQ(part->position, static_cast<int64_t>(partRule.position))
                            << where << " part at " << start;
                    }
                }
            }
        }
    }
}

// A window of CR-only lines whose last CRs are followed by an LF in the next window: the search
// of that window as bytes stops before those CRs, which end a line together with the LF, at
// every offset of the run from the window's end.
TEST(GroupReaderTest, FindPairInACrWindowLeavesItsLastCrsToTheNext) {
    std::string head;
    while (head.size() < static_cast<std::size_t>(limits::kWindowSize) - 64) head += "  8\rBLOCK\r";
    for (const int run : {1, 2, 3, 5}) {
        for (int shift = -3; shift <= run + 2; ++shift) {
            // A comment pair puts the run of CRs after the value "X" shift bytes before the end.
            const std::size_t runStart = static_cast<std::size_t>(limits::kWindowSize - shift);
            const std::size_t comment = runStart - head.size() - 4 - 1 - 4 - 1;
            std::string bytes = head + "999\r" + std::string(comment, 'c') + "\r  1\rX" + std::string(run, '\r') +
                                "\n  0\r\r\nTABLE\r\r\n  0\r\r\nEOF\r\r\n";
            ASSERT_EQ(bytes.find('X'), runStart - 1);
            const std::vector<ModelPair> model = ModelPairs(bytes);
            const auto table = std::find_if(model.begin(), model.end(),
                                            [](const ModelPair& p) { return p.code == 0 && p.value == "TABLE"; });
            ASSERT_NE(table, model.end());
            TempFile file(bytes);
            auto reader = Open(file);
            const std::string where = "run " + std::to_string(run) + " shift " + std::to_string(shift);
            ASSERT_EQ(FindPair(*reader, 0, "TABLE"), 1) << where;
            EXPECT_EQ(reader->position, table->end) << where;
        }
    }
}

TEST(GroupReaderTest, FindPairStopsWhereTheModelFindsThePair) {
    struct Search {
        int code;
        const char* value;
    };
    const Search searches[] = {{0, "TABLE"}, {0, "SECTION"},       {8, "TABLE"},        {10, "ENDSEC"}, {0, "TABLES"},
                               {-5, "LINE"}, {0, "NO SUCH VALUE"}, {999999999, "12.5"}, {100, ""}};
    std::mt19937 random(5);
    for (int round = 0; round < 6; ++round) {
        const std::string bytes = GeneratedGroups(random, 6000, BreaksOfRound(round));
        const std::vector<ModelPair> model = ModelPairs(bytes);
        TempFile file(bytes);
        for (const Search& search : searches) {
            auto reader = Open(file);
            // Every search starts where the previous one stopped, until one fails.
            std::size_t from = 0;
            for (;;) {
                std::size_t at = from;
                while (at < model.size() && (model[at].code != search.code || model[at].value != search.value)) ++at;
                const int64_t start = reader->position;
                const int found = FindPair(*reader, search.code, search.value);
                if (at == model.size()) {
                    EXPECT_EQ(found, 0) << search.value << " round " << round;
                    EXPECT_EQ(reader->position, start);
                    break;
                }
                ASSERT_EQ(found, 1) << search.value << " round " << round << " pair " << at;
                ASSERT_EQ(reader->position, model[at].end) << search.value << " round " << round << " pair " << at;
                from = at + 1;
            }
        }
    }
}

// Pairs that pass many windows without a line "TABLE": near misses that hold its bytes with
// other bytes around them, then one value line (the target) placed shift bytes before the end
// of the third window, under the given code. Every line but the target's value ends with end.
std::string FarValue(std::mt19937& random, int shift, const std::string& code, const std::string& value,
                     const std::string& end) {
    const char* const fillers[][2] = {{"  2", "BLOCK"},
                                      {"  0", "TABLES"},
                                      {"  0", "xTABLE"},
                                      {"  0", "TABL"},
                                      {"  0", "TABLE "},
                                      {"  0", " TABLE"},
                                      {"100", "AcDbBlockReference"},
                                      {" 10", "12.5"},
                                      {"  0", "B"},
                                      {"  0", "TABLEB"},
                                      {"  0", "BTABLE"}};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(fillers) - 1);
    std::string out;
    const std::size_t target = 3 * limits::kWindowSize - static_cast<std::size_t>(shift);
    const std::string head = code + end;
    while (out.size() + 64 < target) {
        const auto& filler = fillers[pick(random)];
        out.append(filler[0]).append(end).append(filler[1]).append(end);
    }
    // A comment pair whose length puts the value line where it belongs.
    out.append("999").append(end);
    out.append(target - out.size() - end.size() - head.size(), 'c').append(end);
    return out + head + value + end + "  0" + end + "EOF" + end;
}

TEST(GroupReaderTest, FindPairOverManyWindowsFollowsTheModel) {
    struct Target {
        const char* code;
        std::string value;
    };
    const Target targets[] = {
        {"  0", "TABLE"},       {"  0", "TA\rBLE"}, {"  0", "TABLE\r"},
        {"  0", "TABLE\r\n\r"}, {"  5", "TABLE"},   {"  0", "TABLEX"},
    };
    const std::string ends[] = {"\n", "\r\n", "\r"};
    std::mt19937 random(3);
    for (const Target& target : targets) {
        for (int shift = -8; shift <= 12; ++shift) {
            const std::string bytes = FarValue(random, shift, target.code, target.value, ends[(shift + 8) % 3]);
            const std::vector<ModelPair> model = ModelPairs(bytes);
            TempFile file(bytes);
            auto reader = Open(file);
            // Searched from the second pair on, so that the search begins inside a window.
            GroupPair pair{};
            ReadPair(*reader, pair);
            const int64_t start = reader->position;
            std::size_t at = 1;
            while (at < model.size() && (model[at].code != 0 || model[at].value != "TABLE")) ++at;
            const int found = FindPair(*reader, 0, "TABLE");
            const std::string where = "value " + target.value + " shift " + std::to_string(shift);
            if (at == model.size()) {
                ASSERT_EQ(found, 0) << where;
                ASSERT_EQ(reader->position, start) << where;
                ReadPair(*reader, pair);
                ASSERT_EQ(std::string(pair.value), model[1].value) << where;
            } else {
                ASSERT_EQ(found, 1) << where;
                ASSERT_EQ(reader->position, model[at].end) << where;
                ReadPair(*reader, pair);
                ASSERT_EQ(std::string(pair.value), model[at + 1].value) << where;
            }
        }
    }
}

TEST(GroupReaderTest, FindPairComparesUpToANulAcrossTheWindowEnd) {
    // A value line read across the end of a window is copied and compared as a C string.
    std::mt19937 random(4);
    TempFile file(FarValue(random, 4, "  0", std::string("TABLE\0more", 10), "\n"));
    auto reader = Open(file);
    ASSERT_EQ(FindPair(*reader, 0, "TABLE"), 1);
    GroupPair pair;
    ReadPair(*reader, pair);
    EXPECT_STREQ(pair.value, "EOF");
}

// A search made twice, on one thread and, after aloneBytes, in parts of partBytes on four,
// leaves both readers alike.
void ExpectSearchInPartsLikeAlone(const std::string& path, int32_t aloneBytes, int32_t partBytes, const char* value,
                                  const std::string& where) {
    auto alone = OpenGroupReader(path.c_str());
    auto inParts = OpenGroupReader(path.c_str());
    ASSERT_NE(alone, nullptr);
    ASSERT_NE(inParts, nullptr);
    alone->shape = kReadAlone;
    inParts->shape.search = {4, aloneBytes, partBytes};
    GroupPair pair{};
    GroupPair other{};
    ReadPair(*alone, pair);
    ReadPair(*inParts, other);
    ASSERT_EQ(FindPair(*inParts, 0, value), FindPair(*alone, 0, value)) << where;
    ASSERT_EQ(inParts->position, alone->position) << where;
    ASSERT_EQ(inParts->windowStart, alone->windowStart) << where;
    ASSERT_EQ(inParts->windowLength, alone->windowLength) << where;
    ASSERT_EQ(inParts->fileSize, alone->fileSize) << where;
    ReadPair(*alone, pair);
    ReadPair(*inParts, other);
    ASSERT_EQ(other.code, pair.code) << where;
    ASSERT_EQ(std::string(other.value), std::string(pair.value)) << where;
}

TEST(GroupReaderTest, FindPairInPartsFindsWhatItFindsAlone) {
    // Pairs without the value, then one target line whose code line begins shift bytes after
    // the first window's end: across that end, and at every offset from the starts of the
    // rest's parts (about 100 bytes each).
    struct Target {
        const char* name;
        std::string line;
    };
    const Target targets[] = {
        {"value", "TABLE\n"},         {"value with CR LF", "TABLE\r\n"},
        {"value with CR", "TABLE\r"}, {"value with CR LF CR", "TABLE\r\n\r"},
        {"CR inside", "TA\rBLE\n"},   {"NUL after", std::string("TABLE\0x\n", 8)},
        {"near miss", "TABLEX\n"},    {"file end", "TABLE"},
    };
    std::string head;
    while (head.size() < static_cast<std::size_t>(limits::kWindowSize) - 64) head += "  8\nBLOCK\n";
    const std::string fillers[] = {"  0\nTABL\n", "  2\rBTABLE\r", "  0\r\nxTABLE\r\n", "  8\nB\n"};
    for (const Target& target : targets) {
        for (int shift = -12; shift < 120; ++shift) {
            const std::size_t comment = limits::kWindowSize + shift - head.size() - 5;
            std::string bytes = head + "999\n" + std::string(comment, 'c') + "\n  0\n" + target.line;
            if (target.line.back() == '\n' || target.line.back() == '\r') {
                for (int i = 0; i < 30; ++i) bytes += fillers[(i + shift + 12) % 4];
            }
            TempFile file(bytes);
            const auto rest = static_cast<int32_t>(bytes.size()) - limits::kWindowSize;
            ExpectSearchInPartsLikeAlone(file.path(), 0, rest / 4, "TABLE",
                                         std::string(target.name) + " shift " + std::to_string(shift));
        }
    }
}

TEST(GroupReaderTest, FindPairInLongPartsFindsWhatItFindsAlone) {
    // Parts that begin after a few windows, parts longer than their reads, lines longer than a
    // read across the parts' ends, and the pair at the end, in the middle or missing.
    std::mt19937 random(9);
    std::uniform_int_distribution<int> pick(0, 99);
    const char* const pairs[] = {"  0\nTABLES\n", " 10\r\n12.5\r\n", "  0\rTABLES\r"};
    for (int round = 0; round < 6; ++round) {
        // Line ends of all kinds, and the pair with an LF or a lone CR.
        const std::string end = round < 3 ? "\n" : "\r";
        const std::string pair = "  0" + end + "TABLE" + end;
        std::string bytes;
        while (bytes.size() < 600000) {
            const int kind = pick(random);
            if (kind < 3) {
                bytes += "  1" + end + std::string(static_cast<std::size_t>(70000 + 997 * kind), 'v') + end;
            } else {
                bytes += pairs[kind % 3];
            }
            if (round % 3 == 1 && bytes.size() > 300000 && bytes.size() < 300020) bytes += pair;
        }
        if (round % 3 == 2) bytes += pair;
        TempFile file(bytes);
        ExpectSearchInPartsLikeAlone(file.path(), 3 * limits::kWindowSize, 100000, "TABLE",
                                     "round " + std::to_string(round));
    }
}

TEST(ReadShape, FollowsTheProcessorCount) {
    // Searches count the calling thread, the entities' parts the threads beside it; a count the
    // system cannot tell (0) reads alone.
    struct Case {
        unsigned processors;
        int searchThreads;
        int entityThreads;
    };
    const Case cases[] = {{0, 1, 0}, {1, 1, 0}, {2, 2, 1}, {4, 4, 3}, {5, 4, 4}, {7, 4, 6}, {64, 4, 6}};
    for (const Case& c : cases) {
        const ReadShape shape = ReadShapeFor(c.processors);
        EXPECT_EQ(shape.search.threads, c.searchThreads) << c.processors;
        EXPECT_EQ(shape.entities.threads, c.entityThreads) << c.processors;
        EXPECT_EQ(shape.search.aloneBytes, kSearchAloneBytes);
        EXPECT_EQ(shape.entities.partBytes, kEntityPartBytes);
    }
}

TEST(GroupReaderTest, FindPairInPartsOfAShortenedFile) {
    // The file loses its end after it was opened: the parts come up short, and the search reads
    // the rest through its window, where the file ends as far as it reads.
    std::string bytes;
    while (bytes.size() < 200000) bytes += "  0\nTABLES\n";
    bytes += "  0\nTABLE\n";
    TempFile file(bytes);
    auto alone = OpenGroupReader(file.c_str());
    auto inParts = OpenGroupReader(file.c_str());
    ASSERT_NE(alone, nullptr);
    ASSERT_NE(inParts, nullptr);
    alone->shape = kReadAlone;
    inParts->shape.search = {4, 0, 1000};
    std::filesystem::resize_file(file.path(), 150000);
    EXPECT_EQ(FindPair(*inParts, 0, "TABLE"), 0);
    EXPECT_EQ(FindPair(*alone, 0, "TABLE"), 0);
    EXPECT_EQ(inParts->fileSize, 150000);
    EXPECT_EQ(inParts->fileSize, alone->fileSize);
    EXPECT_EQ(inParts->position, alone->position);
    EXPECT_EQ(inParts->windowStart, alone->windowStart);
}

}  // namespace
}  // namespace dozevuv
