// Geometry of the kinds that only full drawing mode draws: TRACE, 3DFACE, POINT by the header's
// point style, XLINE and RAY. Each maps every point it sends through the block transform.
#ifndef DOZEVUV_RENDER_FULL_GEOMETRY_H
#define DOZEVUV_RENDER_FULL_GEOMETRY_H

#include "database/drawing_database.h"
#include "render/block_transform.h"
#include "render/render_context.h"

namespace dozevuv {

// Model-space drawing units across a point figure sized relative to a drawing that has no
// extents to measure (no entity, or all at one point).
inline constexpr double kFallbackPointSize = 1.0;

// The edges of the face not hidden by its flags, one line each, in the top view; an edge
// between coinciding corners (the fourth edge of a triangle) is not sent.
void DrawFaceEntity(RenderContext& context, const FaceBody& face, const BlockTransform& t);
// The figure of the header's point mode ($PDMODE) at the point: a dot (a line one host unit
// long), nothing, a plus, a cross or a tick upwards, and around it a circle and/or a square,
// their size from $PDSIZE (see PointFigureSize).
void DrawPointEntity(DrawingDatabase& database, RenderContext& context, const PointBody& point,
                     const BlockTransform& t);
// The size of point figures in the units of a point drawn under t: $PDSIZE when above 0, else
// 5 % (size 0) or -$PDSIZE % (size below 0) of the height of the model-space extents (of their
// width when they have no height; kFallbackPointSize when they have neither), divided by the
// block's x scale so that the figure has that size in model space.
double PointFigureSize(DrawingDatabase& database, RenderContext& context, const BlockTransform& t);
// The part of the XLINE (bothWays) or RAY inside the extents of the rest of model space, as one
// line; nothing when the drawing has no extents, the direction is zero or a value not finite.
void DrawRayEntity(DrawingDatabase& database, RenderContext& context, const RayBody& ray, bool bothWays,
                   const BlockTransform& t);

}  // namespace dozevuv

#endif
