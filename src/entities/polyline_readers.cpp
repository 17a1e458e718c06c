// Kind readers of the entities with vertex lists: POLYLINE with its VERTEX entities (kept in
// reverse file order), LWPOLYLINE and LEADER (counted up front, filled in place).
#include <algorithm>
#include <cstring>
#include <new>

#include "base/limits.h"
#include "entities/entity_groups.h"
#include "entities/entity_reader.h"

namespace dozevuv {
namespace {

// Sizes the vertex array for the count group and spends the count from the read's vertex
// budget (the delivered vertices are refunded when the entity ends). A count of 0 or less, one the rest of the file or the budget cannot hold (a damaged
// count must not size an allocation), or an array that cannot be had leaves no array and drops
// the coordinates.
void AllocateVertices(GroupReader& reader, const GroupPair& pair, std::vector<PlanarVertex>& vertices) {
    const int count = ParseInt(pair.value);
    const int64_t bytesLeft = static_cast<int64_t>(reader.fileSize) - reader.position;
    vertices.clear();
    vertices.shrink_to_fit();
    if (count <= 0 || count > reader.vertexBudget || count * limits::kMinPlanarVertexBytes > bytesLeft) return;
    try {
        vertices.assign(static_cast<std::size_t>(count), PlanarVertex{});
    } catch (const std::bad_alloc&) {
        vertices.clear();
        return;
    }
    reader.vertexBudget -= count;
    reader.lowestVertexBudget = std::min(reader.lowestVertexBudget, reader.vertexBudget);
}

// Gives back to the budget the vertices the file really delivered: only the overstated part
// of a count stays spent, so an honest entity never starves the ones after it.
void RefundVertices(GroupReader& reader, std::size_t delivered) {
    reader.vertexBudget += static_cast<int64_t>(delivered);
}

// Groups 10 and 20 of LWPOLYLINE and LEADER: 20 completes the current vertex. Coordinates
// before the count group or beyond the count are dropped.
bool ApplyPlanarVertexGroup(const GroupPair& pair, std::vector<PlanarVertex>& vertices, std::size_t& index) {
    if (pair.code != 10 && pair.code != 20) return false;
    if (index >= vertices.size()) return true;
    if (pair.code == 10) {
        vertices[index].x = ParseReal(pair.value);
    } else {
        vertices[index].y = ParseReal(pair.value);
        ++index;
    }
    return true;
}

}  // namespace

int ReadPolylineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    PolylineRecord& polyline = ResetRecord<PolylineRecord>(data);
    entity.kind = kKindPolyline;
    // The polyline's own point and default widths (10 to 41) and mesh counts are not read.
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity)) return;
        if (pair.code == 70) polyline.flags = static_cast<uint16_t>(ParseInt(pair.value));
    });

    // Each VERTEX takes file bytes, so the list is bounded by the file; the layer, colour and
    // flags of a vertex are not read.
    const GroupPair& pair = reader.currentPair;
    while (pair.code == 0 && std::strcmp(pair.value, "VERTEX") == 0) {
        PolylineVertex vertex{};
        ReadEntityGroups(reader, [&](const GroupPair& group) {
            if (ApplyPointGroup(group, 10, vertex.position)) return;
            switch (group.code) {
                case 40: vertex.startWidth = ParseReal(group.value); break;
                case 41: vertex.endWidth = ParseReal(group.value); break;
                case 42: vertex.bulge = ParseReal(group.value); break;
                default: break;
            }
        });
        try {
            polyline.vertices.push_back(vertex);
        } catch (const std::bad_alloc&) {
            // A vertex that cannot be kept is dropped; the rest of the sequence is still read.
        }
    }
    // Polylines are kept last vertex first: the stored records and their drawing use that order.
    std::reverse(polyline.vertices.begin(), polyline.vertices.end());
    return 1;
}

int ReadLwPolylineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    LwPolylineRecord& lwpolyline = ResetRecord<LwPolylineRecord>(data);
    entity.kind = kKindLwPolyline;
    std::size_t index = 0;
    // Per-vertex widths and bulges (40, 41, 42) and the elevation (38) are not read.
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity) || ApplyPlanarVertexGroup(pair, lwpolyline.vertices, index)) return;
        switch (pair.code) {
            case 90: AllocateVertices(reader, pair, lwpolyline.vertices); break;
            case 70: lwpolyline.flags = static_cast<uint16_t>(ParseInt(pair.value)); break;
            case 43: lwpolyline.constantWidth = ParseReal(pair.value); break;
            default: break;
        }
    });
    RefundVertices(reader, index);
    return 1;
}

int ReadLeaderEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    LeaderRecord& leader = ResetRecord<LeaderRecord>(data);
    entity.kind = kKindLeader;
    std::size_t index = 0;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity) || ApplyPlanarVertexGroup(pair, leader.vertices, index)) return;
        if (pair.code == 76) AllocateVertices(reader, pair, leader.vertices);
    });
    RefundVertices(reader, index);
    return 1;
}

}  // namespace dozevuv
