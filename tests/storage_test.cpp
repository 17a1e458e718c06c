// StoreEntities: drawings in, stored records with their names resolved (and progress) out.
#include <gtest/gtest.h>

#include <cfloat>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "database/drawing_database.h"
#include "database/vertex_array.h"
#include "dozevuv/dozevuv.h"
#include "read_database.h"
#include "reader/reader_context.h"
#include "recording_sink.h"
#include "sections/section_driver.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::ReadDrawing;
using test::RecordingSink;
using test::Section;
using test::TempFile;

// Reads small DXF drawings built from group code and value pairs, then inspects the records left
// in the database. ReadDrawing yields a database, EntitiesOf walks one entity list of it into
// Stored copies, and the tests compare headers, bodies and table ids. Records come out in file
// order, so the tests address them by index. The last test goes through the public reader calls
// instead, because it needs one context that survives two reads.
struct Stored {
    EntityHeader header;
    EntityBodyBuffer body;
};

// Collects the entities of one list: a null blockName means model space, otherwise the named
// block. The walk starts with kNavFirst, continues with kNavNext and stops at id 0, so an empty
// list gives an empty vector.
std::vector<Stored> EntitiesOf(DrawingDatabase& database, const char* blockName = nullptr) {
    std::vector<Stored> entities;
    // Declared outside the loop so that each kNavNext call receives the header and body the
    // previous call filled.
    Stored entity{};
    for (uint32_t id = NavigateEntities(database, blockName, &entity.header, &entity.body, kNavFirst); id != 0;
         id = NavigateEntities(database, blockName, &entity.header, &entity.body, kNavNext)) {
        // The copy is needed because the next step writes into the same buffers.
        entities.push_back(entity);
    }
    return entities;
}

// The order of entries matters, since tests refer to them by index: textStyles[0] is Standard and
// textStyles[1] is Notes. The other tables hold one entry each.
const std::string kTables =
    Section("TABLES", Dxf({"0", "TABLE", "2", "LTYPE",    "0", "LTYPE",    "2",  "DASHED", "0", "ENDTAB", "0", "TABLE",
                           "2", "LAYER", "0", "LAYER",    "2", "walls",    "62", "1",      "0", "ENDTAB", "0", "TABLE",
                           "2", "STYLE", "0", "STYLE",    "2", "Standard", "0",  "STYLE",  "2", "Notes",  "0", "ENDTAB",
                           "0", "TABLE", "2", "DIMSTYLE", "0", "DIMSTYLE", "2",  "ISO",    "0", "ENDTAB"}));

// A thickness is kept as a float: one beyond its range is the largest float of its sign.
TEST(Storage, ThicknessBeyondAFloatIsTheLargestFloat) {
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38. Converting such a
    // double directly to float is undefined in C++, so the value has to be limited first.
    const std::string entities =
        Section("ENTITIES", Dxf({"0", "LINE", "39", "1e300", "0", "LINE", "39", "-1e300", "0", "LINE", "39", "2.5"}));
    DatabaseHandle database = ReadDrawing(entities);
    const std::vector<Stored> stored = EntitiesOf(*database);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].header.thickness, FLT_MAX);
    EXPECT_EQ(stored[1].header.thickness, -FLT_MAX);
    EXPECT_EQ(stored[2].header.thickness, 2.5f);
}

TEST(Storage, NamesResolveToIdsOrZero) {
    // The seven records are, by index: 0 to 2 the LINEs, 3 and 4 the TEXTs, 5 the MTEXT and 6 the
    // DIMENSION. The third LINE has no groups at all and so shows the defaults.
    const std::string entities =
        Section("ENTITIES",
                Dxf({"0", "LINE",  "8",  "walls",     "6", "DASHED", "62", "3",       "39", "2",     "48", "0.5",
                     "0", "LINE",  "8",  "roof",      "6", "dashed", "0",  "LINE",    "0",  "TEXT",  "7",  "Notes",
                     "1", "hello", "72", "1",         "0", "TEXT",   "7",  "Missing", "0",  "MTEXT", "7",  "Standard",
                     "1", "multi", "0",  "DIMENSION", "3", "ISO",    "2",  "*D1",     "1",  "<>"}));
    DatabaseHandle database = ReadDrawing(kTables + entities);
    const std::vector<Stored> stored = EntitiesOf(*database);
    ASSERT_EQ(stored.size(), 7u);

    EXPECT_EQ(stored[0].header.layerId, database->layers[0].id);
    EXPECT_EQ(stored[0].header.linetypeId, database->linetypes[0].id);
    EXPECT_EQ(stored[0].header.colour, 3);
    EXPECT_EQ(stored[0].header.thickness, 2.0);
    EXPECT_EQ(stored[0].header.linetypeScale, 0.5);
    // No extrusion is given in the drawing, so this is the default direction along positive z.
    EXPECT_EQ(stored[0].header.extrusion[2], 1.0);
    // Unknown names and names in another case resolve to nothing; so does no name.
    EXPECT_EQ(stored[1].header.layerId, 0u);
    // The table holds DASHED and the entity asks for dashed: the lookup is case sensitive.
    EXPECT_EQ(stored[1].header.linetypeId, 0u);
    EXPECT_EQ(stored[2].header.layerId, 0u);
    // Without a group 62 the colour is by layer, even though the layer itself did not resolve.
    EXPECT_EQ(stored[2].header.colour, kColourByLayer);

    EXPECT_EQ(stored[3].body.text.styleId, database->textStyles[1].id);
    EXPECT_STREQ(stored[3].body.text.text, "hello");
    EXPECT_EQ(stored[3].body.text.hJustify, 1);
    EXPECT_EQ(stored[4].body.text.styleId, 0u);
    EXPECT_EQ(stored[5].body.mtext.styleId, database->textStyles[0].id);
    EXPECT_STREQ(stored[5].body.mtext.text, "multi");
    EXPECT_EQ(stored[6].body.dimension.dimStyleId, database->dimStyles[0].id);
    EXPECT_STREQ(stored[6].body.dimension.text, "<>");
}

// A block name is looked up when the INSERT is stored, so definition order decides. Inside LATE,
// the reference to LATER finds nothing because that block follows, while EARLY is already there.
TEST(Storage, InsertFindsOnlyBlocksDefinedBeforeIt) {
    const std::string blocks =
        Section("BLOCKS", Dxf({"0", "BLOCK",  "2", "EARLY",  "0", "POINT", "0", "ENDBLK", "0", "BLOCK",
                               "2", "LATE",   "0", "INSERT", "2", "LATER", "0", "INSERT", "2", "EARLY",
                               "0", "ENDBLK", "0", "BLOCK",  "2", "LATER", "0", "ENDBLK"}));
    const std::string entities =
        Section("ENTITIES", Dxf({"0", "INSERT", "2", "EARLY", "41", "2", "0", "INSERT", "2", "NOWHERE"}));
    DatabaseHandle database = ReadDrawing(blocks + entities);
    const std::vector<Stored> model = EntitiesOf(*database);
    ASSERT_EQ(model.size(), 2u);
    EXPECT_EQ(model[0].body.insert.blockId, database->blocks[0].id);
    // Id and name complement each other: a resolved insert has an id and an empty name, an
    // unresolved one has id 0 and keeps its name, as the NOWHERE insert below shows.
    EXPECT_STREQ(model[0].body.insert.blockName, "");
    EXPECT_EQ(model[0].body.insert.scale[0], 2.0);
    // Only group 41 was given, so the y scale keeps its default of 1.
    EXPECT_EQ(model[0].body.insert.scale[1], 1.0);
    EXPECT_EQ(model[1].body.insert.blockId, 0u);
    EXPECT_STREQ(model[1].body.insert.blockName, "NOWHERE");

    const std::vector<Stored> late = EntitiesOf(*database, "LATE");
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0].body.insert.blockId, 0u);
    EXPECT_STREQ(late[0].body.insert.blockName, "LATER");
    EXPECT_EQ(late[1].body.insert.blockId, database->blocks[0].id);
}

// The number is read from a dimension's block name after its first two characters, and the
// database keeps the highest one seen. It is the base for naming generated blocks, so lowering it
// could produce a name already in use.
TEST(Storage, DimensionBlockNumberFollowsTheNamesUsed) {
    struct Case {
        const char* label;
        std::vector<const char*> names;
        uint32_t expected;
    };
    // In the first case the number goes 3, 7 and stays 7 at *D5. *Dx9 has no digit right after the
    // prefix, counts as 0 and leaves 4 in place. *D-2 gives -2, which as an unsigned 32-bit value
    // is 4294967294 and therefore beats 7.
    const Case cases[] = {
        {"rises, never falls", {"*D3", "*D7", "*D5"}, 7},
        {"any first two characters count", {"*U12"}, 12},
        {"names shorter than three characters", {"*D", "D9", ""}, 0},
        {"leading digits only", {"*D4abc", "*Dx9"}, 4},
        {"compared unsigned", {"*D7", "*D-2"}, 4294967294u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string entities;
        // No dimension style, so no block is generated and only the names move the number.
        for (const char* name : c.names) entities += Dxf({"0", "DIMENSION", "2", name});
        DatabaseHandle database = ReadDrawing(Section("ENTITIES", entities));
        EXPECT_EQ(database->dimBlockNumber, c.expected);
        // Every dimension is stored, whatever its block name looks like.
        EXPECT_EQ(database->modelSpace.count, c.names.size());
    }
}

// The first dimension names an existing block and takes it. The second names none but has a known
// style, so a block is generated for it. Having seen *D7, the database numbers the new block 7 +
// 1, hence *D8.
TEST(Storage, DimensionUsesItsOwnBlockOrGetsOne) {
    const std::string blocks =
        Section("BLOCKS", Dxf({"0", "BLOCK", "2", "*D7", "70", "1", "0", "LINE", "0", "ENDBLK"}));
    const std::string entities =
        Section("ENTITIES", Dxf({"0", "DIMENSION", "2", "*D7", "3", "ISO", "0", "DIMENSION", "3", "ISO", "1", "12"}));
    DatabaseHandle database = ReadDrawing(kTables + blocks + entities);
    const std::vector<Stored> model = EntitiesOf(*database);
    ASSERT_EQ(model.size(), 2u);
    EXPECT_EQ(model[0].body.dimension.blockId, database->blocks[0].id);
    // A name that was found is not kept.
    EXPECT_STREQ(model[0].body.dimension.blockName, "");
    // One block from the file and one generated: the first dimension must not cause a second copy
    // of its own block.
    ASSERT_EQ(database->blockCount, 2u);
    EXPECT_STREQ(database->blocks[1].name, "*D8");
    EXPECT_EQ(model[1].body.dimension.blockId, database->blocks[1].id);
}

// Group 3 chunks are joined in file order and group 1 is placed after them, wherever it was read.
// The limit applies to the joined text, not to each piece.
TEST(Storage, MTextJoinsItsChunksAndCutsTheWhole) {
    const std::string a(250, 'a');
    const std::string b(250, 'b');
    const std::string x(1500, 'x');
    const std::string y(1500, 'y');
    const std::string z(2000, 'z');
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, std::string>> groups;
        std::string expected;
    };
    // The field takes 2047 characters. With chunks of 1500 and 1500, the second keeps 2047 - 1500
    // = 547 and "lost" vanishes entirely. In the last case the 250 character chunk goes in front
    // of the 2000 already read, leaving 2047 - 250 = 1797 of them.
    const Case cases[] = {
        {"chunks, then group 1", {{"3", a}, {"3", b}, {"1", "end"}}, a + b + "end"},
        {"group 1 alone", {{"1", "only"}}, "only"},
        {"chunks without group 1", {{"3", "one "}, {"3", "two"}}, "one two"},
        {"chunks beyond the field", {{"3", x}, {"3", y}, {"1", "lost"}}, x + y.substr(0, 547)},
        {"group 1 read before a chunk still ends the text", {{"1", "end"}, {"3", "start "}}, "start end"},
        {"a chunk after a long group 1 cuts its end", {{"1", z}, {"3", a}}, a + z.substr(0, 1797)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string mtext = Dxf({"0", "MTEXT", "10", "1", "20", "2", "40", "2.5"});
        for (const auto& [code, value] : c.groups) mtext += Dxf({code, value});
        DatabaseHandle database = ReadDrawing(Section("ENTITIES", mtext));
        const std::vector<Stored> stored = EntitiesOf(*database);
        ASSERT_EQ(stored.size(), 1u);
        // Building a string from the array reads up to the terminator, so this also requires a
        // full field to end in one.
        EXPECT_EQ(std::string(stored[0].body.mtext.text), c.expected);
        EXPECT_EQ(stored[0].body.mtext.height, 2.5);
    }
}

// An LWPOLYLINE keeps plain vertices unless one gives a bulge or a width that is not 0; then
// every vertex keeps its shape, and the groups belong to the vertex they follow.
TEST(Storage, LwPolylineKeepsShapesOnlyWhenAVertexHasOne) {
    struct Case {
        const char* name;
        std::vector<std::string> groups;  // after the LWPOLYLINE's group 0
        // The layout expected from a full-mode read; the loop below replaces it with
        // kPlanarVertices for compatible mode.
        uint16_t shape;
        // For planar results only x and y are compared.
        std::vector<ShapedVertex> expected;  // x, y and, when shaped, the widths and bulge
    };
    // Zero widths and bulges do not switch the layout, so explicit zeros and absent groups must
    // give the same record. Once one vertex has a shape, those before and after it get zeros: in
    // the bulge case only the second of three vertices has -0.5.
    const std::vector<Case> cases = {
        {"no shape groups",
         {"10", "1", "20", "2", "10", "3", "20", "4"},
         kPlanarVertices,
         {{1, 2, 0, 0, 0}, {3, 4, 0, 0, 0}}},
        {"zero shape groups",
         {"10", "1", "20", "2", "40", "0", "41", "0", "42", "0", "10", "3", "20", "4", "42", "0"},
         kPlanarVertices,
         {{1, 2, 0, 0, 0}, {3, 4, 0, 0, 0}}},
        {"a bulge on the second vertex",
         {"10", "1", "20", "2", "10", "3", "20", "4", "42", "-0.5", "10", "5", "20", "6"},
         kShapedVertices,
         {{1, 2, 0, 0, 0}, {3, 4, 0, 0, -0.5}, {5, 6, 0, 0, 0}}},
        {"widths and a bulge of the first vertex",
         {"10", "1", "20", "2", "40", "0.25", "41", "0.75", "42", "1", "10", "3", "20", "4"},
         kShapedVertices,
         {{1, 2, 0.25, 0.75, 1}, {3, 4, 0, 0, 0}}},
        {"a shape group before any vertex is dropped",
         {"42", "1", "10", "1", "20", "2", "10", "3", "20", "4"},
         kPlanarVertices,
         {{1, 2, 0, 0, 0}, {3, 4, 0, 0, 0}}},
    };
    // Only a full-mode read keeps shapes: compatible mode draws none.
    for (const DrawingMode mode : {DrawingMode::kFull, DrawingMode::kCompatible}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode == DrawingMode::kFull ? ", full" : ", compatible"));
            std::string entity = Dxf({"0", "LWPOLYLINE"});
            // Takes the flat list two strings at a time, group code then value.
            for (std::size_t i = 0; i + 1 < c.groups.size(); i += 2) entity += Dxf({c.groups[i], c.groups[i + 1]});
            DatabaseHandle database = ReadDrawing(Section("ENTITIES", entity), nullptr, mode);
            const std::vector<Stored> stored = EntitiesOf(*database);
            ASSERT_EQ(stored.size(), 1u);
            const LwPolylineBody& body = stored[0].body.lwpolyline;
            ASSERT_EQ(body.vertexCount, c.expected.size());
            const uint16_t shape = mode == DrawingMode::kFull ? c.shape : uint16_t{kPlanarVertices};
            EXPECT_EQ(body.vertexShape, shape);
            const ConstVertexArray array = VertexArrayOf(kKindLwPolyline, static_cast<const void*>(&body));
            // The element size must follow the layout, because code that steps through the array
            // with the wrong size would read coordinates from the middle of a vertex.
            EXPECT_EQ(array.vertexSize, shape == kShapedVertices ? sizeof(ShapedVertex) : sizeof(PlanarVertex));
            for (std::size_t i = 0; i < c.expected.size(); ++i) {
                SCOPED_TRACE(i);
                const ShapedVertex& want = c.expected[i];
                if (shape == kPlanarVertices) {
                    ASSERT_NE(body.Vertices(), nullptr);
                    // Exactly one accessor returns an array for a given layout and the other
                    // returns null, so a caller can't read the vertices as the wrong type.
                    EXPECT_EQ(body.ShapedVertices(), nullptr);
                    EXPECT_EQ(body.Vertices()[i].x, want.x);
                    EXPECT_EQ(body.Vertices()[i].y, want.y);
                    continue;
                }
                ASSERT_NE(body.ShapedVertices(), nullptr);
                EXPECT_EQ(body.Vertices(), nullptr);
                const ShapedVertex& got = body.ShapedVertices()[i];
                EXPECT_EQ(got.x, want.x);
                EXPECT_EQ(got.y, want.y);
                EXPECT_EQ(got.startWidth, want.startWidth);
                EXPECT_EQ(got.endWidth, want.endWidth);
                EXPECT_EQ(got.bulge, want.bulge);
            }
        }
    }
}

// One entity of each kind that owns vertices, with a POLYLINE without vertices at the end.
TEST(Storage, VertexArraysAreStoredAsCopies) {
    const std::string entities =
        Section("ENTITIES",
                Dxf({"0",  "POLYLINE", "70", "1",          "0",  "VERTEX", "10", "0",        "20", "0",     "42", "0.5",
                     "0",  "VERTEX",   "10", "1",          "20", "0",      "0",  "VERTEX",   "10", "1",     "20", "1",
                     "0",  "SEQEND",   "0",  "LWPOLYLINE", "90", "2",      "70", "1",        "43", "0.1",   "10", "4",
                     "20", "5",        "10", "6",          "20", "7",      "0",  "LEADER",   "76", "2",     "10", "1",
                     "20", "1",        "10", "2",          "20", "3",      "0",  "POLYLINE", "0",  "SEQEND"}));
    DatabaseHandle database = ReadDrawing(entities);
    const std::vector<Stored> stored = EntitiesOf(*database);
    ASSERT_EQ(stored.size(), 4u);
    const PolylineBody& polyline = stored[0].body.polyline;
    ASSERT_EQ(polyline.vertexCount, 3u);
    EXPECT_EQ(polyline.flags, 1);
    // POLYLINE vertices are stored in reverse: index 0 is the last VERTEX read, at (1, 1), and
    // index 2 is the first, with the bulge 0.5. The LWPOLYLINE and LEADER checked below keep file
    // order.
    EXPECT_EQ(polyline.Vertices()[0].position[1], 1.0);
    EXPECT_EQ(polyline.Vertices()[2].bulge, 0.5);
    const LwPolylineBody& lwpolyline = stored[1].body.lwpolyline;
    ASSERT_EQ(lwpolyline.vertexCount, 2u);
    EXPECT_EQ(lwpolyline.Vertices()[1].y, 7.0);
    EXPECT_EQ(lwpolyline.constantWidth, 0.1);
    const LeaderBody& leader = stored[2].body.leader;
    ASSERT_EQ(leader.vertexCount, 2u);
    EXPECT_EQ(leader.Vertices()[1].y, 3.0);
    // A POLYLINE closed at once by SEQEND is still stored, with a count of 0.
    EXPECT_EQ(stored[3].body.polyline.vertexCount, 0u);
}

// Padding in a comment group keeps every entity's share of the file above one percent.
std::string Padded(std::initializer_list<std::string_view> groups) {
    return Dxf(groups) + Dxf({"999", std::string(400, '.')});
}

// Progress is reported per entity read, not per record stored: three entities give three calls and
// the final 100, though only two records remain. The start x values 1 and 2 show that the
// neighbours of the HATCH are the ones kept.
TEST(Storage, HatchIsNotStoredButReportsProgress) {
    const std::string entities =
        Section("ENTITIES", Padded({"0", "LINE", "10", "1"}) + Padded({"0", "HATCH", "10", "5", "20", "5"}) +
                                Padded({"0", "LINE", "10", "2"}));
    RecordingSink sink;
    DatabaseHandle database = ReadDrawing(entities, &sink);
    const std::vector<Stored> stored = EntitiesOf(*database);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].body.line.start[0], 1.0);
    EXPECT_EQ(stored[1].body.line.start[0], 2.0);
    const std::vector<int> progress = sink.Progress();
    ASSERT_EQ(progress.size(), 4u);  // one per entity read, then the final 100
    // The strict comparison depends on the padding: without it, neighbouring entities could fall
    // on the same whole percentage.
    EXPECT_LT(progress[0], progress[1]);
    EXPECT_LT(progress[1], progress[2]);
    EXPECT_EQ(progress[3], 100);

    RecordingSink emptySink;
    // An empty section has no entity to report, which leaves just the closing 100.
    ReadDrawing(Section("ENTITIES", ""), &emptySink);
    EXPECT_EQ(emptySink.Progress(), std::vector<int>{100});
}

// The second read must start from a clean state: ids, counts and the dimension block number have
// to restart, or the descriptions differ. The drawing mixes a block, a generated dimension block,
// both polyline kinds and a resolved layer to cover these counters.
TEST(Storage, ReadingTwiceOnOneContextGivesTheSameDrawing) {
    const std::string drawing =
        kTables +
        Section("BLOCKS",
                Dxf({"0", "BLOCK", "2", "B", "0", "LWPOLYLINE", "90", "2", "10", "1", "20", "1", "0", "ENDBLK"})) +
        Section("ENTITIES",
                Dxf({"0",  "INSERT", "2", "B",      "0", "DIMENSION", "3", "ISO",   "1",        "5", "13",
                     "0",  "14",     "5", "10",     "0", "20",        "2", "0",     "POLYLINE", "0", "VERTEX",
                     "10", "3",      "0", "SEQEND", "0", "TEXT",      "8", "walls", "1",        "T"}));
    TempFile file(drawing);
    RecordingSink sink;
    ReaderContext* context = nullptr;
    ASSERT_EQ(qvInitReader(&context, &sink), QV_OK);

    // Everything the database holds, vertex arrays by value.
    auto describe = [](DrawingDatabase& database) {
        std::ostringstream out;
        out << database.layerCount << ' ' << database.linetypeCount << ' ' << database.textStyleCount << ' '
            << database.dimStyleCount << ' ' << database.blockCount << ' ' << database.lastId << ' '
            << database.dimBlockNumber << '\n';
        for (uint32_t i = 0; i < database.layerCount; ++i)
            out << database.layers[i].id << database.layers[i].name << database.layers[i].linetypeId << '\n';
        for (uint32_t i = 0; i < database.dimStyleCount; ++i)
            out << database.dimStyles[i].id << database.dimStyles[i].textStyleId << '\n';
        auto entities = [&](const char* block) {
            for (const Stored& entity : EntitiesOf(database, block)) {
                // Ids and offsets are included on purpose, so records must land in the same places
                // with the same numbers, not merely hold equal contents.
                out << entity.header.kind << ' ' << entity.header.id << ' ' << entity.header.layerId << ' '
                    << entity.header.nextOffset << ':';
                const uint16_t length = BodyLength(entity.header.kind);
                if (entity.header.kind == kKindPolyline) {
                    const PolylineBody& p = entity.body.polyline;
                    for (uint32_t v = 0; v < p.vertexCount; ++v) out << p.Vertices()[v].position[0] << ',';
                } else if (entity.header.kind == kKindLwPolyline) {
                    const LwPolylineBody& p = entity.body.lwpolyline;
                    for (uint32_t v = 0; v < p.vertexCount; ++v) out << p.Vertices()[v].x << ',' << p.Vertices()[v].y;
                } else {
                    // Compares the body byte for byte over its full length. Padding and bytes
                    // behind a text's terminator count too, so leftovers from the first read would
                    // show up as a difference.
                    out << std::string(reinterpret_cast<const char*>(&entity.body), length);
                }
                out << '\n';
            }
        };
        entities(nullptr);
        // Walks block contents by name, which includes the generated dimension block.
        for (uint32_t i = 0; i < database.blockCount; ++i) entities(database.blocks[i].name);
        return out.str();
    };

    ASSERT_EQ(qvReadFile(context, file.c_str()), QV_OK);
    // Kept as a string, because the second read works on the same context and its database.
    const std::string first = describe(*context->database);
    const std::vector<std::string> firstDrawing = sink.Drawing();
    // Without this the recorded calls of both reads would add up and the comparison with
    // firstDrawing would fail.
    sink.calls.clear();
    ASSERT_EQ(qvReadFile(context, file.c_str()), QV_OK);
    EXPECT_EQ(describe(*context->database), first);
    EXPECT_EQ(sink.Drawing(), firstDrawing);
    EXPECT_EQ(context->database->blockCount, 2u);  // B and the generated dimension block
    EXPECT_EQ(qvTerminateReader(context), QV_OK);
}

}  // namespace
}  // namespace dozevuv
