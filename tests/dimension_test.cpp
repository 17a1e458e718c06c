// Dimension geometry blocks: a DIMENSION without a block of its own, stored, and the entities
// of the "*D" block built for it, listed as kind, colour and points (4 decimals).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/limits.h"
#include "database/arrowhead.h"
#include "database/dimension_block.h"
#include "drawing_builder.h"
#include "sections/section_driver.h"
#include "temp_file.h"

namespace dozevuv::test {
namespace {

// Shortens numbers so that expected strings stay readable: 2.5 prints as "2.5000" and becomes
// "2.5", and 10 prints as "10.0000" and becomes "10".
std::string Num(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    // The decimal point ends the stripping of zeros above, so the zero in "10." survives and only
    // the point is removed here.
    if (text.back() == '.') text.pop_back();
    // A tiny negative rest of a rotation, such as -0.00001, prints as "-0.0000" and is cut to
    // "-0". It has to compare equal to plain zero.
    return text == "-0" ? "0" : text;
}

// Leaves out z, so the expected strings say nothing about heights.
std::string Pt(const double* p) { return "(" + Num(p[0]) + ", " + Num(p[1]) + ")"; }

std::string Describe(const EntityHeader& header, const EntityBodyBuffer& body) {
    const std::string colour = " " + std::to_string(header.colour) + " ";
    switch (header.kind) {
        case kKindPoint: return "POINT" + colour + Pt(body.point.position);
        case kKindLine: return "LINE" + colour + Pt(body.line.start) + " " + Pt(body.line.end);
        case kKindSolid:
            return "SOLID" + colour + Pt(body.solid.corners[0]) + " " + Pt(body.solid.corners[1]) + " " +
                   Pt(body.solid.corners[2]) + " " + Pt(body.solid.corners[3]);
        case kKindText:
            // The insertion and alignment points are compared byte for byte, and a note is added
            // only if they differ. An expected string without the note therefore also states that
            // both points are the same.
            return "TEXT" + colour + Pt(body.text.insertion) + " \"" + body.text.text + "\" h" + Num(body.text.height) +
                   " r" + Num(body.text.rotation) + " j" + std::to_string(body.text.hJustify) + "," +
                   std::to_string(body.text.vJustify) + " w" + Num(body.text.widthFactor) +
                   (std::memcmp(body.text.insertion, body.text.alignment, sizeof body.text.alignment) == 0
                        ? ""
                        : " alignment elsewhere");
        // A kind that is not listed still yields a string, so an unexpected entity in a block
        // fails the comparison instead of being skipped.
        default: return "kind " + std::to_string(header.kind);
    }
}

// The entities of the named block in stored order.
std::vector<std::string> BlockEntities(DrawingDatabase& database, const char* name) {
    std::vector<std::string> out;
    EntityHeader header;
    EntityBodyBuffer body;
    // An id of 0 ends the walk. The same header and body are overwritten at each step, so an
    // entity is described before moving on.
    for (uint32_t id = NavigateEntities(database, name, &header, &body, kNavFirst); id != 0;
         id = NavigateEntities(database, name, &header, &body, kNavNext)) {
        out.push_back(Describe(header, body));
    }
    return out;
}

// A drawing with one text style and one dimension style: ClosedFilled arrows of size 1,
// dimension line colour 1, extension lines 2, text 3.
class DimensionDrawing : public DrawingBuilder {
public:
    DimensionDrawing() {
        TextStyleRecord text{};
        CopyText(text.name, "Standard");
        CopyText(text.fontFile, "txt");
        // The text style has to be stored first, because a dimension style that refers to an
        // unknown one is refused. The dimension style is only prepared here and stored by
        // AddStyle, which lets a test change its fields in between.
        textStyleId = AddTableRecord(database(), kTableStyle, &text);
        style.textStyleId = textStyleId;
        CopyText(style.name, "Standard");
        style.arrowSize = 1.0;
        CopyText(style.arrowBlock1, "ClosedFilled");
        CopyText(style.arrowBlock2, "ClosedFilled");
        style.dimLineColour = 1;
        style.extLineColour = 2;
        style.textColour = 3;
        // The defaults behind the numbers in the expected strings: extension lines run 1 past the
        // dimension line and start 0.5 off the measured points, and the gap around the text is
        // 0.5.
        style.extLineExtension = 1.0;
        style.extLineOffset = 0.5;
        style.textGap = 0.5;
        style.textHeight = 2.5;
        // 0 puts the text in a break of the dimension line. 1 puts it above an unbroken line, and
        // 2 leaves out both line and text.
        style.textAbove = 0;
    }

    // Call this after the last change to style and before AddDimension, which uses the id kept
    // here. The name is fixed, so a second call would be refused as a duplicate and set styleId to
    // 0.
    uint32_t AddStyle() { return styleId = AddTableRecord(database(), kTableDimStyle, &style); }

    // A DIMENSION in model space with the style added last; its id.
    uint32_t AddDimension(DimensionBody body, uint32_t blockId = 0) {
        // Only a style id of 0 is filled in, so a test can pass an id that does not exist and see
        // how that is handled.
        if (body.dimStyleId == 0) body.dimStyleId = styleId;
        // 256 is the DIMENSION's own colour. It comes back as "POINT 256" in the block, while
        // lines, text and arrowheads take the colours of the style.
        return Add(blockId, kKindDimension, body, 256);
    }

    // The stored DIMENSION of that id.
    DimensionBody Stored(uint32_t id) {
        EntityHeader header{};
        // A search by id reads its key from the header. The null block name selects model space,
        // so a DIMENSION added to a block is not found here.
        header.id = id;
        EntityBodyBuffer body;
        EXPECT_EQ(NavigateEntities(database(), nullptr, &header, &body, kNavById), id);
        return body.dimension;
    }

    DimStyleRecord style{};
    uint32_t textStyleId = 0;
    uint32_t styleId = 0;
};

// A dimension whose line and text both run at rotation (groups 50 and 53 alike).
DimensionBody Dimension(double x13, double y13, double x14, double y14, double x10, double y10, double rotation,
                        const char* text) {
    // Points 13 and 14 are the two feet being measured, and the dimension line runs through
    // defPoint at the given rotation in degrees. The rest stays zero: with no block id a block
    // gets built, and with no style id AddDimension fills one in.
    DimensionBody body{};
    body.point13[0] = x13;
    body.point13[1] = y13;
    body.point14[0] = x14;
    body.point14[1] = y14;
    body.defPoint[0] = x10;
    body.defPoint[1] = y10;
    body.lineRotation = rotation;
    body.textRotation = rotation;
    CopyText(body.text, text);
    return body;
}

// The same with the text at its own angle.
DimensionBody TurnedText(DimensionBody body, double textRotation) {
    body.textRotation = textRotation;
    return body;
}

// A case changes the style first, then adds one dimension and compares the block in stored order:
// the feet as points, the dimension line, the text, the two arrowheads and the extension lines.
struct BlockCase {
    const char* name;
    std::function<void(DimStyleRecord&)> style;
    DimensionBody dimension;
    const char* only;  // prefix of the entities compared; empty for all
    std::vector<std::string> expected;
};

TEST(BuildDimensionBlock, LinearDimensionGeometry) {
    const auto keep = [](DimStyleRecord&) {};
    const DimensionBody horizontal = Dimension(0, 0, 10, 0, 0, 5, 0, "10");
    // Two results worth knowing. Text above the line moves by the gap plus half its height, 0.5 +
    // 1.25 = 1.75, so from 5 to 6.75, or from x 5 to 3.25 on a vertical line. At 45 degrees the
    // foot (4, 0) meets the line at (2, 2), and going 1 further gives (1.2929, 2.7071); the other
    // foot lies on the line itself, so its extension line has no direction of its own and follows
    // the line.
    const BlockCase cases[] = {
        {"horizontal, text in a broken line",
         keep,
         horizontal,
         "",
         {"POINT 256 (0, 0)", "POINT 256 (10, 0)", "LINE 1 (0, 5) (2.5, 5)", "LINE 1 (7.5, 5) (10, 5)",
          "TEXT 3 (5, 5) \"10\" h2.5 r0 j4,0 w0", "SOLID 1 (0, 5) (1, 5.1667) (1, 4.8333) (1, 4.8333)",
          "SOLID 1 (10, 5) (9, 4.8333) (9, 5.1667) (9, 5.1667)", "LINE 2 (0, 6) (0, 0.5)", "LINE 2 (10, 6) (10, 0.5)"}},
        {"horizontal, text above the line",
         [](DimStyleRecord& s) { s.textAbove = 1; },
         horizontal,
         "",
         {"POINT 256 (0, 0)", "POINT 256 (10, 0)", "LINE 1 (0, 5) (10, 5)", "TEXT 3 (5, 6.75) \"10\" h2.5 r0 j4,0 w0",
          "SOLID 1 (0, 5) (1, 5.1667) (1, 4.8333) (1, 4.8333)", "SOLID 1 (10, 5) (9, 4.8333) (9, 5.1667) (9, 5.1667)",
          "LINE 2 (0, 6) (0, 0.5)", "LINE 2 (10, 6) (10, 0.5)"}},
        {"other text placement: no dimension line, no text",
         [](DimStyleRecord& s) { s.textAbove = 2; },
         horizontal,
         "",
         {"POINT 256 (0, 0)", "POINT 256 (10, 0)", "SOLID 1 (0, 5) (1, 5.1667) (1, 4.8333) (1, 4.8333)",
          "SOLID 1 (10, 5) (9, 4.8333) (9, 5.1667) (9, 5.1667)", "LINE 2 (0, 6) (0, 0.5)", "LINE 2 (10, 6) (10, 0.5)"}},
        {"empty text keeps a gap of twice the text gap",
         keep,
         Dimension(0, 0, 10, 0, 0, 5, 0, ""),
         "",
         {"POINT 256 (0, 0)", "POINT 256 (10, 0)", "LINE 1 (0, 5) (4, 5)", "LINE 1 (6, 5) (10, 5)",
          "TEXT 3 (5, 5) \"\" h2.5 r0 j4,0 w0", "SOLID 1 (0, 5) (1, 5.1667) (1, 4.8333) (1, 4.8333)",
          "SOLID 1 (10, 5) (9, 4.8333) (9, 5.1667) (9, 5.1667)", "LINE 2 (0, 6) (0, 0.5)", "LINE 2 (10, 6) (10, 0.5)"}},
        {"horizontal extension lines take absolute lengths, downward too",
         [](DimStyleRecord& s) {
             // The sign is dropped, and the direction comes from the side the line is on: with the
             // line at -5, the extension lines run from -6 to -0.5, the mirror image of the base
             // case.
             s.extLineExtension = -1.0;
             s.extLineOffset = -0.5;
         },
         Dimension(0, 0, 10, 0, 0, -5, 0, "10"),
         "LINE 2",
         {"LINE 2 (0, -6) (0, -0.5)", "LINE 2 (10, -6) (10, -0.5)"}},
        {"oblique ticks",
         [](DimStyleRecord& s) {
             CopyText(s.arrowBlock1, "Oblique");
             CopyText(s.arrowBlock2, "Oblique");
         },
         horizontal,
         "LINE 1",
         {"LINE 1 (0, 5) (2.5, 5)", "LINE 1 (7.5, 5) (10, 5)", "LINE 1 (0.5, 5.5) (-0.5, 4.5)",
          "LINE 1 (9.5, 4.5) (10.5, 5.5)"}},
        {"arrow names match exactly or not at all",
         [](DimStyleRecord& s) {
             // The wrong case and the empty name both yield no arrowhead at all. There is no
             // fallback to a default shape.
             CopyText(s.arrowBlock1, "closedfilled");
             CopyText(s.arrowBlock2, "");
         },
         horizontal,
         "SOLID",
         {}},
        {"vertical dimension",
         keep,
         Dimension(0, 0, 0, 10, 5, 0, 90, "10"),
         "",
         {"POINT 256 (0, 0)", "POINT 256 (0, 10)", "LINE 1 (5, 0) (5, 2.5)", "LINE 1 (5, 7.5) (5, 10)",
          "TEXT 3 (5, 5) \"10\" h2.5 r90 j4,0 w0", "SOLID 1 (5, 0) (4.8333, 1) (5.1667, 1) (5.1667, 1)",
          "SOLID 1 (5, 10) (5.1667, 9) (4.8333, 9) (4.8333, 9)", "LINE 2 (6, 0) (0.5, 0)", "LINE 2 (6, 10) (0.5, 10)"}},
        {"vertical dimension from the higher point",
         keep,
         Dimension(0, 10, 0, 0, 5, 0, 90, "10"),
         "SOLID",
         {"SOLID 1 (5, 10) (5.1667, 9) (4.8333, 9) (4.8333, 9)", "SOLID 1 (5, 0) (4.8333, 1) (5.1667, 1) (5.1667, 1)"}},
        {"coinciding feet take the line's direction",
         keep,
         Dimension(0, 2, 0, 2, 5, 0, 90, ""),
         "",
         {"POINT 256 (0, 2)", "POINT 256 (0, 2)", "LINE 1 (5, 2) (5, 3)", "LINE 1 (5, 1) (5, 2)",
          "TEXT 3 (5, 2) \"\" h2.5 r90 j4,0 w0", "SOLID 1 (5, 2) (4.8333, 3) (5.1667, 3) (5.1667, 3)",
          "SOLID 1 (5, 2) (5.1667, 1) (4.8333, 1) (4.8333, 1)", "LINE 2 (6, 2) (0.5, 2)", "LINE 2 (6, 2) (0.5, 2)"}},
        {"a definition point on a slanted line extends along the line",
         keep,
         Dimension(0, 0, 4, 0, 0, 0, 45, "4"),
         "LINE 2",
         {"LINE 2 (0.7071, 0.7071) (0.3536, 0.3536)", "LINE 2 (1.2929, 2.7071) (3.6464, 0.3536)"}},
        {"a vertical line with level text",
         keep,
         TurnedText(Dimension(0, 0, 0, 10, 5, 0, 90, "10"), 0),
         "",
         {"POINT 256 (0, 0)", "POINT 256 (0, 10)", "LINE 1 (5, 0) (5, 2.5)", "LINE 1 (5, 7.5) (5, 10)",
          "TEXT 3 (5, 5) \"10\" h2.5 r0 j4,0 w0", "SOLID 1 (5, 0) (4.8333, 1) (5.1667, 1) (5.1667, 1)",
          "SOLID 1 (5, 10) (5.1667, 9) (4.8333, 9) (4.8333, 9)", "LINE 2 (6, 0) (0.5, 0)", "LINE 2 (6, 10) (0.5, 10)"}},
        {"text above a vertical line is lifted across the line",
         [](DimStyleRecord& s) { s.textAbove = 1; },
         TurnedText(Dimension(0, 0, 0, 10, 5, 0, 90, "10"), 0),
         "TEXT",
         {"TEXT 3 (3.25, 5) \"10\" h2.5 r0 j4,0 w0"}},
        {"a level line with turned text",
         keep,
         TurnedText(horizontal, 90),
         "",
         {"POINT 256 (0, 0)", "POINT 256 (10, 0)", "LINE 1 (0, 5) (2.5, 5)", "LINE 1 (7.5, 5) (10, 5)",
          "TEXT 3 (5, 5) \"10\" h2.5 r90 j4,0 w0", "SOLID 1 (0, 5) (1, 5.1667) (1, 4.8333) (1, 4.8333)",
          "SOLID 1 (10, 5) (9, 4.8333) (9, 5.1667) (9, 5.1667)", "LINE 2 (0, 6) (0, 0.5)", "LINE 2 (10, 6) (10, 0.5)"}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawing for each case restarts the numbering, so the block under test has the name
        // "*D1" each time.
        DimensionDrawing d;
        // The style has to be changed before it is stored, because AddStyle hands over a copy and
        // later changes would have no effect on the drawing.
        c.style(d.style);
        ASSERT_NE(d.AddStyle(), 0u);
        const uint32_t id = d.AddDimension(c.dimension);
        ASSERT_NE(id, 0u);
        // The block and the DIMENSION share one number, so the stored blockId equals the id that
        // AddDimension returned. Without a block the reference has to be 0.
        EXPECT_EQ(d.Stored(id).blockId, static_cast<uint32_t>(BlockIndexByName(d.database(), "*D1") >= 0 ? id : 0));
        std::vector<std::string> entities;
        for (const std::string& entity : BlockEntities(d.database(), "*D1")) {
            // rfind with position 0 looks at the start of the string only, which makes this a
            // prefix test. An empty prefix matches each entity.
            if (entity.rfind(c.only, 0) == 0) entities.push_back(entity);
        }
        EXPECT_EQ(entities, c.expected);
    }
}

TEST(EnsureDimensionBlock, BuildsAnAnonymousBlockOnTheDimensionsLayer) {
    DimensionDrawing d;
    d.AddStyle();
    const uint32_t layer = d.Layer("Dims", 4);
    DimensionBody body = Dimension(0, 0, 10, 0, 0, 5, 0, "10");
    // This test calls AddEntity directly in order to choose the layer, so the style id that
    // AddDimension would fill in is set by hand.
    body.dimStyleId = d.styleId;
    EntityHeader header{};
    header.kind = kKindDimension;
    header.layerId = layer;
    header.colour = 256;
    const uint32_t id = AddEntity(d.database(), 0, header, &body);
    const int index = BlockIndexByName(d.database(), "*D1");
    // The index is used on the block array just below, so a block that was not built (-1) has to
    // stop the test here.
    ASSERT_GE(index, 0);
    const BlockRecord& block = d.database().blocks[index];
    EXPECT_EQ(block.id, id);  // the block took the number the DIMENSION was given
    EXPECT_EQ(block.flags, 1);
    // The block and the entities in it take over the layer of the DIMENSION, not a default one.
    // The first entity of the block is checked for the same layer further down.
    EXPECT_EQ(block.layerId, layer);
    EXPECT_EQ(block.basePoint[0], 0.0);
    EXPECT_EQ(d.Stored(id).blockId, block.id);
    // The counter holds the last number used, so 1 goes with the name "*D1".
    EXPECT_EQ(d.database().dimBlockNumber, 1u);

    EntityHeader first{};
    EntityBodyBuffer firstBody;
    ASSERT_NE(NavigateEntities(d.database(), "*D1", &first, &firstBody, kNavFirst), 0u);
    EXPECT_EQ(first.layerId, layer);
    // The TEXT is drawn in the style's text style.
    EntityHeader entity{};
    EntityBodyBuffer entityBody;
    // Stays 0 if the block holds no TEXT, and then the final comparison fails, because a stored
    // style has an id other than 0.
    uint32_t textStyle = 0;
    for (uint32_t got = NavigateEntities(d.database(), "*D1", &entity, &entityBody, kNavFirst); got != 0;
         got = NavigateEntities(d.database(), "*D1", &entity, &entityBody, kNavNext)) {
        if (entity.kind == kKindText) textStyle = entityBody.text.styleId;
    }
    EXPECT_EQ(textStyle, d.textStyleId);
}

TEST(EnsureDimensionBlock, LeavesTheDimensionWithoutABlockWhenItCannotBuildOne) {
    {
        SCOPED_TRACE("no dimension style");
        DimensionDrawing d;
        d.AddStyle();
        DimensionBody body = Dimension(0, 0, 10, 0, 0, 5, 0, "10");
        // A non-zero id is kept by AddDimension, so the builder really meets a style that does not
        // exist. The DIMENSION is stored all the same, but without a block, and no number is spent
        // because the style is looked up before a name is made.
        body.dimStyleId = 12345;
        const uint32_t id = d.AddDimension(body);
        EXPECT_EQ(d.Stored(id).blockId, 0u);
        EXPECT_EQ(d.database().dimBlockNumber, 0u);
        EXPECT_EQ(d.database().blockCount, 0u);
    }
    {
        SCOPED_TRACE("the file gave the block");
        DimensionDrawing d;
        d.AddStyle();
        DimensionBody body = Dimension(0, 0, 10, 0, 0, 5, 0, "10");
        // A DIMENSION that comes with a block id keeps it. Nothing is built, so the count stays at
        // the one block added here and the counter at 0.
        body.blockId = d.Block("*D3");
        d.AddDimension(body);
        EXPECT_EQ(d.database().dimBlockNumber, 0u);
        EXPECT_EQ(d.database().blockCount, 1u);
    }
    {
        SCOPED_TRACE("name taken: the number is spent, the next one is used");
        DimensionDrawing d;
        d.AddStyle();
        d.Block("*D1");
        // The first try makes the name "*D1", which is taken. There is no second attempt for the
        // same DIMENSION: it is stored without a block, and the next one gets "*D2".
        const uint32_t refused = d.AddDimension(Dimension(0, 0, 10, 0, 0, 5, 0, "10"));
        EXPECT_EQ(d.Stored(refused).blockId, 0u);
        const uint32_t built = d.AddDimension(Dimension(0, 0, 10, 0, 0, 5, 0, "10"));
        EXPECT_EQ(d.Stored(built).blockId, d.database().blocks[BlockIndexByName(d.database(), "*D2")].id);
        EXPECT_EQ(d.database().dimBlockNumber, 2u);
    }
    {
        SCOPED_TRACE("block list full");
        DimensionDrawing d;
        d.AddStyle();
        // None of these names can clash with "*D1", so the build fails for lack of room alone. The
        // number is spent here too, as with a taken name, so the counter ends at 1.
        for (uint32_t i = 0; i < limits::kMaxBlocks; ++i) d.Block("Full" + std::to_string(i));
        const uint32_t id = d.AddDimension(Dimension(0, 0, 10, 0, 0, 5, 0, "10"));
        EXPECT_NE(id, 0u);
        EXPECT_EQ(d.Stored(id).blockId, 0u);
        EXPECT_EQ(d.database().dimBlockNumber, 1u);
    }
}

// DIMENSION entities of a read drawing: one names "*D7", which is not defined, the next has
// no block name at all; the built blocks continue after 7.
TEST(EnsureDimensionBlock, NumbersContinueAfterTheHighestNameOfTheFile) {
    // Returns group codes and values in turn, as views of string literals and of blockName, which
    // therefore has to outlive the returned list. Group 2 names the block and group 3 the
    // dimension style.
    const auto dimension = [](const char* blockName) {
        return std::vector<std::string_view>{"0",  "DIMENSION", "8",  "0", "2",  blockName, "3",  "Standard",
                                             "10", "0",         "20", "5", "13", "0",       "23", "0",
                                             "14", "10",        "24", "0", "1",  "10"};
    };
    std::vector<std::string_view> lines = {
        "0",   "SECTION",  "2",  "TABLES", "0",  "TABLE",  "2", "STYLE",        "0", "STYLE",        "2",   "Standard",
        "70",  "0",        "3",  "txt",    "0",  "ENDTAB", "0", "TABLE",        "2", "DIMSTYLE",     "0",   "DIMSTYLE",
        "2",   "Standard", "70", "0",      "41", "1",      "6", "ClosedFilled", "7", "ClosedFilled", "140", "2.5",
        "147", "0.5",      "0",  "ENDTAB", "0",  "ENDSEC", "0", "SECTION",      "2", "ENTITIES"};
    // The empty name becomes an empty value line after group 2, so the group is present in the
    // file but names nothing.
    for (const char* name : {"*D7", ""}) {
        const std::vector<std::string_view> entity = dimension(name);
        lines.insert(lines.end(), entity.begin(), entity.end());
    }
    for (const char* end : {"0", "ENDSEC", "0", "EOF"}) lines.push_back(end);
    std::string text;
    // Each code and each value goes on a line of its own, which is the layout of a text DXF file.
    for (std::string_view line : lines) text.append(line).append("\n");
    // A named object, so that the file still exists while ParseDxf reads it.
    const TempFile file(text);
    DrawingBuilder d;
    ParseDxf(d.database(), file.c_str(), nullptr);
    // Reading the name "*D7" lifts the counter to 7 although no such block exists. The first
    // DIMENSION then gets "*D8" and the second "*D9", and the counter ends at 9. Starting from 1
    // instead could clash with names the file uses.
    EXPECT_GE(BlockIndexByName(d.database(), "*D8"), 0);
    EXPECT_GE(BlockIndexByName(d.database(), "*D9"), 0);
    EXPECT_LT(BlockIndexByName(d.database(), "*D7"), 0);
    EXPECT_EQ(d.database().dimBlockNumber, 9u);
    // Both dimensions draw their blocks.
    int solids = 0;
    // A ClosedFilled arrowhead is drawn as a polygon with four points. Two dimensions with two
    // arrowheads each make 4 calls.
    for (const std::string& call : d.Render()) solids += call.rfind("DrawPolygon 4", 0) == 0 ? 1 : 0;
    EXPECT_EQ(solids, 4);
}

// Tables with the style "Standard" and the dimension style "Standard" (ClosedFilled arrows of
// size 1, extension lines 1 beyond the line and 0.5 off the points, text 2.5 high, gap 0.5,
// every colour 0).
const std::string kDimensionTables = Section("TABLES", Dxf({"0",   "TABLE",
                                                            "2",   "STYLE",
                                                            "0",   "STYLE",
                                                            "2",   "Standard",
                                                            "70",  "0",
                                                            "3",   "txt",
                                                            "0",   "ENDTAB",
                                                            "0",   "TABLE",
                                                            "2",   "DIMSTYLE",
                                                            "0",   "DIMSTYLE",
                                                            "2",   "Standard",
                                                            "70",  "0",
                                                            "41",  "1",
                                                            "44",  "1",
                                                            "42",  "0.5",
                                                            "6",   "ClosedFilled",
                                                            "7",   "ClosedFilled",
                                                            "140", "2.5",
                                                            "147", "0.5",
                                                            "0",   "ENDTAB"}));

TEST(DimensionReading, DimensionLineRunsAtGroup50AndTextAtGroup53) {
    struct Case {
        const char* name;
        std::vector<std::string_view> groups;  // the second point, and the angles
        std::vector<std::string> expected;     // the lines and the text
    };
    // The angles are independent, and a missing one counts as 0: with group 50 at 90 and no group
    // 53, the line is vertical and the text stays level. In the last case the definition point (5,
    // 0) lies on the line through both feet, yet the extension lines still go upward, from 1 to
    // 0.5. The colours are 0 because the tables give none.
    const Case cases[] = {
        {"vertical, no text angle",
         {"14", "0", "24", "10", "50", "90"},
         {"LINE 0 (5, 0) (5, 2.5)", "LINE 0 (5, 7.5) (5, 10)", "TEXT 0 (5, 5) \"10\" h2.5 r0 j4,0 w0",
          "LINE 0 (6, 0) (0.5, 0)", "LINE 0 (6, 10) (0.5, 10)"}},
        {"vertical, text along it",
         {"14", "0", "24", "10", "50", "90", "53", "90"},
         {"LINE 0 (5, 0) (5, 2.5)", "LINE 0 (5, 7.5) (5, 10)", "TEXT 0 (5, 5) \"10\" h2.5 r90 j4,0 w0",
          "LINE 0 (6, 0) (0.5, 0)", "LINE 0 (6, 10) (0.5, 10)"}},
        {"horizontal, turned text",
         {"14", "10", "24", "0", "53", "90"},
         {"LINE 0 (0, 0) (2.5, 0)", "LINE 0 (7.5, 0) (10, 0)", "TEXT 0 (5, 0) \"10\" h2.5 r90 j4,0 w0",
          "LINE 0 (0, 1) (0, 0.5)", "LINE 0 (10, 1) (10, 0.5)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The part shared by the cases: the definition point (5, 0), the first foot (0, 0) and the
        // text. The second foot differs between cases, so it is appended together with the angles.
        std::string entity =
            Dxf({"0", "DIMENSION", "3", "Standard", "10", "5", "20", "0", "13", "0", "23", "0", "70", "0", "1", "10"});
        for (std::string_view line : c.groups) entity.append(line).append("\n");
        const TempFile file(kDimensionTables + Section("ENTITIES", entity) + Dxf({"0", "EOF"}));
        DrawingBuilder d;
        ParseDxf(d.database(), file.c_str(), nullptr);
        std::vector<std::string> linesAndText;
        for (const std::string& e : BlockEntities(d.database(), "*D1")) {
            // Keeps the lines and the text, which are what the two angles turn. Points and
            // arrowheads are covered by the geometry test above.
            if (e.rfind("LINE", 0) == 0 || e.rfind("TEXT", 0) == 0) linesAndText.push_back(e);
        }
        EXPECT_EQ(linesAndText, c.expected);
    }
}

// A DIMENSION stored in a block before the block it names: stored as before (a block is built
// for it when its style is known), and drawn through the file's block once that is defined,
// else through the block built for it.
TEST(DimensionReading, BlockDefinedLaterIsFoundWhenDrawn) {
    // Left open on purpose: the style group can still be appended to the DIMENSION, and endHost
    // closes the block afterwards. The pieces therefore have to be joined in that order.
    const std::string dimensionIn = Dxf({"0", "BLOCK", "2", "HOST", "0", "DIMENSION", "2",  "*D7", "10", "0", "20",
                                         "5", "13",    "0", "23",   "0", "14",        "10", "24",  "0",  "1", "10"});
    const std::string styled = Dxf({"3", "Standard"});
    // The file's own "*D7" holds a single line, so it cannot be mistaken for a built block with
    // its arrowheads.
    const std::string fileBlock = Dxf(
        {"0", "BLOCK", "2", "*D7", "70", "1", "0", "LINE", "10", "0", "20", "0", "11", "1", "21", "0", "0", "ENDBLK"});
    const std::string endHost = Dxf({"0", "ENDBLK"});
    // The HOST block is drawn only because it is inserted here, which makes the DIMENSION inside
    // it reach the renderer.
    const std::string entities = Section("ENTITIES", Dxf({"0", "INSERT", "2", "HOST", "10", "0", "20", "0"}));
    struct Case {
        const char* name;
        std::string blocks;
        bool built;                         // "*D8" is built for the dimension
        std::vector<std::string> expected;  // host calls without colours; empty: the built block's
    };
    // In the first case both blocks exist, the built "*D8" and the file's "*D7", and the exact
    // list of one DrawLine shows that the file's block replaces the built one instead of being
    // drawn along with it. In the second, without a style, nothing is built, and the block is
    // still found by name when drawing.
    const Case cases[] = {
        {"the file's block, defined after", dimensionIn + styled + endHost + fileBlock, true, {"DrawLine 0 0 1016 0"}},
        {"the file's block, dimension without a style",
         dimensionIn + endHost + fileBlock,
         false,
         {"DrawLine 0 0 1016 0"}},
        {"no such block: the one built for it", dimensionIn + styled + endHost, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFile file(kDimensionTables + Section("BLOCKS", c.blocks) + entities + Dxf({"0", "EOF"}));
        DrawingBuilder d;
        ParseDxf(d.database(), file.c_str(), nullptr);
        EntityHeader header{};
        EntityBodyBuffer body;
        ASSERT_NE(NavigateEntities(d.database(), "HOST", &header, &body, kNavFirst), 0u);
        // The name stays in the stored DIMENSION even though no block had it at that point.
        // Drawing depends on it to find a block that was defined later.
        EXPECT_STREQ(body.dimension.blockName, "*D7");
        EXPECT_EQ(BlockIndexByName(d.database(), "*D8") >= 0, c.built);
        // The name "*D7" alone brings the counter to 7, and a built block brings it to 8.
        EXPECT_EQ(d.database().dimBlockNumber, c.built ? 8u : 7u);
        const std::vector<std::string> drawn = WithoutColours(d.Render());
        // An empty list does not mean that nothing is drawn. It marks the case that is checked by
        // its arrowheads below.
        if (!c.expected.empty()) {
            EXPECT_EQ(drawn, c.expected);
            continue;
        }
        // The built block, drawn as it always was: its two arrowheads among it.
        int solids = 0;
        for (const std::string& call : drawn) solids += call.rfind("DrawPolygon 4", 0) == 0 ? 1 : 0;
        // One dimension has two ClosedFilled arrowheads. None would mean that neither the named
        // block nor the built one was drawn.
        EXPECT_EQ(solids, 2);
    }
}

TEST(AddArrowhead, PlacesTheShapeAtTheTipTurnedAndScaled) {
    DrawingBuilder d;
    const uint32_t block = d.Block("Arrows");
    EntityHeader header{};
    header.colour = 6;
    // Unturned, the shape has its tip at the origin and its base one size behind it along x,
    // 0.1667 of the size to each side. With size 2 a base corner is (-2, -0.3334); a quarter turn
    // makes it (0.3334, -2), and moving it to the tip (1, 2) gives (1.3334, 0). The third corner
    // is repeated as the fourth, so the four-cornered SOLID shows a triangle.
    AddArrowhead(d.database(), block, header, 1, 2, 3.1415926535 / 2, 2.0, "ClosedFilled", 2);
    // The tick is centred on the point instead of ending there: size 2 reaches from (-1, -1) to
    // (1, 1).
    AddArrowhead(d.database(), block, header, 0, 0, 0.0, 2.0, "Oblique", 1);
    // Differs from the call above only in the last argument and adds nothing, so that argument
    // also decides whether a shape is drawn.
    AddArrowhead(d.database(), block, header, 0, 0, 0.0, 2.0, "Oblique", 3);
    // A name that is neither of the two shapes used above adds no entity, so four calls leave two
    // entities in the block.
    AddArrowhead(d.database(), block, header, 0, 0, 0.0, 2.0, "Dot", 1);
    EXPECT_EQ(
        BlockEntities(d.database(), "Arrows"),
        (std::vector<std::string>{"SOLID 6 (1, 2) (1.3334, 0) (0.6666, 0) (0.6666, 0)", "LINE 6 (-1, -1) (1, 1)"}));
}

}  // namespace
}  // namespace dozevuv::test
