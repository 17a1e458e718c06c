// The characters of text in full drawing mode: UTF-8 and code page bytes, "\U+" and "%%" codes
// drawn as the glyphs of their code points, by the TrueType face, a unifont's code points, a
// shape font's code page bytes, and the face where an SHX font lacks a character.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "call_numbers.h"
#include "dozevuv/dozevuv.h"
#include "hostile_reads.h"
#include "recording_sink.h"
#include "shx_test_fonts.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

namespace fs = std::filesystem;
using test::Dxf;
using test::RecordingSink;
using test::TempFile;
using test::TestShape;

// A drawing of the given $ACADVER and $DWGCODEPAGE whose style S names fontFile, with texts
// made by Text.
std::string Drawing(const std::string& version, const std::string& codePage, const std::string& fontFile,
                    const std::string& entities) {
    std::string dxf = Dxf({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", version, "9", "$DWGCODEPAGE", "3",
                           codePage, "0", "ENDSEC"});
    dxf += Dxf({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "STYLE", "0", "STYLE", "2", "S", "70", "0", "3"});
    dxf += fontFile + "\n";
    dxf += Dxf({"0", "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) + entities +
           Dxf({"0", "ENDSEC", "0", "EOF"});
    return dxf;
}

// A TEXT (or MTEXT) in style S at (1, 2), height 5, colour 1; an MTEXT is attached at its bottom
// left, so that its one line starts there as a TEXT does.
std::string Text(const std::string& value, const char* kind = "TEXT") {
    const std::string attachment = std::string(kind) == "MTEXT" ? Dxf({"71", "7"}) : "";
    return Dxf({"0", kind, "8", "0", "62", "1", "7", "S", "10", "1", "20", "2", "40", "5"}) + attachment + "1\n" +
           value + "\n";
}

struct DrawnText {
    std::string begin;                 // the BeginText call
    std::vector<std::string> strokes;  // DrawLine calls
    std::vector<std::string> glyphs;   // DrawPolyPolygon calls
    std::vector<std::string> order;    // "L" and "P" for each call, in order
};

// The texts of a trace, each from BeginText to EndText.
std::vector<DrawnText> Texts(const std::vector<std::string>& calls) {
    std::vector<DrawnText> texts;
    bool open = false;
    for (const std::string& call : calls) {
        if (call.rfind("BeginText", 0) == 0) {
            texts.push_back(DrawnText{call, {}, {}, {}});
            open = true;
        } else if (call == "EndText") {
            open = false;
        } else if (open && call.rfind("DrawLine", 0) == 0) {
            texts.back().strokes.push_back(call);
            texts.back().order.push_back("L");
        } else if (open && call.rfind("DrawPolyPolygon", 0) == 0) {
            texts.back().glyphs.push_back(call);
            texts.back().order.push_back("P");
        }
    }
    return texts;
}

// The x coordinates of a DrawPolyPolygon call's points ("DrawPolyPolygon N counts : x,y ...").
std::vector<long> PolygonXs(const std::string& call) {
    std::vector<long> xs;
    std::istringstream in(call.substr(call.find(':') + 1));
    std::string point;
    while (in >> point) xs.push_back(std::strtol(point.c_str(), nullptr, 10));
    return xs;
}

class FullTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        fonts_ = fs::temp_directory_path() /
                 ("dozevuv-full-text-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(fonts_);
        qvSetUnit(nullptr, QV_UNIT_MM);
        qvSetFontFolder(nullptr, fonts_.string().c_str());
        qvSetDefaultFontName(nullptr, "none-such");
        qvSetDrawingMode(nullptr, QV_DRAW_FULL);
    }
    void TearDown() override {
        qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE);
        qvSetUnit(nullptr, QV_UNIT_INCH);
        qvSetFontFolder(nullptr, "");
        qvSetDefaultFontName(nullptr, "txt");
        fs::remove_all(fonts_);
    }

    void AddFontBytes(const std::string& name, const std::string& bytes) {
        const fs::path target = fonts_ / name;
        FILE* file = std::fopen(target.string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    static std::vector<DrawnText> Draw(const std::string& dxf, int mode = QV_DRAW_FULL) {
        qvSetDrawingMode(nullptr, mode);
        TempFile file(dxf);
        RecordingSink sink;
        EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
        qvSetDrawingMode(nullptr, QV_DRAW_FULL);
        return Texts(sink.Drawing());
    }

    // The one text of a drawing without an SHX font (outlines of the TrueType face).
    static DrawnText Outlined(const std::string& version, const std::string& codePage, const std::string& value,
                              int mode = QV_DRAW_FULL, const char* kind = "TEXT") {
        const std::vector<DrawnText> texts = Draw(Drawing(version, codePage, "", Text(value, kind)), mode);
        EXPECT_EQ(texts.size(), 1u) << value;
        return texts.empty() ? DrawnText{} : texts[0];
    }

    fs::path fonts_;
};

// Each row: a text of a full-mode drawing and a text it must draw glyph for glyph alike, with
// the glyph count both have. The reference reaches the same character by another encoding or
// code (full mode sizes TrueType text by its capitals, so a compatible-mode text is drawn at
// another size).
TEST_F(FullTextTest, CharactersDrawTheGlyphsOfTheirCodePoints) {
    struct Reference {
        const char* version;
        const char* codePage;
        std::string value;
        int mode;
    };
    struct Case {
        const char* name;
        Reference text;
        Reference same;
        std::size_t glyphs;
        const char* hostString;  // what BeginText carries
    };
    const Case cases[] = {
        {"degree sign in UTF-8",
         {"AC1027", "ANSI_1252", "\xC2\xB0", QV_DRAW_FULL},
         {"AC1015", "ANSI_1252", "%%d", QV_DRAW_FULL},
         1,
         "\"\\xB0\" 1"},
        {"%%d in UTF-8",
         {"AC1027", "ANSI_1252", "%%d", QV_DRAW_FULL},
         {"AC1015", "ANSI_1252", "\xB0", QV_DRAW_FULL},
         1,
         "\"\\xB0\" 1"},
        {"\\U+00B0",
         {"AC1015", "ANSI_1252", "\\U+00B0", QV_DRAW_FULL},
         {"AC1027", "ANSI_1252", "\xC2\xB0", QV_DRAW_FULL},
         1,
         "\"\\xB0\" 1"},
        {"euro sign of Windows-1252",
         {"AC1015", "ANSI_1252", "\x80", QV_DRAW_FULL},
         {"AC1015", "ANSI_1252", "\\U+20AC", QV_DRAW_FULL},
         1,
         "\"\\x80\" 1"},
        {"Cyrillic word in Windows-1251",
         {"AC1018", "ANSI_1251", "\xCF\xF0\xE8\xE2\xE5\xF2", QV_DRAW_FULL},
         {"AC1027", "ANSI_1251", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", QV_DRAW_FULL},
         6,
         "\"??????\" 6"},
        {"\\U+0416 is Zhe",
         {"AC1015", "ANSI_1252", "\\U+0416", QV_DRAW_FULL},
         {"AC1015", "ANSI_1251", "\xC6", QV_DRAW_FULL},
         1,
         "\"?\" 1"},
        {"Zhe in UTF-8",
         {"AC1032", "ANSI_1252", "\xD0\x96", QV_DRAW_FULL},
         {"AC1015", "ANSI_1252", "\\U+0416", QV_DRAW_FULL},
         1,
         "\"?\" 1"},
        {"MTEXT with codes",
         {"AC1027", "ANSI_1252", "{\\L\\U+0416}", QV_DRAW_FULL},
         {"AC1015", "ANSI_1251", "\xC6", QV_DRAW_FULL},
         1,
         "\"?\" 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* kind = std::string(c.name).rfind("MTEXT", 0) == 0 ? "MTEXT" : "TEXT";
        const DrawnText text = Outlined(c.text.version, c.text.codePage, c.text.value, c.text.mode, kind);
        const DrawnText same = Outlined(c.same.version, c.same.codePage, c.same.value, c.same.mode);
        if (text.glyphs.empty()) GTEST_SKIP() << "no TrueType face of Arial's metrics installed";
        EXPECT_EQ(text.glyphs.size(), c.glyphs);
        EXPECT_EQ(text.glyphs, same.glyphs);
        EXPECT_NE(text.begin.find(c.hostString), std::string::npos) << text.begin;
    }
}

// The same bytes read as Windows-1252 are other glyphs: the code page is what chose them.
TEST_F(FullTextTest, TheCodePageChoosesTheGlyphs) {
    const std::string word = "\xCF\xF0\xE8\xE2\xE5\xF2";
    const DrawnText cyrillic = Outlined("AC1018", "ANSI_1251", word);
    const DrawnText latin = Outlined("AC1018", "ANSI_1252", word);
    const DrawnText compatible = Outlined("AC1018", "ANSI_1251", word, QV_DRAW_COMPATIBLE);
    const DrawnText compatibleLatin = Outlined("AC1018", "ANSI_1252", word, QV_DRAW_COMPATIBLE);
    if (cyrillic.glyphs.empty()) GTEST_SKIP() << "no TrueType face of Arial's metrics installed";
    ASSERT_EQ(cyrillic.glyphs.size(), 6u);
    ASSERT_EQ(latin.glyphs.size(), 6u);
    EXPECT_NE(cyrillic.glyphs[0], latin.glyphs[0]);
    // Compatible mode keeps reading every drawing's bytes as Windows-1252.
    EXPECT_EQ(compatible.glyphs, compatibleLatin.glyphs);
    EXPECT_EQ(compatible.begin, latin.begin);
    EXPECT_NE(compatible.begin, cyrillic.begin);
}

// Invalid UTF-8 and broken codes draw what can be drawn: one replacement glyph per invalid
// sequence, the rest as text.
TEST_F(FullTextTest, BrokenInputDrawsWhatCanBeDrawn) {
    struct Case {
        const char* name;
        std::string value;
        std::string sameAs;  // the text drawn alike, in a UTF-8 drawing
    };
    const Case cases[] = {
        {"invalid sequences",
         "a\xC0\xAF"
         "b",
         "a\\U+FFFD\\U+FFFDb"},
        {"surrogate code", "\\U+D800x", "\\U+FFFDx"},
        {"code without digits", "\\U+", "\\U+005CU+"},
        {"percent at the end", "1%%", "1\\U+0025\\U+0025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawnText text = Outlined("AC1027", "ANSI_1252", c.value);
        const DrawnText same = Outlined("AC1027", "ANSI_1252", c.sameAs);
        EXPECT_EQ(text.glyphs, same.glyphs);
        EXPECT_EQ(text.begin, same.begin);
    }
}

// A unifont draws a code point's shape; a shape font the byte of the drawing's code page; a
// character the SHX font lacks is an outline of the face, where the SHX pen stopped.
TEST_F(FullTextTest, ShxFontsAndTheFaceForWhatTheyLack) {
    // One stroke 10 grid units right, then 2 more with the pen up: an advance of 12 units on a
    // grid 10 high.
    const std::vector<uint8_t> stroke = {0x01, 0xA0, 0x02, 0x20, 0x01, 0x00};
    const std::vector<uint8_t> tick = {0x01, 0x24, 0x02, 0xA0, 0x01, 0x00};
    AddFontBytes("uni.shx", test::UnifontBytes({{'A', stroke}, {0x0416, tick}}, 10, 0));
    AddFontBytes("shapes.shx", test::ShapeFontBytes({{'A', stroke}, {0xC6, tick}}, true, 10, 0));
    AddFontBytes("latin.shx", test::ShapeFontBytes({{'A', stroke}}, true, 10, 0));
    // Shape 258 is the diameter sign, filed at 237; 0xD8 is Sha in Windows-1251, not the sign.
    AddFontBytes("signs.shx", test::ShapeFontBytes({{'A', stroke}, {258, tick}}, true, 10, 0));
    AddFontBytes("sha.shx", test::ShapeFontBytes({{'A', stroke}, {0xD8, tick}}, true, 10, 0));

    struct Case {
        const char* name;
        const char* version;
        const char* codePage;
        const char* font;
        std::string value;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"unifont code point", "AC1015", "ANSI_1252", "uni", "A\\U+0416", {"L", "L"}},
        {"unifont from UTF-8", "AC1027", "ANSI_1252", "uni", "A\xD0\x96", {"L", "L"}},
        {"shape font byte of the page", "AC1018", "ANSI_1251", "shapes", "A\xC6", {"L", "L"}},
        {"shape font, UTF-8 drawing of that page", "AC1027", "ANSI_1251", "shapes", "A\xD0\x96", {"L", "L"}},
        {"shape font of another page", "AC1027", "ANSI_1252", "shapes", "A\xD0\x96", {"L", "P"}},
        {"missing shape", "AC1015", "ANSI_1252", "latin", "A\\U+0416A", {"L", "P", "L"}},
        {"special shape of the diameter sign", "AC1018", "ANSI_1251", "signs", "A%%c", {"L", "L"}},
        {"no byte of the page for the sign", "AC1018", "ANSI_1251", "sha", "A%%c", {"L", "P"}},
        {"sign as the byte of its page", "AC1018", "ANSI_1252", "sha", "A%%c", {"L", "L"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<DrawnText> texts = Draw(Drawing(c.version, c.codePage, c.font, Text(c.value)));
        ASSERT_EQ(texts.size(), 1u);
        if (texts[0].order != c.order && texts[0].glyphs.empty() && c.order.size() > 1 && c.order[1] == "P") {
            GTEST_SKIP() << "no TrueType face of Arial's metrics installed";
        }
        EXPECT_EQ(texts[0].order, c.order);
    }
}

// The face's glyph for a character the SHX font lacks starts where the SHX pen stopped: 12 grid
// units of 0.5 mm (height 5 on a grid 10 high) at the width factor 0.85 of a TEXT without one,
// 5.1 mm after the insertion point, so it is the glyph a text of only that character draws there.
TEST_F(FullTextTest, FallbackGlyphStartsWhereTheShxPenStopped) {
    const std::vector<uint8_t> stroke = {0x01, 0xA0, 0x02, 0x20, 0x01, 0x00};
    AddFontBytes("latin.shx", test::ShapeFontBytes({{'A', stroke}}, true, 10, 0));
    const std::vector<DrawnText> mixed = Draw(Drawing("AC1015", "ANSI_1252", "latin", Text("A\\U+0416")));
    const std::string alone =
        Dxf({"0", "TEXT", "8", "0", "62", "1", "7", "S", "10", "6.1", "20", "2", "40", "5", "1", "\\U+0416"});
    const std::vector<DrawnText> shifted = Draw(Drawing("AC1015", "ANSI_1252", "", alone));
    ASSERT_EQ(mixed.size(), 1u);
    ASSERT_EQ(shifted.size(), 1u);
    if (shifted[0].glyphs.empty()) GTEST_SKIP() << "no TrueType face of Arial's metrics installed";
    ASSERT_EQ(mixed[0].glyphs.size(), 1u);
    const std::vector<long> got = PolygonXs(mixed[0].glyphs[0]);
    const std::vector<long> want = PolygonXs(shifted[0].glyphs[0]);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1) << i;
}

// A value of a million characters is kept to the 2047 bytes a text holds, in full mode as in
// compatible mode: that many characters are announced and drawn, ending inside no code.
TEST_F(FullTextTest, MillionCharacterValueDrawsWhatATextHolds) {
    const std::vector<uint8_t> stroke = {0x01, 0xA0, 0x02, 0x20, 0x01, 0x00};
    AddFontBytes("latin.shx", test::ShapeFontBytes({{'A', stroke}}, true, 10, 0));
    struct Case {
        const char* name;
        std::string value;
        std::size_t characters;  // what BeginText announces
        std::size_t strokes;
    };
    std::string degrees;
    for (int i = 0; i < 500000; ++i) degrees += "\xC2\xB0";
    const Case cases[] = {
        {"letters", std::string(1000000, 'A'), 2047, 2047},
        // 1023 whole signs; the last byte kept is a lead byte cut from its continuation.
        {"two-byte signs", degrees, 1024, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<DrawnText> texts = Draw(Drawing("AC1027", "ANSI_1252", "latin", Text(c.value)));
        ASSERT_EQ(texts.size(), 1u);
        const std::size_t count = texts[0].begin.rfind("\" ") + 2;
        EXPECT_EQ(texts[0].begin.substr(count, texts[0].begin.find(' ', count) - count), std::to_string(c.characters));
        EXPECT_EQ(texts[0].strokes.size(), c.strokes);
    }
}

// The host points a text draws: the ends of its strokes and the points of its glyphs.
std::vector<std::pair<double, double>> DrawnPoints(const DrawnText& text) {
    std::vector<std::pair<double, double>> points;
    for (const std::string& stroke : text.strokes) {
        const std::vector<double> n = test::CallNumbers(stroke);
        if (n.size() != 4) continue;
        points.emplace_back(n[0], n[1]);
        points.emplace_back(n[2], n[3]);
    }
    for (const std::string& glyph : text.glyphs) {
        std::istringstream in(glyph.substr(glyph.find(':') + 1));
        std::string point;
        while (in >> point) {
            const std::size_t comma = point.find(',');
            points.emplace_back(std::stod(point.substr(0, comma)), std::stod(point.substr(comma + 1)));
        }
    }
    return points;
}

struct Extent {
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    double MidX() const { return (minX + maxX) / 2.0; }
    double MidY() const { return (minY + maxY) / 2.0; }
};

Extent ExtentOf(const DrawnText& text) {
    Extent e;
    for (const auto& [x, y] : DrawnPoints(text)) {
        e.minX = std::min(e.minX, x);
        e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y);
        e.maxY = std::max(e.maxY, y);
    }
    return e;
}

// A square 10 grid units wide and high from the pen, then the pen 10 units on: its glyph
// fills exactly its advance and the height of the grid.
const std::vector<uint8_t> kBoxShape = {0x01, 0xA0, 0xA4, 0xA8, 0xAC, 0x02, 0xA0, 0x00};

// A TEXT "AA" in style S of height 5 and width factor 1 with the given groups after its value.
std::string JustifiedText(const std::vector<std::string>& groups) {
    std::string text = Dxf({"0", "TEXT", "8", "0", "62", "1", "7", "S", "40", "5", "41", "1", "1", "AA"});
    for (const std::string& line : groups) text += line + "\n";
    return text;
}

// Host units of a millimetre.
constexpr double kHost = 40.0;

// A justified TEXT of two boxes (10 mm wide, 5 mm high) is placed by its alignment point (50, 30):
// the glyphs' extent has the named part there, whatever the insertion point says.
TEST_F(FullTextTest, JustifiedTextSitsOnItsAlignmentPoint) {
    AddFontBytes("box.shx", test::ShapeFontBytes({{'A', kBoxShape}}, true, 10, 0));
    const double ax = 50 * kHost;
    const double ay = 30 * kHost;
    struct Case {
        const char* name;
        const char* h;
        const char* v;
        const char* rotation;
        // The extent's coordinate that must lie at the alignment point's x and y.
        double (*x)(const Extent&);
        double (*y)(const Extent&);
        double yOffset;  // of that coordinate from the point, host units
    };
    const Case cases[] = {
        {"centre", "1", "0", "0", [](const Extent& e) { return e.MidX(); }, [](const Extent& e) { return e.minY; }, 0},
        {"right", "2", "0", "0", [](const Extent& e) { return e.maxX; }, [](const Extent& e) { return e.minY; }, 0},
        {"middle", "4", "0", "0", [](const Extent& e) { return e.MidX(); }, [](const Extent& e) { return e.MidY(); },
         0},
        {"top left", "0", "3", "0", [](const Extent& e) { return e.minX; }, [](const Extent& e) { return e.maxY; }, 0},
        {"middle right", "2", "2", "0", [](const Extent& e) { return e.maxX; },
         [](const Extent& e) { return e.MidY(); }, 0},
        // The descenders reach a third of the height below the baseline: the boxes, which
        // stand on it, start that far above the point.
        {"bottom centre", "1", "1", "0", [](const Extent& e) { return e.MidX(); },
         [](const Extent& e) { return e.minY; }, 5.0 / 3.0 * kHost},
        // Turned a quarter: the text runs up from the point, its height to the left.
        {"centre turned", "1", "0", "90", [](const Extent& e) { return e.maxX; },
         [](const Extent& e) { return e.MidY(); }, 0},
        {"top right turned", "2", "3", "90", [](const Extent& e) { return e.minX; },
         [](const Extent& e) { return e.maxY; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            JustifiedText({"10", "1", "20", "2", "11", "50", "21", "30", "50", c.rotation, "72", c.h, "73", c.v});
        const std::vector<DrawnText> texts = Draw(Drawing("AC1015", "ANSI_1252", "box", text));
        ASSERT_EQ(texts.size(), 1u);
        const Extent e = ExtentOf(texts[0]);
        EXPECT_NEAR(c.x(e), ax, 2.0);
        EXPECT_NEAR(c.y(e), ay + c.yOffset, 2.0);
        // The extent is the text's own: 10 mm along the baseline, 5 mm across it.
        EXPECT_NEAR(std::max(e.maxX - e.minX, e.maxY - e.minY), 10 * kHost, 2.0);
    }
}

// Aligned and Fit texts span their two points: Aligned keeps the glyphs' proportions (the
// height grows with the width), Fit keeps the height. The baseline runs from 10 to 11, so a
// slanted span turns the text.
TEST_F(FullTextTest, AlignedAndFitTextsSpanTheirPoints) {
    AddFontBytes("box.shx", test::ShapeFontBytes({{'A', kBoxShape}}, true, 10, 0));
    struct Case {
        const char* name;
        const char* h;
        double endX, endY;  // group 11; the span starts at (10, 20)
        double height;      // of the drawn glyphs, mm
    };
    const Case cases[] = {
        {"aligned", "3", 30, 20, 10},    {"fit", "5", 30, 20, 5},        {"aligned slanted", "3", 22, 36, 10},
        {"fit slanted", "5", 22, 36, 5}, {"fit shrunk", "5", 15, 20, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            JustifiedText({"10", "10", "20", "20", "11", test::Number(c.endX), "21", test::Number(c.endY), "72", c.h});
        const std::vector<DrawnText> texts = Draw(Drawing("AC1015", "ANSI_1252", "box", text));
        ASSERT_EQ(texts.size(), 1u);
        const double dx = c.endX - 10;
        const double dy = c.endY - 20;
        const double span = std::sqrt(dx * dx + dy * dy);
        double lowAlong = 1e300, highAlong = -1e300, lowAcross = 1e300, highAcross = -1e300;
        for (const auto& [x, y] : DrawnPoints(texts[0])) {
            const double rx = x / kHost - 10;
            const double ry = y / kHost - 20;
            const double along = (rx * dx + ry * dy) / span;
            const double across = (ry * dx - rx * dy) / span;
            lowAlong = std::min(lowAlong, along);
            highAlong = std::max(highAlong, along);
            lowAcross = std::min(lowAcross, across);
            highAcross = std::max(highAcross, across);
        }
        EXPECT_NEAR(lowAlong, 0.0, 0.05);
        EXPECT_NEAR(highAlong, span, 0.05);
        EXPECT_NEAR(lowAcross, 0.0, 0.05);
        EXPECT_NEAR(highAcross, c.height, 0.05);
    }
}

// A justified text without a usable alignment (Aligned or Fit of no span, a point that is not
// a number) is drawn as a left text on its insertion point (1, 2), of its own height.
TEST_F(FullTextTest, UnusableJustificationDrawsAtTheInsertionPoint) {
    AddFontBytes("box.shx", test::ShapeFontBytes({{'A', kBoxShape}}, true, 10, 0));
    struct Case {
        const char* name;
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {"aligned on one point", {"11", "1", "21", "2", "72", "3"}},
        {"fit on one point", {"11", "1", "21", "2", "72", "5"}},
        {"centre on no point", {"11", "nan", "21", "30", "72", "1"}},
        {"top on an endless point", {"11", "50", "21", "inf", "73", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> groups = {"10", "1", "20", "2"};
        groups.insert(groups.end(), c.groups.begin(), c.groups.end());
        const std::vector<DrawnText> texts = Draw(Drawing("AC1015", "ANSI_1252", "box", JustifiedText(groups)));
        ASSERT_EQ(texts.size(), 1u);
        const Extent e = ExtentOf(texts[0]);
        EXPECT_NEAR(e.minX, 1 * kHost, 1.0);
        EXPECT_NEAR(e.minY, 2 * kHost, 1.0);
        EXPECT_NEAR(e.maxX - e.minX, 10 * kHost, 2.0);
        EXPECT_NEAR(e.maxY - e.minY, 5 * kHost, 2.0);
    }
}

// An "I" at (1, 2), height 5, width factor 1, with the given groups (a later 41 wins): its
// points map from those of the plain "I" by the glyph's own matrix about the insertion point,
// whatever the face, for the TrueType face and for the strokes of an SHX font alike.
TEST_F(FullTextTest, GlyphsLeanWidenAndMirror) {
    AddFontBytes("box.shx", test::ShapeFontBytes({{'I', kBoxShape}}, true, 10, 0));
    const auto text = [](const std::vector<std::string>& groups) {
        std::string dxf =
            Dxf({"0", "TEXT", "8", "0", "62", "1", "7", "S", "10", "1", "20", "2", "40", "5", "41", "1", "1", "I"});
        for (const std::string& line : groups) dxf += line + "\n";
        return dxf;
    };
    const double ox = 1 * kHost;
    const double oy = 2 * kHost;
    struct Case {
        const char* name;
        std::vector<std::string> groups;
        double widthFactor;  // x from the insertion point grows by this
        double degrees;      // and leans by the tangent of this times y above the baseline
        double mirrorX, mirrorY;
    };
    const Case cases[] = {
        {"oblique", {"51", "30"}, 1, 30, 1, 1},
        {"oblique to the left", {"51", "-20"}, 1, -20, 1, 1},
        {"steeper than the limit", {"51", "89"}, 1, 85, 1, 1},
        {"not a number", {"51", "nan"}, 1, 0, 1, 1},
        {"wide", {"41", "2"}, 2, 0, 1, 1},
        {"backwards", {"71", "2"}, 1, 0, -1, 1},
        {"upside down", {"71", "4"}, 1, 0, 1, -1},
        {"both", {"71", "6"}, 1, 0, -1, -1},
        {"narrow, oblique and backwards", {"41", "0.5", "51", "15", "71", "2"}, 0.5, 15, -1, 1},
    };
    for (const char* font : {"", "box"}) {
        SCOPED_TRACE(*font == '\0' ? "TrueType" : "SHX");
        const std::vector<DrawnText> plain = Draw(Drawing("AC1015", "ANSI_1252", font, text({})));
        ASSERT_EQ(plain.size(), 1u);
        const std::vector<std::pair<double, double>> upright = DrawnPoints(plain[0]);
        if (upright.empty()) {
            EXPECT_EQ(*font, '\0') << "the SHX box draws strokes";
            continue;  // no TrueType face of Arial's metrics installed
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::vector<DrawnText> texts = Draw(Drawing("AC1015", "ANSI_1252", font, text(c.groups)));
            ASSERT_EQ(texts.size(), 1u);
            const std::vector<std::pair<double, double>> got = DrawnPoints(texts[0]);
            ASSERT_EQ(got.size(), upright.size());
            const double slant = std::tan(c.degrees * 3.14159265358979 / 180.0);
            for (std::size_t i = 0; i < got.size(); ++i) {
                const double x = upright[i].first - ox;
                const double y = upright[i].second - oy;
                EXPECT_NEAR(got[i].first, ox + c.mirrorX * (c.widthFactor * x + slant * y), 2.0) << i;
                EXPECT_NEAR(got[i].second, oy + c.mirrorY * y, 2.0) << i;
            }
        }
    }
}

// "\W" widens the TrueType glyphs of an MTEXT run as it widens SHX strokes: from the width
// factor 0.85 of the runs outside any "\W" to 2, so "I" drawn at \W2 is 2 / 0.85 times as wide
// as the plain one, and as high.
TEST_F(FullTextTest, MTextWidthCodeWidensTrueTypeGlyphs) {
    const DrawnText plain = Outlined("AC1015", "ANSI_1252", "I", QV_DRAW_FULL, "MTEXT");
    const DrawnText wide = Outlined("AC1015", "ANSI_1252", "\\W2;I", QV_DRAW_FULL, "MTEXT");
    if (plain.glyphs.empty()) GTEST_SKIP() << "no TrueType face of Arial's metrics installed";
    const Extent p = ExtentOf(plain);
    const Extent w = ExtentOf(wide);
    EXPECT_NEAR(w.maxX - w.minX, 2.0 / 0.85 * (p.maxX - p.minX), 3.0);
    EXPECT_NEAR(w.maxY - w.minY, p.maxY - p.minY, 1.0);
}

// A TrueType text in a block inserted mirrored (x scale -1) is the mirror image, across the
// insertion point's vertical, of the text inserted plainly.
TEST_F(FullTextTest, MirroredBlockMirrorsTrueTypeText) {
    const auto drawing = [](const char* xScale) {
        std::string dxf =
            Dxf({"0",  "SECTION",  "2",  "TABLES", "0",  "TABLE",  "2",  "STYLE",  "0",  "STYLE",   "2",  "S",
                 "70", "0",        "3",  "",       "0",  "ENDTAB", "0",  "ENDSEC", "0",  "SECTION", "2",  "BLOCKS",
                 "0",  "BLOCK",    "8",  "0",      "2",  "B",      "70", "0",      "10", "0",       "20", "0",
                 "0",  "TEXT",     "8",  "0",      "62", "1",      "7",  "S",      "10", "1",       "20", "2",
                 "40", "5",        "51", "20",     "1",  "Rq",     "0",  "ENDBLK", "0",  "ENDSEC",  "0",  "SECTION",
                 "2",  "ENTITIES", "0",  "INSERT", "8",  "0",      "2",  "B",      "10", "30",      "20", "40",
                 "41"});
        dxf += std::string(xScale) + "\n";
        return dxf + Dxf({"0", "ENDSEC", "0", "EOF"});
    };
    const std::vector<DrawnText> plain = Draw(drawing("1"));
    const std::vector<DrawnText> mirrored = Draw(drawing("-1"));
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(mirrored.size(), 1u);
    if (plain[0].glyphs.empty()) GTEST_SKIP() << "no TrueType face of Arial's metrics installed";
    const std::vector<std::pair<double, double>> want = DrawnPoints(plain[0]);
    const std::vector<std::pair<double, double>> got = DrawnPoints(mirrored[0]);
    ASSERT_EQ(got.size(), want.size());
    const double axis = 30 * kHost;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, 2 * axis - want[i].first, 2.0) << i;
        EXPECT_NEAR(got[i].second, want[i].second, 2.0) << i;
    }
}

}  // namespace
}  // namespace dozevuv
