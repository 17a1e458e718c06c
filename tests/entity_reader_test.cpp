// ReadEntity and the kind readers: entity texts in, parsed records out, and where the reader
// is left for the next call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "base/text.h"
#include "database/polyline_mesh.h"
#include "entities/entity_reader.h"
#include "groups/group_reader.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::TempFile;

// A reader placed inside an ENTITIES section (or an open block) on the given text, reading the
// kinds of full drawing mode unless told otherwise.
class EntityReading {
public:
    // The text is written to a temporary file first, then the reader is opened on it and its state
    // fields are set by hand. This way a test's text can start directly at an entity, with no
    // SECTION header to recognise beforehand.
    explicit EntityReading(const std::string& text, bool inBlock = false, DrawingMode mode = DrawingMode::kFull)
        : file_(text) {
        // Members are initialised in declaration order, so file_ comes after reader and has no
        // path until the initialiser list is done. That is why the reader is opened in the body
        // and not in an initialiser.
        reader = OpenGroupReader(file_.c_str());
        // For block content two fields must agree: the BLOCKS state alone yields no entities, the
        // block must also be marked open. NothingIsConsumedWhereNoEntityBegins relies on that by
        // setting the state without the flag.
        reader->sectionState = inBlock ? kSectionBlocks : kSectionEntities;
        reader->blockOpen = inBlock ? 1 : 0;
        reader->drawingMode = mode;
    }
    // Gives 1 when an entity was read into entity and data, and 0 when none was. Both members are
    // reused from call to call, so a reference taken from data with std::get holds only until the
    // next call, which may put a record of another type in its place.
    int Next() { return ReadEntity(*reader, entity, data); }
    // The pair the next plain read would deliver.
    std::string NextPairValue() {
        // Reading the pair consumes it, so this is a final probe of where ReadEntity stopped: "0
        // SECTION" means the pair with code 0 and value SECTION was still unread.
        GroupPair pair;
        ReadPair(*reader, pair);
        return std::to_string(pair.code) + " " + pair.value;
    }

    // Public so that tests can check what a read leaves behind (sectionState, blockOpen,
    // vertexBudget) and can change the state before the first read.
    std::unique_ptr<GroupReader> reader;
    ParsedEntity entity{};
    ParsedEntityData data;

private:
    // Keeps the text on disk for as long as the fixture lives, because the reader is opened by
    // path.
    TempFile file_;
};

// The body a POLYLINE record is stored as.
PolylineBody BodyOf(const PolylineRecord& record) {
    // The body borrows the record's vertex memory and does not copy it, so the record must outlive
    // the body and must not be replaced by another Next() while the body is in use. Fields not set
    // here stay zero.
    PolylineBody body{};
    body.vertexArray.vertices = record.vertices.data();
    body.vertexCount = static_cast<uint32_t>(record.vertices.size());
    body.flags = record.flags;
    // The layout tells ReadPolylineMesh whether the array holds plain vertices or a mesh with
    // further records behind them; without it a kept mesh could not be told from a polyline.
    body.layout = record.layout;
    return body;
}

// The x of each vertex of a POLYLINE record, in stored order; a kept mesh's other records are
// not vertices.
std::vector<double> VertexXs(const PolylineRecord& record) {
    PolylineMesh mesh{};
    // A kept mesh has its vertices at the front of the array, so mesh.vertexCount cuts off what
    // follows them. For a polyface mesh of three vertices and two face records this gives three
    // values; for a record that is no mesh, the whole array counts.
    const std::size_t count = ReadPolylineMesh(BodyOf(record), mesh) ? mesh.vertexCount : record.vertices.size();
    std::vector<double> xs;
    for (std::size_t i = 0; i < count; ++i) xs.push_back(record.vertices[i].position[0]);
    return xs;
}

// The names that EveryKindEndsItsBlock and EndOfFileEndsEveryKind run through. A kind is covered
// by those two tests only if it is listed here.
const char* const kReadKinds[] = {"ARC",      "CIRCLE", "DIMENSION", "ELLIPSE", "INSERT",     "LINE",
                                  "POLYLINE", "POINT",  "SOLID",     "TEXT",    "LWPOLYLINE", "LEADER",
                                  "HATCH",    "MTEXT",  "TRACE",     "3DFACE",  "XLINE",      "RAY"};

// The entity has no groups of its own, so whatever is found in the common fields afterwards was
// put there by ReadEntity as a default. The entity pair is followed at once by ENDSEC, which makes
// the same read responsible for closing the section.
TEST(EntityReader, EveryKindWithoutGroupsHasItsDefaultsAndEndsTheSection) {
    struct Case {
        const char* name;
        uint16_t kind;
    };
    const Case cases[] = {
        {"ARC", kKindArc},       {"CIRCLE", kKindCircle}, {"DIMENSION", kKindDimension},   {"ELLIPSE", kKindEllipse},
        {"INSERT", kKindInsert}, {"LINE", kKindLine},     {"POLYLINE", kKindPolyline},     {"POINT", kKindPoint},
        {"SOLID", kKindSolid},   {"TEXT", kKindText},     {"LWPOLYLINE", kKindLwPolyline}, {"LEADER", kKindLeader},
        {"HATCH", kKindHatch},   {"MTEXT", kKindMText},   {"TRACE", kKindTrace},           {"3DFACE", kKindFace},
        {"XLINE", kKindXLine},   {"RAY", kKindRay},       {"ATTRIB", kKindAttrib},         {"ATTDEF", kKindAttDef}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The SECTION pair behind the ENDSEC is there to catch a read that goes one pair too far.
        EntityReading reading(Dxf({"0", c.name, "0", "ENDSEC", "0", "SECTION"}));
        // A previous entity's values must not survive into this one.
        reading.entity.colour = 5;
        // Set before the read on purpose: the fixture starts with a zeroed entity, so without
        // stale values a reader that forgot to reset the name or the colour could go unnoticed.
        CopyText(reading.entity.layerName, "stale");
        ASSERT_EQ(reading.Next(), 1);
        EXPECT_EQ(reading.entity.kind, c.kind);
        EXPECT_STREQ(reading.entity.layerName, "");
        EXPECT_STREQ(reading.entity.linetypeName, "");
        EXPECT_EQ(reading.entity.colour, kColourByLayer);
        EXPECT_EQ(reading.entity.thickness, 0.0);
        EXPECT_EQ(reading.entity.linetypeScale, 1.0);
        EXPECT_EQ(reading.entity.extrusion[0], 0.0);
        EXPECT_EQ(reading.entity.extrusion[1], 0.0);
        EXPECT_EQ(reading.entity.extrusion[2], 1.0);
        // The ENDSEC is consumed and the section closed; the next call reads nothing.
        EXPECT_EQ(reading.reader->sectionState, kSectionNone);
        EXPECT_EQ(reading.Next(), 0);
        EXPECT_EQ(reading.NextPairValue(), "0 SECTION");
    }
}

TEST(EntityReader, KindRecordDefaults) {
    // Each entity is ended by the "0" pair of the next one, so five calls return five records with
    // nothing but defaults. Each reference into data is used up before the following call replaces
    // the record.
    EntityReading reading(
        Dxf({"0", "INSERT", "0", "TEXT", "0", "LWPOLYLINE", "0", "POLYLINE", "0", "DIMENSION", "0", "ENDSEC"}));
    ASSERT_EQ(reading.Next(), 1);
    const auto& insert = std::get<InsertRecord>(reading.data);
    EXPECT_EQ(insert.scale[0], 1.0);
    EXPECT_EQ(insert.scale[1], 1.0);
    EXPECT_EQ(insert.scale[2], 1.0);
    EXPECT_EQ(insert.rotation, 0.0);
    // One copy unless the array groups say otherwise.
    EXPECT_EQ(insert.columnCount, 1);
    EXPECT_EQ(insert.rowCount, 1);
    EXPECT_EQ(insert.columnSpacing, 0.0);
    EXPECT_EQ(insert.rowSpacing, 0.0);
    EXPECT_STREQ(insert.blockName, "");

    ASSERT_EQ(reading.Next(), 1);
    const auto& text = std::get<TextRecord>(reading.data);
    // A missing group 41 leaves 0 here, whereas a missing scale of an INSERT reads as 1. Code that
    // uses the width factor has to treat 0 as "not given" and must not multiply by it blindly.
    EXPECT_EQ(text.widthFactor, 0.0);
    EXPECT_EQ(text.height, 0.0);
    EXPECT_STREQ(text.text, "");

    ASSERT_EQ(reading.Next(), 1);
    EXPECT_TRUE(std::get<LwPolylineRecord>(reading.data).vertices.empty());
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_TRUE(std::get<PolylineRecord>(reading.data).vertices.empty());
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_EQ(std::get<DimensionRecord>(reading.data).textRotation, 0.0);
    // The ENDSEC was already consumed while the DIMENSION was read, so the sixth call finds the
    // section closed.
    EXPECT_EQ(reading.Next(), 0);
}

TEST(EntityReader, CommonGroupsLastOccurrenceWinsAndColourKeepsSixteenBits) {
    // Groups 8 and 10 occur twice with different values, and one coordinate is no number. The
    // second LINE directly behind shows whether anything of the first is carried over.
    EntityReading reading(Dxf({"0",  "LINE", "8",  "first",  "10", "1",      "62", "70000", "39", "2.5",
                               "48", "0.5",  "6",  "DASHED", "8",  "second", "10", "7",     "20", "not a number",
                               "11", "3",    "21", "4",      "31", "5",      "0",  "LINE",  "0",  "ENDSEC"}));
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_STREQ(reading.entity.layerName, "second");
    EXPECT_STREQ(reading.entity.linetypeName, "DASHED");
    // The colour is stored in 16 signed bits: 70000 - 65536 = 4464 is what remains of the 70000 in
    // the file.
    EXPECT_EQ(reading.entity.colour, static_cast<int16_t>(70000 - 65536));
    EXPECT_EQ(reading.entity.thickness, 2.5);
    EXPECT_EQ(reading.entity.linetypeScale, 0.5);
    const auto& line = std::get<LineBody>(reading.data);
    EXPECT_EQ(line.start[0], 7.0);
    // "not a number" reads as 0 and does not stop the entity: the groups 11, 21 and 31 after it
    // still arrive.
    EXPECT_EQ(line.start[1], 0.0);
    EXPECT_EQ(line.end[0], 3.0);
    EXPECT_EQ(line.end[1], 4.0);
    EXPECT_EQ(line.end[2], 5.0);
    // Two entity pairs in a row: the second LINE has default fields.
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_STREQ(reading.entity.layerName, "");
    EXPECT_EQ(std::get<LineBody>(reading.data).start[0], 0.0);
}

TEST(EntityReader, InsertIgnoresThicknessAndReadsArrayGroups) {
    // Compatible mode matters here: in full mode the ATTRIB is a kind of its own, and the second
    // call would return it and not the CIRCLE. The second INSERT gives only its row groups and a
    // column count of 0.
    EntityReading reading(Dxf({"0", "INSERT", "2", "DOOR", "39", "3",      "48", "4",      "70", "3",   "44",
                               "9", "10",     "1", "20",   "2",  "41",     "2",  "43",     "-1", "50",  "30",
                               "0", "ATTRIB", "2", "TAG",  "0",  "SEQEND", "0",  "CIRCLE", "40", "oops"}) +
                              Dxf({"0", "INSERT", "71", "1000000000", "45", "-2.5", "70", "0", "0", "ENDSEC"}),
                          false, DrawingMode::kCompatible);
    ASSERT_EQ(reading.Next(), 1);
    // Groups 39 and 48 are present with the values 3 and 4, yet an INSERT keeps the defaults of
    // both fields.
    EXPECT_EQ(reading.entity.thickness, 0.0);
    EXPECT_EQ(reading.entity.linetypeScale, 1.0);
    const auto& insert = std::get<InsertRecord>(reading.data);
    EXPECT_STREQ(insert.blockName, "DOOR");
    EXPECT_EQ(insert.insertion[0], 1.0);
    EXPECT_EQ(insert.insertion[1], 2.0);
    EXPECT_EQ(insert.scale[0], 2.0);
    // Group 42 is absent, so y keeps the scale 1 while x and z take 2 and -1 from groups 41 and
    // 43: the axes default separately.
    EXPECT_EQ(insert.scale[1], 1.0);
    EXPECT_EQ(insert.scale[2], -1.0);
    EXPECT_EQ(insert.rotation, 30.0);
    EXPECT_EQ(insert.columnCount, 3);
    EXPECT_EQ(insert.columnSpacing, 9.0);
    EXPECT_EQ(insert.rowCount, 1);
    EXPECT_EQ(insert.rowSpacing, 0.0);
    // ATTRIB and SEQEND are skipped within the next call of a compatible read.
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_EQ(reading.entity.kind, kKindCircle);
    // The radius text "oops" reads as 0; the entity is still delivered and is not dropped for it.
    EXPECT_EQ(std::get<CircleBody>(reading.data).radius, 0.0);
    // A count beyond the format's 16 bits is kept whole; a count of 0 is kept as read.
    ASSERT_EQ(reading.Next(), 1);
    const auto& array = std::get<InsertRecord>(reading.data);
    EXPECT_EQ(array.rowCount, 1000000000);
    EXPECT_EQ(array.rowSpacing, -2.5);
    EXPECT_EQ(array.columnCount, 0);
}

TEST(EntityReader, GeometricRecords) {
    // The same codes mean different things by kind: group 40 is the radius of the ARC but the axis
    // ratio of the ELLIPSE, whose parameters come from 41 and 42 where the ARC has its angles in
    // 50 and 51.
    EntityReading reading(Dxf({"0",  "SOLID", "10", "1",       "20", "2",   "11", "3", "21", "4",     "12", "5",
                               "22", "6",     "32", "7",       "0",  "ARC", "10", "1", "40", "2",     "50", "270",
                               "51", "90",    "0",  "ELLIPSE", "11", "4",   "21", "0", "40", "0.5",   "41", "0.1",
                               "42", "6.2",   "0",  "POINT",   "10", "9",   "30", "8", "0",  "ENDSEC"}));
    ASSERT_EQ(reading.Next(), 1);
    const auto& solid = std::get<SolidBody>(reading.data);
    // The last digit of a code picks the corner and the tens pick the axis: 21 is the y of corner
    // 1, and 32 is the z of corner 2.
    EXPECT_EQ(solid.corners[1][1], 4.0);
    EXPECT_EQ(solid.corners[2][2], 7.0);
    // Groups 13, 23 and 33 are missing. The fourth corner stays at the origin and is not filled in
    // from the third, so a user of the record cannot tell a three-cornered solid from one with a
    // corner at 0,0,0.
    for (double value : solid.corners[3]) EXPECT_EQ(value, 0.0);
    ASSERT_EQ(reading.Next(), 1);
    const auto& arc = std::get<ArcBody>(reading.data);
    EXPECT_EQ(arc.radius, 2.0);
    EXPECT_EQ(arc.startAngle, 270.0);  // not normalised against the end angle
    EXPECT_EQ(arc.endAngle, 90.0);
    ASSERT_EQ(reading.Next(), 1);
    const auto& ellipse = std::get<EllipseBody>(reading.data);
    EXPECT_EQ(ellipse.majorAxisEnd[0], 4.0);
    EXPECT_EQ(ellipse.ratio, 0.5);
    EXPECT_EQ(ellipse.startParam, 0.1);
    EXPECT_EQ(ellipse.endParam, 6.2);
    ASSERT_EQ(reading.Next(), 1);
    const auto& point = std::get<PointBody>(reading.data);
    EXPECT_EQ(point.position[0], 9.0);
    EXPECT_EQ(point.position[2], 8.0);
}

// Compatible mode passes over the kinds only full mode draws, as it did before they were read.
TEST(EntityReader, CompatibleModePassesOverTheKindsOfFullMode) {
    for (const char* name : {"SPLINE", "TRACE", "3DFACE", "XLINE", "RAY", "ATTRIB", "ATTDEF"}) {
        SCOPED_TRACE(name);
        // The LINE behind the tested kind is what a compatible read has to arrive at. The group 10
        // in between belongs to the passed-over entity and must be skipped with it.
        const std::string text = Dxf({"0", name, "10", "1", "0", "LINE", "10", "7", "0", "ENDSEC"});
        EXPECT_FALSE(IsReadKindName(name, DrawingMode::kCompatible));
        EXPECT_TRUE(IsReadKindName(name, DrawingMode::kFull));
        EntityReading compatible(text, false, DrawingMode::kCompatible);
        ASSERT_EQ(compatible.Next(), 1);
        EXPECT_EQ(compatible.entity.kind, kKindLine);
        EntityReading full(text);
        ASSERT_EQ(full.Next(), 1);
        EXPECT_NE(full.entity.kind, kKindLine);
    }
}

// ATTRIB and ATTDEF read the groups of a TEXT with their own meanings of 2, 70, 73 and 74; an
// ATTDEF keeps its tag in model space and its default value in a block. The groups of an
// embedded object (from group 101 on) are not theirs.
TEST(EntityReader, AttributesKeepTheirTextGroups) {
    // The expected columns differ where the kinds disagree. Vertical justification is group 74 (2)
    // for ATTRIB and ATTDEF but group 73 (3) for TEXT. Group 70 fills attributeFlags with 9 for
    // the two attribute kinds and leaves 0 for a TEXT.
    struct Case {
        const char* name;
        bool inBlock;
        uint16_t kind;
        // What ends up in the text field: group 1 for TEXT and ATTRIB, whether in a block or not.
        // For an ATTDEF it is group 2, the tag, in model space and group 1, the default value,
        // inside a block.
        const char* text;
        uint8_t vJustify;
        uint8_t attributeFlags;
    };
    const Case cases[] = {
        {"ATTRIB", false, kKindAttrib, "VALUE", 2, 9}, {"ATTRIB", true, kKindAttrib, "VALUE", 2, 9},
        {"ATTDEF", false, kKindAttDef, "TAG", 2, 9},   {"ATTDEF", true, kKindAttDef, "VALUE", 2, 9},
        {"TEXT", false, kKindText, "VALUE", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.inBlock ? " in a block" : " in model space"));
        // All cases share this text, and the groups behind 101 repeat codes from before it with
        // other values (10, 20, 40, 1 and 70). If one of them were read, the height would become 7
        // or the text OTHER. The TEXT case has to stop at 101 as well.
        EntityReading reading(Dxf({"0",   c.name,
                                   "8",   "L",
                                   "10",  "1",
                                   "20",  "2",
                                   "40",  "2.5",
                                   "50",  "30",
                                   "1",   "VALUE",
                                   "2",   "TAG",
                                   "3",   "PROMPT",
                                   "70",  "9",
                                   "73",  "3",
                                   "74",  "2",
                                   "72",  "1",
                                   "11",  "4",
                                   "21",  "5",
                                   "7",   "S",
                                   "101", "Embedded Object",
                                   "10",  "9",
                                   "20",  "9",
                                   "40",  "7",
                                   "1",   "OTHER",
                                   "70",  "2",
                                   "71",  "5",
                                   "0",   "ENDSEC"}),
                              c.inBlock);
        ASSERT_EQ(reading.Next(), 1);
        EXPECT_EQ(reading.entity.kind, c.kind);
        EXPECT_STREQ(reading.entity.layerName, "L");
        const auto& text = std::get<TextRecord>(reading.data);
        EXPECT_STREQ(text.text, c.text);
        EXPECT_EQ(text.vJustify, c.vJustify);
        EXPECT_EQ(text.attributeFlags, c.attributeFlags);
        EXPECT_EQ(text.hJustify, 1);
        EXPECT_EQ(text.insertion[0], 1.0);
        EXPECT_EQ(text.insertion[1], 2.0);
        EXPECT_EQ(text.alignment[0], 4.0);
        EXPECT_EQ(text.alignment[1], 5.0);
        EXPECT_EQ(text.height, 2.5);
        EXPECT_EQ(text.rotation, 30.0);
        EXPECT_STREQ(text.styleName, "S");
    }
}

TEST(EntityReader, TraceFaceXLineAndRayKeepTheirGroups) {
    // The TRACE coordinates count up from 1 to 8 in corner order, so a swapped corner or axis
    // gives a wrong number and not a chance match.
    EntityReading reading(
        Dxf({"0",  "TRACE", "8",  "t",   "10", "1",  "20", "2",      "11", "3",  "21", "4",     "12", "5",
             "22", "6",     "13", "7",   "23", "8",  "0",  "3DFACE", "70", "5",  "10", "1",     "11", "2",
             "12", "3",     "13", "4",   "33", "9",  "0",  "XLINE",  "10", "1",  "20", "2",     "11", "0.6",
             "21", "0.8",   "0",  "RAY", "10", "-1", "11", "0",      "21", "-1", "0",  "ENDSEC"}));
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_EQ(reading.entity.kind, kKindTrace);
    EXPECT_STREQ(reading.entity.layerName, "t");
    const auto& trace = std::get<SolidBody>(reading.data);
    for (int corner = 0; corner < 4; ++corner) {
        // Corner 0 expects 1 and 2, corner 1 expects 3 and 4, up to 7 and 8 for corner 3. The
        // corners stay in file order, with no exchange of the last two.
        EXPECT_EQ(trace.corners[corner][0], 2 * corner + 1.0);
        EXPECT_EQ(trace.corners[corner][1], 2 * corner + 2.0);
    }
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_EQ(reading.entity.kind, kKindFace);
    const auto& face = std::get<FaceBody>(reading.data);
    // Group 70 is kept as the bit set it is in the file: 5 is 1 + 4, the first and the third edge.
    EXPECT_EQ(face.invisibleEdges, 5);
    EXPECT_EQ(face.corners[3][0], 4.0);
    EXPECT_EQ(face.corners[3][2], 9.0);
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_EQ(reading.entity.kind, kKindXLine);
    const auto& xline = std::get<RayBody>(reading.data);
    EXPECT_EQ(xline.base[1], 2.0);
    // XLINE and RAY share one record type; group 11 and its partners hold a direction, not a
    // second point, and are kept as given.
    EXPECT_EQ(xline.direction[0], 0.6);
    EXPECT_EQ(xline.direction[1], 0.8);
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_EQ(reading.entity.kind, kKindRay);
    const auto& ray = std::get<RayBody>(reading.data);
    EXPECT_EQ(ray.base[0], -1.0);
    EXPECT_EQ(ray.direction[1], -1.0);
}

// Damaged code lines at the ends of the int range are unknown groups, not coordinates (and
// must not overflow when the reader works out which point component they would be).
TEST(EntityReader, ExtremeGroupCodesAreIgnored) {
    // 2147483648 does not even fit an int. The values 5, 6 and 7 belong to the damaged codes, so
    // none of them may turn up in the start point. The valid group 11 after them proves that the
    // reader stays in step with the pairs.
    EntityReading reading(Dxf(
        {"0", "LINE", "10", "1", "-2147483648", "5", "2147483647", "6", "2147483648", "7", "11", "2", "0", "ENDSEC"}));
    ASSERT_EQ(reading.Next(), 1);
    const auto& line = std::get<LineBody>(reading.data);
    EXPECT_EQ(line.start[0], 1.0);
    EXPECT_EQ(line.start[1], 0.0);
    EXPECT_EQ(line.start[2], 0.0);
    EXPECT_EQ(line.end[0], 2.0);
}

TEST(EntityReader, TextsAreCutToTheirFields) {
    // The lengths lie beyond the limits of the fields, except for the TEXT's own string: its 2047
    // characters must come through whole, while names stop at 511, a dimension's text at 1023 and
    // its block name at 15.
    const std::string longName(600, 'n');
    const std::string text2047(2047, 't');
    // Twenty characters, of which the first 15 are kept. The last DIMENSION's name has exactly 15
    // and must stay uncut, which pins the limit from both sides.
    const std::string blockName20 = "*D123456789012345678";
    const std::string dimensionText(1500, 'd');
    EntityReading reading(Dxf({"0", "TEXT",      "8", longName,          "7", longName, "1", text2047,
                               "0", "DIMENSION", "2", blockName20,       "3", longName, "1", dimensionText,
                               "0", "DIMENSION", "2", "*D1234567890123", "0", "ENDSEC"}));
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_EQ(std::string(reading.entity.layerName), longName.substr(0, 511));
    const auto& text = std::get<TextRecord>(reading.data);
    EXPECT_EQ(std::string(text.styleName), longName.substr(0, 511));
    EXPECT_EQ(std::string(text.text), text2047);

    ASSERT_EQ(reading.Next(), 1);
    const auto& dimension = std::get<DimensionRecord>(reading.data);
    EXPECT_EQ(std::string(dimension.blockName), blockName20.substr(0, 15));
    EXPECT_EQ(std::string(dimension.dimStyleName), longName.substr(0, 511));
    EXPECT_EQ(std::string(dimension.text), dimensionText.substr(0, 1023));
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_STREQ(std::get<DimensionRecord>(reading.data).blockName, "*D1234567890123");
}

TEST(EntityReader, TextMTextAndDimensionFields) {
    // TEXT and MTEXT use 71, 72 and 73 for different fields, so the two stand side by side here:
    // in the TEXT they are generation flags and the two justifications, in the MTEXT attachment,
    // drawing direction and line spacing style.
    EntityReading reading(
        Dxf({"0",  "TEXT", "73", "2",      "72",  "257", "71",        "2",  "41",          "0.8", "50",
             "45", "11",   "3",  "51",     "15",  "0",   "MTEXT",     "3",  "first chunk", "3",   "second chunk",
             "1",  "last", "7",  "ROMANS", "44",  "1.5", "71",        "5",  "72",          "3",   "73",
             "2",  "41",   "20", "11",     "0.5", "0",   "DIMENSION", "70", "33",          "10",  "1",
             "13", "2",    "23", "3",      "14",  "4",   "34",        "5",  "12",          "6",   "53",
             "90", "50",   "30", "11",     "99",  "3",   "ISO",       "1",  "<>",          "0",   "ENDSEC"}));
    ASSERT_EQ(reading.Next(), 1);
    const auto& text = std::get<TextRecord>(reading.data);
    EXPECT_EQ(text.hJustify, 1);  // low byte of 257
    EXPECT_EQ(text.vJustify, 2);
    EXPECT_EQ(text.generationFlags, 2);
    EXPECT_EQ(text.widthFactor, 0.8);
    EXPECT_EQ(text.rotation, 45.0);
    EXPECT_EQ(text.alignment[0], 3.0);

    ASSERT_EQ(reading.Next(), 1);
    const auto& mtext = std::get<MTextRecord>(reading.data);
    // The group 3 chunks are joined in file order and group 1 is added last, with nothing put
    // between them.
    EXPECT_STREQ(mtext.text, "first chunksecond chunklast");
    EXPECT_STREQ(mtext.styleName, "ROMANS");
    EXPECT_EQ(mtext.lineSpacingFactor, 1.5);
    EXPECT_EQ(mtext.attachment, 5);
    EXPECT_EQ(mtext.drawingDirection, 3);
    EXPECT_EQ(mtext.lineSpacingStyle, 2);
    EXPECT_EQ(mtext.referenceWidth, 20.0);
    EXPECT_EQ(mtext.direction[0], 0.5);

    ASSERT_EQ(reading.Next(), 1);
    const auto& dimension = std::get<DimensionRecord>(reading.data);
    // The type is kept whole, flag bits included: 33 is 32 + 1. A user of the record has to mask
    // it to get the kind of dimension.
    EXPECT_EQ(dimension.dimType, 33u);
    EXPECT_EQ(dimension.defPoint[0], 1.0);
    EXPECT_EQ(dimension.point13[0], 2.0);
    EXPECT_EQ(dimension.point13[1], 3.0);
    EXPECT_EQ(dimension.point14[0], 4.0);
    EXPECT_EQ(dimension.point14[2], 5.0);
    EXPECT_EQ(dimension.point12[0], 6.0);
    // Two angles that are easily swapped: group 53 turns the text, group 50 the dimension line.
    EXPECT_EQ(dimension.textRotation, 90.0);
    EXPECT_EQ(dimension.lineRotation, 30.0);
    EXPECT_STREQ(dimension.dimStyleName, "ISO");
    EXPECT_STREQ(dimension.text, "<>");
}

TEST(EntityReader, FullReadsKeepTheExtrusionOfPlanarKindsNormalised) {
    // Planar kinds keep groups 210 to 230 in full mode, scaled to length 1; compatible reads,
    // and the kinds whose points are world points, keep +Z.
    struct Case {
        const char* kind;
        bool planar;
    };
    const Case cases[] = {{"CIRCLE", true},    {"ARC", true},      {"ELLIPSE", true},    {"SOLID", true},
                          {"TRACE", true},     {"INSERT", true},   {"TEXT", true},       {"MTEXT", true},
                          {"DIMENSION", true}, {"POLYLINE", true}, {"LWPOLYLINE", true}, {"LINE", false},
                          {"3DFACE", false},   {"SPLINE", false},  {"XLINE", false}};
    for (const Case& c : cases) {
        // The vector 3, 0, -4 has length 5, which gives 0.6, 0, -0.8. The SEQEND closes the
        // POLYLINE case; for the other kinds it is simply the pair that ends the entity.
        const std::string text = Dxf({"0", c.kind, "210", "3", "220", "0", "230", "-4", "0", "SEQEND", "0", "ENDSEC"});
        for (const DrawingMode mode : {DrawingMode::kFull, DrawingMode::kCompatible}) {
            EntityReading reading(text, false, mode);
            // Compatible mode passes over the kinds only full mode reads.
            if (!IsReadKindName(c.kind, mode)) continue;
            ASSERT_EQ(reading.Next(), 1) << c.kind;
            const bool kept = c.planar && mode == DrawingMode::kFull;
            // The comparison is exact. Dividing 3 by 5 gives the double nearest to 0.6, but
            // multiplying 3 by a rounded 1/5 gives 0.6000000000000001, so a change to how the
            // vector is scaled can fail here.
            EXPECT_EQ(reading.entity.extrusion[0], kept ? 0.6 : 0.0) << c.kind;
            EXPECT_EQ(reading.entity.extrusion[1], 0.0) << c.kind;
            EXPECT_EQ(reading.entity.extrusion[2], kept ? -0.8 : 1.0) << c.kind;
        }
    }
}

TEST(EntityReader, BadExtrusionsArePlusZ) {
    // One bad component discards the whole vector: "0, inf, -1" gives +Z, not -Z. The text -1e999
    // is beyond the range of a double. 1e-320 is not zero, but its square underflows to zero, so a
    // length taken from plain squares would wrongly class it with the zero vector.
    const char* const groups[][3] = {
        {"0", "0", "0"}, {"nan", "0", "1"}, {"0", "inf", "-1"}, {"0", "0", "-1e999"}, {"1e-320", "0", "0"}};
    for (const auto& g : groups) {
        EntityReading reading(Dxf({"0", "CIRCLE", "210", g[0], "220", g[1], "230", g[2], "0", "ENDSEC"}));
        ASSERT_EQ(reading.Next(), 1);
        const double* e = reading.entity.extrusion;
        // A subnormal extrusion keeps its direction: world x.
        const bool tiny = std::strcmp(g[0], "1e-320") == 0;
        EXPECT_EQ(e[0], tiny ? 1.0 : 0.0) << g[0] << " " << g[1] << " " << g[2];
        EXPECT_EQ(e[1], 0.0);
        EXPECT_EQ(e[2], tiny ? 0.0 : 1.0) << g[0] << " " << g[1] << " " << g[2];
    }
}

TEST(EntityReader, FullReadsKeepThePolylineElevations) {
    // LWPOLYLINE's group 38 and the z of POLYLINE's own point: the plane of its OCS points.
    for (const DrawingMode mode : {DrawingMode::kFull, DrawingMode::kCompatible}) {
        const double expected = mode == DrawingMode::kFull ? 2.5 : 0.0;
        // The elevation of an LWPOLYLINE has a group of its own, whereas a POLYLINE takes it from
        // group 30 of the point that precedes its vertices. Both are kept in full mode only and
        // stay 0 otherwise.
        EntityReading lw(Dxf({"0", "LWPOLYLINE", "38", "2.5", "10", "1", "20", "2", "0", "ENDSEC"}), false, mode);
        ASSERT_EQ(lw.Next(), 1);
        EXPECT_EQ(std::get<LwPolylineRecord>(lw.data).elevation, expected);
        EntityReading polyline(Dxf({"0",  "POLYLINE", "10", "0", "20", "0", "30", "2.5",    "0", "VERTEX",
                                    "10", "1",        "20", "2", "30", "7", "0",  "SEQEND", "0", "ENDSEC"}),
                               false, mode);
        ASSERT_EQ(polyline.Next(), 1);
        const auto& record = std::get<PolylineRecord>(polyline.data);
        EXPECT_EQ(record.elevation, expected);
        // The POLYLINE's own point is not a vertex: one VERTEX was given, so one is stored.
        ASSERT_EQ(record.vertices.size(), 1u);
        EXPECT_EQ(record.vertices[0].position[2], 7.0);  // a vertex keeps its own z
    }
}

TEST(EntityReader, FullReadsKeepTheMTextPointsBeforeAnEmbeddedObject) {
    // The embedded object after group 101 reuses codes 10 and 11; compatible reads take the
    // last of each as they always have.
    const std::string text = Dxf({"0",   "MTEXT",           "10", "5", "20", "3", "11", "0", "21", "1", "1", "X",
                                  "101", "Embedded Object", "10", "1", "20", "0", "11", "7", "21", "8", "0", "ENDSEC"});
    for (const DrawingMode mode : {DrawingMode::kFull, DrawingMode::kCompatible}) {
        EntityReading reading(text, false, mode);
        ASSERT_EQ(reading.Next(), 1);
        const auto& mtext = std::get<MTextRecord>(reading.data);
        const bool full = mode == DrawingMode::kFull;
        // Full mode stops taking points at group 101 and keeps 5,3 with the direction 0,1.
        // Compatible mode lets the later 10, 20, 11 and 21 overwrite them, which gives 1,0 and
        // 7,8.
        EXPECT_EQ(mtext.insertion[0], full ? 5.0 : 1.0);
        EXPECT_EQ(mtext.insertion[1], full ? 3.0 : 0.0);
        EXPECT_EQ(mtext.direction[0], full ? 0.0 : 7.0);
        EXPECT_EQ(mtext.direction[1], full ? 1.0 : 8.0);
        EXPECT_STREQ(mtext.text, "X");
    }
}

TEST(EntityReader, PolylineVerticesAreReversedWithTheirOwnValues) {
    // Each vertex carries a different mix of bulge and widths, so that values which drift to a
    // neighbour during the reversal are noticed. The group 10 with 99 belongs to the POLYLINE
    // itself and must not appear as a fourth vertex.
    EntityReading reading(
        Dxf({"0",  "POLYLINE", "8",  "walls",  "66", "1",     "70", "1",      "10", "99",    "0",  "VERTEX",
             "8",  "other",    "10", "0",      "20", "0",     "42", "0.5",    "40", "1",     "0",  "VERTEX",
             "10", "1",        "20", "0",      "41", "2",     "0",  "VERTEX", "10", "1",     "20", "1",
             "30", "3",        "0",  "SEQEND", "8",  "walls", "0",  "LINE",   "0",  "ENDSEC"}));
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_STREQ(reading.entity.layerName, "walls");  // a vertex's layer is not read
    const auto& polyline = std::get<PolylineRecord>(reading.data);
    EXPECT_EQ(polyline.flags, 1);
    ASSERT_EQ(polyline.vertices.size(), 3u);
    // Index 0 holds the last VERTEX of the file, and the first one is found at index 2.
    EXPECT_EQ(polyline.vertices[0].position[0], 1.0);
    EXPECT_EQ(polyline.vertices[0].position[1], 1.0);
    EXPECT_EQ(polyline.vertices[0].position[2], 3.0);
    EXPECT_EQ(polyline.vertices[1].position[0], 1.0);
    EXPECT_EQ(polyline.vertices[1].endWidth, 2.0);
    // The first VERTEX set a bulge of 0.5. This one gave none and must have 0, so the values are
    // reset between vertices and not handed on.
    EXPECT_EQ(polyline.vertices[1].bulge, 0.0);
    EXPECT_EQ(polyline.vertices[2].position[0], 0.0);
    EXPECT_EQ(polyline.vertices[2].bulge, 0.5);
    EXPECT_EQ(polyline.vertices[2].startWidth, 1.0);
    // The SEQEND is skipped by the next call, which reads the LINE.
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_EQ(reading.entity.kind, kKindLine);
}

// The widths of the POLYLINE are the defaults of each VERTEX: a vertex's own 40 or 41 replaces
// only its own side.
TEST(EntityReader, PolylineDefaultWidthsApplyToVerticesWithoutTheirOwn) {
    EntityReading reading(Dxf({"0",  "POLYLINE", "66", "1", "40", "0.5",    "41", "0.75",  "0", "VERTEX",
                               "10", "0",        "40", "1", "0",  "VERTEX", "10", "1",     "0", "VERTEX",
                               "10", "2",        "41", "0", "0",  "SEQEND", "0",  "ENDSEC"}));
    ASSERT_EQ(reading.Next(), 1);
    const auto& polyline = std::get<PolylineRecord>(reading.data);
    ASSERT_EQ(polyline.vertices.size(), 3u);
    // In stored order, so the file's last vertex comes first. Its group 41 is an explicit 0 and
    // beats the default 0.75: a width of zero counts as given. The file's first vertex has a start
    // width of 1 that must not pass on to the second, which falls back to 0.5.
    const double expected[3][3] = {{2, 0.5, 0.0}, {1, 0.5, 0.75}, {0, 1.0, 0.75}};  // x, start, end
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(polyline.vertices[i].position[0], expected[i][0]);
        EXPECT_EQ(polyline.vertices[i].startWidth, expected[i][1]);
        EXPECT_EQ(polyline.vertices[i].endWidth, expected[i][2]);
    }
}

TEST(EntityReader, LongPolylineKeepsEveryVertex) {
    // There is no group 66 announcing vertices: the VERTEX entities are read because they follow.
    std::string text = Dxf({"0", "POLYLINE"});
    constexpr int kVertices = 20000;
    for (int i = 0; i < kVertices; ++i) text += Dxf({"0", "VERTEX", "10", std::to_string(i)});
    text += Dxf({"0", "SEQEND", "0", "ENDSEC"});
    EntityReading reading(text);
    ASSERT_EQ(reading.Next(), 1);
    const auto& vertices = std::get<PolylineRecord>(reading.data).vertices;
    ASSERT_EQ(vertices.size(), static_cast<std::size_t>(kVertices));
    // The x values are the running numbers of the vertices, so with the order reversed the front
    // has 19999 and the back has 0.
    EXPECT_EQ(vertices.front().position[0], kVertices - 1.0);
    EXPECT_EQ(vertices.back().position[0], 0.0);
}

TEST(EntityReader, PlanarVertexCounts) {
    struct Case {
        const char* label;
        std::string text;
        // In file order: unlike the vertices of a POLYLINE, those of an LWPOLYLINE or LEADER are
        // not reversed. Group 10 begins a vertex and group 20 completes it, which is why a last
        // vertex without its y is still kept, with y 0.
        std::vector<PlanarVertex> expected;
    };
    // The count only sizes the array: the vertices are those the file gives.
    const Case cases[] = {
        {"count 2, three vertices given",
         Dxf({"0", "LWPOLYLINE", "90", "2", "10", "1", "20", "2", "10", "3", "20", "4", "10", "5", "20", "6"}),
         {{1, 2}, {3, 4}, {5, 6}}},
        {"count 1, three vertices given",
         Dxf({"0", "LWPOLYLINE", "90", "1", "10", "1", "20", "2", "10", "3", "20", "4", "10", "5", "20", "6"}),
         {{1, 2}, {3, 4}, {5, 6}}},
        {"count 5, three vertices given",
         Dxf({"0", "LWPOLYLINE", "90", "5", "10", "1", "20", "2", "10", "3", "20", "4", "10", "5", "20", "6"}),
         {{1, 2}, {3, 4}, {5, 6}}},
        {"largest count, two vertices given",
         Dxf({"0", "LWPOLYLINE", "90", "2147483647", "10", "1", "20", "2", "10", "3", "20", "4"}),
         {{1, 2}, {3, 4}}},
        {"coordinates before the count are kept",
         Dxf({"0", "LWPOLYLINE", "10", "9", "20", "9", "90", "2", "10", "1", "20", "2"}),
         {{9, 9}, {1, 2}}},
        {"no count", Dxf({"0", "LWPOLYLINE", "10", "1", "20", "2", "10", "3", "20", "4"}), {{1, 2}, {3, 4}}},
        {"count 0", Dxf({"0", "LWPOLYLINE", "90", "0", "10", "1", "20", "2"}), {{1, 2}}},
        {"negative count", Dxf({"0", "LWPOLYLINE", "90", "-4", "10", "1", "20", "2"}), {{1, 2}}},
        {"count beyond what the file can hold",
         Dxf({"0", "LWPOLYLINE", "90", "100000000", "10", "1", "20", "2"}),
         {{1, 2}}},
        {"a last vertex without its y",
         Dxf({"0", "LWPOLYLINE", "90", "2", "10", "1", "20", "2", "10", "3"}),
         {{1, 2}, {3, 0}}},
        {"leader count one above its vertices",
         Dxf({"0", "LEADER", "76", "3", "10", "1", "20", "2", "10", "3", "20", "4"}),
         {{1, 2}, {3, 4}}},
        {"leader count below its vertices",
         Dxf({"0", "LEADER", "76", "1", "10", "1", "20", "2", "10", "3", "20", "4"}),
         {{1, 2}, {3, 4}}},
        {"leader count beyond the file", Dxf({"0", "LEADER", "76", "2000000000", "10", "1", "20", "2"}), {{1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A further entity behind, so that a short vertex list is not at the very end of the file.
        EntityReading reading(c.text + Dxf({"0", "POINT", "10", "0", "20", "0", "30", "0", "0", "ENDSEC"}));
        ASSERT_EQ(reading.Next(), 1);
        // The kind has to choose the record type, since std::get throws when the variant holds
        // another one.
        const std::vector<PlanarVertex>& vertices = reading.entity.kind == kKindLeader
                                                        ? std::get<LeaderRecord>(reading.data).vertices
                                                        : std::get<LwPolylineRecord>(reading.data).vertices;
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // same number.
        ASSERT_EQ(vertices.size(), c.expected.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            EXPECT_EQ(vertices[i].x, c.expected[i].x) << i;
            EXPECT_EQ(vertices[i].y, c.expected[i].y) << i;
        }
    }
}

TEST(EntityReader, CountsSpendOnlyTheirOverstatedPartOfTheBudget) {
    struct Case {
        const char* label;
        std::string text;
        // How far vertexBudget falls: the count minus the vertices found, and no less than 0. A
        // count of 4 with two vertices costs 2. A count of 1 with two vertices costs 0 and does
        // not raise the budget by 1.
        int64_t spent;
    };
    const Case cases[] = {
        {"honest count", Dxf({"0", "LWPOLYLINE", "90", "2", "10", "1", "20", "2", "10", "3", "20", "4"}), 0},
        {"count two above its vertices",
         Dxf({"0", "LWPOLYLINE", "90", "4", "10", "1", "20", "2", "10", "3", "20", "4"}), 2},
        {"count below its vertices gives nothing back",
         Dxf({"0", "LEADER", "76", "1", "10", "1", "20", "2", "10", "3", "20", "4"}), 0},
        {"refused count spends nothing", Dxf({"0", "LWPOLYLINE", "90", "2000000000", "10", "1", "20", "2"}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EntityReading reading(c.text + Dxf({"0", "POINT", "10", "0", "20", "0", "30", "0", "0", "ENDSEC"}));
        // The budget belongs to the reader and not to the entity, so what one entity spends is
        // missing for the later ones. The difference over a single call isolates the cost of the
        // tested entity.
        const int64_t before = reading.reader->vertexBudget;
        ASSERT_EQ(reading.Next(), 1);
        EXPECT_EQ(before - reading.reader->vertexBudget, c.spent);
    }
}

// POLYLINE flag 64 makes a polyface mesh: its VERTEX entities with flag 128 but not 64 are face
// records, which are not vertices; everywhere else every VERTEX is one.
TEST(EntityReader, PolyfaceFaceRecordsAreNotVertices) {
    const auto vertex = [](const char* flags, const char* x) {
        return Dxf({"0", "VERTEX", "70", flags, "10", x, "20", "1"});
    };
    // Its x is 0, a value that no expected list contains, so a face record mistaken for a vertex
    // shows up at once.
    const std::string face = Dxf({"0", "VERTEX", "70", "128", "71", "1", "72", "2", "73", "-3", "10", "0", "20", "0"});
    struct Case {
        const char* label;
        std::string text;
        std::vector<double> xs;  // in stored order, last vertex first
    };
    // The flags are sums: 192 is 128 + 64, a vertex of a polyface mesh, and 65 is 64 + 1, such a
    // mesh with the closed bit. In the third case the POLYLINE lacks bit 64, so its VERTEX with
    // 128 is an ordinary vertex.
    const Case cases[] = {
        {"polyface mesh",
         Dxf({"0", "POLYLINE", "66", "1", "70", "64"}) + vertex("192", "1") + vertex("192", "2") + vertex("192", "3") +
             face + face,
         {3, 2, 1}},
        {"face records between vertices",
         Dxf({"0", "POLYLINE", "70", "65"}) + vertex("192", "1") + face + vertex("192", "2"),
         {2, 1}},
        {"flag 128 outside a polyface mesh",
         Dxf({"0", "POLYLINE", "70", "1"}) + vertex("128", "1") + vertex("0", "2"),
         {2, 1}},
        {"polygon mesh vertices", Dxf({"0", "POLYLINE", "70", "16"}) + vertex("64", "1") + vertex("64", "2"), {2, 1}},
    };
    for (const DrawingMode mode : {DrawingMode::kCompatible, DrawingMode::kFull}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            SCOPED_TRACE(mode == DrawingMode::kFull ? "full" : "compatible");
            EntityReading reading(c.text + Dxf({"0", "SEQEND", "0", "LINE", "0", "ENDSEC"}), false, mode);
            ASSERT_EQ(reading.Next(), 1);
            // The two modes get to the same list differently. A compatible record is no mesh to
            // VertexXs, which then lists the full array, so the face records must be missing from
            // it. A full record may keep them behind its vertices.
            EXPECT_EQ(VertexXs(std::get<PolylineRecord>(reading.data)), c.xs);
            ASSERT_EQ(reading.Next(), 1);
            EXPECT_EQ(reading.entity.kind, kKindLine);
        }
    }
}

// A full-mode read keeps what a mesh needs to be drawn after its vertices: a polyface mesh's face
// records with their vertex numbers, a polygon mesh's M and N, or for a smoothed one the
// densities of the fitted surface. It also sets apart the frame of a spline-fit polyline or
// smoothed mesh (VERTEX flag 16), unless the frame is all the file gives. A compatible read keeps
// every vertex and nothing more.
TEST(EntityReader, FullModeKeepsMeshesAndDropsSplineFrames) {
    const auto vertex = [](const char* flags, const char* x) {
        return Dxf({"0", "VERTEX", "70", flags, "10", x, "20", "1"});
    };
    const auto face = [](const char* a, const char* b, const char* c, const char* d) {
        std::vector<std::string> groups = {"0", "VERTEX", "70", "128", "10", "0", "20", "0", "71", a, "72", b, "73", c};
        // The fourth corner is optional: a null d leaves group 74 out, and the face is then
        // expected to read 0 there. The check also keeps a null pointer from being turned into a
        // std::string.
        if (d != nullptr) groups.insert(groups.end(), {"74", d});
        std::string text;
        for (const std::string& g : groups) text += g + "\n";
        return text;
    };
    struct Case {
        const char* label;
        std::string text;
        // For a spline fit with flag 4, the frame vertices (flag bit 16) are missing here but
        // present in compatibleXs: flags 16, 8, 16, 8 on x 1 to 4 leave 4 and 2. When there is
        // nothing but frame vertices, they stay, as dropping them would leave an empty polyline.
        std::vector<double> fullXs;        // stored order, last vertex first
        std::vector<double> compatibleXs;  // the same in a compatible read
        bool mesh;                         // whether the full read keeps a mesh
        // From groups 71 and 72 for a polygon mesh. A smoothed one (flags 16 + 4) takes 73 and 74
        // instead, so 2 by 2 becomes 1 by 3, unless only its frame is given; then 71 and 72 apply
        // again. A negative count becomes 0, a huge one is kept, so rows times columns may exceed
        // the vertices present.
        uint32_t rows, columns;
        // Signed numbers as in the file, where a minus sign marks the edge from that corner as
        // invisible. They are not checked against the vertices: the 7 in a mesh of three vertices
        // is kept.
        std::vector<std::vector<int64_t>> faces;  // vertex numbers of each kept face record
    };
    // Here 71 and 72 state three vertices and two faces. They are not a grid, so rows and columns
    // are expected to be 0, and the case without face records shows that the stated face count is
    // not relied on.
    const std::string polyface = Dxf({"0", "POLYLINE", "70", "64", "71", "3", "72", "2"}) + vertex("192", "1") +
                                 vertex("192", "2") + vertex("192", "3");
    const Case cases[] = {
        {"polyface faces",
         polyface + face("1", "-2", "3", nullptr) + face("-3", "2", "1", "7"),
         {3, 2, 1},
         {3, 2, 1},
         true,
         0,
         0,
         {{1, -2, 3, 0}, {-3, 2, 1, 7}}},
        {"polyface without faces", polyface, {3, 2, 1}, {3, 2, 1}, true, 0, 0, {}},
        {"polygon mesh",
         Dxf({"0", "POLYLINE", "70", "16", "71", "1", "72", "2"}) + vertex("64", "1") + vertex("64", "2"),
         {2, 1},
         {2, 1},
         true,
         1,
         2,
         {}},
        {"negative and huge counts",
         Dxf({"0", "POLYLINE", "70", "16", "71", "-4", "72", "2000000000"}) + vertex("64", "1"),
         {1},
         {1},
         true,
         0,
         2000000000,
         {}},
        {"smoothed mesh is its surface",
         Dxf({"0", "POLYLINE", "70", "20", "71", "2", "72", "2", "73", "1", "74", "3", "75", "6"}) + vertex("80", "1") +
             vertex("80", "2") + vertex("80", "3") + vertex("80", "4") + vertex("64", "5") + vertex("64", "6") +
             vertex("64", "7"),
         {7, 6, 5},
         {7, 6, 5, 4, 3, 2, 1},
         true,
         1,
         3,
         {}},
        {"smoothed mesh given only its frame",
         Dxf({"0", "POLYLINE", "70", "20", "71", "1", "72", "2", "73", "5", "74", "5", "75", "6"}) + vertex("80", "1") +
             vertex("80", "2"),
         {2, 1},
         {2, 1},
         true,
         1,
         2,
         {}},
        {"spline-fit 2D polyline",
         Dxf({"0", "POLYLINE", "70", "4"}) + vertex("16", "1") + vertex("8", "2") + vertex("16", "3") +
             vertex("8", "4"),
         {4, 2},
         {4, 3, 2, 1},
         false,
         0,
         0,
         {}},
        {"spline-fit 3D polyline",
         Dxf({"0", "POLYLINE", "70", "12"}) + vertex("48", "1") + vertex("40", "2") + vertex("40", "3"),
         {3, 2},
         {3, 2, 1},
         false,
         0,
         0,
         {}},
        {"curve-fit vertices stay",
         Dxf({"0", "POLYLINE", "70", "2"}) + vertex("0", "1") + vertex("1", "2"),
         {2, 1},
         {2, 1},
         false,
         0,
         0,
         {}},
        {"frame only",
         Dxf({"0", "POLYLINE", "70", "4"}) + vertex("16", "1") + vertex("16", "2"),
         {2, 1},
         {2, 1},
         false,
         0,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string text = c.text + Dxf({"0", "SEQEND", "0", "LINE", "0", "ENDSEC"});
        EntityReading compatible(text, false, DrawingMode::kCompatible);
        ASSERT_EQ(compatible.Next(), 1);
        const PolylineRecord& plain = std::get<PolylineRecord>(compatible.data);
        // The plain layout is what makes a compatible record an ordinary vertex list, even where
        // the POLYLINE flags say mesh.
        EXPECT_EQ(plain.layout, kPolylineVertices);
        EXPECT_EQ(VertexXs(plain), c.compatibleXs);

        EntityReading full(text);
        ASSERT_EQ(full.Next(), 1);
        const PolylineRecord& record = std::get<PolylineRecord>(full.data);
        EXPECT_EQ(VertexXs(record), c.fullXs);
        PolylineMesh mesh{};
        // The body made here points into the record inside full.data, so the mesh has to be
        // checked before the next full.Next() replaces that record.
        ASSERT_EQ(ReadPolylineMesh(BodyOf(record), mesh), c.mesh);
        if (c.mesh) {
            EXPECT_EQ(mesh.rows, c.rows);
            EXPECT_EQ(mesh.columns, c.columns);
            std::vector<std::vector<int64_t>> faces;
            for (uint32_t f = 0; f < mesh.faceCount; ++f) {
                faces.emplace_back();
                // Reads the corners back through the accessor that users of a stored mesh have, in
                // file order and with their signs.
                for (int k = 0; k < kFaceCorners; ++k) faces.back().push_back(MeshFaceNumber(mesh.faces[f], k));
            }
            EXPECT_EQ(faces, c.faces);
        }
        ASSERT_EQ(full.Next(), 1);
        EXPECT_EQ(full.entity.kind, kKindLine);
    }
}

TEST(EntityReader, SmallestVertexTextFitsItsCount) {
    // "10\n0\n20\n0\n" is the least a vertex can take: a count the file holds exactly is kept.
    EntityReading reading(
        Dxf({"0", "LWPOLYLINE", "70", "1", "43", "0.25", "90", "2", "10", "0", "20", "0", "10", "0", "20", "0"}));
    // Each vertex takes 10 bytes, so a count of 2 needs 20, and exactly 20 follow the count. There
    // is no ENDSEC, so the end of the file has to end the entity as well.
    ASSERT_EQ(reading.Next(), 1);
    const auto& lwpolyline = std::get<LwPolylineRecord>(reading.data);
    EXPECT_EQ(lwpolyline.vertices.size(), 2u);
    EXPECT_EQ(lwpolyline.flags, 1);
    EXPECT_EQ(lwpolyline.constantWidth, 0.25);
}

TEST(EntityReader, HatchIsConsumedWhole) {
    // The boundary and pattern data use codes such as 10, 11 and 41 that other kinds read as their
    // own. None of it may end the HATCH early or be taken for a new entity.
    EntityReading reading(
        Dxf({"0",  "HATCH", "8",  "fill", "2",  "ANSI31", "91", "1",  "92", "1",  "93",   "2",  "72",
             "1",  "10",    "0",  "20",   "0",  "11",     "5",  "21", "5",  "97", "0",    "75", "0",
             "76", "1",     "52", "0",    "41", "1",      "78", "1",  "53", "45", "43",   "0",  "44",
             "0",  "45",    "-1", "46",   "1",  "79",     "0",  "98", "0",  "0",  "LINE", "0",  "ENDSEC"}));
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_EQ(reading.entity.kind, kKindHatch);
    EXPECT_STREQ(reading.entity.layerName, "fill");
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_EQ(reading.entity.kind, kKindLine);
    // The LINE has no groups, so a start other than 0 would have come from the HATCH before it.
    EXPECT_EQ(std::get<LineBody>(reading.data).start[0], 0.0);
}

TEST(EntityReader, UnreadKindsAreSkipped) {
    {
        // Three entities are passed over before the LINE. The second is named "line" in lower
        // case: names are matched by case, so its x of 2 must not be returned.
        EntityReading reading(Dxf({"0", "3DSOLID", "10", "1", "0", "line", "10", "2", "0", "VIEWPORT", "0", "LINE",
                                   "10", "3", "0", "ENDSEC"}));
        ASSERT_EQ(reading.Next(), 1);
        EXPECT_EQ(reading.entity.kind, kKindLine);
        EXPECT_EQ(std::get<LineBody>(reading.data).start[0], 3.0);
        EXPECT_EQ(reading.reader->sectionState, kSectionNone);
    }
    {
        EntityReading reading(Dxf({"0", "3DSOLID", "10", "1", "0", "ENDSEC", "0", "SECTION"}));
        // An ENDSEC met while skipping closes the section just as one behind a read entity does,
        // and the SECTION pair after it stays unread.
        EXPECT_EQ(reading.Next(), 0);
        EXPECT_EQ(reading.reader->sectionState, kSectionNone);
        EXPECT_EQ(reading.NextPairValue(), "0 SECTION");
    }
    {
        // The file ends inside an unread entity.
        EntityReading reading(Dxf({"0", "3DSOLID", "10", "1"}));
        EXPECT_EQ(reading.Next(), 0);
        EXPECT_EQ(reading.Next(), 0);
    }
}

TEST(EntityReader, NothingIsConsumedWhereNoEntityBegins) {
    // An entity begins with code 0. The first pair has the value LINE but code 5, so the call
    // returns 0 and leaves the pair in place for whoever reads next.
    EntityReading reading(Dxf({"5", "LINE", "0", "LINE"}));
    EXPECT_EQ(reading.Next(), 0);
    EXPECT_EQ(reading.NextPairValue(), "5 LINE");

    EntityReading empty(Dxf({"0", "ENDSEC"}));
    // Returning 0 does not always mean that nothing was consumed: in an empty section the ENDSEC
    // is taken and the state is closed.
    EXPECT_EQ(empty.Next(), 0);
    EXPECT_EQ(empty.reader->sectionState, kSectionNone);

    EntityReading outside(Dxf({"0", "LINE", "0", "ENDSEC"}));
    outside.reader->sectionState = kSectionBlocks;  // a block that is not open
    EXPECT_EQ(outside.Next(), 0);
    EXPECT_EQ(outside.NextPairValue(), "0 LINE");
}

TEST(EntityReader, EveryKindEndsItsBlock) {
    for (const char* name : kReadKinds) {
        SCOPED_TRACE(name);
        // The ENDBLK has groups of its own, a handle and a layer. They must be consumed with it,
        // or the next reader would meet a "5" pair where it expects BLOCK.
        EntityReading reading(Dxf({"0", name, "8", "0", "0", "ENDBLK", "5", "1F", "8", "0", "0", "BLOCK", "2", "B"}),
                              true);
        ASSERT_EQ(reading.Next(), 1);
        EXPECT_EQ(reading.reader->blockOpen, 0);
        // Only the block has ended. The section stays open because another BLOCK follows, in
        // contrast to LastBlockEndsTheSection.
        EXPECT_EQ(reading.reader->sectionState, kSectionBlocks);
        EXPECT_EQ(reading.Next(), 0);
        EXPECT_EQ(reading.NextPairValue(), "0 BLOCK");
    }
}

TEST(EntityReader, LastBlockEndsTheSection) {
    EntityReading reading(Dxf({"0", "LINE", "0", "ENDBLK", "8", "0", "0", "ENDSEC", "0", "SECTION"}), true);
    // A single call goes through three ends: the LINE, the ENDBLK with its layer group, and the
    // ENDSEC behind it. The last one closes the section, so the caller need not look for it.
    ASSERT_EQ(reading.Next(), 1);
    EXPECT_EQ(reading.reader->blockOpen, 0);
    EXPECT_EQ(reading.reader->sectionState, kSectionNone);
    EXPECT_EQ(reading.NextPairValue(), "0 SECTION");
}

TEST(EntityReader, EndOfFileEndsEveryKind) {
    for (const char* name : kReadKinds) {
        SCOPED_TRACE(name);
        // The text stops after a code line, with no value for the group 10. The entity read up to
        // there is still delivered, and only the call after it returns 0.
        EntityReading reading(Dxf({"0", name, "8", "cut", "10"}));
        ASSERT_EQ(reading.Next(), 1);
        EXPECT_EQ(reading.Next(), 0);
    }
}

}  // namespace
}  // namespace dozevuv
