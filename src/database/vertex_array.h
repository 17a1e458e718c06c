// VertexArrayOf: the one place that knows which stored kinds own a vertex array and which body
// field holds it. Copying arrays into the pool, moving them between threads and costing them
// all go through it, so a new kind with vertices is added here alone.
#ifndef DOZEVUV_DATABASE_VERTEX_ARRAY_H
#define DOZEVUV_DATABASE_VERTEX_ARRAY_H

#include <cstddef>
#include <cstdint>

#include "database/entity_records.h"

namespace dozevuv {

// The vertex array of one body: its header, its count and the bytes of one vertex. header is
// null, count and vertexSize 0, for a kind that owns no array.
template <typename Header>
struct VertexArrayView {
    Header* header;
    uint32_t count;
    uint32_t vertexSize;

    std::size_t Bytes() const { return std::size_t{count} * vertexSize; }
};

using VertexArray = VertexArrayView<VertexArrayHeader>;
using ConstVertexArray = VertexArrayView<const VertexArrayHeader>;

namespace detail {

template <typename Body>
VertexArray ArrayOfBody(void* body) {
    auto& typed = *static_cast<Body*>(body);
    return {&typed.vertexArray, typed.vertexCount, sizeof(typename Body::Vertex)};
}

}  // namespace detail

// The vertex array of a body of kind: POLYLINE, LWPOLYLINE, LEADER and SPLINE own one. An
// LWPOLYLINE's vertices are PlanarVertex or ShapedVertex, as its vertexShape says.
inline VertexArray VertexArrayOf(uint16_t kind, void* body) {
    switch (kind) {
        case kKindPolyline: return detail::ArrayOfBody<PolylineBody>(body);
        case kKindLwPolyline: {
            VertexArray array = detail::ArrayOfBody<LwPolylineBody>(body);
            if (static_cast<const LwPolylineBody*>(body)->vertexShape == kShapedVertices) {
                array.vertexSize = sizeof(ShapedVertex);
            }
            return array;
        }
        case kKindLeader: return detail::ArrayOfBody<LeaderBody>(body);
        case kKindSpline: return detail::ArrayOfBody<SplineBody>(body);
        default: return {nullptr, 0, 0};
    }
}

inline ConstVertexArray VertexArrayOf(uint16_t kind, const void* body) {
    const VertexArray array = VertexArrayOf(kind, const_cast<void*>(body));
    return {array.header, array.count, array.vertexSize};
}

}  // namespace dozevuv

#endif
