// The render pass: colours, the walk of model space and of blocks, block transforms, and the
// end of every walk on cyclic or deep block references.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dozevuv/dozevuv.h"
#include "drawing_builder.h"
#include "render/aci_palette.h"
#include "sections/section_driver.h"
#include "temp_file.h"

namespace dozevuv::test {
namespace {

// Checks which host calls a drawing produces, by comparing recorded call strings in the order they
// were sent. After the palette tests, a test usually fills a DrawingBuilder with layers, blocks
// and entities, renders it and compares the list; later tests first parse DXF text into the
// builder's database, and the last one reads a file through the exported functions with its own
// sink. Owner id 0 puts an entity in model space, and an id returned by Block puts it in that
// block. One drawing unit comes out as 1016 unless a test passes another factor. Tests of geometry
// drop the colour calls with WithoutColours.
TEST(AciPalette, FixedRowsHueRuleAndItsException) {
    // Colours keep red in the lowest byte, so 0x000000FF is red and 0x00FF0000 is blue. Rows 20
    // and 100 both have 0x3F as their middle channel, and the lighter row 21 has 0x9F. By the same
    // pattern 101 would have 0x9F too, but the table holds 0x81 there, so a palette computed
    // purely by rule fails on this row.
    const struct {
        int index;
        uint32_t colour;
    } rows[] = {
        {0, 0x00FFFFFF},   {1, 0x000000FF},   {5, 0x00FF0000},   {7, 0x00FFFFFF},   {8, 0x00808080},
        {9, 0x00C0C0C0},   {10, 0x000000FF},  {11, 0x007F7FFF},  {20, 0x00003FFF},  {21, 0x007F9FFF},
        {30, 0x00007FFF},  {100, 0x003FFF00}, {101, 0x0081FF7F}, {102, 0x0033CC00}, {170, 0x00FF0000},
        {249, 0x002F264C}, {250, 0x00333333}, {254, 0x00D6D6D6}, {255, 0x00FFFFFF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(AciPalette[row.index], row.colour);
    }
}

// Every palette colour finds a number with that very colour, the lowest that has it (7 and 255
// are both white); colours between them find the one nearest channel by channel, never 0, which
// is BYBLOCK. Near black, the darkest reds, greens and blues (value 76) are nearer than grey 250.
TEST(AciPalette, NearestNumberOfATrueColour) {
    for (int index = 1; index < 256; ++index) {
        SCOPED_TRACE(index);
        const uint32_t host = AciPalette[index];
        // Swaps the red and blue bytes, because the palette keeps red lowest while a true colour
        // keeps it highest: host 0x000000FF becomes 0xFF0000. Green stays in the middle.
        const uint32_t rgb = ((host & 0xFF) << 16) | (host & 0xFF00) | (host >> 16);
        // The search needs no upper bound, since index itself holds the wanted colour. For 10,
        // which is the same red as 1, it stops at 1, and that is the number expected back.
        int lowest = 1;
        while (AciPalette[lowest] != host) ++lowest;
        EXPECT_EQ(NearestAciIndex(rgb), lowest);
        EXPECT_EQ(HostColourOf(rgb), host);
    }
    // These inputs are not palette colours, so distance decides. 0x123456 is (18, 52, 86), which
    // differs from number 148 by 18, 5 and 10. Black differs from number 18 by 76 in one channel,
    // but from grey 250 by 51 in all three.
    const struct {
        uint32_t rgb;
        int index;
    } cases[] = {
        {0xFA0203, 1},    // red (255, 0, 0) is nearest, and 1 is the first red
        {0x0000F0, 5},    // blue
        {0x808082, 8},    // grey 128
        {0xC8C8C8, 9},    // grey 192, nearer than 214 (254)
        {0x123456, 148},  // (0, 57, 76)
        {0x102030, 158},  // (0, 38, 76)
        {0x000000, 18},   // (76, 0, 0), before green 98 and blue 178 at the same distance
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rgb);
        EXPECT_EQ(NearestAciIndex(c.rgb), c.index);
    }
    // HostColourOf reorders the bytes and does not snap to the palette: this colour comes back
    // exact, although its nearest number, 148, has a different one.
    EXPECT_EQ(HostColourOf(0x123456), 0x00563412u);
}

// One entity on at most one layer. layerColour counts only when layerExists is true, and a
// negative value there means that the layer is off. An empty expected list means that the entity
// sends nothing at all, not even its colour.
struct ColourCase {
    const char* name;
    int16_t entityColour;
    bool layerExists;
    int16_t layerColour;
    std::vector<std::string> expected;  // the calls of one LINE from (0, 0) to (1, 1)
};

TEST(RenderEntity, ResolvesTheColourBeforeEachEntity) {
    const std::string line = "DrawLine 0 0 1016 1016";
    // The order of the rules shows in the pairs of rows: a layer that is off wins over an own
    // colour, an own colour wins over the layer's, and by block outside a block falls back to the
    // layer. A number outside the palette becomes 0 with the white of palette row 0; it does not
    // fall back to the layer, which has colour 2 in those rows.
    const ColourCase cases[] = {
        {"by layer", 256, true, 1, {"SetColor 0x000000FF", "SetColorIndex 1", line}},
        {"by block in model space takes the layer's", 0, true, 3, {"SetColor 0x0000FF00", "SetColorIndex 3", line}},
        {"own colour wins", 5, true, 1, {"SetColor 0x00FF0000", "SetColorIndex 5", line}},
        {"layer off hides an own colour", 5, true, -7, {}},
        {"layer off hides by layer", 256, true, -7, {}},
        {"no layer, by layer", 256, false, 0, {"SetColor 0x00FFFFFF", "SetColorIndex 0", line}},
        {"no layer, by block", 0, false, 0, {"SetColor 0x00FFFFFF", "SetColorIndex 0", line}},
        {"no layer, own colour", 30, false, 0, {"SetColor 0x00007FFF", "SetColorIndex 30", line}},
        {"out of range becomes 0", 300, true, 2, {"SetColor 0x00FFFFFF", "SetColorIndex 0", line}},
        {"negative becomes 0", -3, true, 2, {"SetColor 0x00FFFFFF", "SetColorIndex 0", line}},
        {"layer colour out of range becomes 0", 256, true, 999, {"SetColor 0x00FFFFFF", "SetColorIndex 0", line}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingBuilder d;
        // Layer id 0 stands for an entity without a layer. By layer and by block then have nothing
        // to resolve to and end as index 0.
        const uint32_t layer = c.layerExists ? d.Layer("L", c.layerColour) : 0;
        d.Line(0, 0, 0, 1, 1, c.entityColour, layer);
        EXPECT_EQ(d.Render(), c.expected);
    }
}

// The colour pair is sent before the kind of the entity is looked at, so a kind that draws nothing
// still changes the host's current colour. Skipping such entities earlier would change the call
// list.
TEST(RenderEntity, KindsWithoutOutputSendOnlyTheirColour) {
    DrawingBuilder d;
    d.Add(0, kKindPoint, PointBody{{1, 2, 0}}, 1);
    d.Add(0, kKindEllipse, EllipseBody{{0, 0, 0}, {1, 0, 0}, 0.5, 0, 6.28}, 2);
    EXPECT_EQ(d.Render(), (std::vector<std::string>{"SetColor 0x000000FF", "SetColorIndex 1", "SetColor 0x0000FFFF",
                                                    "SetColorIndex 2"}));
}

// TEXT sends a lone SetColor as part of its own drawing, without SetColorIndex. MTEXT gets the
// usual pair like other entities and then a second SetColor from its text output, so its colour
// appears twice. The two insertion points differ in axis, (1, 0) and (0, 1), which shows that x
// and y are not mixed up.
TEST(RenderEntity, TextColoursItselfAndMTextGetsTheColourPairFirst) {
    DrawingBuilder d;
    TextBody text{};
    text.insertion[0] = 1.0;
    text.height = 1.0;
    d.Add(0, kKindText, text, 1);
    MTextBody mtext{};
    mtext.insertion[1] = 1.0;
    mtext.height = 1.0;
    d.Add(0, kKindMText, mtext, 3);
    EXPECT_EQ(d.Render(),
              (std::vector<std::string>{"SetColor 0x000000FF", "BeginText \"\" 0 1016 0 0 0 0 0 0 0", "EndText",
                                        "SetColor 0x0000FF00", "SetColorIndex 3", "SetColor 0x0000FF00",
                                        "BeginText \"\" 0 0 1016 0 0 0 0 0 0", "EndText"}));
}

TEST(RenderEntity, TextInABlockIsPlacedWithTheBlockTransform) {
    DrawingBuilder d;
    const uint32_t block = d.Block("B");
    TextBody text{};
    text.insertion[0] = 1.0;
    text.height = 1.0;
    d.Add(block, kKindText, text, 1);
    d.Insert(0, block, 5, 5, 2, 2, 0);
    // The insertion point (1, 0) is scaled by 2 and moved by (5, 5) to (7, 5), which is 7112, 5080
    // at 1016 per unit. The empty string is followed by its length, 0, and then by the position.
    EXPECT_EQ(WithoutColours(d.Render()),
              (std::vector<std::string>{"BeginText \"\" 0 7112 5080 0 0 0 0 0 0", "EndText"}));
}

// By block is resolved while walking down: each reference hands its own resolved colour to the
// entities of its block. An INSERT also sends a colour pair for itself before its block is walked,
// so a pair with no shape after it belongs to a reference.
TEST(RenderEntity, ByBlockEntitiesTakeTheColourOfTheNearestReference) {
    DrawingBuilder d;
    const uint32_t inner = d.Block("Inner");
    d.Line(inner, 0, 0, 1, 0, kColourByBlock);
    const uint32_t outer = d.Block("Outer");
    d.Line(outer, 0, 0, 0, 1, kColourByBlock);
    d.Line(outer, 0, 0, 1, 1, 5);
    // The same inner block is referenced twice, with colour 2 and by block. Its line is therefore
    // drawn once in 2 and once in 3, the colour that the outer reference passes through. The line
    // of colour 5 shows that an own colour is not replaced on the way.
    d.Insert(outer, inner, 0, 0, 1, 1, 0, 2);
    d.Insert(outer, inner, 0, 0, 1, 1, 0, kColourByBlock);
    d.Insert(0, outer, 0, 0, 1, 1, 0, 3);
    EXPECT_EQ(d.Render(),
              (std::vector<std::string>{"SetColor 0x0000FF00", "SetColorIndex 3",  // the outer INSERT
                                        "SetColor 0x0000FF00", "SetColorIndex 3", "DrawLine 0 0 0 1016",
                                        "SetColor 0x00FF0000", "SetColorIndex 5", "DrawLine 0 0 1016 1016",
                                        "SetColor 0x0000FFFF", "SetColorIndex 2",  // inner INSERT of colour 2
                                        "SetColor 0x0000FFFF", "SetColorIndex 2", "DrawLine 0 0 1016 0",
                                        "SetColor 0x0000FF00", "SetColorIndex 3",  // inner INSERT by block
                                        "SetColor 0x0000FF00", "SetColorIndex 3", "DrawLine 0 0 1016 0"}));
}

// The reference lies on the blue layer and the line inside the block on the red one. The reference
// sends index 5 for itself, and the line then resolves against its own layer and sends 1, not the
// colour of the reference.
TEST(RenderEntity, ByLayerInABlockTakesItsOwnLayer) {
    DrawingBuilder d;
    const uint32_t red = d.Layer("Red", 1);
    const uint32_t blue = d.Layer("Blue", 5);
    const uint32_t block = d.Block("B");
    d.Line(block, 0, 0, 1, 0, kColourByLayer, red);
    InsertBody insert{};
    // The zeroed body would hold a scale of 0, so both scales are set by hand. Position and
    // rotation can stay 0.
    insert.scale[0] = insert.scale[1] = 1.0;
    insert.blockId = block;
    d.Add(0, kKindInsert, insert, kColourByLayer, blue);
    EXPECT_EQ(d.Render(), (std::vector<std::string>{"SetColor 0x00FF0000", "SetColorIndex 5", "SetColor 0x000000FF",
                                                    "SetColorIndex 1", "DrawLine 0 0 1016 0"}));
}

// One drawing and the shapes it must produce. The build function gets a fresh builder, so ids and
// blocks of one case cannot reach another. unitFactor comes last so that a case may leave it out.
struct TransformCase {
    const char* name;
    std::function<void(DrawingBuilder&)> build;
    std::vector<std::string> expected;  // without colour calls
    double unitFactor = 1016.0;
};

TEST(RenderEntity, BlockReferencesPlaceTheirEntities) {
    const TransformCase cases[] = {
        {"insert turned and scaled",
         [](DrawingBuilder& d) {
             // The end (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and then moved
             // by (10, 0) to (10, 2), which gives 10160, 2032. Moving before turning would give
             // another point.
             const uint32_t b = d.Block("B");
             d.Line(b, 0, 0, 1, 0);
             d.Insert(0, b, 10, 0, 2, 2, 90);
         },
         {"DrawLine 10160 0 10160 2032"}},
        {"base point lands on the insertion point",
         [](DrawingBuilder& d) {
             // The base point is taken off first: (1, 1) becomes (0, 0) and lands on (5, 5), and
             // (2, 1) becomes (1, 0), then (2, 0), then (7, 5). At 40 per unit that is 200, 200 to
             // 280, 200.
             const uint32_t b = d.Block("B", 1, 1);
             d.Line(b, 1, 1, 2, 1);
             d.Insert(0, b, 5, 5, 2, 2, 0);
         },
         {"DrawLine 200 200 280 200"},
         40.0},
        {"base point of a turned insert",
         [](DrawingBuilder& d) {
             // The base point has to be subtracted before the turn. (2, 0) becomes (1, 0) and then
             // (-1, 0), while the base point itself stays on the insertion point.
             const uint32_t b = d.Block("B", 1, 0);
             d.Line(b, 1, 0, 2, 0);
             d.Insert(0, b, 0, 0, 1, 1, 180);
         },
         {"DrawLine 0 0 -1016 0"}},
        {"nested insert turns with its parent",
         [](DrawingBuilder& d) {
             // The inner reference turns the line to (1, 0)-(1, 1). The outer one turns that to
             // (0, 1)-(-1, 1) and moves it to (10, 1)-(9, 1), so the insertion point of the inner
             // reference is turned as well as the line.
             const uint32_t inner = d.Block("Inner");
             d.Line(inner, 0, 0, 1, 0);
             const uint32_t outer = d.Block("Outer");
             d.Insert(outer, inner, 1, 0, 1, 1, 90);
             d.Insert(0, outer, 10, 0, 1, 1, 90);
         },
         {"DrawLine 10160 1016 9144 1016"}},
        {"nested insert under a parent scale",
         [](DrawingBuilder& d) {
             // The inner base point brings the line to (0, 0)-(1, 0) and the inner reference moves
             // it to (3, 0)-(4, 0). The parent's scale applies to that offset too, giving (6,
             // 0)-(8, 0), and its own position gives (7, 1)-(9, 1).
             const uint32_t inner = d.Block("Inner", 1, 1);
             d.Line(inner, 1, 1, 2, 1);
             const uint32_t outer = d.Block("Outer");
             d.Insert(outer, inner, 3, 0, 1, 1, 0);
             d.Insert(0, outer, 1, 1, 2, 2, 0);
         },
         {"DrawLine 7112 1016 9144 1016"}},
        {"mirrored insert",
         [](DrawingBuilder& d) {
             // A negative x scale is kept as a mirror: x = 1 goes to -1 while y is unchanged.
             const uint32_t b = d.Block("B");
             d.Line(b, 1, 0, 1, 1);
             d.Insert(0, b, 0, 0, -1, 1, 0);
         },
         {"DrawLine -1016 0 -1016 1016"}},
        {"block found by name when the insert came before it",
         [](DrawingBuilder& d) {
             const uint32_t b = d.Block("Late");
             d.Line(b, 0, 0, 1, 0);
             // blockId stays 0 here, as in a reference whose block was not yet known, so the block
             // must be found through blockName while rendering.
             InsertBody insert{};
             insert.scale[0] = insert.scale[1] = 1.0;
             CopyText(insert.blockName, "Late");
             d.Add(0, kKindInsert, insert);
         },
         {"DrawLine 0 0 1016 0"}},
        {"names compare case-sensitively",
         [](DrawingBuilder& d) {
             const uint32_t b = d.Block("Late");
             d.Line(b, 0, 0, 1, 0);
             InsertBody insert{};
             insert.scale[0] = insert.scale[1] = 1.0;
             // Differs from the block's name in case alone. With blockId 0 there is no other way
             // to find the block, so no shape is drawn.
             CopyText(insert.blockName, "LATE");
             d.Add(0, kKindInsert, insert);
         },
         {}},
        {"insert of a block that does not exist", [](DrawingBuilder& d) { d.Insert(0, 999, 0, 0); }, {}},
        {"insert of an empty block", [](DrawingBuilder& d) { d.Insert(0, d.Block("Empty"), 0, 0); }, {}},
        {"dimension in model space draws its block at point12",
         [](DrawingBuilder& d) {
             // A dimension moves its block by point12 and ignores the block's base point. The line
             // lands on (1, 2)-(2, 2); subtracting the base (7, 7) would put it at negative
             // coordinates.
             const uint32_t b = d.Block("*D1", 7, 7);
             d.Line(b, 0, 0, 1, 0);
             DimensionBody dimension{};
             dimension.point12[0] = 1.0;
             dimension.point12[1] = 2.0;
             dimension.blockId = b;
             d.Add(0, kKindDimension, dimension);
         },
         {"DrawLine 1016 2032 2032 2032"}},
        {"dimension in an inserted block goes through the whole transform",
         [](DrawingBuilder& d) {
             // The shift by point12 comes first and the reference's transform after it: (0, 0)-(1,
             // 0) becomes (1, 0)-(2, 0), scaled (2, 0)-(4, 0), turned (0, 2)-(0, 4) and moved (10,
             // 2)-(10, 4). The dimension's own offset is thus scaled and turned like any other
             // point.
             const uint32_t geometry = d.Block("*D1");
             d.Line(geometry, 0, 0, 1, 0);
             DimensionBody dimension{};
             dimension.point12[0] = 1.0;
             dimension.blockId = geometry;
             const uint32_t b = d.Block("B");
             d.Add(b, kKindDimension, dimension);
             d.Insert(0, b, 10, 0, 2, 2, 90);
         },
         {"DrawLine 10160 2032 10160 4064"}},
        {"dimension without a block", [](DrawingBuilder& d) { d.Add(0, kKindDimension, DimensionBody{}); }, {}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingBuilder d;
        c.build(d);
        EXPECT_EQ(WithoutColours(d.Render(c.unitFactor)), c.expected);
    }
}

// A block that is still being walked is not entered again. The reference that closes the cycle
// still sends its own colour pair, which is why the expected lists end in a pair without a shape.
// Self covers a block that contains itself, and A and B a cycle through two blocks.
TEST(RenderModelSpace, EveryWalkEndsOnCyclicReferences) {
    DrawingBuilder d;
    const uint32_t self = d.Block("Self");
    d.Line(self, 0, 0, 1, 0, kColourByBlock);
    d.Insert(self, self, 1, 0, 1, 1, 0, 4);
    const uint32_t a = d.Block("A");
    const uint32_t b = d.Block("B");
    d.Line(a, 0, 0, 0, 1, kColourByBlock);
    d.Insert(a, b, 0, 0, 1, 1, 0, kColourByBlock);
    d.Line(b, 0, 0, 1, 1, kColourByBlock);
    d.Insert(b, a, 0, 0, 1, 1, 0, 6);
    d.Insert(0, self, 0, 0, 1, 1, 0, 1);
    d.Insert(0, a, 0, 0, 1, 1, 0, 2);
    // A block is drawn again once its walk has ended.
    d.Insert(0, self, 0, 0, 1, 1, 0, 1);
    const std::vector<std::string> selfCalls = {"SetColor 0x000000FF", "SetColorIndex 1",     "SetColor 0x000000FF",
                                                "SetColorIndex 1",     "DrawLine 0 0 1016 0", "SetColor 0x00FFFF00",
                                                "SetColorIndex 4"};
    std::vector<std::string> expected = selfCalls;
    // Reference to A in colour 2, A's line, the by-block reference to B, B's line, and last the
    // reference back to A in colour 6, where the walk stops. Each line inherits 2 through the
    // chain; the 6 colours nothing, because A is not entered a second time.
    const std::vector<std::string> pair = {"SetColor 0x0000FFFF",    "SetColorIndex 2",     "SetColor 0x0000FFFF",
                                           "SetColorIndex 2",        "DrawLine 0 0 0 1016", "SetColor 0x0000FFFF",
                                           "SetColorIndex 2",        "SetColor 0x0000FFFF", "SetColorIndex 2",
                                           "DrawLine 0 0 1016 1016", "SetColor 0x00FF00FF", "SetColorIndex 6"};
    expected.insert(expected.end(), pair.begin(), pair.end());
    expected.insert(expected.end(), selfCalls.begin(), selfCalls.end());
    EXPECT_EQ(d.Render(), expected);
}

TEST(RenderModelSpace, NestingStopsBelowTheDepthLimit) {
    DrawingBuilder d;
    // A chain of 70 blocks, each with a line and an insert of the next.
    std::vector<uint32_t> chain;
    for (int i = 0; i < 70; ++i) chain.push_back(d.Block("Level" + std::to_string(i)));
    for (int i = 0; i < 70; ++i) {
        // The x of the line is the number of its level, so a drawn line tells how deep the walk
        // was. The line is added before the reference and thus drawn before the next level is
        // entered.
        d.Line(chain[i], i, 0, i, 1);
        // The last block refers to nothing, so the chain has no cycle, and what stops the walk
        // before level 69 is the depth limit.
        if (i + 1 < 70) d.Insert(chain[i], chain[i + 1], 0, 0);
    }
    d.Insert(0, chain[0], 0, 0);
    int lines = 0;
    std::string last;
    // A factor of 1 keeps the level numbers readable in the calls.
    for (const std::string& call : d.Render(1.0)) {
        if (call.rfind("DrawLine", 0) == 0) {
            ++lines;
            last = call;
        }
    }
    // Levels 0 to 63 are drawn, 64 in all, so the deepest line stands at x = 63. Level 64 and
    // those below it are left out without ending the render in an error.
    EXPECT_EQ(lines, 64);
    EXPECT_EQ(last, "DrawLine 63 0 63 1");
}

TEST(RenderModelSpace, DrawsNothingOnceTheDatabaseIsNotLive) {
    DrawingBuilder d;
    d.Line(0, 0, 0, 1, 1);
    // Clearing the flag stops the render before the first entity, so even the colour calls are
    // missing.
    d.database().live = 0;
    EXPECT_TRUE(d.Render().empty());
}

TEST(RenderModelSpace, ReadDrawingInStoredOrder) {
    const TempFile file(Dxf(
        {"0",  "SECTION", "2",  "TABLES",     "0",  "TABLE",      "2",  "LTYPE",  "0",  "LTYPE",   "2",  "CONTINUOUS",
         "70", "0",       "0",  "ENDTAB",     "0",  "TABLE",      "2",  "LAYER",  "0",  "LAYER",   "2",  "0",
         "70", "0",       "62", "7",          "6",  "CONTINUOUS", "0",  "LAYER",  "2",  "Hidden",  "70", "0",
         "62", "-2",      "6",  "CONTINUOUS", "0",  "ENDTAB",     "0",  "ENDSEC", "0",  "SECTION", "2",  "BLOCKS",
         "0",  "BLOCK",   "8",  "0",          "2",  "Tick",       "70", "0",      "10", "1",       "20", "1",
         "30", "0",       "0",  "LINE",       "8",  "0",          "62", "0",      "10", "1",       "20", "1",
         "11", "2",       "21", "1",          "0",  "ENDBLK",     "0",  "ENDSEC", "0",  "SECTION", "2",  "ENTITIES",
         "0",  "INSERT",  "8",  "0",          "62", "1",          "2",  "Tick",   "10", "5",       "20", "5",
         "41", "2",       "42", "2",          "0",  "LINE",       "8",  "Hidden", "10", "0",       "20", "0",
         "11", "1",       "21", "1",          "0",  "CIRCLE",     "8",  "0",      "10", "1",       "20", "1",
         "40", "0.5",     "0",  "ENDSEC",     "0",  "EOF"}));
    DrawingBuilder d;
    ParseDxf(d.database(), file.c_str(), nullptr);
    // Tick's line goes from (1, 1)-(2, 1) through base point, scale 2 and position to (5, 5)-(7,
    // 5), and takes red from the reference by block. The LINE on Hidden sends nothing, as its
    // layer colour is negative. The CIRCLE has no colour group and takes 7 from layer 0; its
    // radius 0.5 becomes 20.
    EXPECT_EQ(d.Render(40.0),
              (std::vector<std::string>{"SetColor 0x000000FF", "SetColorIndex 1", "SetColor 0x000000FF",
                                        "SetColorIndex 1", "DrawLine 200 200 280 200", "SetColor 0x00FFFFFF",
                                        "SetColorIndex 7", "DrawCircle 40 40 20"}));
}

// What the vertex entities of a read drawing draw: the vertices the file gives, whatever their
// count groups say, and none of the face records of a polyface mesh.
TEST(RenderModelSpace, VertexEntitiesDrawTheVerticesTheFileGives) {
    const std::string threeVertices = Dxf({"10", "1", "20", "0", "10", "2", "20", "0", "10", "2", "20", "1"});
    // In DXF the flags 192 are 128 and 64 together, which mark a vertex of a polyface mesh that
    // holds a position.
    const auto meshVertex = [](const char* x, const char* y) {
        return Dxf({"0", "VERTEX", "70", "192", "10", x, "20", y});
    };
    // Flag 128 without 64 marks a face record. Groups 71 to 73 are vertex numbers counted from 1,
    // not coordinates, so drawing this record as a point would add a false vertex.
    const std::string face = Dxf({"0", "VERTEX", "70", "128", "71", "1", "72", "2", "73", "3"});
    struct Case {
        const char* name;
        std::string entities;
        std::vector<std::string> expected;
    };
    // In the first four cases the number in the expected call is that of the coordinate pairs in
    // the text, whether group 90 or 76 is higher or lower. The mesh comes out from last vertex to
    // first, (1, 1), (1, 0), (0, 0), and its face record adds no fourth point.
    const Case cases[] = {
        {"count above the vertices",
         Dxf({"0", "LWPOLYLINE", "90", "5"}) + threeVertices,
         {"DrawPolyline 3 1016,0 2032,0 2032,1016"}},
        {"count below the vertices",
         Dxf({"0", "LWPOLYLINE", "90", "1"}) + threeVertices,
         {"DrawPolyline 3 1016,0 2032,0 2032,1016"}},
        {"count beyond any file",
         Dxf({"0", "LWPOLYLINE", "90", "2147483647", "10", "1", "20", "0", "10", "2", "20", "0"}),
         {"DrawPolyline 2 1016,0 2032,0"}},
        {"leader count above its vertices",
         Dxf({"0", "LEADER", "76", "3", "10", "1", "20", "0", "10", "2", "20", "0"}),
         {"DrawPolyline 2 1016,0 2032,0"}},
        {"polyface mesh",
         Dxf({"0", "POLYLINE", "66", "1", "70", "64"}) + meshVertex("0", "0") + meshVertex("1", "0") +
             meshVertex("1", "1") + face + Dxf({"0", "SEQEND"}),
         {"DrawPolyline 3 1016,1016 1016,0 0,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFile file(Section("ENTITIES", c.entities) + Dxf({"0", "EOF"}));
        DrawingBuilder d;
        ParseDxf(d.database(), file.c_str(), nullptr);
        EXPECT_EQ(WithoutColours(d.Render()), c.expected);
    }
}

// Compares whole strings, so a call is found only if each printed number matches digit for digit.
bool Contains(const std::vector<std::string>& calls, const std::string& call) {
    for (const std::string& c : calls) {
        if (c == call) return true;
    }
    return false;
}

// The project's sample drawing, read through the exported functions in millimetres.
TEST(RenderModelSpace, SampleDrawing) {
    RecordingSink sink;
    ReaderContext* context = nullptr;
    ASSERT_EQ(qvInitReader(&context, &sink), QV_OK);
    // The unit is set without naming a context, so it is put back to inches after the read for the
    // tests that follow. The read is checked with EXPECT, not ASSERT, so that a failure still
    // reaches the reset and qvTerminateReader.
    qvSetUnit(nullptr, QV_UNIT_MM);
    EXPECT_EQ(qvReadFile(context, DataPath("../../examples/sample.dxf").c_str()), QV_OK);
    qvSetUnit(nullptr, QV_UNIT_INCH);
    EXPECT_EQ(qvTerminateReader(context), QV_OK);
    const std::vector<std::string> calls = sink.Drawing();
    // Presence is checked, not order or completeness: the drawing may send further calls between
    // these.
    const char* present[] = {
        "DrawPolyline 7 0,0 4400,0 4800,400 4800,3200 400,3200 0,2800 0,0",  // wide outline
        "DrawCircle 400 400 160",                                            // a hole
        "DrawArc 2000 1600 240 1.57079632675 3.1415926535000001",            // half of the slot
        "DrawCircle 1000 1600 160",                                          // bolt head, plain insert
        "DrawCircle 3800 1600 240",                                          // bolt head, scaled insert
        "SetColor 0x00FF00FF",                                               // ... of colour 6, by block
        "BeginText \"120\" 3 2400 -490 0 0 0 0 0 0",                         // built dimension blocks
        "BeginText \"70\" 2 5290 1799 1.57079632675 0 0 0 0 0",
        "DrawPolygon 4 0,-600 120,-579 119,-620 119,-620",              // their arrowheads
        "DrawPolyline 3 288,2912 -400,3600 -1200,3600",                 // the leader
        "DrawPolygon 3 188,2978 288,2912 221,3011",                     // ... its arrowhead
        "DrawPolygon 4 -1600,-1200 6400,-1200 6400,-1040 -1600,-1040",  // the solid
        "BeginText \"NOTES: BREAK ALL SHARP EDGES, MATERIAL AL 6061\" 46 2400 4000 0 0 0 0 0 0",
    };
    for (const char* call : present) EXPECT_TRUE(Contains(calls, call)) << call;
    // The line on the layer that is off.
    EXPECT_FALSE(Contains(calls, "DrawLine 0 1600 4800 1600"));
}

}  // namespace
}  // namespace dozevuv::test
