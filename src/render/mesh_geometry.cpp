// Meshes are drawn from their stored vertices, which are kept last first: the file's vertex i
// (0-based) is stored vertex count - 1 - i.
#include "render/mesh_geometry.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "dozevuv/sink.h"

namespace dozevuv {
namespace {

// POLYLINE flags (group 70): a polygon mesh closed in M (its columns close), and in N (its rows).
constexpr uint16_t kClosedInM = 1;
constexpr uint16_t kClosedInN = 32;
constexpr uint16_t kPolyface = 64;
// The host counts a polyline's points in an int: its vertices and one more to close it.
constexpr uint32_t kMaxPolylinePoints = INT_MAX / 2 - 1;

// One polyline through count vertices of the grid, the file's vertex first + k * step for each
// k, back to the first when closed. Fewer than two vertices draw nothing.
void DrawGridLine(RenderContext& context, const PolylineMesh& mesh, const PointMapper& mapper, uint64_t first,
                  uint64_t step, uint32_t count, bool closed) {
    if (count < 2 || count > kMaxPolylinePoints) return;
    int* points = context.points.Reserve(std::size_t{count} + 1);
    if (points == nullptr) return;
    for (uint32_t k = 0; k < count; ++k) {
        const double* position = mesh.vertices[mesh.vertexCount - 1 - (first + k * step)].position;
        PutHostPoint(points, k, mapper.Map(position[0], position[1]));
    }
    uint32_t sent = count;
    if (closed) {
        points[2 * sent] = points[0];
        points[2 * sent + 1] = points[1];
        ++sent;
    }
    context.sink->DrawPolyline(static_cast<int>(sent), points);
}

void DrawGrid(RenderContext& context, uint16_t flags, const PolylineMesh& mesh, const PointMapper& mapper) {
    const uint32_t columns = mesh.columns;
    // Only the rows the vertices complete are drawn; the product of M and N is never formed.
    const uint32_t rows = std::min(mesh.rows, mesh.vertexCount / columns);
    for (uint32_t row = 0; row < rows; ++row) {
        DrawGridLine(context, mesh, mapper, uint64_t{row} * columns, 1, columns, (flags & kClosedInN) != 0);
    }
    for (uint32_t column = 0; column < columns && rows != 0; ++column) {
        DrawGridLine(context, mesh, mapper, column, columns, rows, (flags & kClosedInM) != 0);
    }
}

// The corners of a face that name a vertex, each with whether the edge from it is visible.
struct FaceCorner {
    HostPoint point;
    bool visible;
};

void DrawFaces(RenderContext& context, const PolylineMesh& mesh, const PointMapper& mapper) {
    for (uint32_t f = 0; f < mesh.faceCount; ++f) {
        FaceCorner corners[kFaceCorners];
        int count = 0;
        for (int k = 0; k < kFaceCorners; ++k) {
            const int64_t number = MeshFaceNumber(mesh.faces[f], k);
            const int64_t magnitude = number < 0 ? -number : number;
            if (magnitude == 0 || magnitude > mesh.vertexCount) continue;
            const double* position = mesh.vertices[mesh.vertexCount - magnitude].position;
            corners[count++] = FaceCorner{mapper.Map(position[0], position[1]), number > 0};
        }
        // Two corners are one edge, visible when either end shows it; three or four close round.
        if (count == 2) {
            if (corners[0].visible || corners[1].visible) {
                context.sink->DrawLine(corners[0].point.x, corners[0].point.y, corners[1].point.x, corners[1].point.y);
            }
            continue;
        }
        if (count < 3) continue;
        for (int k = 0; k < count; ++k) {
            if (!corners[k].visible) continue;
            const HostPoint& from = corners[k].point;
            const HostPoint& to = corners[(k + 1) % count].point;
            context.sink->DrawLine(from.x, from.y, to.x, to.y);
        }
    }
}

}  // namespace

bool DrawPolylineMesh(RenderContext& context, uint16_t flags, const PolylineMesh& mesh, const BlockTransform& t) {
    const bool polyface = (flags & kPolyface) != 0;
    if (!polyface && (mesh.rows == 0 || mesh.columns == 0)) return false;
    const PointMapper mapper(t, context.unitFactor);
    if (polyface) {
        DrawFaces(context, mesh, mapper);
    } else {
        DrawGrid(context, flags, mesh, mapper);
    }
    return true;
}

}  // namespace dozevuv
