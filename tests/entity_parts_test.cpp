// Reading ENTITIES in parts on threads: every drawing, cut into parts of any size, gives the
// database, the progress and the reader's end state of reading one entity after another.
#include "entities/entity_parts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "database/drawing_database.h"
#include "database/vertex_array.h"
#include "read_database.h"
#include "recording_sink.h"
#include "sections/section_driver.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::DataPath;
using test::Dxf;
using test::RecordingSink;
using test::Section;
using test::TempFile;

void AppendHex(std::string& out, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    char pair[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        out += pair;
    }
}

// Every record of the store byte for byte, a vertex array by its contents.
void AppendStore(std::string& out, const EntityStore& store) {
    out += "store " + std::to_string(store.used) + " " + std::to_string(store.count) + "\n";
    EntityHeader header;
    for (uint64_t offset = 0; ReadHeaderAt(store, offset, header); offset = header.nextOffset) {
        std::vector<unsigned char> record(store.memory + offset, store.memory + header.nextOffset);
        unsigned char* const stored = record.data() + sizeof(EntityHeader);
        const std::size_t bodyLength = record.size() - sizeof(EntityHeader);
        EntityBodyBuffer body;
        std::memcpy(static_cast<void*>(&body), stored, bodyLength);
        std::string vertices;
        const VertexArray array = VertexArrayOf(header.kind, &body);
        if (array.header != nullptr) {
            // The array's address differs between reads; its vertices must not.
            AppendHex(vertices, array.header->vertices, array.Bytes());
            array.header->vertices = nullptr;
            std::memcpy(stored, &body, bodyLength);
        }
        AppendHex(out, record.data(), record.size());
        out += " " + vertices + "\n";
        if (header.nextOffset <= offset) break;
    }
}

// What a read leaves in the database.
std::string Contents(DrawingDatabase& database) {
    std::string out = "ids " + std::to_string(database.lastId) + " dim " + std::to_string(database.dimBlockNumber) +
                      " blocks " + std::to_string(database.blockCount) + " cursor " +
                      std::to_string(database.blockCursor) + "\n";
    AppendStore(out, database.modelSpace);
    for (uint32_t i = 0; i < database.blockCount; ++i) {
        out += "block " + std::to_string(database.blocks[i].id) + " " + database.blocks[i].name + "\n";
        AppendStore(out, database.blocks[i].store);
    }
    return out;
}

struct Read {
    std::string contents;
    std::vector<int> progress;
    int64_t position;
    uint32_t sectionState;
    int64_t vertexBudget;
};

// Reads the file with the entity shape given (threads 0: one entity after another), in the
// drawing mode given (full mode also reads the kinds only it draws).
Read ReadWith(const std::string& path, PartShape shape, DrawingMode mode) {
    std::unique_ptr<GroupReader> reader = OpenGroupReader(path.c_str());
    EXPECT_NE(reader, nullptr);
    if (!reader) return {};
    reader->drawingMode = mode;
    DatabaseHandle database = CreateDatabase();
    RecordingSink sink;
    ParseDxf(*database, *reader, &sink, {kReadAlone.search, shape});
    Read read{Contents(*database), sink.Progress(), reader->position, reader->sectionState, reader->vertexBudget};
    CloseGroupReader(reader);
    return read;
}

const std::vector<PartShape> kShapes = {{1, 0, 97}, {3, 0, 61}, {4, 0, 256}, {2, 0, 1500}};

void ExpectSameAsAlone(const std::string& path, const std::string& name,
                       const std::vector<PartShape>& shapes = kShapes) {
    for (const DrawingMode mode : {DrawingMode::kCompatible, DrawingMode::kFull}) {
        const Read alone = ReadWith(path, {0, 0, 1}, mode);
        for (const PartShape shape : shapes) {
            SCOPED_TRACE(name + ": " + std::to_string(shape.threads) + " threads, parts of " +
                         std::to_string(shape.partBytes) + (mode == DrawingMode::kFull ? ", full" : ""));
            const Read inParts = ReadWith(path, shape, mode);
            EXPECT_EQ(inParts.contents, alone.contents);
            EXPECT_EQ(inParts.progress, alone.progress);
            EXPECT_EQ(inParts.position, alone.position);
            EXPECT_EQ(inParts.sectionState, alone.sectionState);
            EXPECT_EQ(inParts.vertexBudget, alone.vertexBudget);
        }
    }
}

const std::string kTables = Section(
    "TABLES", Dxf({"0", "TABLE", "2", "LAYER", "0", "LAYER", "2", "WALLS", "70", "0", "62", "3",   "0", "ENDTAB",
                   "0", "TABLE", "2", "STYLE", "0", "STYLE", "2", "NOTES", "40", "0", "3",  "txt", "0", "ENDTAB"}));
const std::string kBlocks = Section("BLOCKS", Dxf({"0",  "BLOCK", "2",  "B1", "10", "0", "20", "0", "0", "LINE",
                                                   "10", "0",     "20", "0",  "11", "1", "21", "1", "0", "ENDBLK"}));

// One of each kind that is read, and of the things a part may begin inside: a POLYLINE's
// VERTEX and SEQEND, a value line "0" before a code line that reads as a name, kinds that
// are not read.
std::string Entities(int round) {
    const std::string n = std::to_string(round);
    std::string out =
        Dxf({"0", "LINE", "8", "WALLS", "10", n, "20", "1.5", "11", "2", "21", "3"}) +
        Dxf({"0", "CIRCLE", "8", "0", "10", n, "20", "0", "40", "2.25", "62", "1"}) +
        Dxf({"0", "TEXT", "7", "NOTES", "10", n, "20", "1", "40", "2.5", "1", "note " + n}) +
        Dxf({"0", "MTEXT", "10", n, "20", "1", "40", "2", "1", "a\\Pb"}) +
        Dxf({"0", "MTEXT", "10", n, "20", "1", "40", "2", "3", "chunk " + n, "3", "and more ", "1", "end"}) +
        Dxf({"0", "INSERT", "2", "B1", "10", n, "20", "4"}) + Dxf({"0", "INSERT", "2", "*D" + n, "10", n, "20", "4"}) +
        Dxf({"0",  "DIMENSION", "2",  "*D" + std::to_string(round + 2),
             "10", n,           "20", "0",
             "13", "0",         "23", "0",
             "14", n,           "24", "0",
             "70", "0",         "1",  "<>"}) +
        Dxf({"0",  "DIMENSION", "10", n,   "20", "0", "13", "0",  "23", "0",
             "14", n,           "24", "5", "70", "1", "50", "90", "53", "45"}) +
        Dxf({"0", "LWPOLYLINE", "90", "3", "70", "1", "10", "0", "20", "0", "10", n, "20", "1", "10", "2", "20", "2"}) +
        Dxf({"0",  "POLYLINE", "66", "1",      "70", "0", "0",  "VERTEX", "10", n,
             "20", "0",        "0",  "VERTEX", "10", "0", "20", n,        "0",  "SEQEND"}) +
        Dxf({"0", "POLYLINE", "66", "1",   "70",     "64", "0",   "VERTEX", "70", "192",   "10",
             n,   "20",       "0",  "0",   "VERTEX", "70", "192", "10",     "0",  "20",    n,
             "0", "VERTEX",   "70", "128", "71",     "1",  "72",  "2",      "0",  "SEQEND"}) +
        Dxf({"0", "POLYLINE", "70", "16", "71",     "1",  "72", "2",  "0", "VERTEX", "70", "64", "10",
             n,   "20",       "0",  "0",  "VERTEX", "70", "64", "10", "0", "20",     n,    "0",  "SEQEND"}) +
        Dxf({"0", "LWPOLYLINE", "90", "1", "10", "0", "20", "0", "10", n, "20", "1", "10", "2", "20", "2"}) +
        Dxf({"0", "LWPOLYLINE", "10", "0", "20", "0", "40", "0.5", "41", n, "42", "-0.5", "10", n, "20", "1", "42",
             "1"}) +
        Dxf({"0", "HATCH", "2", "SOLID", "91", "1"}) + Dxf({"0", "3DFACE", "10", n, "20", "0"}) +
        Dxf({"0", "ARC", "10", n, "20", "0", "40", "1", "50", "0", "51", "90"}) +
        Dxf({"0", "LEADER", "76", "2", "10", "0", "20", "0", "10", n, "20", "1"}) +
        Dxf({"0",  "SPLINE", "70", "8", "71", "1", "72", "4", "73", "2", "74", "1", "40", "0", "40", "0",
             "40", "1",      "40", "1", "10", "0", "20", "0", "10", n,   "20", "1", "11", n,   "21", "2"});
    // A value "0" and a code line "LINE": read as the name of a kind that is not read.
    out += "  1\n0\nLINE\nMYSTERY\n 10\n1\n";
    return out;
}

std::string Drawing(int rounds, const std::string& afterEntities) {
    std::string entities;
    for (int round = 0; round < rounds; ++round) entities += Entities(round);
    return kTables + kBlocks + Section("ENTITIES", entities) + afterEntities;
}

// The text with each of its LFs replaced by end.
std::string WithLineEnds(const std::string& text, const std::string& end) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += end;
        } else {
            out += c;
        }
    }
    return out;
}

const std::string kObjects = Section("OBJECTS", Dxf({"0", "DICTIONARY", "3", "0", "350", "LINE"})) + Dxf({"0", "EOF"});

TEST(EntityParts, ReadAsOneEntityAfterAnother) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string drawing = Drawing(30, kObjects);
    // Overstated counts spend the small budget of a small file for good: later counts are
    // refused, so a part read with the budget of the start must not be taken. An entity that
    // ends its section must spend its part once.
    std::string starving;
    std::string lines;
    const std::string overstated = Dxf({"0", "LWPOLYLINE", "90", "60", "10", "0", "20", "0", "10", "1", "20", "1"});
    for (int i = 0; i < 12; ++i) {
        const std::string line = Dxf({"0", "LINE", "10", "0", "20", "0", "11", std::to_string(i), "21", "1"});
        starving += overstated + line;
        lines += line;
    }
    const Case cases[] = {
        {"every kind", drawing},
        {"CR LF", WithLineEnds(drawing, "\r\n")},
        {"CR", WithLineEnds(drawing, "\r")},
        {"LF then CR", drawing.substr(0, drawing.size() / 2) + WithLineEnds(drawing.substr(drawing.size() / 2), "\r")},
        {"no end of section",
         kTables + kBlocks + Dxf({"0", "SECTION", "2", "ENTITIES"}) + Entities(0) + Entities(1) + Entities(2)},
        {"cut inside an entity", drawing.substr(0, drawing.size() / 2)},
        {"second entities section", Drawing(8, Section("ENTITIES", Entities(9) + Entities(10)) + kObjects)},
        {"vertex budget spent", Section("ENTITIES", starving) + kObjects},
        {"a line across many parts",
         Section("ENTITIES", Entities(0) + Dxf({"0", "TEXT", "10", "1", "1", std::string(20000, 'y')}) + Entities(1)) +
             kObjects},
        {"spending at the end",
         Section("ENTITIES", lines + overstated) + Section("OBJECTS", Dxf({"999", std::string(1000, 'x')})) + kObjects},
    };
    for (const Case& c : cases) {
        TempFile file(c.text);
        ExpectSameAsAlone(file.path(), c.name);
    }
}

TEST(EntityParts, TablesAndABlockListThatGrowReadAsOneEntityAfterAnother) {
    // Tables past the first room of their arrays, resolved by the part threads, and DIMENSIONs
    // that build a block each, so that the block list grows while the part threads read.
    constexpr int kNames = 40;
    constexpr int kDimensions = 300;
    std::string layers;
    std::string styles;
    for (int i = 0; i < kNames; ++i) {
        const std::string n = std::to_string(i);
        layers += Dxf({"0", "LAYER", "2", "L" + n, "62", std::to_string(i + 1)});
        styles += Dxf({"0", "STYLE", "2", "S" + n, "40", "0", "3", "txt"});
    }
    const std::string tables = Section("TABLES", Dxf({"0", "TABLE", "2", "LAYER"}) + layers +
                                                     Dxf({"0", "ENDTAB", "0", "TABLE", "2", "STYLE"}) + styles +
                                                     Dxf({"0", "ENDTAB", "0", "TABLE", "2", "DIMSTYLE", "0", "DIMSTYLE",
                                                          "2", "D", "41", "0.18", "140", "2.5", "0", "ENDTAB"}));
    std::string entities;
    for (int i = 0; i < kDimensions; ++i) {
        const std::string n = std::to_string(i);
        const std::string name = std::to_string(i % kNames);
        entities += Dxf({"0", "LINE", "8", "L" + name, "10", n, "20", "0", "11", "1", "21", "1"}) +
                    Dxf({"0", "TEXT", "8", "L" + name, "7", "S" + name, "10", n, "20", "1", "40", "2", "1", "t" + n}) +
                    Dxf({"0", "DIMENSION", "8", "L" + name, "3", "D",  "10", n,    "20", "0", "13",
                         "0", "23",        "0", "14",       n,   "24", "0",  "70", "0",  "1", "<>"});
    }
    TempFile file(tables + Section("ENTITIES", entities) + kObjects);
    const DatabaseHandle database = test::ReadDrawing(tables + Section("ENTITIES", entities) + kObjects);
    ASSERT_EQ(database->layerCount, static_cast<uint32_t>(kNames));
    ASSERT_EQ(database->blockCount, static_cast<uint32_t>(kDimensions));
    ExpectSameAsAlone(file.path(), "growing tables and blocks");
}

TEST(EntityParts, RealDrawingsReadAsOneEntityAfterAnother) {
    for (const char* name :
         {"acadsharp_sample_ac1009_ascii.dxf", "bench_small.dxf", "ezdxf_insert_bricscad_level_1.dxf",
          "netdxf_sample.dxf", "skymakerolof_supported_entities.dxf", "ezdxf_small_r13.dxf"}) {
        ExpectSameAsAlone(DataPath(name), name);
    }
}

TEST(EntityParts, EntitiesAfterTheEndOfTheSectionStayUnread) {
    // Entities follow an ENDSEC that no SECTION follows. Read alone, the section ends with the
    // entity before the ENDSEC; a part that begins at the first entity after it begins where
    // that entity's reading ends, and must not be stored. Every part size puts a part's start
    // at each line of the file in turn.
    std::vector<PartShape> shapes;
    for (int32_t partBytes = 20; partBytes <= 120; ++partBytes) shapes.push_back({2, 0, partBytes});
    ExpectSameAsAlone(DataPath("regressions/entities-after-the-end-of-their-section.dxf"), "entities after ENDSEC",
                      shapes);
}

TEST(EntityParts, DeclinesWhatIsTooShortOrHasNoThreads) {
    TempFile file(Drawing(4, kObjects));
    struct Case {
        PartShape shape;
        bool inParts;
    };
    const Case cases[] = {
        {{0, 0, 61}, false},        // no threads
        {{2, 1 << 20, 61}, false},  // less left than aloneBytes
        {{2, 0, 1 << 20}, false},   // fewer than two parts
        {{2, 0, 61}, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<GroupReader> reader = OpenGroupReader(file.c_str());
        ASSERT_NE(reader, nullptr);
        reader->shape.entities = c.shape;
        DatabaseHandle database = CreateDatabase();
        uint32_t kind = RecognizeSection(*reader);
        while (kind != kSectionEntities && kind != kSectionNone) kind = RecognizeSection(*reader);
        ASSERT_EQ(kind, kSectionEntities);
        const int32_t start = reader->position;
        EXPECT_EQ(StoreEntitiesInParts(*database, *reader), c.inParts) << c.shape.threads << " " << c.shape.aloneBytes;
        EXPECT_EQ(database->tablesShared, 0u) << "the tables take records again";
        if (!c.inParts) {
            EXPECT_EQ(reader->position, start);
            EXPECT_EQ(database->modelSpace.count, 0u);
        } else {
            EXPECT_GT(database->modelSpace.count, 0u);
        }
        CloseGroupReader(reader);
    }
}

}  // namespace
}  // namespace dozevuv
