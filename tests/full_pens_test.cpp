// Lineweights (group 370) and true colours (group 420) in full drawing mode: whole reads through
// the exports, the colour and width of every stroke checked against what the groups say, in model
// space, through the layer and through the BYBLOCK values of references; compatible mode beside
// it, drawing as it always has.
#include <gtest/gtest.h>

#include <cstdlib>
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

// The drawing calls of a read of text in the mode and unit.
std::vector<std::string> Draw(const std::string& text, int mode, int unit = QV_UNIT_INCH) {
    EXPECT_EQ(qvSetDrawingMode(nullptr, mode), QV_OK);
    EXPECT_EQ(qvSetUnit(nullptr, unit), QV_OK);
    const TempFile file(text);
    test::RecordingSink sink;
    EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
    EXPECT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE), QV_OK);
    EXPECT_EQ(qvSetUnit(nullptr, QV_UNIT_INCH), QV_OK);
    return sink.Drawing();
}

// A LAYER record; pen holds its 370 and 420 groups, if any.
std::string Layer(const std::string& name, int colour, const std::string& pen = {}) {
    return Dxf({"0", "LAYER", "2", name, "70", "0", "62", std::to_string(colour)}) + pen;
}

// A drawing: a HEADER when header is not empty, the layers, the blocks and model space.
std::string Drawing(const std::string& header, const std::string& layers, const std::string& blocks,
                    const std::string& entities) {
    std::string text = header.empty() ? std::string() : Section("HEADER", header);
    text += Section("TABLES", Dxf({"0", "TABLE", "2", "LAYER"}) + layers + Dxf({"0", "ENDTAB"}));
    if (!blocks.empty()) text += Section("BLOCKS", blocks);
    return text + Section("ENTITIES", entities) + Dxf({"0", "EOF"});
}

std::string Block(const std::string& name, const std::string& entities) {
    return Dxf({"0", "BLOCK", "2", name, "10", "0", "20", "0"}) + entities + Dxf({"0", "ENDBLK"});
}

// A LINE from (0, 0) to (1, 0) on the layer; groups holds its colour, pen and so on.
std::string Line(const std::string& layer, const std::string& groups = {}) {
    return Dxf({"0", "LINE", "8", layer}) + groups + Dxf({"10", "0", "20", "0", "11", "1", "21", "0"});
}

std::string Insert(const std::string& layer, const std::string& block, const std::string& groups = {}) {
    return Dxf({"0", "INSERT", "8", layer, "2", block, "10", "0", "20", "0"}) + groups;
}

std::string Lineweight(int lineweight) { return Dxf({"370", std::to_string(lineweight)}); }

// What each DrawLine is drawn with: the width set around it (0 when none is), and the
// SetColor and SetColorIndex values sent last before it.
struct Stroke {
    int width;
    std::string colour;
    int index;
};

// The strokes of the calls; every SetLineWidth other than 0 must be followed by the next
// entity's colour calls only after a SetLineWidth(0), so that widths never leak.
std::vector<Stroke> Strokes(const std::vector<std::string>& calls) {
    std::vector<Stroke> strokes;
    Stroke current{0, "", -1};
    for (const std::string& call : calls) {
        if (call.rfind("SetLineWidth ", 0) == 0) {
            const int width = std::atoi(call.c_str() + 13);
            EXPECT_TRUE(width == 0 || current.width == 0) << "a width set over another: " << call;
            current.width = width;
        } else if (call.rfind("SetColor ", 0) == 0) {
            EXPECT_EQ(current.width, 0) << "a width still set at the next entity";
            current.colour = call.substr(9);
        } else if (call.rfind("SetColorIndex ", 0) == 0) {
            current.index = std::atoi(call.c_str() + 14);
        } else if (call.rfind("DrawLine ", 0) == 0) {
            strokes.push_back(current);
        }
    }
    EXPECT_EQ(current.width, 0) << "a width still set at the end";
    return strokes;
}

std::vector<int> Widths(const std::vector<std::string>& calls) {
    std::vector<int> widths;
    for (const Stroke& stroke : Strokes(calls)) widths.push_back(stroke.width);
    return widths;
}

// Host units are 1/40 mm at both unit settings, so L hundredths of a millimetre are 0.4 L of
// them; weights up to the usual 0.25 mm are the host's thinnest line and send no width. Values
// between the standard lineweights take the nearest one, as CAD programs do.
TEST(FullPens, EntityLineweightIsAHostWidthAroundItsStrokes) {
    const struct {
        int lineweight;
        int width;
    } cases[] = {
        {50, 20}, {30, 12}, {35, 14}, {53, 21}, {106, 42}, {158, 63}, {211, 84},  {0, 0},  {13, 0},
        {25, 0},  {26, 0},  {33, 14}, {27, 0},  {28, 12},  {179, 80}, {1000, 84}, {-4, 0}, {-99, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lineweight);
        for (const int unit : {QV_UNIT_INCH, QV_UNIT_MM}) {
            const std::vector<std::string> calls =
                Draw(Drawing({}, Layer("L", 7), {}, Line("L", Lineweight(c.lineweight))), QV_DRAW_FULL, unit);
            EXPECT_EQ(Widths(calls), std::vector<int>{c.width});
            if (c.width != 0) {
                // The width comes after the colour calls, right around the entity's drawing.
                ASSERT_EQ(calls.size(), 5u);
                EXPECT_EQ(calls[2], "SetLineWidth " + std::to_string(c.width));
                EXPECT_EQ(calls[4], "SetLineWidth 0");
            }
        }
    }
}

// BYLAYER is the layer's lineweight (DEFAULT when it gives none, or gives BYLAYER or BYBLOCK),
// BYBLOCK the reference's (DEFAULT in model space), DEFAULT the header's $LWDEFAULT (25 without
// it). Entities on layer "0" in a block take the layer of the INSERT.
TEST(FullPens, ByLayerByBlockAndDefaultLineweights) {
    const std::string lineweightDefault40 = Dxf({"9", "$LWDEFAULT", "70", "40"});
    const std::string layers = Layer("THICK", 1, Lineweight(60)) + Layer("HEAVY", 2, Lineweight(100)) +
                               Layer("PLAIN", 3) + Layer("ODD", 4, Lineweight(-2));
    const struct {
        const char* name;
        std::string header;
        std::string blocks;
        std::string entities;
        std::vector<int> widths;
    } cases[] = {
        {"by layer", {}, {}, Line("THICK"), {24}},
        {"by layer, said so", {}, {}, Line("THICK", Lineweight(-1)), {24}},
        {"by layer on a layer without one", lineweightDefault40, {}, Line("PLAIN"), {16}},
        {"by layer on a layer that says by block", lineweightDefault40, {}, Line("ODD"), {16}},
        {"by layer on a layer without one, no $LWDEFAULT", {}, {}, Line("PLAIN"), {0}},
        {"by layer, no such layer", lineweightDefault40, {}, Line("NONE"), {16}},
        {"default", Dxf({"9", "$LWDEFAULT", "70", "70"}), {}, Line("HEAVY", Lineweight(-3)), {28}},
        {"$LWDEFAULT between standard weights", Dxf({"9", "$LWDEFAULT", "70", "52"}), {}, Line("PLAIN"), {21}},
        {"$LWDEFAULT that is not a weight", Dxf({"9", "$LWDEFAULT", "70", "-1"}), {}, Line("PLAIN"), {0}},
        {"by block in model space is default", lineweightDefault40, {}, Line("HEAVY", Lineweight(-2)), {16}},
        {"own weight wins over the layer's", {}, {}, Line("HEAVY", Lineweight(30)), {12}},
        {"by block takes the insert's own",
         {},
         Block("B", Line("PLAIN", Lineweight(-2))),
         Insert("PLAIN", "B", Lineweight(80)),
         {32}},
        {"by block takes the insert's layer's",
         {},
         Block("B", Line("PLAIN", Lineweight(-2))),
         Insert("HEAVY", "B"),
         {40}},
        {"by block takes the insert's default",
         lineweightDefault40,
         Block("B", Line("PLAIN", Lineweight(-2))),
         Insert("HEAVY", "B", Lineweight(-3)),
         {16}},
        {"by layer in a block is the entity's own layer",
         {},
         Block("B", Line("THICK")),
         Insert("HEAVY", "B", Lineweight(120)),
         {24}},
        {"by layer on layer 0 in a block takes the insert's layer",
         {},
         Block("B", Line("0")),
         Insert("HEAVY", "B"),
         {40}},
        {"own weight in a block wins", {}, Block("B", Line("PLAIN", Lineweight(50))), Insert("HEAVY", "B"), {20}},
        {"by block through two levels",
         {},
         Block("INNER", Line("PLAIN", Lineweight(-2))) + Block("OUTER", Insert("PLAIN", "INNER", Lineweight(-2))),
         Insert("PLAIN", "OUTER", Lineweight(120)),
         {48}},
        {"by block under a reference that is by block in model space",
         lineweightDefault40,
         Block("B", Line("PLAIN", Lineweight(-2))),
         Insert("HEAVY", "B", Lineweight(-2)),
         {16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Widths(Draw(Drawing(c.header, Layer("0", 7) + layers, c.blocks, c.entities), QV_DRAW_FULL)),
                  c.widths);
    }
}

// The kinds CAD programs draw with a lineweight: strokes. Points, fills and texts in TrueType
// outlines take none; a polyline's own width is its geometry and wins over its lineweight.
TEST(FullPens, WhichDrawingsTakeTheLineweight) {
    const std::string heavy = Lineweight(100);
    const struct {
        const char* name;
        std::string entity;
        bool wrapped;  // SetLineWidth 40 before the entity's drawing and 0 after it
    } cases[] = {
        {"circle", Dxf({"0", "CIRCLE", "8", "L", "370", "100", "10", "0", "20", "0", "40", "1"}), true},
        {"arc", Dxf({"0", "ARC", "8", "L", "370", "100", "10", "0", "20", "0", "40", "1", "50", "0", "51", "90"}),
         true},
        {"ellipse", Dxf({"0",  "ELLIPSE", "8",  "L", "370", "100", "10", "0", "20", "0",
                         "11", "2",       "21", "0", "40",  "0.5", "41", "0", "42", "6.283185307179586"}),
         true},
        {"leader, its arrowhead inside",
         Dxf({"0", "LEADER", "8", "L", "370", "100", "10", "0", "20", "0", "10", "5", "20", "0"}), true},
        {"plain lwpolyline",
         Dxf({"0", "LWPOLYLINE", "8", "L", "370", "100", "10", "0", "20", "0", "10", "1", "20", "0"}), true},
        {"bulged lwpolyline",
         Dxf({"0", "LWPOLYLINE", "8", "L", "370", "100", "10", "0", "20", "0", "42", "1", "10", "1", "20", "0"}), true},
        {"plain polyline", Dxf({"0",  "POLYLINE", "8", "L",      "370", "100", "0",  "VERTEX", "10", "0",
                                "20", "0",        "0", "VERTEX", "10",  "1",   "20", "0",      "0",  "SEQEND"}),
         true},
        {"3D polyline with widths, which it does not draw",
         Dxf({"0",      "POLYLINE", "8", "L",  "370", "100", "70",     "8",  "40", "0.5", "41", "0.5", "0",
              "VERTEX", "10",       "0", "20", "0",   "0",   "VERTEX", "10", "1",  "20",  "0",  "0",   "SEQEND"}),
         true},
        {"3dface", Dxf({"0", "3DFACE", "8", "L",  "370", "100", "10", "0",  "20", "0",  "11",
                        "1", "21",     "0", "12", "1",   "22",  "1",  "13", "0",  "23", "1"}),
         true},
        {"lwpolyline of constant width",
         Dxf({"0", "LWPOLYLINE", "8", "L", "370", "100", "43", "0.5", "10", "0", "20", "0", "10", "1", "20", "0"}),
         false},
        {"lwpolyline with vertex widths",
         Dxf({"0", "LWPOLYLINE", "8", "L", "370", "100", "10", "0", "20", "0", "40", "0.2", "41", "0.6", "10", "1",
              "20", "0"}),
         false},
        {"polyline with widths",
         Dxf({"0",  "POLYLINE", "8",  "L", "370", "100",    "40", "0.5", "41", "0.5", "0", "VERTEX",
              "10", "0",        "20", "0", "0",   "VERTEX", "10", "1",   "20", "0",   "0", "SEQEND"}),
         false},
        {"point", Dxf({"0", "POINT", "8", "L", "370", "100", "10", "0", "20", "0"}), false},
        {"solid", Dxf({"0", "SOLID", "8", "L",  "370", "100", "10", "0",  "20", "0",  "11",
                       "1", "21",    "0", "12", "0",   "22",  "1",  "13", "1",  "23", "1"}),
         false},
        {"text in outlines", Dxf({"0", "TEXT", "8", "L", "370", "100", "10", "0", "20", "0", "40", "1", "1", "A"}),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string drawing = Drawing(Dxf({"9", "$DIMASZ", "40", "1"}), Layer("L", 7), {}, c.entity);
        std::vector<std::string> widthCalls;
        const std::vector<std::string> calls = Draw(drawing, QV_DRAW_FULL);
        for (const std::string& call : calls) {
            if (call.rfind("SetLineWidth ", 0) == 0) widthCalls.push_back(call);
        }
        if (c.wrapped) {
            ASSERT_GE(calls.size(), 5u);
            EXPECT_EQ(calls[2], "SetLineWidth 40");
            EXPECT_EQ(calls.back(), "SetLineWidth 0");
            EXPECT_EQ(widthCalls, (std::vector<std::string>{"SetLineWidth 40", "SetLineWidth 0"}));
        } else {
            for (const std::string& call : widthCalls) EXPECT_NE(call, "SetLineWidth 40");
        }
        // Compatible mode sends no lineweight at all.
        for (const std::string& call : Draw(drawing, QV_DRAW_COMPATIBLE)) EXPECT_NE(call, "SetLineWidth 40");
    }
}

// A true colour 0x00RRGGBB reaches SetColor in the palette's byte order, 0x00BBGGRR, with the
// entity's own colour number, or the nearest palette number when it gives none: (0, 57, 76),
// number 148, for 0x123456, and (0, 38, 76), number 158, for 0x102030.
TEST(FullPens, TrueColoursOfEntitiesLayersAndReferences) {
    const std::string trueColour = Dxf({"420", "1193046"});                                      // 0x123456
    const std::string layers = Layer("GREEN", 3) + Layer("TRUE", 2, Dxf({"420", "16711680"})) +  // 0xFF0000
                               Layer("DARK", 250, Dxf({"420", "1056816"}));                      // 0x102030
    const struct {
        const char* name;
        std::string blocks;
        std::string entities;
        std::string colour;
        int index;
    } cases[] = {
        {"own true colour with its colour number", {}, Line("GREEN", Dxf({"62", "5"}) + trueColour), "0x00563412", 5},
        {"own true colour without a number", {}, Line("GREEN", trueColour), "0x00563412", 148},
        {"own true colour, the number by layer", {}, Line("GREEN", Dxf({"62", "256"}) + trueColour), "0x00563412", 148},
        {"own true colour on a true-colour layer", {}, Line("TRUE", trueColour), "0x00563412", 148},
        {"the layer's true colour by layer", {}, Line("DARK"), "0x00302010", 250},
        {"the layer's true colour by block in model space", {}, Line("DARK", Dxf({"62", "0"})), "0x00302010", 250},
        {"a colour number wins over the layer's true colour", {}, Line("TRUE", Dxf({"62", "3"})), "0x0000FF00", 3},
        {"by block takes the insert's true colour", Block("B", Line("GREEN", Dxf({"62", "0"}))),
         Insert("GREEN", "B", Dxf({"62", "4"}) + trueColour), "0x00563412", 4},
        {"by block takes the insert's true colour without a number", Block("B", Line("GREEN", Dxf({"62", "0"}))),
         Insert("GREEN", "B", trueColour), "0x00563412", 148},
        {"by block takes the true colour of the insert's layer", Block("B", Line("GREEN", Dxf({"62", "0"}))),
         Insert("DARK", "B"), "0x00302010", 250},
        {"by block through two levels",
         Block("INNER", Line("GREEN", Dxf({"62", "0"}))) + Block("OUTER", Insert("GREEN", "INNER", Dxf({"62", "0"}))),
         Insert("GREEN", "OUTER", trueColour), "0x00563412", 148},
        {"by block keeps its own true colour", Block("B", Line("GREEN", Dxf({"62", "0", "420", "1056816"}))),
         Insert("GREEN", "B", trueColour), "0x00302010", 158},
        {"by block under an insert of a colour number", Block("B", Line("GREEN", Dxf({"62", "0"}))),
         Insert("TRUE", "B", Dxf({"62", "6"})), "0x00FF00FF", 6},
        {"by layer in a block is the entity's own layer", Block("B", Line("DARK")), Insert("GREEN", "B", trueColour),
         "0x00302010", 250},
        {"by layer on layer 0 in a block takes the insert's layer", Block("B", Line("0")), Insert("TRUE", "B"),
         "0x000000FF", 2},
        {"black is a colour", {}, Line("GREEN", Dxf({"62", "7", "420", "0"})), "0x00000000", 7},
        {"a value past 24 bits is none", {}, Line("GREEN", Dxf({"420", "16777216"})), "0x0000FF00", 3},
        {"a negative value is none", {}, Line("GREEN", Dxf({"420", "-1"})), "0x0000FF00", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Stroke> strokes =
            Strokes(Draw(Drawing({}, Layer("0", 7) + layers, c.blocks, c.entities), QV_DRAW_FULL));
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(strokes[0].colour, c.colour);
        EXPECT_EQ(strokes[0].index, c.index);
    }
}

}  // namespace
}  // namespace dozevuv
