// The section driver: finds each (0, "SECTION") and hands the section to its reader; the
// progress of a read lives in its GroupReader, so reads on different threads never meet.
#include "sections/section_driver.h"

#include <cstring>

#include "database/drawing_database.h"
#include "dozevuv/sink.h"
#include "entities/storage_loop.h"
#include "groups/pair_search.h"
#include "platform/threads.h"
#include "sections/blocks_reader.h"
#include "sections/header_reader.h"
#include "sections/tables_reader.h"

namespace dozevuv {
namespace {

struct SectionName {
    const char* name;
    SectionKind kind;
};

// Compared in this order; any other name is kSectionOther.
constexpr SectionName kSectionNames[] = {
    {"HEADER", kSectionHeader},     {"TABLES", kSectionTables},   {"BLOCKS", kSectionBlocks},
    {"ENTITIES", kSectionEntities}, {"OBJECTS", kSectionObjects}, {"CLASSES", kSectionClasses},
};

void ReadSection(DrawingDatabase& database, GroupReader& reader, uint32_t kind) {
    switch (kind) {
        case kSectionHeader: ReadHeader(database, reader); break;
        case kSectionTables: ReadTables(database, reader); break;
        case kSectionBlocks: ReadBlocks(database, reader); break;
        case kSectionEntities: StoreEntities(database, reader, 0); break;
        default:
            // CLASSES and unknown sections are skipped: the next search passes over them.
            break;
    }
}

}  // namespace

uint32_t RecognizeSection(GroupReader& reader) {
    reader.sectionState = kSectionNone;
    if (!FindPair(reader, 0, "SECTION")) return kSectionNone;
    if (reader.position >= reader.fileSize) return kSectionNone;
    int code = 0;
    char name[kValueCapacity];
    ReadPair(reader, code, name);  // the name's code is not checked: some writers get it wrong
    uint32_t kind = kSectionOther;
    for (const SectionName& candidate : kSectionNames) {
        if (std::strcmp(name, candidate.name) == 0) {
            kind = candidate.kind;
            break;
        }
    }
    reader.sectionState = kind;
    return kind;
}

void ParseDxf(DrawingDatabase& database, const char* path, IReaderSink* sink, DrawingMode mode) {
    if (!path) return;
    std::unique_ptr<GroupReader> reader = OpenGroupReader(path);
    if (!reader) return;
    reader->drawingMode = mode;
    // The processors do not change while the process runs: asked once.
    static const ReadShape machineShape = ReadShapeFor(ProcessorCount());
    ParseDxf(database, *reader, sink, machineShape);
    CloseGroupReader(reader);
}

void ParseDxf(DrawingDatabase& database, GroupReader& reader, IReaderSink* sink, const ReadShape& shape) {
    reader.shape = shape;
    reader.progressSink = sink;
    reader.highestReported = 0;
    database.sourceSize = static_cast<uint64_t>(reader.fileSize);

    uint32_t kind = RecognizeSection(reader);
    // OBJECTS ends the reading: what follows it (thumbnails and the like) is never drawn.
    while (kind != kSectionNone && kind != kSectionObjects) {
        const int64_t sectionStart = reader.position;
        ReadSection(database, reader, kind);
        // A section reader never leaves the reader before the section it was given; if one
        // did, the next search would find the same section again and never end.
        if (reader.position < sectionStart) break;
        kind = RecognizeSection(reader);
    }

    if (sink) sink->SetProgress(100);
    reader.highestReported = 100;
}

}  // namespace dozevuv
