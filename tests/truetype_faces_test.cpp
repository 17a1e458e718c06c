// TrueType text in full drawing mode: the height is that of capitals, the style's font file,
// extended data and flags choose the face, an unknown face draws as "Arial"; compatible mode
// keeps "Arial" at an em of the height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/limits.h"
#include "database/table_records.h"
#include "dozevuv/dozevuv.h"
#include "recording_sink.h"
#include "temp_file.h"
#include "text/style_faces.h"
#include "text/text_font_cache.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::RecordingSink;
using test::TempFile;

// Host units per drawing unit at QV_UNIT_MM.
constexpr double kHostPerUnit = 40.0;

// A style named name with the font file and, when family or flags are given, the extended data
// of the application named app with them.
struct Style {
    std::string name = "";
    std::string fontFile = "";
    std::string family = "";
    std::string flags = "";
    std::string app = "ACAD";
};

std::string StyleRecord(const Style& style) {
    std::string dxf = Dxf({"0", "STYLE", "2", style.name, "70", "0", "3", style.fontFile});
    if (!style.family.empty() || !style.flags.empty()) {
        dxf += Dxf({"1001", style.app});
        if (!style.family.empty()) dxf += Dxf({"1000", style.family});
        if (!style.flags.empty()) dxf += Dxf({"1071", style.flags});
    }
    return dxf;
}

// A drawing with the styles, one layer L of colour 1, the blocks, then the entities.
std::string Drawing(const std::vector<Style>& styles, const std::string& entities, const std::string& blocks = "") {
    std::string dxf = Dxf({"0", "SECTION", "2", "TABLES", "0",  "TABLE", "2",  "LAYER",                 //
                           "0", "LAYER",   "2", "L",      "70", "0",     "62", "1",     "0", "ENDTAB",  //
                           "0", "TABLE",   "2", "STYLE"});
    for (const Style& style : styles) dxf += StyleRecord(style);
    dxf += Dxf({"0", "ENDTAB", "0", "ENDSEC"});
    if (!blocks.empty()) dxf += Dxf({"0", "SECTION", "2", "BLOCKS"}) + blocks + Dxf({"0", "ENDSEC"});
    dxf += Dxf({"0", "SECTION", "2", "ENTITIES"});
    return dxf + entities + Dxf({"0", "ENDSEC", "0", "EOF"});
}

// A TEXT of style at (0, 0) with the height.
std::string Text(const std::string& style, const std::string& text, const std::string& height = "10") {
    return Dxf({"0", "TEXT", "8", "L", "7", style, "10", "0", "20", "0", "40", height, "1", text});
}

// The host calls of the drawing read in the mode, with no SHX font to be found.
std::vector<std::string> Draw(const std::string& dxf, int mode) {
    TempFile file(dxf);
    RecordingSink sink;
    ReaderContext* context = nullptr;
    EXPECT_EQ(qvInitReader(&context, &sink), QV_OK);
    qvSetUnit(nullptr, QV_UNIT_MM);
    qvSetFontFolder(nullptr, "/nonexistent-font-folder");
    qvSetDrawingMode(nullptr, mode);
    EXPECT_EQ(qvReadFile(context, file.c_str()), QV_OK);
    qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE);
    qvSetFontFolder(nullptr, "");
    qvSetUnit(nullptr, QV_UNIT_INCH);
    EXPECT_EQ(qvTerminateReader(context), QV_OK);
    return sink.Drawing();
}

std::vector<std::string> Glyphs(const std::vector<std::string>& calls) {
    std::vector<std::string> glyphs;
    for (const std::string& call : calls) {
        if (call.rfind("DrawPolyPolygon ", 0) == 0) glyphs.push_back(call);
    }
    return glyphs;
}

struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    double Width() const { return maxX - minX; }
    double Height() const { return maxY - minY; }
};

// The bounds of every outline point of the calls, in drawing units.
Box OutlineBox(const std::vector<std::string>& calls) {
    Box box;
    for (const std::string& call : Glyphs(calls)) {
        std::istringstream in(call.substr(call.find(':') + 1));
        double x = 0.0;
        double y = 0.0;
        char comma = 0;
        while (in >> x >> comma >> y) {
            box.minX = std::min(box.minX, x / kHostPerUnit);
            box.maxX = std::max(box.maxX, x / kHostPerUnit);
            box.minY = std::min(box.minY, y / kHostPerUnit);
            box.maxY = std::max(box.maxY, y / kHostPerUnit);
        }
    }
    return box;
}

// Outlines of text in a style of the font file alone, in the mode.
std::vector<std::string> GlyphsOf(const Style& style, const std::string& text, int mode = QV_DRAW_FULL) {
    Style named = style;
    named.name = "S";
    return Glyphs(Draw(Drawing({named}, Text("S", text)), mode));
}

// How far an outline may end from where the face's design puts it: hinted at an em of 1000
// units its top may lie a thousandth of the em off, and host points are whole host units.
double Tolerance(double height) { return 0.002 * height + 1.0 / kHostPerUnit; }

// Capitals stand on the baseline and reach the cap height: "H" spans the text height
// exactly, whatever the face and its style.
TEST(FullModeTrueTypeHeight, AnHOfTheTextHeightSpansIt) {
    struct Case {
        const char* fontFile;
        const char* height;
    } const cases[] = {
        {"arial.ttf", "10"},  {"arial.ttf", "2.5"}, {"arialbd.ttf", "10"}, {"times.ttf", "10"},
        {"timesbd.ttf", "4"}, {"cour.ttf", "10"},   {"ariali.ttf", "10"},  {"nosuchface.ttf", "10"},
    };
    for (const Case& c : cases) {
        const double height = std::stod(c.height);
        const Box box = OutlineBox(Draw(Drawing({{"S", c.fontFile}}, Text("S", "H", c.height)), QV_DRAW_FULL));
        EXPECT_NEAR(box.minY, 0.0, Tolerance(height)) << c.fontFile << " " << c.height;
        EXPECT_NEAR(box.Height(), height, 2.0 * Tolerance(height)) << c.fontFile << " " << c.height;
    }
}

// MTEXT takes the same rule, and a text in a block takes the block's y scale on its height.
TEST(FullModeTrueTypeHeight, MTextAndTextInBlocksToo) {
    const std::string block = Dxf({"0", "BLOCK", "8", "0", "2", "B", "70", "0", "10", "0", "20", "0"}) +
                              Text("S", "H") + Dxf({"0", "ENDBLK", "8", "0"});
    struct Case {
        const char* what;
        std::string entities;
        double height;
    } const cases[] = {
        {"MTEXT", Dxf({"0", "MTEXT", "8", "L", "7", "S", "10", "0", "20", "0", "40", "10", "1", "H"}), 10.0},
        {"INSERT", Dxf({"0", "INSERT", "8", "L", "2", "B", "10", "0", "20", "0"}), 10.0},
        {"INSERT scaled", Dxf({"0", "INSERT", "8", "L", "2", "B", "10", "0", "20", "0", "41", "3", "42", "2.5"}), 25.0},
        {"INSERT mirrored", Dxf({"0", "INSERT", "8", "L", "2", "B", "10", "0", "20", "0", "42", "-0.5"}), 5.0},
    };
    for (const Case& c : cases) {
        const Box box = OutlineBox(Draw(Drawing({{"S", "times.ttf"}}, c.entities, block), QV_DRAW_FULL));
        EXPECT_NEAR(box.Height(), c.height, 2.0 * Tolerance(c.height)) << c.what;
    }
}

// Dimension text is drawn in the text style of its dimension style at the style's text height.
TEST(FullModeTrueTypeHeight, DimensionTextToo) {
    const std::string dxf = Dxf(
        {"0",  "SECTION",  "2",  "TABLES",    "0",  "TABLE",    "2",   "STYLE",     "0",   "STYLE",    "2",  "Standard",
         "70", "0",        "3",  "times.ttf", "0",  "ENDTAB",   "0",   "TABLE",     "2",   "DIMSTYLE", "0",  "DIMSTYLE",
         "2",  "Standard", "70", "0",         "41", "1",        "140", "2.5",       "147", "0.5",      "0",  "ENDTAB",
         "0",  "ENDSEC",   "0",  "SECTION",   "2",  "ENTITIES", "0",   "DIMENSION", "3",   "Standard", "10", "5",
         "20", "0",        "13", "0",         "23", "0",        "14",  "0",         "24",  "10",       "50", "90",
         "70", "0",        "1",  "H",         "0",  "ENDSEC",   "0",   "EOF"});
    EXPECT_NEAR(OutlineBox(Draw(dxf, QV_DRAW_FULL)).Height(), 2.5, 2.0 * Tolerance(2.5));
}

// Compatible mode keeps the em at the text height: capitals stay about seven tenths of it.
TEST(FullModeTrueTypeHeight, CompatibleModeKeepsTheEmAtTheHeight) {
    const Box box = OutlineBox(Draw(Drawing({{"S", "times.ttf"}}, Text("S", "H")), QV_DRAW_COMPATIBLE));
    EXPECT_GT(box.Height(), 6.0);
    EXPECT_LT(box.Height(), 7.5);
}

// Styles that name the same face draw the same glyphs; styles of another face, weight or
// slant draw other ones. Every face here is installed (or, for the unknown names, falls back).
TEST(FullModeTrueTypeFaces, TheStyleChoosesTheFace) {
    const std::string kText = "Hamburgefonstiv";
    struct Case {
        Style style;
        Style sameAs;
    } const same[] = {
        {{"", "ARIAL.TTF"}, {"", "arial.ttf"}},
        {{"", "arial"}, {"", "arial.ttf"}},
        {{"", "C:\\Windows\\Fonts\\timesbd.ttf"}, {"", "timesbd.ttf"}},
        {{"", "timesbd"}, {"", "times.ttf", "", "33554432"}},                    // bold from the flags
        {{"", "arialbi.ttf"}, {"", "arial.ttf", "", "50331648"}},                // bold and italic
        {{"", "courbd.ttf"}, {"", "cour.ttf", "", "33554466"}},                  // with pitch and family bits
        {{"", "arial.ttf", "Times New Roman"}, {"", "times.ttf"}},               // the family of the data wins
        {{"", "arial.ttf", "Times New Roman", "", "OTHER"}, {"", "arial.ttf"}},  // not the face's data
        {{"", "nosuchface.ttf"}, {"", "arial.ttf"}},                             // unknown: the fallback
        {{"", "nosuchface.ttf", "No Such Family"}, {"", "arial.ttf"}},
        {{"", "nosuchface.ttf", "", "33554432"}, {"", "arialbd.ttf"}},  // the fallback keeps bold
        {{"", ""}, {"", "arial.ttf"}},
    };
    for (const Case& c : same) {
        const std::vector<std::string> glyphs = GlyphsOf(c.style, kText);
        ASSERT_FALSE(glyphs.empty()) << c.style.fontFile;
        EXPECT_EQ(glyphs, GlyphsOf(c.sameAs, kText)) << c.style.fontFile << " / " << c.style.family;
    }
    const Style faces[] = {
        {"", "arial.ttf"},   {"", "arialbd.ttf"}, {"", "ariali.ttf"}, {"", "arialbi.ttf"}, {"", "times.ttf"},
        {"", "timesbd.ttf"}, {"", "timesi.ttf"},  {"", "cour.ttf"},   {"", "courbd.ttf"},  {"", "couri.ttf"},
    };
    std::vector<std::vector<std::string>> drawn;
    for (const Style& face : faces) drawn.push_back(GlyphsOf(face, kText));
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            EXPECT_NE(drawn[i], drawn[j]) << faces[i].fontFile << " and " << faces[j].fontFile;
        }
    }
}

// The widths of a string tell the faces apart the way their designs do: a bold face is wider
// than its regular, and Courier gives every letter one advance.
TEST(FullModeTrueTypeFaces, AdvancesFollowTheFaceDesign) {
    auto box = [](const char* fontFile, const std::string& text) {
        return OutlineBox(Draw(Drawing({{"S", fontFile}}, Text("S", text)), QV_DRAW_FULL));
    };
    const std::string kText = "Hamburgefonstiv";
    EXPECT_GT(box("arialbd.ttf", kText).Width(), box("arial.ttf", kText).Width() * 1.05);
    EXPECT_GT(box("timesbd.ttf", kText).Width(), box("times.ttf", kText).Width() * 1.03);
    // An H after an "i" ends where an H after an "M" ends only in a face of one advance.
    EXPECT_NEAR(box("cour.ttf", "iH").maxX, box("cour.ttf", "MH").maxX, 0.01);
    EXPECT_GT(box("arial.ttf", "MH").maxX - box("arial.ttf", "iH").maxX, 3.0);
}

// In compatible mode every style draws "Arial", whatever its file or flags.
TEST(FullModeTrueTypeFaces, CompatibleModeDrawsArialForEveryStyle) {
    const std::string kText = "Hamburgefonstiv";
    const std::vector<std::string> arial = GlyphsOf({"", "arial.ttf"}, kText, QV_DRAW_COMPATIBLE);
    ASSERT_FALSE(arial.empty());
    for (const Style& style :
         {Style{"", "timesbd.ttf"}, Style{"", "arial.ttf", "", "33554432"}, Style{"", "cour.ttf", "Courier New"}}) {
        EXPECT_EQ(GlyphsOf(style, kText, QV_DRAW_COMPATIBLE), arial) << style.fontFile;
        EXPECT_NE(GlyphsOf(style, kText, QV_DRAW_FULL), arial) << style.fontFile;
    }
}

// A read that uses more faces than it keeps still draws each text in its own face.
TEST(TrueTypeFaceLimit, TextsOfManyFacesDrawWhatTheyDrawAlone) {
    const char* const files[] = {"arial.ttf", "timesbd.ttf", "cour.ttf", "ariali.ttf"};
    std::vector<Style> styles;
    std::string entities;
    std::vector<std::string> alone;
    // Unknown families each make a face of their own before falling back.
    for (std::size_t i = 0; i < 2 * limits::kMaxTrueTypeFaces; ++i) {
        Style style{"S" + std::to_string(i), files[i % 4], i % 2 == 0 ? "" : "Unknown " + std::to_string(i)};
        styles.push_back(style);
        entities += Text(style.name, "Hg");
        const std::vector<std::string> own = Glyphs(Draw(Drawing({style}, Text(style.name, "Hg")), QV_DRAW_FULL));
        alone.insert(alone.end(), own.begin(), own.end());
    }
    EXPECT_EQ(Glyphs(Draw(Drawing(styles, entities), QV_DRAW_FULL)), alone);
}

// The cache itself: never more faces than the limit, each description made once while kept,
// an unknown family given the fallback's face.
TEST(TrueTypeFaceLimit, TheCacheKeepsAtMostTheLimitAndMakesEachFaceOnce) {
    TextFontCache cache;
    const LogFontA fallback = StyleLogFont("arial.ttf", "", 0);
    const LogFontA times = StyleLogFont("times.ttf", "", 0);
    auto same = [](const LogFontA& a, const LogFontA& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(same(cache.FindTrueTypeFace(times, &fallback).logFont, times));
    const std::size_t made = cache.TrueTypeFaceCount();
    EXPECT_EQ(made, 1u);
    EXPECT_TRUE(same(cache.FindTrueTypeFace(times, &fallback).logFont, times));
    EXPECT_EQ(cache.TrueTypeFaceCount(), made);
    for (std::size_t i = 0; i < 3 * limits::kMaxTrueTypeFaces; ++i) {
        const std::string family = "Unknown " + std::to_string(i);
        const LogFontA unknown = StyleLogFont("x.ttf", family, 0);
        EXPECT_TRUE(same(cache.FindTrueTypeFace(unknown, &fallback).logFont, fallback)) << family;
        EXPECT_LE(cache.TrueTypeFaceCount(), limits::kMaxTrueTypeFaces) << family;
        EXPECT_TRUE(same(cache.FindTrueTypeFace(unknown, &fallback).logFont, fallback)) << family;
    }
    // Without a fallback a description keeps the face it was made from.
    const LogFontA unknown = StyleLogFont("x.ttf", "Unknown", 0);
    EXPECT_TRUE(same(cache.FindTrueTypeFace(unknown, nullptr).logFont, unknown));
}

// Before the lookups a read may make are spent an installed face is its own; after them a
// description the cache does not keep gets the fallback's face, even an installed one.
// Without a fallback nothing changes.
TEST(TrueTypeFaceLookupLimit, NewFacesPastTheLimitAreTheFallback) {
    TextFontCache cache;
    const LogFontA fallback = StyleLogFont("arial.ttf", "", 0);
    const LogFontA courier = StyleLogFont("cour.ttf", "", 0);
    const LogFontA times = StyleLogFont("times.ttf", "", 0);
    auto same = [](const LogFontA& a, const LogFontA& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(same(cache.FindTrueTypeFace(courier, &fallback).logFont, courier));
    // Each unknown family makes its own face and then the fallback's while that is not kept.
    for (std::size_t i = 0; i < limits::kMaxTrueTypeFaceLookups; ++i) {
        cache.FindTrueTypeFace(StyleLogFont("x.ttf", "Unknown " + std::to_string(i), 0), &fallback);
    }
    EXPECT_TRUE(same(cache.FindTrueTypeFace(times, &fallback).logFont, fallback));
    EXPECT_TRUE(same(cache.FindTrueTypeFace(times, nullptr).logFont, times));
}

// The description a style gives: family, weight and slant.
TEST(StyleLogFont, FamilyAndStyleOfTheFileAndData) {
    struct Case {
        const char* fontFile;
        const char* family;
        uint32_t flags;
        const char* face;
        int32_t weight;
        uint8_t italic;
    } const cases[] = {
        {"arial.ttf", "", 0, "Arial", 400, 0},
        {"ArialBd.TTF", "", 0, "Arial", 700, 0},
        {"fonts/arialbi", "", 0, "Arial", 700, 1},
        {"..\\x\\timesi.ttf", "", 0, "Times New Roman", 400, 1},
        {"courbd.ttf", "", kFaceItalic, "Courier New", 700, 1},
        {"times.ttf", "", kFaceBold | 0x22, "Times New Roman", 700, 0},
        {"arial.ttf", "Liberation Serif", 0, "Liberation Serif", 400, 0},
        {"DejaVu Sans", "", 0, "DejaVu Sans", 400, 0},
        {"custom.ttf", "", 0, "custom", 400, 0},
        {"", "", kFaceBold, "Arial", 700, 0},
        {".ttf", "", 0, "Arial", 400, 0},
        {"arial.shx", "", 0, "arial.shx", 400, 0},
        {"a-name-longer-than-a-face-name-holds.ttf", "", 0, "a-name-longer-than-a-face-name-", 400, 0},
    };
    for (const Case& c : cases) {
        const LogFontA logFont = StyleLogFont(c.fontFile, c.family, c.flags);
        EXPECT_STREQ(logFont.lfFaceName, c.face) << c.fontFile;
        EXPECT_EQ(logFont.lfWeight, c.weight) << c.fontFile;
        EXPECT_EQ(logFont.lfItalic, c.italic) << c.fontFile;
        const LogFontA fallback = FallbackLogFont(logFont);
        EXPECT_STREQ(fallback.lfFaceName, "Arial") << c.fontFile;
        EXPECT_EQ(fallback.lfWeight, c.weight) << c.fontFile;
        EXPECT_EQ(fallback.lfItalic, c.italic) << c.fontFile;
    }
}

}  // namespace
}  // namespace dozevuv
