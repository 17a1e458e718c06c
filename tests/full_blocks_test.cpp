// Blocks in full drawing mode: the copies of INSERT arrays, frozen layers, and entities on layer
// "0" that take the layer of the INSERT or DIMENSION; compatible mode beside it, drawing as it
// always has.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "dozevuv/dozevuv.h"
#include "hostile_reads.h"
#include "recording_sink.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::Section;
using test::TempFile;

constexpr double kUnit = 1016.0;  // host units per inch, the unit the tests read with
constexpr double kPi = 3.14159265358979323846;

struct Layer {
    const char* name;
    int colour;  // negative: off
    int flags;   // 1: frozen
};

std::string Layers(const std::vector<Layer>& layers) {
    std::string records;
    for (const Layer& layer : layers) {
        records +=
            Dxf({"0", "LAYER", "2", layer.name, "70", std::to_string(layer.flags), "62", std::to_string(layer.colour)});
    }
    return Section("TABLES", Dxf({"0", "TABLE", "2", "LAYER"}) + records + Dxf({"0", "ENDTAB"}));
}

std::string Block(const std::string& name, const std::string& entities) {
    return Dxf({"0", "BLOCK", "2", name, "10", "0", "20", "0"}) + entities + Dxf({"0", "ENDBLK"});
}

std::string Line(const std::string& layer, int colour, double x1, double y1, double x2, double y2) {
    return Dxf({"0", "LINE", "8", layer, "62", std::to_string(colour), "10", std::to_string(x1), "20",
                std::to_string(y1), "11", std::to_string(x2), "21", std::to_string(y2)});
}

// An INSERT at (x, y); extra holds further groups (scale, rotation, array).
std::string Insert(const std::string& layer, int colour, const std::string& block, double x, double y,
                   const std::string& extra = {}) {
    return Dxf({"0", "INSERT", "8", layer, "62", std::to_string(colour), "2", block, "10", std::to_string(x), "20",
                std::to_string(y)}) +
           extra;
}

std::string Drawing(const std::string& layers, const std::string& blocks, const std::string& entities) {
    return layers + Section("BLOCKS", blocks) + Section("ENTITIES", entities) + Dxf({"0", "EOF"});
}

// The drawing calls (colours and lines) of a read of text in the mode.
std::vector<std::string> Draw(const std::string& text, int mode) {
    EXPECT_EQ(qvSetDrawingMode(nullptr, mode), QV_OK);
    const TempFile file(text);
    test::RecordingSink sink;
    EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
    EXPECT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE), QV_OK);
    return sink.Drawing();
}

struct Segment {
    double x1, y1, x2, y2;  // host units
};

std::vector<std::string> LineCalls(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        if (call.rfind("DrawLine ", 0) == 0) out.push_back(call);
    }
    return out;
}

std::vector<Segment> Lines(const std::vector<std::string>& calls) {
    std::vector<Segment> out;
    for (const std::string& call : LineCalls(calls)) {
        std::istringstream in(call.substr(9));
        Segment s{};
        in >> s.x1 >> s.y1 >> s.x2 >> s.y2;
        out.push_back(s);
    }
    return out;
}

// The colour index sent before each DrawLine, in order.
std::vector<int> LineColours(const std::vector<std::string>& calls) {
    std::vector<int> out;
    int colour = -1;
    for (const std::string& call : calls) {
        if (call.rfind("SetColorIndex ", 0) == 0) colour = std::atoi(call.c_str() + 14);
        if (call.rfind("DrawLine ", 0) == 0) out.push_back(colour);
    }
    return out;
}

// A point of the plane and the similarity x -> offset + scale R(degrees) x.
struct Point {
    double x, y;
};
struct Similarity {
    Point offset;
    double scale;
    double degrees;
    Point operator()(Point p) const {
        const double a = degrees * kPi / 180.0;
        return {offset.x + scale * (p.x * std::cos(a) - p.y * std::sin(a)),
                offset.y + scale * (p.x * std::sin(a) + p.y * std::cos(a))};
    }
};

// Within one host unit of the true point: the library truncates toward zero.
bool Near(double host, double drawing) { return std::fabs(host - drawing * kUnit) <= 1.0; }

// A 3 x 2 array, turned by 30 degrees and scaled by 2, of a block holding a LINE from (0, 0) to
// (1, 0), in model space and inside a block inserted turned and scaled in turn. Copy (c, r) is
// the block inserted at the insertion point plus R(30) (4c, 3r): the spacings turn with the
// INSERT but are not scaled by it, while the line is.
TEST(FullBlocks, ArrayCopiesLieOnTheTurnedGrid) {
    const std::string array = Dxf({"41", "2", "42", "2", "50", "30", "70", "3", "71", "2", "44", "4", "45", "3"});
    const std::string unit = Block("UNIT", Line("0", 1, 0, 0, 1, 0));
    const struct {
        const char* name;
        std::string blocks;
        std::string entities;
        Similarity outer;  // where the array's own frame lands
    } cases[] = {
        {"model space", unit, Insert("0", 256, "UNIT", 10, 5, array), {{0, 0}, 1, 0}},
        {"in a turned, scaled block",
         unit + Block("HOLDER", Insert("0", 256, "UNIT", 10, 5, array)),
         Insert("0", 256, "HOLDER", 100, 50, Dxf({"41", "0.5", "42", "0.5", "50", "90"})),
         {{100, 50}, 0.5, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string drawing = Drawing(Layers({{"0", 7, 0}}), c.blocks, c.entities);
        const std::vector<Segment> drawn = Lines(Draw(drawing, QV_DRAW_FULL));
        ASSERT_EQ(drawn.size(), 6u);
        const Similarity insert{{10, 5}, 2, 30};
        const Similarity grid{{10, 5}, 1, 30};
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column) {
                const Point origin = c.outer(grid({4.0 * column, 3.0 * row}));
                const Point end = c.outer(grid({4.0 * column + insert.scale, 3.0 * row}));
                bool found = false;
                for (const Segment& s : drawn) {
                    found = found ||
                            (Near(s.x1, origin.x) && Near(s.y1, origin.y) && Near(s.x2, end.x) && Near(s.y2, end.y));
                }
                EXPECT_TRUE(found) << "column " << column << " row " << row;
            }
        }
        // Compatible mode draws the first copy alone.
        const std::vector<Segment> compatible = Lines(Draw(drawing, QV_DRAW_COMPATIBLE));
        ASSERT_EQ(compatible.size(), 1u);
        const Point origin = c.outer({10, 5});
        EXPECT_TRUE(Near(compatible[0].x1, origin.x) && Near(compatible[0].y1, origin.y));
    }
}

// Counts below 1 draw one copy; a count of 1 with a spacing draws one copy.
TEST(FullBlocks, CountsBelowOneDrawOneCopy) {
    const std::string unit = Block("UNIT", Line("0", 1, 0, 0, 1, 0));
    for (const char* count : {"0", "-5", "1"}) {
        SCOPED_TRACE(count);
        const std::string array = Dxf({"70", count, "71", "2", "44", "4", "45", "3"});
        const std::vector<Segment> drawn =
            Lines(Draw(Drawing(Layers({{"0", 7, 0}}), unit, Insert("0", 256, "UNIT", 0, 0, array)), QV_DRAW_FULL));
        // One column of two rows: (0, 0) and (0, 3).
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].x1, 0.0);
        EXPECT_EQ(drawn[0].y1 + drawn[1].y1, 3 * kUnit);
    }
}

// Spacings and a rotation that are not finite: the read ends, every copy is drawn (where its
// point has no value, at 0), and the first copy is the one compatible mode draws.
TEST(FullBlocks, DamagedArraysDrawTheirFirstCopyInPlace) {
    const std::string unit = Block("UNIT", Line("0", 1, 0, 0, 1, 0));
    const struct {
        const char* name;
        const char* columnSpacing;
        const char* rowSpacing;
        const char* rotation;
    } cases[] = {
        {"no number", "nan", "nan", "0"},
        {"infinite", "inf", "-inf", "0"},
        {"turned by infinity", "1", "1", "inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string array =
            Dxf({"50", c.rotation, "70", "2", "71", "2", "44", c.columnSpacing, "45", c.rowSpacing});
        const std::string drawing = Drawing(Layers({{"0", 7, 0}}), unit, Insert("0", 256, "UNIT", 2, 3, array));
        const std::vector<std::string> full = LineCalls(Draw(drawing, QV_DRAW_FULL));
        const std::vector<std::string> compatible = LineCalls(Draw(drawing, QV_DRAW_COMPATIBLE));
        ASSERT_EQ(full.size(), 4u);
        ASSERT_EQ(compatible.size(), 1u);
        EXPECT_EQ(full[0], compatible[0]);
    }
}

// Layer states, for a LINE of its own and for an INSERT whose block holds a LINE on a layer that
// is on: off hides in both modes (an INSERT on an off layer hides its whole block, as it always
// has), frozen hides in full mode only, and other flags hide nothing.
TEST(FullBlocks, FrozenAndOffLayersHideEntitiesAndWholeBlocks) {
    const struct {
        const char* name;
        int colour;
        int flags;
        bool compatibleDraws;
        bool fullDraws;
    } cases[] = {
        {"on", 2, 0, true, true},      {"off", -2, 0, false, false},
        {"frozen", 2, 1, true, false}, {"frozen and off", -2, 1, false, false},
        {"locked", 2, 4, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string layers = Layers({{"0", 7, 0}, {"V", 3, 0}, {"L", c.colour, c.flags}});
        const std::string block = Block("B", Line("V", 256, 0, 0, 1, 0) + Line("0", 256, 0, 0, 0, 1));
        for (const std::string& entity : {Line("L", 256, 0, 0, 1, 1), Insert("L", 256, "B", 0, 0)}) {
            const std::string drawing = Drawing(layers, block, entity);
            EXPECT_EQ(!Lines(Draw(drawing, QV_DRAW_COMPATIBLE)).empty(), c.compatibleDraws) << entity.substr(0, 12);
            EXPECT_EQ(!Lines(Draw(drawing, QV_DRAW_FULL)).empty(), c.fullDraws) << entity.substr(0, 12);
        }
    }
}

// Block entities on layer "0" take the layer of the INSERT in full mode: its colour when BYLAYER,
// and its state, also through a nested INSERT on layer "0"; an INSERT on another layer inside
// the block passes on that layer. Entities on other layers, own colours and BYBLOCK keep their
// rules. Compatible mode gives layer-0 entities layer 0's colour and state.
TEST(FullBlocks, LayerZeroEntitiesTakeTheLayerOfTheInsert) {
    const std::string inner = Block("INNER", Line("0", 256, 0, 0, 1, 0));
    const std::string outer = Block("OUTER", Line("0", 256, 0, 0, 2, 0) + Line("0", 5, 0, 0, 3, 0) +
                                                 Line("0", 0, 0, 0, 4, 0) + Line("V", 256, 0, 0, 5, 0) +
                                                 Insert("0", 256, "INNER", 0, 1) + Insert("BLUE", 256, "INNER", 0, 2));
    const std::string blocks = inner + outer;
    const std::string entities = Insert("RED", 6, "OUTER", 0, 0);
    const struct {
        const char* name;
        Layer zero;
        int mode;
        std::vector<int> colours;  // of the lines, in block order
    } cases[] = {
        // BYLAYER on "0", own 5, BYBLOCK (the INSERT's 6), on V, INNER on "0", INNER on BLUE.
        {"full", {"0", 7, 0}, QV_DRAW_FULL, {1, 5, 6, 3, 1, 4}},
        {"full, layer 0 off", {"0", -7, 0}, QV_DRAW_FULL, {1, 5, 6, 3, 1, 4}},
        {"full, layer 0 frozen", {"0", 7, 1}, QV_DRAW_FULL, {1, 5, 6, 3, 1, 4}},
        {"compatible", {"0", 7, 0}, QV_DRAW_COMPATIBLE, {7, 5, 6, 3, 7, 7}},
        // Every line on "0" is hidden with layer 0, also the one of INNER inserted on BLUE.
        {"compatible, layer 0 off", {"0", -7, 0}, QV_DRAW_COMPATIBLE, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string layers = Layers({c.zero, {"RED", 1, 0}, {"BLUE", 4, 0}, {"V", 3, 0}});
        EXPECT_EQ(LineColours(Draw(Drawing(layers, blocks, entities), c.mode)), c.colours);
    }
}

// The block of a DIMENSION is drawn like an inserted one: its entities on layer "0" take the
// DIMENSION's layer in full mode, for their BYLAYER colour and for being shown.
TEST(FullBlocks, LayerZeroEntitiesOfADimensionBlockTakeItsLayer) {
    const std::string blocks = Block("*D1", Line("0", 256, 0, 0, 1, 0) + Line("V", 256, 0, 0, 2, 0));
    const std::string entities =
        Dxf({"0", "DIMENSION", "8", "RED", "2", "*D1", "10", "0", "20", "0", "11", "0", "21", "0", "70", "0"});
    const struct {
        const char* name;
        Layer red;
        int mode;
        std::vector<int> colours;
    } cases[] = {
        {"full", {"RED", 1, 0}, QV_DRAW_FULL, {1, 3}},
        {"full, dimension layer off", {"RED", -1, 0}, QV_DRAW_FULL, {}},
        {"compatible", {"RED", 1, 0}, QV_DRAW_COMPATIBLE, {7, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string layers = Layers({{"0", 7, 0}, c.red, {"V", 3, 0}});
        EXPECT_EQ(LineColours(Draw(Drawing(layers, blocks, entities), c.mode)), c.colours);
    }
}

}  // namespace
}  // namespace dozevuv
