// StoreEntities: each parsed entity becomes a stored record with its names resolved to ids.
// A name that resolves to nothing gives id 0 and the entity is still stored.
#include "entities/storage_loop.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <type_traits>
#include <variant>

#include "base/ascii.h"
#include "base/text.h"
#include "database/drawing_database.h"
#include "database/entity_store.h"
#include "entities/entity_parts.h"
#include "entities/entity_reader.h"
#include "entities/name_lookup.h"
#include "groups/numbers.h"
#include "groups/progress.h"

namespace dozevuv {
namespace {

uint32_t StyleIdOrNone(const DrawingDatabase& database, const char* styleName) {
    return styleName[0] != '\0' ? TextStyleIdByName(database, styleName) : 0;
}

// Keeps dimBlockNumber above every "*D<n>" that a DIMENSION names, so a block generated later
// never takes a name the file uses. Any name counts, whatever its first two characters.
void RaiseDimBlockNumber(DrawingDatabase& database, const char* blockName) {
    if (std::strlen(blockName) < 3) return;
    const auto number = static_cast<uint32_t>(ParseLong(blockName + 2));
    if (number > database.dimBlockNumber) database.dimBlockNumber = number;
}

// Clears a record with its padding, so that no stray stack bytes reach a store.
template <typename Record>
void Clear(Record& record) {
    std::memset(static_cast<void*>(&record), 0, sizeof record);
}

void CopyPoint(double (&destination)[3], const double (&source)[3]) {
    std::memcpy(destination, source, sizeof destination);
}

// The body, cleared with its padding, ready to be filled.
template <typename Body>
Body& Cleared(Body& body) {
    Clear(body);
    return body;
}

// BYLAYER and BYBLOCK are not linetypes but rules, named in any letter case as CAD programs do,
// whether or not the table holds records of these names.
uint32_t EntityLinetypeId(const DrawingDatabase& database, const char* name) {
    if (name[0] == '\0') return 0;
    if (name[0] == 'B' || name[0] == 'b') {
        if (EqualsIgnoringAsciiCase(name, "BYLAYER")) return 0;
        if (EqualsIgnoringAsciiCase(name, "BYBLOCK")) return kLinetypeByBlock;
    }
    return LinetypeIdByName(database, name);
}

}  // namespace

bool PrepareEntity(const DrawingDatabase& database, const ParsedEntity& entity, const ParsedEntityData& data,
                   PreparedEntity& prepared) {
    EntityHeader& header = prepared.header;
    Clear(header);
    header.kind = entity.kind;
    header.colour = entity.colour;
    // A thickness beyond the range of a float is kept as the largest one (converting it would be
    // undefined); NaN stays NaN.
    header.thickness = static_cast<float>(std::clamp(entity.thickness, -double{FLT_MAX}, double{FLT_MAX}));
    header.pen = entity.pen;
    header.linetypeScale = entity.linetypeScale;
    CopyPoint(header.extrusion, entity.extrusion);
    if (entity.layerName[0] != '\0') header.layerId = LayerIdByName(database, entity.layerName);
    header.linetypeId = EntityLinetypeId(database, entity.linetypeName);

    return std::visit(
        [&](const auto& record) {
            using Record = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<Record, LineBody> || std::is_same_v<Record, PointBody> ||
                          std::is_same_v<Record, CircleBody> || std::is_same_v<Record, ArcBody> ||
                          std::is_same_v<Record, EllipseBody> || std::is_same_v<Record, SolidBody> ||
                          std::is_same_v<Record, FaceBody> || std::is_same_v<Record, RayBody>) {
                std::memcpy(static_cast<void*>(&prepared.body), &record, sizeof record);
                return true;
            } else if constexpr (std::is_same_v<Record, TextRecord>) {
                TextBody& body = Cleared(prepared.body.text);
                CopyPoint(body.insertion, record.insertion);
                body.height = record.height;
                body.rotation = record.rotation;
                body.widthFactor = record.widthFactor;
                body.generationFlags = record.generationFlags;
                body.hJustify = record.hJustify;
                body.vJustify = record.vJustify;
                body.attributeFlags = record.attributeFlags;
                body.obliqueAngle = record.obliqueAngle;
                CopyPoint(body.alignment, record.alignment);
                body.styleId = StyleIdOrNone(database, record.styleName);
                CopyText(body.text, record.text);
                return true;
            } else if constexpr (std::is_same_v<Record, MTextRecord>) {
                MTextBody& body = Cleared(prepared.body.mtext);
                CopyPoint(body.insertion, record.insertion);
                CopyPoint(body.direction, record.direction);
                body.height = record.height;
                body.referenceWidth = record.referenceWidth;
                body.lineSpacingFactor = record.lineSpacingFactor;
                body.rotation = record.rotation;
                body.attachment = record.attachment;
                body.drawingDirection = record.drawingDirection;
                body.lineSpacingStyle = record.lineSpacingStyle;
                body.styleId = StyleIdOrNone(database, record.styleName);
                CopyText(body.text, record.text);
                return true;
            } else if constexpr (std::is_same_v<Record, InsertRecord>) {
                InsertBody& body = Cleared(prepared.body.insert);
                CopyPoint(body.insertion, record.insertion);
                CopyPoint(body.scale, record.scale);
                body.rotation = record.rotation;
                body.columnSpacing = record.columnSpacing;
                body.rowSpacing = record.rowSpacing;
                body.columnCount = record.columnCount;
                body.rowCount = record.rowCount;
                // Looked up when stored; the name stays only when no block has it.
                CopyText(body.blockName, record.blockName);
                return true;
            } else if constexpr (std::is_same_v<Record, DimensionRecord>) {
                DimensionBody& body = Cleared(prepared.body.dimension);
                body.dimType = record.dimType;
                CopyPoint(body.point13, record.point13);
                CopyPoint(body.point14, record.point14);
                body.lineRotation = record.lineRotation;
                body.textRotation = record.textRotation;
                CopyPoint(body.defPoint, record.defPoint);
                CopyPoint(body.point12, record.point12);
                // Looked up when stored, as an INSERT's.
                CopyText(body.blockName, record.blockName);
                if (record.dimStyleName[0] != '\0') body.dimStyleId = DimStyleIdByName(database, record.dimStyleName);
                CopyText(body.text, record.text);
                return true;
            } else if constexpr (std::is_same_v<Record, PolylineRecord>) {
                PolylineBody& body = Cleared(prepared.body.polyline);
                body.vertexArray.vertices = record.vertices.data();
                body.vertexCount = static_cast<uint32_t>(record.vertices.size());
                body.flags = record.flags;
                body.layout = record.layout;
                body.elevation = record.elevation;
                return true;
            } else if constexpr (std::is_same_v<Record, LwPolylineRecord>) {
                LwPolylineBody& body = Cleared(prepared.body.lwpolyline);
                if (record.shapedVertices.empty()) {
                    body.vertexArray.vertices = record.vertices.data();
                    body.vertexCount = static_cast<uint32_t>(record.vertices.size());
                } else {
                    body.vertexArray.vertices = record.shapedVertices.data();
                    body.vertexCount = static_cast<uint32_t>(record.shapedVertices.size());
                    body.vertexShape = kShapedVertices;
                }
                body.flags = record.flags;
                body.constantWidth = record.constantWidth;
                body.elevation = record.elevation;
                return true;
            } else if constexpr (std::is_same_v<Record, LeaderRecord>) {
                LeaderBody& body = Cleared(prepared.body.leader);
                body.vertexArray.vertices = record.vertices.data();
                body.vertexCount = static_cast<uint32_t>(record.vertices.size());
                return true;
            } else if constexpr (std::is_same_v<Record, SplineRecord>) {
                SplineBody& body = prepared.body.spline;
                body = record.body;
                body.vertexArray.vertices = record.numbers.data();
                body.vertexCount = static_cast<uint32_t>(record.numbers.size());
                return true;
            } else {
                // HATCH, and the empty record, store nothing.
                return false;
            }
        },
        data);
}

void StorePrepared(DrawingDatabase& database, uint32_t blockId, PreparedEntity& prepared) {
    // Block lookups move the block cursor, as they always have.
    if (prepared.header.kind == kKindInsert) {
        InsertBody& body = prepared.body.insert;
        body.blockId = SelectBlockByName(database, body.blockName);
        // The render pass finds a block defined after the INSERT by this name. The body is
        // stored up to the name's end, so an emptied name stores as none.
        if (body.blockId != 0) body.blockName[0] = '\0';
    } else if (prepared.header.kind == kKindDimension) {
        DimensionBody& body = prepared.body.dimension;
        body.blockId = SelectBlockByName(database, body.blockName);
        RaiseDimBlockNumber(database, body.blockName);
        // A block defined after the DIMENSION is found by this name when it is drawn; until
        // then the dimension has the block built for it, if any.
        if (body.blockId != 0) body.blockName[0] = '\0';
    }
    AddEntity(database, blockId, prepared.header, &prepared.body);
}

namespace {

// Prepares and stores the entity in buffers, then drops its parsed record.
void StoreParsed(DrawingDatabase& database, uint32_t blockId, StorageBuffers& buffers) {
    if (PrepareEntity(database, buffers.entity, buffers.data, buffers.prepared)) {
        StorePrepared(database, blockId, buffers.prepared);
    }
    // AddEntity keeps its own copy of any vertex array; the parsed one goes now.
    buffers.data.emplace<std::monostate>();
}

}  // namespace

bool StoreEntitiesUntil(DrawingDatabase& database, GroupReader& reader, uint32_t blockId, int64_t until,
                        StorageBuffers& buffers) {
    while (reader.position < until) {
        if (ReadEntity(reader, buffers.entity, buffers.data) == 0) return false;
        StoreParsed(database, blockId, buffers);
        ReportProgress(reader);
    }
    return true;
}

void StoreEntities(DrawingDatabase& database, GroupReader& reader, uint32_t blockId) {
    if (blockId == 0) {
        // Records take fewer bytes than their groups in nearly every file; a store that needs
        // more goes on growing by doubling.
        const int64_t rest = reader.fileSize - reader.position;
        if (rest >= kEntityAloneBytes) {
            ReserveStore(database.modelSpace, database.modelSpace.used + static_cast<uint64_t>(rest));
        }
        if (StoreEntitiesInParts(database, reader)) return;
    }
    StorageBuffers buffers{};
    StoreEntitiesUntil(database, reader, blockId, INT64_MAX, buffers);
}

void SkipEntities(GroupReader& reader) {
    StorageBuffers buffers{};
    while (ReadEntity(reader, buffers.entity, buffers.data) != 0) {
        buffers.data.emplace<std::monostate>();
        ReportProgress(reader);
    }
}

}  // namespace dozevuv
