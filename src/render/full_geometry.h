// Geometry of the kinds that only full drawing mode draws: TRACE, 3DFACE, POINT by the header's
// point style, XLINE and RAY. Each maps every point it sends through the block transform.
#ifndef DOZEVUV_RENDER_FULL_GEOMETRY_H
#define DOZEVUV_RENDER_FULL_GEOMETRY_H

#include "database/drawing_database.h"
#include "render/block_transform.h"
#include "render/render_context.h"

namespace dozevuv {

// The edges of the face not hidden by its flags, one line each, in the top view; an edge
// between coinciding corners (the fourth edge of a triangle) is not sent.
void DrawFaceEntity(RenderContext& context, const FaceBody& face, const BlockTransform& t);

}  // namespace dozevuv

#endif
