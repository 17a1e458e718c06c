// TEXT and MTEXT drawings in, host calls out: colour, BeginText, SHX strokes or TrueType
// outlines, EndText; where the font file is found; how a text sits under a block reference.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dozevuv/dozevuv.h"
#include "hostile_reads.h"
#include "platform/font_file.h"
#include "recording_sink.h"
#include "render/text_render.h"
#include "temp_file.h"
#include "trace_sink.h"

namespace dozevuv {
namespace {

namespace fs = std::filesystem;
using test::Dxf;
using test::RecordingSink;
using test::TempFile;

constexpr double kRadiansPerDegree = 0.017453292519444445;
// The Hershey shape font draws a text height as 21 grid units; the first stroke of 'A' runs
// from (9, 21) to (1, 0) on that grid.
constexpr double kHersheyGrid = 21.0;

// A drawing: one linetype, layers RED (colour 1), GREEN (3) and OFF (-7), the style S with the
// given font file, optional blocks, then the entities.
std::string Drawing(const std::string& fontFile, const std::string& entities, const std::string& blocks = "") {
    std::string dxf = Dxf({"0", "SECTION", "2", "TABLES",                                                         //
                           "0", "TABLE",   "2", "LTYPE",  "0",  "LTYPE", "2",  "CONTINUOUS", "70", "0",           //
                           "0", "ENDTAB",                                                                         //
                           "0", "TABLE",   "2", "LAYER",                                                          //
                           "0", "LAYER",   "2", "RED",    "70", "0",     "62", "1",          "6",  "CONTINUOUS",  //
                           "0", "LAYER",   "2", "GREEN",  "70", "0",     "62", "3",          "6",  "CONTINUOUS",  //
                           "0", "LAYER",   "2", "OFF",    "70", "0",     "62", "-7",         "6",  "CONTINUOUS",  //
                           "0", "ENDTAB",                                                                         //
                           "0", "TABLE",   "2", "STYLE",  "0",  "STYLE", "2",  "S",          "70", "0",          "3"});
    dxf += fontFile + "\n";
    dxf += Dxf({"0", "ENDTAB", "0", "ENDSEC"});
    if (!blocks.empty()) dxf += Dxf({"0", "SECTION", "2", "BLOCKS"}) + blocks + Dxf({"0", "ENDSEC"});
    dxf += Dxf({"0", "SECTION", "2", "ENTITIES"}) + entities + Dxf({"0", "ENDSEC", "0", "EOF"});
    return dxf;
}

// A TEXT on layer RED, BYLAYER, style S, at (1, 2) with height 2.1 and the given string;
// extra groups follow the fixed ones.
std::string Text(const std::string& text, const std::string& extra = "") {
    return Dxf({"0", "TEXT", "8", "RED", "62", "256", "7", "S", "10", "1", "20", "2", "40", "2.1", "1"}) + text + "\n" +
           extra;
}

std::vector<std::string> Between(const std::vector<std::string>& calls) {
    std::vector<std::string> inner;
    bool open = false;
    for (const std::string& call : calls) {
        if (call.rfind("BeginText", 0) == 0) {
            open = true;
        } else if (call == "EndText") {
            open = false;
        } else if (open) {
            inner.push_back(call);
        }
    }
    return inner;
}

enum class Output { kStrokes, kOutlines };

// The glyph output of the one text in calls: strokes only, or outlines only, and never empty.
::testing::AssertionResult DrawnWith(const std::vector<std::string>& calls, Output expected) {
    const std::vector<std::string> inner = Between(calls);
    if (inner.empty()) return ::testing::AssertionFailure() << "no glyph output";
    const char* prefix = expected == Output::kStrokes ? "DrawLine " : "DrawPolyPolygon ";
    for (const std::string& call : inner) {
        if (call.rfind(prefix, 0) != 0) return ::testing::AssertionFailure() << "unexpected call: " << call;
    }
    return ::testing::AssertionSuccess();
}

class TextRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        fonts_ = fs::temp_directory_path() /
                 ("dozevuv-fonts-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)) / "fonts";
        fs::create_directories(fonts_);
        qvSetUnit(nullptr, QV_UNIT_MM);
        qvSetFontFolder(nullptr, fonts_.string().c_str());
        qvSetDefaultFontName(nullptr, "txt");
    }
    void TearDown() override {
        qvSetUnit(nullptr, QV_UNIT_INCH);
        qvSetFontFolder(nullptr, "");
        qvSetDefaultFontName(nullptr, "txt");
        fs::remove_all(fonts_.parent_path());
    }

    // A copy of the Hershey shape font under the given name in folder (default: the font folder).
    void AddFont(const std::string& name, const fs::path& folder = {}) {
        const fs::path target = (folder.empty() ? fonts_ : folder) / name;
        fs::create_directories(target.parent_path());
        fs::copy_file(test::DataPath("fonts/hershey-simplex.shx"), target, fs::copy_options::overwrite_existing);
    }

    static std::vector<std::string> Draw(const std::string& dxf) {
        TempFile file(dxf);
        RecordingSink sink;
        EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
        return sink.Drawing();
    }

    fs::path fonts_;
};

TEST_F(TextRenderTest, TextOnColouredLayerAnnouncesItselfThenStrokes) {
    AddFont("txt.shx");
    qvSetUnit(nullptr, QV_UNIT_INCH);
    const std::vector<std::string> calls = Draw(Drawing("txt", Text("AB", Dxf({"50", "90"}))));
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "SetColor 0x000000FF");  // no SetColorIndex for TEXT
    EXPECT_EQ(calls[1], "BeginText \"AB\" 2 1016 2032 " + FormatDouble(1.57079632675) + " 0 0 0 0 0");
    EXPECT_EQ(calls.back(), "EndText");
    EXPECT_TRUE(DrawnWith(calls, Output::kStrokes));
}

TEST_F(TextRenderTest, EmptyTextStillOpensAndClosesAndCodesAreTranslated) {
    AddFont("txt.shx");
    const std::vector<std::string> calls = Draw(Drawing("txt", Text("") + Text("25%%d %%uok%%u") + Text("%%")));
    const std::vector<std::string> expected = {
        "SetColor 0x000000FF", "BeginText \"\" 0 40 80 0 0 0 0 0 0",           "EndText",
        "SetColor 0x000000FF", "BeginText \"25\\xB0 ok\" 6 40 80 0 0 0 0 0 0",
    };
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5), expected);
    int texts = 0;
    for (const std::string& call : calls) texts += call.rfind("BeginText", 0) == 0 ? 1 : 0;
    EXPECT_EQ(texts, 3);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "BeginText \"%%\" 2 40 80 0 0 0 0 0 0"), calls.end());
}

// Which file a style's font file finds, and what is drawn when it finds none.
TEST_F(TextRenderTest, FontFileLookup) {
    struct Case {
        const char* fontFile;
        const char* storedAs;  // the font file in the font folder; nullptr: none there
        bool folderEndsInSeparator;
        Output output;
    };
    const Case cases[] = {
        {"txt", "txt.SHX", false, Output::kStrokes},
        {"txt", "txt.SHX", true, Output::kStrokes},
        {"romans.shx", "romans.shx", false, Output::kStrokes},  // no second extension
        {"ROMANS.Shx", "romans.shx", false, Output::kStrokes},
        {"txt", "txt.shx", false, Output::kStrokes},  // letter case of the stored name differs
        {"TxT", "tXt.sHx", true, Output::kStrokes},
        {"../elsewhere/x", "x.shx", false, Output::kStrokes},  // folders in the name are dropped
        {"C:\\fonts\\romans.shx", "romans.shx", false, Output::kStrokes},
        {"/usr/share/fonts/romans", "romans.SHX", false, Output::kStrokes},
        {"missing", "txt.shx", false, Output::kOutlines},
        {"romans", "romans.shx.SHX", false, Output::kOutlines},
        {"fonts/", "txt.shx", false, Output::kStrokes},  // no name at all: the default font
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontFile);
        for (const auto& entry : fs::directory_iterator(fonts_)) fs::remove(entry.path());
        if (c.storedAs != nullptr) AddFont(c.storedAs);
        const std::string folder = fonts_.string() + (c.folderEndsInSeparator ? "/" : "");
        qvSetFontFolder(nullptr, folder.c_str());
        const std::vector<std::string> calls = Draw(Drawing(c.fontFile, Text("AB")));
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "EndText");
        EXPECT_TRUE(DrawnWith(calls, c.output));
    }
}

TEST_F(TextRenderTest, NameCannotReachOutsideTheFontFolder) {
    AddFont("outside.shx", fonts_.parent_path());
    EXPECT_TRUE(DrawnWith(Draw(Drawing("../outside", Text("AB"))), Output::kOutlines));
    EXPECT_TRUE(DrawnWith(Draw(Drawing((fonts_.parent_path() / "outside").string(), Text("AB"))), Output::kOutlines));
}

TEST_F(TextRenderTest, DefaultFontServesStylesWithoutFontFileAndMissingStyles) {
    AddFont("simplex.shx");
    qvSetDefaultFontName(nullptr, "simplex");
    EXPECT_TRUE(DrawnWith(Draw(Drawing("", Text("AB"))), Output::kStrokes));
    const std::string otherStyle =
        Dxf({"0", "TEXT", "8", "RED", "7", "NOSUCHSTYLE", "10", "1", "20", "2", "40", "2.1", "1", "AB"});
    EXPECT_TRUE(DrawnWith(Draw(Drawing("missing", otherStyle)), Output::kStrokes));
    qvSetDefaultFontName(nullptr, "absent");
    EXPECT_TRUE(DrawnWith(Draw(Drawing("", Text("AB"))), Output::kOutlines));
}

TEST_F(TextRenderTest, EmptyFontFolderIsTheCurrentDirectory) {
    AddFont("txt.shx");
    const fs::path before = fs::current_path();
    fs::current_path(fonts_);
    qvSetFontFolder(nullptr, "");
    const std::vector<std::string> inFolder = Draw(Drawing("txt", Text("AB")));
    fs::current_path(fonts_.parent_path());
    const std::vector<std::string> elsewhere = Draw(Drawing("txt", Text("AB")));
    fs::current_path(before);
    EXPECT_TRUE(DrawnWith(inFolder, Output::kStrokes));
    EXPECT_TRUE(DrawnWith(elsewhere, Output::kOutlines));
}

TEST_F(TextRenderTest, PathLongerThanItsBufferCountsAsNotFound) {
    // 255 characters of folder: the folder fits its setting, folder and name do not fit a path.
    std::string folder = fonts_.string();
    while (255 - folder.size() > 62) folder += "/" + std::string(60, 'd');
    folder += "/" + std::string(255 - folder.size() - 1, 'd');
    const fs::path longFolder = folder;
    ASSERT_EQ(longFolder.string().size(), 255u);
    AddFont("t.shx", longFolder);
    qvSetFontFolder(nullptr, longFolder.string().c_str());
    EXPECT_TRUE(DrawnWith(Draw(Drawing("t", Text("AB"))), Output::kOutlines));
    AddFont("t.shx", longFolder.parent_path());
    qvSetFontFolder(nullptr, longFolder.parent_path().string().c_str());
    EXPECT_TRUE(DrawnWith(Draw(Drawing("t", Text("AB"))), Output::kStrokes));
}

// Where the first stroke of an 'A' lands: origin, angle, height, width factor and mirroring
// as the host receives them, for texts in model space and under a block reference.
TEST_F(TextRenderTest, PlacementOfTheFirstStroke) {
    struct Case {
        const char* name;
        std::string entities;
        std::string blocks;
        double originX, originY;  // drawing units, after the block transform
        double degrees;           // text angle
        double height;            // after the block's y scale
        double width;
        bool mirrored;
    };
    const std::string block = Dxf({"0", "BLOCK", "8", "RED", "2", "B", "70", "0", "10", "0", "20", "0"}) +
                              Text("A", Dxf({"41", "1.0", "50", "10"})) + Dxf({"0", "ENDBLK"});
    const std::string insert =
        Dxf({"0", "INSERT", "8", "RED", "2", "B", "10", "10", "20", "5", "41", "2", "42", "3", "50", "30"});
    const Case cases[] = {
        {"plain", Text("A", Dxf({"41", "1.0"})), "", 1, 2, 0, 2.1, 1.0, false},
        {"width factor 0.0", Text("A", Dxf({"41", "0.0"})), "", 1, 2, 0, 2.1, 0.85, false},
        {"width factor 1.5", Text("A", Dxf({"41", "1.5", "50", "45"})), "", 1, 2, 45, 2.1, 1.5, false},
        {"mirrored", Text("A", Dxf({"41", "1.0", "71", "2"})), "", 1, 2, 0, 2.1, 1.0, true},
        {"flags 4", Text("A", Dxf({"41", "1.0", "71", "4"})), "", 1, 2, 0, 2.1, 1.0, false},
        {"flags 6", Text("A", Dxf({"41", "1.0", "71", "6"})), "", 1, 2, 0, 2.1, 1.0, false},
        {"negative height", Text("A", Dxf({"41", "1.0", "40", "-2.1"})), "", 1, 2, 0, -2.1, 1.0, false},
        // The block's (1, 2) scaled by (2, 3), turned by 30 degrees, moved to (10, 5).
        {"in a scaled, rotated block", insert, block,
         10 + 2 * std::cos(30 * kRadiansPerDegree) - 6 * std::sin(30 * kRadiansPerDegree),
         5 + 2 * std::sin(30 * kRadiansPerDegree) + 6 * std::cos(30 * kRadiansPerDegree), 40, 6.3, 1.0, false},
        {"mtext", Dxf({"0", "MTEXT", "8", "RED", "7", "S", "10", "1", "20", "2", "40", "2.1", "71", "2", "1", "A"}), "",
         1, 2, 0, 2.1, 0.85, false},
    };
    AddFont("txt.shx");
    const double unit = 40.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> calls = Draw(Drawing("txt", c.entities, c.blocks));
        const double angle = c.degrees * kRadiansPerDegree;
        std::string begin;
        for (const std::string& call : calls) {
            if (call.rfind("BeginText", 0) == 0) begin = call;
        }
        EXPECT_EQ(begin, "BeginText \"A\" 1 " + std::to_string(static_cast<int>(c.originX * unit)) + " " +
                             std::to_string(static_cast<int>(c.originY * unit)) + " " + FormatDouble(angle) +
                             " 0 0 0 0 0");
        const std::vector<std::string> strokes = Between(calls);
        ASSERT_FALSE(strokes.empty());
        int x1, y1, x2, y2;
        ASSERT_EQ(std::sscanf(strokes[0].c_str(), "DrawLine %d %d %d %d", &x1, &y1, &x2, &y2), 4) << strokes[0];
        const double scale = c.height / kHersheyGrid;
        const auto place = [&](double gridX, double gridY, int& outX, int& outY) {
            const double x = gridX * scale * c.width * (c.mirrored ? -1.0 : 1.0);
            const double y = gridY * scale;
            outX = static_cast<int>((x * std::cos(angle) - y * std::sin(angle) + c.originX) * unit);
            outY = static_cast<int>((x * std::sin(angle) + y * std::cos(angle) + c.originY) * unit);
        };
        int ex1, ey1, ex2, ey2;
        place(9, 21, ex1, ey1);
        place(1, 0, ex2, ey2);
        EXPECT_NEAR(x1, ex1, 1);
        EXPECT_NEAR(y1, ey1, 1);
        EXPECT_NEAR(x2, ex2, 1);
        EXPECT_NEAR(y2, ey2, 1);
    }
}

TEST_F(TextRenderTest, ZeroHeightCollapsesOntoTheOrigin) {
    AddFont("txt.shx");
    const std::vector<std::string> strokes = Between(Draw(Drawing("txt", Text("AB", Dxf({"40", "0"})))));
    ASSERT_FALSE(strokes.empty());
    for (const std::string& stroke : strokes) EXPECT_EQ(stroke, "DrawLine 40 80 40 80");
}

TEST_F(TextRenderTest, MTextIsOneLineAfterItsColourPair) {
    AddFont("txt.shx");
    const std::vector<std::string> calls =
        Draw(Drawing("txt", Dxf({"0", "MTEXT", "8", "GREEN", "62", "5", "7", "S", "10", "1", "20", "2", "40", "2.1",
                                 "1", "Line1\\PLine2"})));
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "SetColor 0x00FF0000");
    EXPECT_EQ(calls[1], "SetColorIndex 5");
    EXPECT_EQ(calls[2], "SetColor 0x00FF0000");
    EXPECT_EQ(calls[3], "BeginText \"Line1Line2\" 10 40 80 0 0 0 0 0 0");
    EXPECT_EQ(calls.back(), "EndText");
    ASSERT_TRUE(DrawnWith(calls, Output::kStrokes));
    // One baseline: every stroke stays within half a text height (84 host units) below it and a
    // quarter above the text height; a second line would start a whole line lower.
    int maxX = 0;
    for (const std::string& stroke : Between(calls)) {
        int x1, y1, x2, y2;
        ASSERT_EQ(std::sscanf(stroke.c_str(), "DrawLine %d %d %d %d", &x1, &y1, &x2, &y2), 4);
        for (int y : {y1, y2}) {
            EXPECT_GE(y, 80 - 42);
            EXPECT_LE(y, 80 + 105);
        }
        maxX = std::max({maxX, x1, x2});
    }
    EXPECT_GT(maxX, 40 + 10 * 40);  // ten characters side by side
}

TEST_F(TextRenderTest, MissingFontDrawsOutlinesBetweenTheSameCalls) {
    const std::vector<std::string> calls = Draw(Drawing("missing", Text("AB")));
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "SetColor 0x000000FF");
    EXPECT_EQ(calls[1], "BeginText \"AB\" 2 40 80 0 0 0 0 0 0");
    EXPECT_EQ(calls.back(), "EndText");
    EXPECT_TRUE(DrawnWith(calls, Output::kOutlines));
}

// In full mode a text's colour follows the entity rule (its true colour, or its reference's for
// BYBLOCK), and SHX strokes, which are lines, take its lineweight around the whole text; outlines
// are fills and take none. TEXT still sends no SetColorIndex.
TEST_F(TextRenderTest, FullModeTextsTakeTrueColoursAndShxStrokesTheLineweight) {
    AddFont("txt.shx");
    const std::string pen = Dxf({"370", "100", "420", "1193046"});  // 1 mm, 0x123456
    const std::string byBlock =
        Dxf({"0", "TEXT", "8", "RED", "62", "0", "370", "-2", "7", "S", "10", "1", "20", "2", "40", "2.1", "1", "AB"});
    const std::string block = Dxf({"0", "BLOCK", "2", "B", "10", "0", "20", "0"}) + byBlock + Dxf({"0", "ENDBLK"});
    const std::string insert =
        Dxf({"0", "INSERT", "8", "RED", "2", "B", "10", "0", "20", "0", "370", "50", "420", "1056816"});  // 0x102030
    const struct {
        const char* name;
        std::string drawing;
        std::vector<std::string> before;  // the calls before BeginText
        bool wide;                        // SetLineWidth 0 after EndText
        Output output;
    } cases[] = {
        {"shx text",
         Drawing("txt", Text("AB", pen)),
         {"SetColor 0x00563412", "SetLineWidth 40"},
         true,
         Output::kStrokes},
        {"text in outlines", Drawing("missing", Text("AB", pen)), {"SetColor 0x00563412"}, false, Output::kOutlines},
        {"mtext",
         Drawing("txt",
                 Dxf({"0", "MTEXT", "8", "GREEN", "7", "S", "10", "1", "20", "2", "40", "2.1", "1", "AB"}) + pen),
         {"SetColor 0x00563412", "SetColorIndex 148", "SetColor 0x00563412", "SetLineWidth 40"},
         true,
         Output::kStrokes},
        // The INSERT sends its colour pair, then the text its own, the same.
        {"text by block",
         Drawing("txt", insert, block),
         {"SetColor 0x00302010", "SetColorIndex 158", "SetColor 0x00302010", "SetLineWidth 20"},
         true,
         Output::kStrokes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_FULL), QV_OK);
        const std::vector<std::string> calls = Draw(c.drawing);
        ASSERT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE), QV_OK);
        ASSERT_GT(calls.size(), c.before.size() + 1);
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + c.before.size()), c.before);
        EXPECT_EQ(calls[c.before.size()].rfind("BeginText ", 0), 0u);
        EXPECT_EQ(calls.back(), c.wide ? "SetLineWidth 0" : "EndText");
        EXPECT_TRUE(DrawnWith(calls, c.output));
    }
}

TEST_F(TextRenderTest, TextOnLayerThatIsOffSendsNothing) {
    AddFont("txt.shx");
    const std::string off =
        Dxf({"0", "TEXT", "8", "OFF", "62", "1", "7", "S", "10", "1", "20", "2", "40", "2.1", "1", "AB"}) +
        Dxf({"0", "MTEXT", "8", "OFF", "62", "256", "7", "S", "10", "1", "20", "2", "40", "2.1", "1", "AB"});
    EXPECT_TRUE(Draw(Drawing("txt", off)).empty());
    const std::string missingFont =
        Dxf({"0", "TEXT", "8", "OFF", "7", "S", "10", "1", "20", "2", "40", "2.1", "1", "AB"});
    EXPECT_TRUE(Draw(Drawing("missing", missingFont)).empty());
}

TEST(JoinFontPath, SeparatorAndCapacity) {
    struct Case {
        const char* folder;
        const char* name;
        std::size_t capacity;
        const char* expected;  // nullptr: does not fit
    };
    // The separator the join inserts is the file system's own.
    const std::string fonts = std::string("/fonts") + kPathSeparator + "txt.SHX";
    const std::string abcd = std::string("ab") + kPathSeparator + "cd";
    const Case cases[] = {
        {"/fonts", "txt.SHX", 260, fonts.c_str()},
        {"/fonts/", "txt.SHX", 260, "/fonts/txt.SHX"},
        {"C:\\fonts\\", "txt.SHX", 260, "C:\\fonts\\txt.SHX"},
        {"", "txt.SHX", 260, "txt.SHX"},
        {"ab", "cd", 6, abcd.c_str()},
        {"ab", "cd", 5, nullptr},
        {"ab/", "cd", 5, nullptr},
        {"ab/", "cd", 6, "ab/cd"},
        {"", "", 1, ""},
        {"a", "", 0, nullptr},
    };
    for (const Case& c : cases) {
        char buffer[260] = "untouched";
        const bool joined = JoinFontPath(buffer, c.capacity, c.folder, c.name);
        EXPECT_EQ(joined, c.expected != nullptr) << c.folder << " + " << c.name;
        if (c.expected != nullptr) {
            EXPECT_STREQ(buffer, c.expected);
        }
    }
}

TEST_F(TextRenderTest, TextInATurnedOverPlaneIsTheMirrorImageOfItsStrokes) {
    // Full mode, extrusion (0, 0, -1): world x = -(OCS x). The strokes are those of the same
    // text at +Z mirrored in x, for a forward and a backwards (flag 2) text alike; the host is
    // told the baseline's image, pointing the other way.
    AddFont("txt.shx");
    const char* const flags[] = {"0", "2"};
    ASSERT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_FULL), QV_OK);
    for (const char* flag : flags) {
        const std::vector<std::string> upright = Draw(Drawing("txt", Text("AB", Dxf({"71", flag}))));
        const std::vector<std::string> turned =
            Draw(Drawing("txt", Text("AB", Dxf({"71", flag, "210", "0", "220", "0", "230", "-1"}))));
        const std::vector<std::string> up = Between(upright);
        const std::vector<std::string> over = Between(turned);
        ASSERT_TRUE(DrawnWith(turned, Output::kStrokes)) << flag;
        ASSERT_EQ(up.size(), over.size()) << flag;
        for (std::size_t i = 0; i < up.size(); ++i) {
            std::istringstream a(up[i].substr(9));
            std::istringstream b(over[i].substr(9));
            for (int k = 0; k < 4; ++k) {
                double u = 0;
                double v = 0;
                a >> u;
                b >> v;
                EXPECT_NEAR(v, k % 2 == 0 ? -u : u, 1.0) << flag << ": " << up[i] << " / " << over[i];
            }
        }
        // BeginText "AB" 2 X Y ANGLE ...: (1, 2) mm lands at (-1, 2), the baseline at 180 degrees.
        ASSERT_EQ(turned[1].rfind("BeginText \"AB\" ", 0), 0u) << flag;
        std::istringstream head(turned[1].substr(turned[1].rfind('"') + 1));
        int length = 0;
        int x = 0;
        int y = 0;
        double angle = 0;
        head >> length >> x >> y >> angle;
        EXPECT_EQ(x, -40) << flag;
        EXPECT_EQ(y, 80) << flag;
        EXPECT_NEAR(std::fabs(angle), 3.14159265358979, 1e-9) << flag;
    }
    ASSERT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE), QV_OK);
}

}  // namespace
}  // namespace dozevuv
