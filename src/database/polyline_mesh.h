// The mesh a full-mode read keeps in a POLYLINE body of layout kPolylineMesh. Its array holds,
// in order: the vertices (last first, as every polyline's), one record per face of a polyface
// mesh, and one record that describes the mesh. A face record keeps the face's vertex numbers
// (groups 71 to 74 of its VERTEX: 1-based in file order, negative where the edge from that vertex
// is hidden, 0 where unused) in position and startWidth. The last record keeps the number of
// vertices and of face records in position[0] and position[1], and the grid of a polygon mesh in
// startWidth (M, its rows) and endWidth (N, the vertices of a row); both are 0 for a polyface.
// Every number is an integer below 2^32, which a double holds exactly.
#ifndef DOZEVUV_DATABASE_POLYLINE_MESH_H
#define DOZEVUV_DATABASE_POLYLINE_MESH_H

#include <cstdint>

#include "database/entity_records.h"

namespace dozevuv {

inline constexpr int kFaceCorners = 4;

// A face record of the vertex numbers of one face.
inline PolylineVertex MeshFaceRecord(const int32_t (&numbers)[kFaceCorners]) {
    return PolylineVertex{{double(numbers[0]), double(numbers[1]), double(numbers[2])}, double(numbers[3]), 0.0, 0.0};
}

// The number of corner (0 to 3) of a face record.
inline int64_t MeshFaceNumber(const PolylineVertex& face, int corner) {
    const double number = corner < 3 ? face.position[corner] : face.startWidth;
    return static_cast<int64_t>(number);
}

// The record that ends a mesh's array.
inline PolylineVertex MeshDescription(uint32_t vertexCount, uint32_t faceCount, uint32_t rows, uint32_t columns) {
    return PolylineVertex{{double(vertexCount), double(faceCount), 0.0}, double(rows), double(columns), 0.0};
}

struct PolylineMesh {
    const PolylineVertex* vertices;  // last first
    uint32_t vertexCount;
    const PolylineVertex* faces;
    uint32_t faceCount;
    uint32_t rows;     // M: 0 for a polyface mesh
    uint32_t columns;  // N: 0 for a polyface mesh
};

// Reads the mesh of body into mesh. False when the body keeps no mesh, or its description does
// not account for its array.
inline bool ReadPolylineMesh(const PolylineBody& body, PolylineMesh& mesh) {
    const PolylineVertex* records = body.Vertices();
    if (body.layout != kPolylineMesh || records == nullptr || body.vertexCount == 0) return false;
    const PolylineVertex& description = records[body.vertexCount - 1];
    const uint64_t kept = uint64_t{body.vertexCount} - 1;
    const double counts[4] = {description.position[0], description.position[1], description.startWidth,
                              description.endWidth};
    for (const double count : counts) {
        if (!(count >= 0.0 && count <= double(UINT32_MAX))) return false;
    }
    const auto vertexCount = static_cast<uint32_t>(counts[0]);
    const auto faceCount = static_cast<uint32_t>(counts[1]);
    if (uint64_t{vertexCount} + faceCount != kept) return false;
    mesh = PolylineMesh{records,
                        vertexCount,
                        records + vertexCount,
                        faceCount,
                        static_cast<uint32_t>(counts[2]),
                        static_cast<uint32_t>(counts[3])};
    return true;
}

}  // namespace dozevuv

#endif
