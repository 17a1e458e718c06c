// Kind readers of the entities with vertex lists: POLYLINE with its VERTEX entities (kept in
// reverse file order), LWPOLYLINE and LEADER (the vertices given, the count only a size hint).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "base/limits.h"
#include "database/polyline_mesh.h"
#include "entities/entity_groups.h"
#include "entities/entity_reader.h"
#include "entities/vertex_reservation.h"

namespace dozevuv {
namespace {

// Flag bits of POLYLINE (group 70) and VERTEX (group 70): a polyface mesh, and a vertex of a
// mesh (64) or of a polyface (128). A VERTEX with 128 and without 64 is a polyface face record.
constexpr int kPolyfaceMesh = 64;
constexpr int kMeshVertex = 64;
constexpr int kPolyfaceVertex = 128;

using PlanarVertexList = VertexList<PlanarVertex>;

// POLYLINE flag (group 70) of a polygon mesh, and VERTEX flag of a spline frame control point.
constexpr int kPolygonMesh = 16;
constexpr int kFrameVertex = 16;

// Groups 71 to 75 of a POLYLINE: a polygon mesh's M and N, and for a smoothed one (75 not 0)
// the densities of the surface fitted to them.
struct MeshCounts {
    int rows = 0;
    int columns = 0;
    int smoothRows = 0;
    int smoothColumns = 0;
    int surfaceType = 0;
};

uint32_t CountOrZero(int count) { return count > 0 ? static_cast<uint32_t>(count) : 0; }

// Follows the vertices of a polygon or polyface mesh with its face records and description. A
// smoothed mesh whose frame was set apart is the fitted surface's grid, of the densities' size.
// A mesh whose records cannot be had is kept as its vertices alone.
void KeepMesh(PolylineRecord& polyline, const std::vector<PolylineVertex>& faces, const MeshCounts& counts,
              bool frameDropped) {
    const bool polyface = (polyline.flags & kPolyfaceMesh) != 0;
    if (!polyface && (polyline.flags & kPolygonMesh) == 0) return;
    const bool smoothed = !polyface && frameDropped && counts.surfaceType != 0;
    const uint32_t rows = polyface ? 0 : CountOrZero(smoothed ? counts.smoothRows : counts.rows);
    const uint32_t columns = polyface ? 0 : CountOrZero(smoothed ? counts.smoothColumns : counts.columns);
    std::vector<PolylineVertex>& records = polyline.vertices;
    const std::size_t vertexCount = records.size();
    if (vertexCount > UINT32_MAX || faces.size() > UINT32_MAX - vertexCount - 1) return;
    try {
        records.insert(records.end(), faces.begin(), faces.end());
        records.push_back(
            MeshDescription(static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(faces.size()), rows, columns));
    } catch (const std::bad_alloc&) {
        records.resize(vertexCount);
        return;
    }
    polyline.layout = kPolylineMesh;
}

// Groups 10 and 20 of LWPOLYLINE and LEADER: 10 sets x and 20 sets y of the current vertex,
// which each begins when needed, and 20 completes it. Each vertex takes file bytes, so the
// array is bounded by the file; a vertex that cannot be had is dropped.
bool ApplyPlanarVertexGroup(const GroupPair& pair, PlanarVertexList& list, std::size_t& index) {
    if (pair.code != 10 && pair.code != 20) return false;
    std::vector<PlanarVertex>& vertices = list.vertices;
    if (index == vertices.size()) {
        try {
            vertices.push_back(PlanarVertex{});
        } catch (const std::bad_alloc&) {
            return true;
        }
    }
    if (pair.code == 10) {
        vertices[index].x = ParseReal(pair.value);
    } else {
        vertices[index].y = ParseReal(pair.value);
        ++index;
    }
    return true;
}

// Groups 40, 41 and 42 of LWPOLYLINE: the widths and the bulge of the vertex last begun. They
// are kept apart from the vertices, and only from the first one that is not 0: a polyline
// without them (most of them) keeps its plain vertices and allocates nothing more. The x and y
// of the shapes are set when they are joined to the vertices.
bool ApplyVertexShapeGroup(const GroupPair& pair, const PlanarVertexList& list, std::vector<ShapedVertex>& shapes) {
    if (pair.code != 40 && pair.code != 41 && pair.code != 42) return false;
    const double value = ParseReal(pair.value);
    const std::size_t count = list.vertices.size();
    if (count == 0 || (value == 0.0 && shapes.size() < count)) return true;
    if (shapes.size() < count) {
        try {
            shapes.resize(count, ShapedVertex{});
        } catch (const std::bad_alloc&) {
            return true;
        }
    }
    ShapedVertex& shape = shapes[count - 1];
    switch (pair.code) {
        case 40: shape.startWidth = value; break;
        case 41: shape.endWidth = value; break;
        default: shape.bulge = value; break;
    }
    return true;
}

// Joins the shapes to the vertices once the entity has ended, or keeps the plain vertices when
// no vertex gave a shape (or the joined array cannot be had).
void JoinVertexShapes(LwPolylineRecord& record, std::vector<ShapedVertex>& shapes) {
    if (shapes.empty()) return;
    try {
        shapes.resize(record.vertices.size(), ShapedVertex{});
    } catch (const std::bad_alloc&) {
        return;
    }
    for (std::size_t i = 0; i < record.vertices.size(); ++i) {
        shapes[i].x = record.vertices[i].x;
        shapes[i].y = record.vertices[i].y;
    }
    record.shapedVertices.swap(shapes);
    record.vertices = std::vector<PlanarVertex>();
}

}  // namespace

int ReadPolylineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    PolylineRecord& polyline = ResetRecord<PolylineRecord>(data);
    entity.kind = kKindPolyline;
    // The polyline's own point (10 to 30) is read only by full-mode reads, which keep its z: the
    // elevation of a 2D polyline. Its default widths are those of every vertex that gives none of
    // its own. The mesh counts only describe the vertices that follow: they never size anything.
    const bool full = reader.drawingMode == DrawingMode::kFull;
    double ownPoint[3] = {0.0, 0.0, 0.0};
    double defaultStartWidth = 0.0;
    double defaultEndWidth = 0.0;
    MeshCounts counts;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity) || ApplyExtrusionGroup(reader, pair, entity) ||
            (full && ApplyPointGroup(pair, 10, ownPoint))) {
            return;
        }
        switch (pair.code) {
            case 70: polyline.flags = static_cast<uint16_t>(ParseInt(pair.value)); break;
            case 40: defaultStartWidth = ParseReal(pair.value); break;
            case 41: defaultEndWidth = ParseReal(pair.value); break;
            case 71: counts.rows = ParseInt(pair.value); break;
            case 72: counts.columns = ParseInt(pair.value); break;
            case 73: counts.smoothRows = ParseInt(pair.value); break;
            case 74: counts.smoothColumns = ParseInt(pair.value); break;
            case 75: counts.surfaceType = ParseInt(pair.value); break;
            default: break;
        }
    });

    // Each VERTEX takes file bytes, so the lists are bounded by the file; the layer and colour
    // of a vertex are not read. A polyface mesh follows its vertices with face records, VERTEX
    // entities that only list vertex numbers: they are not vertices of the polyline, and only a
    // full-mode read keeps them. A full-mode read also sets apart the frame of a spline-fit
    // polyline or smoothed mesh, drawn only when the file gives no fitted vertices.
    polyline.elevation = ownPoint[2];
    const bool polyface = (polyline.flags & kPolyfaceMesh) != 0;
    std::vector<PolylineVertex> frame;
    std::vector<PolylineVertex> faces;
    const GroupPair& pair = reader.currentPair;
    while (pair.code == 0 && std::strcmp(pair.value, "VERTEX") == 0) {
        PolylineVertex vertex{};
        vertex.startWidth = defaultStartWidth;
        vertex.endWidth = defaultEndWidth;
        int vertexFlags = 0;
        int32_t faceNumbers[kFaceCorners] = {};
        ReadEntityGroups(reader, [&](const GroupPair& group) {
            if (ApplyPointGroup(group, 10, vertex.position)) return;
            switch (group.code) {
                case 40: vertex.startWidth = ParseReal(group.value); break;
                case 41: vertex.endWidth = ParseReal(group.value); break;
                case 42: vertex.bulge = ParseReal(group.value); break;
                case 70: vertexFlags = ParseInt(group.value); break;
                case 71:
                case 72:
                case 73:
                case 74: faceNumbers[group.code - 71] = ParseInt(group.value); break;
                default: break;
            }
        });
        const bool faceRecord = polyface && (vertexFlags & (kPolyfaceVertex | kMeshVertex)) == kPolyfaceVertex;
        if (faceRecord && !full) continue;
        std::vector<PolylineVertex>& list = faceRecord                                  ? faces
                                            : full && (vertexFlags & kFrameVertex) != 0 ? frame
                                                                                        : polyline.vertices;
        try {
            list.push_back(faceRecord ? MeshFaceRecord(faceNumbers) : vertex);
        } catch (const std::bad_alloc&) {
            // A vertex that cannot be kept is dropped; the rest of the sequence is still read.
        }
    }
    const bool frameDropped = !frame.empty() && !polyline.vertices.empty();
    if (polyline.vertices.empty()) polyline.vertices.swap(frame);
    // Polylines are kept last vertex first: the stored records and their drawing use that order.
    std::reverse(polyline.vertices.begin(), polyline.vertices.end());
    if (full) KeepMesh(polyline, faces, counts, frameDropped);
    return 1;
}

int ReadLwPolylineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    LwPolylineRecord& lwpolyline = ResetRecord<LwPolylineRecord>(data);
    entity.kind = kKindLwPolyline;
    PlanarVertexList list{lwpolyline.vertices};
    std::vector<ShapedVertex> shapes;
    // Only full mode draws bulges and widths; a compatible read keeps the plain vertices alone.
    const bool full = reader.drawingMode == DrawingMode::kFull;
    std::size_t index = 0;
    // Only full mode draws the extrusion and the elevation (38) that goes with it.
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity) || ApplyExtrusionGroup(reader, pair, entity) ||
            ApplyPlanarVertexGroup(pair, list, index) || (full && ApplyVertexShapeGroup(pair, list, shapes))) {
            return;
        }
        switch (pair.code) {
            case 90: ReserveVertices(reader, pair, list); break;
            case 70: lwpolyline.flags = static_cast<uint16_t>(ParseInt(pair.value)); break;
            case 43: lwpolyline.constantWidth = ParseReal(pair.value); break;
            case 38:
                if (full) lwpolyline.elevation = ParseReal(pair.value);
                break;
            default: break;
        }
    });
    RefundVertices(reader, list);
    JoinVertexShapes(lwpolyline, shapes);
    return 1;
}

int ReadLeaderEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    LeaderRecord& leader = ResetRecord<LeaderRecord>(data);
    entity.kind = kKindLeader;
    PlanarVertexList list{leader.vertices};
    std::size_t index = 0;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity) || ApplyPlanarVertexGroup(pair, list, index)) return;
        if (pair.code == 76) ReserveVertices(reader, pair, list);
    });
    RefundVertices(reader, list);
    return 1;
}

}  // namespace dozevuv
