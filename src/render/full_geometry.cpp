// Full-mode geometry: faces as their visible edges. Corners are compared in drawing units, so
// a degenerate edge is dropped whatever the transform does to it.
#include "render/full_geometry.h"

#include "dozevuv/sink.h"

namespace dozevuv {

void DrawFaceEntity(RenderContext& context, const FaceBody& face, const BlockTransform& t) {
    const PointMapper mapper(t, context.unitFactor);
    for (int edge = 0; edge < 4; ++edge) {
        if ((face.invisibleEdges & (1u << edge)) != 0) continue;
        const double* from = face.corners[edge];
        const double* to = face.corners[(edge + 1) % 4];
        if (from[0] == to[0] && from[1] == to[1]) continue;
        const HostPoint start = mapper.Map(from[0], from[1]);
        const HostPoint end = mapper.Map(to[0], to[1]);
        context.sink->DrawLine(start.x, start.y, end.x, end.y);
    }
}

}  // namespace dozevuv
