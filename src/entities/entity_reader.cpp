// ReadEntity: recognises the entity by its group 0 name, skips kinds that are not read, and
// notices the end of the section or block. Every path consumes input or returns 0.
#include "entities/entity_reader.h"

#include <cstring>

#include "base/extrusion.h"

namespace dozevuv {
namespace {

using KindReader = int (*)(GroupReader&, ParsedEntity&, ParsedEntityData&);

struct KindEntry {
    const char* name;
    KindReader read;
    bool fullOnly = false;  // read only for full drawing mode, which alone draws it
};

// Exact, case-sensitive names; "line" in lower case is an unknown entity.
constexpr KindEntry kKindReaders[] = {
    {"ARC", ReadArcEntity},           {"CIRCLE", ReadCircleEntity},         {"DIMENSION", ReadDimensionEntity},
    {"ELLIPSE", ReadEllipseEntity},   {"INSERT", ReadInsertEntity},         {"LINE", ReadLineEntity},
    {"POLYLINE", ReadPolylineEntity}, {"POINT", ReadPointEntity},           {"SOLID", ReadSolidEntity},
    {"TEXT", ReadTextEntity},         {"LWPOLYLINE", ReadLwPolylineEntity}, {"LEADER", ReadLeaderEntity},
    {"HATCH", ReadHatchEntity},       {"MTEXT", ReadMTextEntity},           {"SPLINE", ReadSplineEntity, true},
    {"TRACE", ReadTraceEntity, true}, {"3DFACE", ReadFaceEntity, true},     {"XLINE", ReadXLineEntity, true},
    {"RAY", ReadRayEntity, true},     {"ATTRIB", ReadAttribEntity, true},   {"ATTDEF", ReadAttDefEntity, true},
};

// Every entity passes these comparisons; the first bytes decide most of them without a call.
KindReader FindKindReader(const char* name, DrawingMode mode) {
    for (const KindEntry& entry : kKindReaders) {
        if (entry.name[0] == name[0] && std::strcmp(entry.name, name) == 0) {
            return entry.fullOnly && mode != DrawingMode::kFull ? nullptr : entry.read;
        }
    }
    return nullptr;
}

bool Is(const GroupPair& pair, const char* value) {
    return pair.value[0] == value[0] && std::strcmp(pair.value, value) == 0;
}

// Handles the pair in currentPair after the entity: gives back anything that is not the end,
// and at the end of a block passes over the groups of its ENDBLK.
int FinishEntity(GroupReader& reader, bool inBlock, int result) {
    GroupPair& pair = reader.currentPair;
    if (!inBlock) {
        if (pair.code == 0 && Is(pair, "ENDSEC")) {
            reader.sectionState = kSectionNone;
        } else {
            RestorePosition(reader);
        }
        return result;
    }
    if (pair.code != 0 || !Is(pair, "ENDBLK")) {
        RestorePosition(reader);
        return result;
    }
    reader.blockOpen = 0;
    do {
        MarkPosition(reader);
        ReadPair(reader, pair);
    } while (pair.code != 0);
    if (Is(pair, "ENDSEC")) {
        reader.sectionState = kSectionNone;
    } else {
        RestorePosition(reader);
    }
    return result;
}

}  // namespace

bool IsReadKindName(const char* name, DrawingMode mode) { return FindKindReader(name, mode) != nullptr; }

void ResetParsedEntity(ParsedEntity& entity) {
    // The names are only ever read up to their terminator, so emptying them is clearing them;
    // this runs once per entity, and the two buffers are a kilobyte.
    entity.kind = 0;
    entity.layerName[0] = '\0';
    entity.linetypeName[0] = '\0';
    entity.colour = kColourByLayer;
    entity.pen = 0;
    entity.thickness = 0.0;
    entity.linetypeScale = 1.0;
    entity.extrusion[0] = 0.0;
    entity.extrusion[1] = 0.0;
    entity.extrusion[2] = 1.0;
}

int ReadEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    const bool inBlock = reader.sectionState == kSectionBlocks && reader.blockOpen != 0;
    if (reader.sectionState != kSectionEntities && !inBlock) return 0;

    GroupPair& pair = reader.currentPair;
    MarkPosition(reader);
    ReadPair(reader, pair);
    if (pair.code != 0) {
        RestorePosition(reader);
        return 0;
    }
    ResetParsedEntity(entity);
    data.emplace<std::monostate>();

    for (;;) {
        if (Is(pair, "ENDBLK") || Is(pair, "ENDSEC")) return FinishEntity(reader, inBlock, 0);
        if (KindReader read = FindKindReader(pair.value, reader.drawingMode)) {
            read(reader, entity, data);
            if (reader.drawingMode == DrawingMode::kFull) NormaliseExtrusion(entity.extrusion);
            return FinishEntity(reader, inBlock, 1);
        }
        // An entity of a kind that is not read: pass over its groups. The mark follows each
        // pair so that a pair given back is the group 0 pair just read.
        do {
            MarkPosition(reader);
            ReadPair(reader, pair);
        } while (pair.code != 0);
        if (reader.position >= reader.fileSize) return FinishEntity(reader, inBlock, 0);
    }
}

}  // namespace dozevuv
