// MTEXT in full drawing mode: paragraphs and wrapping into lines, one BeginText each, the block
// placed by its attachment point, the line spacing factor, and the runs that "\H" and "\W"
// size. The SHX test font draws every letter as one vertical stroke of the full height in the
// middle of its advance, so glyph extents give where each character was placed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/limits.h"
#include "call_numbers.h"
#include "dozevuv/dozevuv.h"
#include "hostile_reads.h"
#include "recording_sink.h"
#include "shx_test_fonts.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

namespace fs = std::filesystem;
using test::CallNumbers;
using test::Dxf;
using test::Number;

constexpr double kUnit = 1016.0;  // host units per drawing unit (inches)
// The font's letters: 4 units on, a stroke 10 up (its "above"), back down, 4 on: an advance of
// 8 of the 10 units of the height, the stroke at its middle. A space is the advance alone.
constexpr double kAdvance = 0.8;
// MTEXT draws SHX glyphs at this width factor.
constexpr double kWidthFactor = 0.85;
constexpr double kTolerance = 2.0;  // host units: rounding of the ends

struct Stroke {
    double x, bottom, top;  // drawing units
};

struct Line {
    std::string text;
    double x, y;  // the BeginText point, drawing units
    std::vector<Stroke> strokes;
};

class MTextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        fonts_ = fs::temp_directory_path() /
                 ("dozevuv-mtext-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(fonts_);
        std::vector<test::TestShape> shapes = {{' ', {0x02, 0x80, 0x00}}};
        const std::vector<uint8_t> letter = {0x02, 0x40, 0x01, 0xA4, 0x02, 0xAC, 0x40, 0x00};
        for (char c = 'A'; c <= 'Z'; ++c) shapes.push_back({static_cast<uint16_t>(c), letter});
        for (char c = 'a'; c <= 'z'; ++c) shapes.push_back({static_cast<uint16_t>(c), letter});
        const std::string bytes = test::ShapeFontBytes(shapes, true, 10, 0);
        FILE* file = std::fopen((fonts_ / "bars.shx").string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        qvSetFontFolder(nullptr, fonts_.string().c_str());
        qvSetDrawingMode(nullptr, QV_DRAW_FULL);
    }
    void TearDown() override {
        qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE);
        qvSetFontFolder(nullptr, "");
        fs::remove_all(fonts_);
    }

    // The lines of an MTEXT at (10, 20), height 1, in the bars font, with the extra groups.
    static std::vector<Line> Draw(const std::string& value, const std::string& groups = "") {
        std::string dxf = Dxf({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "STYLE", "0", "STYLE", "2", "S", "70",
                               "0", "3", "bars", "0", "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"});
        dxf += Dxf({"0", "MTEXT", "8", "0", "7", "S", "10", "10", "20", "20", "40", "1"}) + groups + "1\n" + value +
               "\n" + Dxf({"0", "ENDSEC", "0", "EOF"});
        test::TempFile file(dxf);
        test::RecordingSink sink;
        EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
        std::vector<Line> lines;
        bool open = false;
        for (const std::string& call : sink.Drawing()) {
            if (call.rfind("BeginText", 0) == 0) {
                const std::size_t first = call.find('"');
                const std::size_t last = call.rfind('"');
                const std::vector<double> n = CallNumbers(call.substr(last + 1));
                lines.push_back(Line{call.substr(first + 1, last - first - 1), n.at(1) / kUnit, n.at(2) / kUnit, {}});
                open = true;
            } else if (call == "EndText") {
                open = false;
            } else if (open && call.rfind("DrawLine", 0) == 0) {
                const std::vector<double> n = CallNumbers(call);
                if (std::fabs(n[0] - n[2]) <= kTolerance && n[1] != n[3]) {
                    lines.back().strokes.push_back(
                        Stroke{n[0] / kUnit, std::min(n[1], n[3]) / kUnit, std::max(n[1], n[3]) / kUnit});
                }
            }
        }
        EXPECT_FALSE(open) << "a BeginText without its EndText";
        return lines;
    }

    static std::vector<std::string> Texts(const std::vector<Line>& lines) {
        std::vector<std::string> texts;
        for (const Line& line : lines) texts.push_back(line.text);
        return texts;
    }

    fs::path fonts_;
};

constexpr double kNear = kTolerance / kUnit;

// Each attachment point puts that point of the block of three lines (widths 2, 4 and 1
// letters) at the insertion point, each line aligned alike within the block. A line's box
// runs half an advance either side of its outer strokes; the block runs from the top of the
// first line's strokes to the last baseline.
TEST_F(MTextLayoutTest, AttachmentPointPlacesTheBlockOfLines) {
    const double half = kAdvance * kWidthFactor / 2.0;
    for (int attachment = 1; attachment <= 9; ++attachment) {
        SCOPED_TRACE(attachment);
        const std::vector<Line> lines = Draw("AA\\PAAAA\\PA", Dxf({"71", std::to_string(attachment)}));
        ASSERT_EQ(Texts(lines), (std::vector<std::string>{"AA", "AAAA", "A"}));
        const double column = (attachment - 1) % 3 / 2.0;  // 0 left, 0.5 centre, 1 right
        const double row = (attachment - 1) / 3 / 2.0;     // 0 top, 0.5 middle, 1 bottom
        const std::size_t letters[] = {2, 4, 1};
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const std::vector<Stroke>& strokes = lines[l].strokes;
            ASSERT_EQ(strokes.size(), letters[l]);
            const double left = strokes.front().x - half;
            const double right = strokes.back().x + half;
            EXPECT_NEAR(right - left, letters[l] * kAdvance * kWidthFactor, kNear);
            EXPECT_NEAR(left + column * (right - left), 10.0, kNear) << "line " << l;
            EXPECT_NEAR(lines[l].x, left, kNear) << "line " << l;
            for (const Stroke& s : strokes) EXPECT_NEAR(s.top - s.bottom, 1.0, kNear);
        }
        const double top = lines.front().strokes.front().top;
        const double bottom = lines.back().strokes.front().bottom;
        EXPECT_NEAR(top - bottom, 1.0 + 2 * 5.0 / 3.0, kNear);
        EXPECT_NEAR(top - row * (top - bottom), 20.0, kNear);
    }
}

// "\P" ends a paragraph; a reference width wraps at spaces ("\~" is none), a word wider than
// the width stays whole on its line, and a width that is not positive and finite wraps nothing.
// A letter or space is 0.68 wide at height 1.
TEST_F(MTextLayoutTest, ParagraphsAndWrapping) {
    struct Case {
        const char* name;
        std::string value;
        std::string width;  // group 41; empty for none
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"paragraphs", "the quick\\Pbrown fox", "", {"the quick", "brown fox"}},
        {"empty paragraph", "the\\P\\Pfox", "", {"the", "fox"}},
        {"wrapped at 8", "the quick brown fox jumps", "8", {"the quick", "brown fox", "jumps"}},
        {"wrapped at 12", "the quick brown fox jumps", "12", {"the quick brown", "fox jumps"}},
        {"wrapped paragraphs", "the quick brown\\Pfox jumps over", "8", {"the quick", "brown", "fox jumps", "over"}},
        {"no-break space", "the\\~quick brown", "6", {"the quick", "brown"}},
        {"spaces break", "the quick brown", "6", {"the", "quick", "brown"}},
        {"long word", "a extraordinarily b", "1", {"a", "extraordinarily", "b"}},
        {"tiny width", "a bb ccc", "1e-300", {"a", "bb", "ccc"}},
        {"zero width", "the quick brown fox", "0", {"the quick brown fox"}},
        {"negative width", "the quick brown fox", "-5", {"the quick brown fox"}},
        {"infinite width", "the quick brown fox", "1e999", {"the quick brown fox"}},
        {"NaN width", "the quick brown fox", "nan", {"the quick brown fox"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Line> lines = Draw(c.value, c.width.empty() ? "" : Dxf({"41", c.width}));
        EXPECT_EQ(Texts(lines), c.lines);
        // Every line starts at the insertion point's x, left attached.
        for (const Line& line : lines) EXPECT_NEAR(line.x, 10.0, kNear);
    }
}

// Baselines are 5/3 of the text height times the spacing factor apart; "at least" spacing (73
// = 1, the default) grows for a taller line, "exactly" (2) does not.
TEST_F(MTextLayoutTest, LineSpacing) {
    struct Case {
        const char* name;
        std::string value;
        std::string groups;
        double pitch;
    };
    const Case cases[] = {
        {"default", "A\\PA", "", 5.0 / 3.0},
        {"factor 1", "A\\PA", Dxf({"44", "1"}), 5.0 / 3.0},
        {"factor 2", "A\\PA", Dxf({"44", "2"}), 10.0 / 3.0},
        {"factor 0.5", "A\\PA", Dxf({"44", "0.5"}), 5.0 / 6.0},
        {"factor 0", "A\\PA", Dxf({"44", "0"}), 5.0 / 3.0},
        {"factor NaN", "A\\PA", Dxf({"44", "nan"}), 5.0 / 3.0},
        {"at least, taller line", "A\\P{\\H2x;A}", Dxf({"73", "1"}), 10.0 / 3.0},
        {"exactly, taller line", "A\\P{\\H2x;A}", Dxf({"73", "2"}), 5.0 / 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Line> lines = Draw(c.value, c.groups);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NEAR(lines[0].y - lines[1].y, c.pitch, kNear);
        // The baseline is where the strokes start.
        for (const Line& line : lines) {
            ASSERT_EQ(line.strokes.size(), 1u);
            EXPECT_NEAR(line.strokes[0].bottom, line.y, kNear);
        }
        // Top attached: the first line's strokes end at the insertion point.
        EXPECT_NEAR(lines[0].strokes[0].top, 20.0, kNear);
    }
}

// "\H" sets a run's height (a factor of the current one with "x"), "\W" its width factor;
// both last to the end of their braces group. Each glyph's stroke gives its height, the
// distance between strokes the advance.
TEST_F(MTextLayoutTest, HeightAndWidthCodesSizeRuns) {
    struct Case {
        const char* name;
        std::string value;
        std::vector<double> heights;
        std::vector<double> widthFactors;  // of the glyphs, relative to MTEXT's own
    };
    const Case cases[] = {
        {"relative height", "A{\\H2x;A}A", {1, 2, 1}, {1, 1, 1}},
        {"absolute height", "A{\\H3;A}A", {1, 3, 1}, {1, 1, 1}},
        {"nested factors", "{\\H2x;A{\\H1.5x;A}}A", {2, 3, 1}, {1, 1, 1}},
        {"no group", "A\\H0.5x;AA", {1, 0.5, 0.5}, {1, 1, 1}},
        {"no number", "A{\\Hx;A}A", {1, 1, 1}, {1, 1, 1}},
        {"negative height", "A{\\H-2;A}A", {1, 1, 1}, {1, 1, 1}},
        {"width factor", "A{\\W1.7;A}A", {1, 1, 1}, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Line> lines = Draw(c.value);
        ASSERT_EQ(lines.size(), 1u);
        const std::vector<Stroke>& strokes = lines[0].strokes;
        ASSERT_EQ(strokes.size(), c.heights.size());
        // The pen starts half an advance before the first stroke.
        double pen = 10.0;
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            EXPECT_NEAR(strokes[i].top - strokes[i].bottom, c.heights[i], kNear) << i;
            const double advance = kAdvance * c.heights[i] * kWidthFactor * c.widthFactors[i];
            EXPECT_NEAR(strokes[i].x, pen + advance / 2.0, kNear) << i;
            pen += advance;
        }
    }
}

// "\A" sets where runs shorter than their line sit: on the baseline (0), centred on the tallest
// run (1) or level with its top (2); another value changes nothing.
TEST_F(MTextLayoutTest, AlignmentCodeRaisesShorterRuns) {
    struct Case {
        std::string code;
        double raised;  // of the short run, above the baseline
    };
    const Case cases[] = {
        {"", 0.0}, {"\\A0;", 0.0}, {"\\A1;", 0.5}, {"\\A2;", 1.0}, {"\\A5;", 0.0}, {"\\A2;\\A0;", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::vector<Line> lines = Draw("{\\H2x;A}" + c.code + "A");
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].strokes.size(), 2u);
        EXPECT_NEAR(lines[0].strokes[0].bottom, lines[0].y, kNear);
        EXPECT_NEAR(lines[0].strokes[1].bottom - lines[0].y, c.raised, kNear);
        EXPECT_NEAR(lines[0].strokes[1].top - lines[0].strokes[1].bottom, 1.0, kNear);
    }
}

// What a line shows: format codes with their arguments removed, the escaped characters kept.
TEST_F(MTextLayoutTest, FormatCodesAreNotShown) {
    struct Case {
        std::string value;
        std::string shown;
    };
    const Case cases[] = {
        {"\\C1;A\\c255;B", "AB"},
        {"{\\Fbars|b1|i0;A}B", "AB"},
        {"A\\S1/2;B", "AB"},
        {"\\LA\\lB\\OC\\oD\\KE\\kF", "ABCDEF"},
        {"A\\Q15;\\T2;\\A1;B", "AB"},
        // The trace writes the backslash and bytes above ASCII in hex.
        {"\\\\A\\{B\\}", "\\x5CA{B}"},
        {"A%%dB", "A\\xB0B"},
        {"\\U+0041B", "AB"},
        // A code cut short and an unknown code lose their backslash alone.
        {"A\\U+41B", "AU+41B"},
        {"A\\XB", "AXB"},
        {"\\M+1", "M+1"},
        {"A\\C1", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::vector<Line> lines = Draw(c.value);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.shown);
    }
}

// Braces nested to the limit keep their formatting; deeper groups share the group at the
// limit's, so a "\H" there lasts until the group at the limit closes.
TEST_F(MTextLayoutTest, GroupDepthLimit) {
    constexpr int kDepth = limits::kMaxMTextGroupDepth;
    struct Case {
        int depth;
        std::vector<double> heights;
    };
    const Case cases[] = {{kDepth, {2, 1}}, {kDepth + 1, {2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        const std::string value = std::string(c.depth, '{') + "\\H2x;A}A" + std::string(c.depth - 1, '}');
        const std::vector<Line> lines = Draw(value);
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].strokes.size(), c.heights.size());
        for (std::size_t i = 0; i < c.heights.size(); ++i)
            EXPECT_NEAR(lines[0].strokes[i].top - lines[0].strokes[i].bottom, c.heights[i], kNear) << i;
    }
}

// Hostile values end and draw what the body holds: a million characters of paragraphs, braces
// nested 10^5 deep, a million words at a tiny width.
TEST_F(MTextLayoutTest, HostileValuesDrawWhatTheBodyHolds) {
    struct Case {
        const char* name;
        std::string value;
        std::string groups;
        std::size_t lines;
        std::size_t strokes;
    };
    std::string words;
    for (int i = 0; i < 500000; ++i) words += "A ";
    std::string paragraphs;
    for (int i = 0; i < 250000; ++i) paragraphs += "A\\P";
    const Case cases[] = {
        // 2047 bytes: 1024 letters between 1023 spaces.
        {"words at a tiny width", words, Dxf({"41", "1e-300"}), 1024, 1024},
        // 2047 bytes: 682 whole "A\P" and one letter more.
        {"paragraphs", paragraphs, "", 683, 683},
        {"deep braces", std::string(100000, '{') + "A", "", 0, 0},
        {"NaN everywhere", "A B\\PC", Dxf({"41", "nan", "44", "nan", "71", "5"}), 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Line> lines = Draw(c.value, c.groups);
        EXPECT_EQ(lines.size(), c.lines);
        std::size_t strokes = 0;
        for (const Line& line : lines) strokes += line.strokes.size();
        EXPECT_EQ(strokes, c.strokes);
    }
}

// A spacing past the range of doubles sets the line on the one before it, and a line too wide
// to centre starts at the insertion point, rather than at no place at all.
TEST_F(MTextLayoutTest, SpacingPastTheRangeOfDoubles) {
    const std::vector<Line> lines = Draw("A\\P{\\H1e307;\\W1e300;C}", Dxf({"44", "1e300", "71", "2"}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].x, 10.0 - kAdvance * kWidthFactor / 2.0, kNear);
    EXPECT_NEAR(lines[0].y, 19.0, kNear);
    EXPECT_EQ(lines[1].y, lines[0].y);
    EXPECT_NEAR(lines[1].x, 10.0, kNear);
}

}  // namespace
}  // namespace dozevuv
