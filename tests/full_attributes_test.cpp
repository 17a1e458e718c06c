// ATTRIB and ATTDEF in full drawing mode: the attributes of an INSERT drawn as texts at their own
// points after the block, under the INSERT's layer rules; constant ATTDEFs drawn with their
// block, the others not; compatible mode drawing none of them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "dozevuv/dozevuv.h"
#include "hostile_reads.h"
#include "recording_sink.h"
#include "shx_test_fonts.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

namespace fs = std::filesystem;
using test::Dxf;
using test::Section;
using test::TempFile;

constexpr double kUnit = 1016.0;  // host units per inch, the unit the tests read with

// What a drawing sends, in order: "line" for a DrawLine outside a text, the value of each text
// with its insertion point and its first stroke, and the host colour each was drawn with.
struct Drawn {
    std::string what;  // "line" or the text's value
    unsigned long colour;
    double x, y;    // a text's insertion point, a line's start, host units
    double x2, y2;  // a text's stroke end, a line's end
};

std::vector<Drawn> Parse(const std::vector<std::string>& calls) {
    std::vector<Drawn> out;
    unsigned long colour = 0;
    bool inText = false;
    bool stroked = false;
    for (const std::string& call : calls) {
        std::istringstream in(call);
        std::string name;
        in >> name;
        if (name == "SetColor") {
            std::string hex;
            in >> hex;
            colour = std::stoul(hex, nullptr, 16);
        } else if (name == "BeginText") {
            Drawn text{};
            std::string quoted;
            int length = 0;
            in >> quoted >> length >> text.x >> text.y;
            text.what = quoted.substr(1, quoted.size() - 2);
            text.colour = colour;
            out.push_back(text);
            inText = true;
            stroked = false;
        } else if (name == "EndText") {
            inText = false;
        } else if (name == "DrawLine" && inText && !stroked) {
            double x1 = 0;
            double y1 = 0;
            in >> x1 >> y1 >> out.back().x2 >> out.back().y2;
            stroked = true;
        } else if (name == "DrawLine" && !inText) {
            Drawn line{"line", colour, 0, 0, 0, 0};
            in >> line.x >> line.y >> line.x2 >> line.y2;
            out.push_back(line);
        }
    }
    return out;
}

// A style S whose SHX font draws every letter used here as one stroke up the height of its
// 10-unit grid (the next letter starts where it ended), and the layers given as name, colour (negative: off) and flags
// (1: frozen).
std::string Tables(const std::vector<std::tuple<std::string, int, int>>& layers) {
    std::string records;
    for (const auto& [name, colour, flags] : layers) {
        records += Dxf({"0", "LAYER", "2", name, "70", std::to_string(flags), "62", std::to_string(colour)});
    }
    return Section("TABLES", Dxf({"0", "TABLE", "2", "LAYER"}) + records +
                                 Dxf({"0", "ENDTAB", "0", "TABLE", "2", "STYLE", "0", "STYLE", "2", "S", "70", "0", "3",
                                      "up", "0", "ENDTAB"}));
}

// An ATTRIB or ATTDEF in style S with the value (or default value) and tag given.
std::string Attribute(const char* kind, const std::string& layer, int colour, const std::string& value,
                      const std::string& tag, int flags, double x, double y, double height) {
    return Dxf({"0",  kind,
                "8",  layer,
                "62", std::to_string(colour),
                "7",  "S",
                "10", std::to_string(x),
                "20", std::to_string(y),
                "40", std::to_string(height),
                "1",  value,
                "2",  tag,
                "70", std::to_string(flags)});
}

std::string Attrib(const std::string& value, int flags, double x, double y, double height,
                   const std::string& layer = "V", int colour = 256) {
    return Attribute("ATTRIB", layer, colour, value, "T" + value, flags, x, y, height);
}

// Block B: a LINE from (0, 0) to (1, 0) and ATTDEFs with defaults "K" (constant, at (1, 1),
// height 0.5) and "N" (not constant); inserted at (10, 20) on layer insertLayer with the
// attributes given, then a LINE on layer V.
std::string Drawing(const std::string& tables, const std::string& insertLayer, int insertColour,
                    const std::string& attributes, bool hasAttributes = true) {
    const std::string block = Dxf({"0",    "BLOCK", "2", "B",  "70", "2",  "10", "0",  "20", "0",  "0",
                                   "LINE", "8",     "V", "10", "0",  "20", "0",  "11", "1",  "21", "0"}) +
                              Attribute("ATTDEF", "V", 256, "K", "KT", 2, 1, 1, 0.5) +
                              Attribute("ATTDEF", "V", 256, "N", "NT", 0, 1, 2, 0.5) + Dxf({"0", "ENDBLK"});
    std::string entities =
        Dxf({"0", "INSERT", "8", insertLayer, "62", std::to_string(insertColour), "2", "B", "10", "10", "20", "20"});
    if (hasAttributes) entities += Dxf({"66", "1"}) + attributes + Dxf({"0", "SEQEND"});
    entities += Dxf({"0", "LINE", "8", "V", "10", "0", "20", "0", "11", "0", "21", "1"});
    return tables + Section("BLOCKS", block) + Section("ENTITIES", entities) + Dxf({"0", "EOF"});
}

class FullAttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        fonts_ = fs::temp_directory_path() /
                 ("dozevuv-attributes-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(fonts_);
        std::vector<test::TestShape> shapes;
        // Pen down, 10 units north (vector byte: length 10, direction 4), end.
        for (const char letter : std::string("KNOTWHEAX")) {
            shapes.push_back({static_cast<uint16_t>(letter), {0x01, 0xA4, 0x00}});
        }
        const std::string bytes = test::ShapeFontBytes(shapes, true, 10, 0);
        FILE* file = std::fopen((fonts_ / "up.shx").string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        qvSetFontFolder(nullptr, fonts_.string().c_str());
    }
    void TearDown() override {
        qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE);
        qvSetFontFolder(nullptr, "");
        fs::remove_all(fonts_);
    }

    static std::vector<Drawn> Draw(const std::string& dxf, int mode) {
        EXPECT_EQ(qvSetDrawingMode(nullptr, mode), QV_OK);
        const TempFile file(dxf);
        test::RecordingSink sink;
        EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
        EXPECT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE), QV_OK);
        return Parse(sink.Drawing());
    }

    fs::path fonts_;
};

// Within one host unit of the true value: the library truncates toward zero.
bool Near(double host, double drawing) { return std::fabs(host - drawing * kUnit) <= 1.0; }

const auto kLayers = std::vector<std::tuple<std::string, int, int>>{{"0", 7, 0}, {"V", 3, 0}, {"R", 1, 0}};

// The block's line, its constant ATTDEF moved with the block, then each visible ATTRIB at its
// own world point and height (not moved by the INSERT at (10, 20)), then the LINE after the
// SEQEND.
TEST_F(FullAttributesTest, AttributesAreDrawnAtTheirOwnPointsAfterTheBlock) {
    const std::string attributes = Attrib("ONE", 0, 2, 3, 0.5) + Attrib("HIDE", 1, 4, 4, 1) +
                                   Attrib("TWO", 8, 5, 1, 1.25) + Attrib("AXE", 4, 6, 2, 2);
    const std::vector<Drawn> drawn = Draw(Drawing(Tables(kLayers), "R", 256, attributes), QV_DRAW_FULL);
    struct Expected {
        const char* what;
        double x, y, height;
    };
    const Expected expected[] = {
        {"line", 10, 20, 0}, {"K", 11, 21, 0.5}, {"ONE", 2, 3, 0.5},
        {"TWO", 5, 1, 1.25}, {"AXE", 6, 2, 2},   {"line", 0, 0, 0},
    };
    ASSERT_EQ(drawn.size(), std::size(expected));
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(drawn[i].what, expected[i].what);
        EXPECT_TRUE(Near(drawn[i].x, expected[i].x)) << drawn[i].x;
        EXPECT_TRUE(Near(drawn[i].y, expected[i].y)) << drawn[i].y;
        // A text's stroke runs up its height from the insertion point.
        if (expected[i].height != 0) {
            EXPECT_TRUE(Near(drawn[i].x2, expected[i].x)) << drawn[i].x2;
            EXPECT_TRUE(Near(drawn[i].y2, expected[i].y + expected[i].height)) << drawn[i].y2;
        }
    }
}

// Compatible mode passes over ATTRIB, ATTDEF and SEQEND: it draws the lines alone, as it draws
// the drawing without them.
TEST_F(FullAttributesTest, CompatibleModeDrawsNoAttribute) {
    const std::string attributes = Attrib("ONE", 0, 2, 3, 0.5) + Attrib("TWO", 0, 5, 1, 1.25);
    const std::vector<Drawn> with = Draw(Drawing(Tables(kLayers), "R", 256, attributes), QV_DRAW_COMPATIBLE);
    ASSERT_EQ(with.size(), 2u);
    EXPECT_EQ(with[0].what, "line");
    EXPECT_EQ(with[1].what, "line");
    const std::vector<Drawn> without = Draw(Drawing(Tables(kLayers), "R", 256, "", false), QV_DRAW_COMPATIBLE);
    ASSERT_EQ(without.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(with[i].x, without[i].x);
        EXPECT_EQ(with[i].y2, without[i].y2);
    }
}

// What an ATTRIB takes from its INSERT: hidden when the INSERT's layer is off or frozen, the
// INSERT's colour for BYBLOCK, the INSERT's layer when on layer "0"; its own layer's colour and
// state otherwise.
TEST_F(FullAttributesTest, AttributesFollowTheLayerRulesOfTheirInsert) {
    struct Case {
        const char* name;
        int insertLayerColour;
        int insertLayerFlags;
        std::string attribLayer;
        int attribColour;
        std::vector<unsigned long> colours;  // of the ATTRIB's text, none when hidden
    };
    // The host colours (0x00BBGGRR) of colour numbers 1 red, 3 green, 5 blue and 6 magenta.
    constexpr unsigned long kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kMagenta = 0xFF00FF;
    const Case cases[] = {
        {"own layer", 1, 0, "V", 256, {kGreen}},
        {"own colour", 1, 0, "V", 5, {kBlue}},
        {"BYBLOCK takes the INSERT's colour", 1, 0, "V", 0, {kMagenta}},
        {"layer 0 takes the INSERT's layer", 1, 0, "0", 256, {kRed}},
        {"INSERT's layer off", -1, 0, "V", 256, {}},
        {"INSERT's layer frozen", 1, 1, "V", 256, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layers = std::vector<std::tuple<std::string, int, int>>{
            {"0", 7, 0}, {"V", 3, 0}, {"R", c.insertLayerColour, c.insertLayerFlags}};
        const std::string attributes = Attrib("ONE", 0, 2, 3, 0.5, c.attribLayer, c.attribColour);
        std::vector<unsigned long> colours;
        for (const Drawn& d : Draw(Drawing(Tables(layers), "R", 6, attributes), QV_DRAW_FULL)) {
            if (d.what == "ONE") colours.push_back(d.colour);
        }
        EXPECT_EQ(colours, c.colours);
    }
}

// An ATTDEF of model space shows its tag; an ATTRIB without an INSERT is drawn as its own; a
// sequence cut short by the end of the section draws what it has.
TEST_F(FullAttributesTest, StrayAttributesAndCutSequences) {
    struct Case {
        const char* name;
        std::string entities;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"ATTDEF in model space", Attribute("ATTDEF", "V", 256, "N", "TAX", 0, 1, 1, 1), {"TAX"}},
        {"invisible ATTDEF in model space", Attribute("ATTDEF", "V", 256, "N", "TAX", 1, 1, 1, 1), {"TAX"}},
        {"ATTRIB without an INSERT", Attrib("ONE", 0, 1, 1, 1) + Dxf({"0", "SEQEND"}), {"ONE"}},
        {"no SEQEND", Dxf({"0", "INSERT", "2", "B", "66", "1"}) + Attrib("ONE", 0, 1, 1, 1), {"K", "ONE"}},
        {"ATTRIB after the SEQEND and a LINE",
         Dxf({"0", "INSERT", "8", "R", "2", "B", "66", "1", "0", "SEQEND", "0", "LINE"}) +
             Attrib("TWO", 0, 1, 1, 1, "0", 0),
         {"K", "TWO"}},
    };
    const std::string block =
        Section("BLOCKS", Dxf({"0", "BLOCK", "2", "B", "10", "0", "20", "0"}) +
                              Attribute("ATTDEF", "V", 256, "K", "KT", 2, 1, 1, 1) + Dxf({"0", "ENDBLK"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        for (const Drawn& d :
             Draw(Tables(kLayers) + block + Section("ENTITIES", c.entities) + Dxf({"0", "EOF"}), QV_DRAW_FULL)) {
            if (d.what != "line") texts.push_back(d.what);
        }
        EXPECT_EQ(texts, c.texts);
    }
}

// The ATTRIBs of an INSERT inside a block lie in that block's coordinates: they move with the
// INSERT of the enclosing block, not with the one they belong to, whose colour (blue) they take
// for BYBLOCK rather than the enclosing INSERT's (magenta).
TEST_F(FullAttributesTest, AttributesInABlockMoveWithTheEnclosingInsert) {
    const std::string inner = Dxf({"0", "BLOCK", "2", "INNER", "10", "0", "20", "0", "0", "ENDBLK"});
    const std::string outer = Dxf({"0", "BLOCK", "2", "OUTER", "10", "0", "20", "0"}) +
                              Dxf({"0", "INSERT", "2", "INNER", "62", "5", "10", "5", "20", "5", "66", "1"}) +
                              Attrib("ONE", 0, 1, 2, 0.5, "V", 0) + Dxf({"0", "SEQEND", "0", "ENDBLK"});
    const std::string blocks = Section("BLOCKS", inner + outer);
    const std::string entities =
        Section("ENTITIES",
                Dxf({"0", "INSERT", "2", "OUTER", "62", "6", "10", "10", "20", "20", "41", "2", "42", "2", "43", "2"}));
    const std::vector<Drawn> drawn = Draw(Tables(kLayers) + blocks + entities + Dxf({"0", "EOF"}), QV_DRAW_FULL);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].what, "ONE");
    // (1, 2) scaled by 2 and moved by (10, 20); the height scaled with it.
    EXPECT_TRUE(Near(drawn[0].x, 12)) << drawn[0].x;
    EXPECT_TRUE(Near(drawn[0].y, 24)) << drawn[0].y;
    EXPECT_TRUE(Near(drawn[0].y2, 25)) << drawn[0].y2;
    EXPECT_EQ(drawn[0].colour, 0xFF0000ul);
}

// Counts the texts a read begins and checks the rules of every read, keeping no call.
class TextCountingSink : public test::InvariantSink {
public:
    void DOZEVUV_CALL BeginText(const char* text, int length, int x, int y, double angle, int r1, int r2, int r3,
                                int r4, int r5) override {
        ++texts;
        InvariantSink::BeginText(text, length, x, y, angle, r1, r2, r3, r4, r5);
    }
    long texts = 0;
};

// A million ATTRIBs after one INSERT, with and without their SEQEND: the read ends and draws
// each of them, in both modes of reading the file (compatible draws none).
TEST_F(FullAttributesTest, AMillionAttributesAreReadAndDrawn) {
    constexpr long kCount = 1000000;
    std::string attributes;
    attributes.reserve(kCount * 24);
    for (long i = 0; i < kCount; ++i) attributes += "0\nATTRIB\n7\nS\n1\nX\n";
    for (const bool sequenceEnds : {true, false}) {
        SCOPED_TRACE(sequenceEnds ? "with a SEQEND" : "without a SEQEND");
        const std::string entities = Dxf({"0", "INSERT", "2", "B", "66", "1"}) + attributes +
                                     (sequenceEnds ? Dxf({"0", "SEQEND"}) : std::string());
        const TempFile file(Tables(kLayers) + Section("ENTITIES", entities) + Dxf({"0", "EOF"}));
        for (const int mode : {QV_DRAW_FULL, QV_DRAW_COMPATIBLE}) {
            EXPECT_EQ(qvSetDrawingMode(nullptr, mode), QV_OK);
            TextCountingSink sink;
            EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
            EXPECT_TRUE(sink.invariants.Result());
            EXPECT_EQ(sink.texts, mode == QV_DRAW_FULL ? kCount : 0);
        }
    }
}

}  // namespace
}  // namespace dozevuv
