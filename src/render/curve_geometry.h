// Full drawing mode's curves: ellipses (and their arcs) flattened into one polyline each, every
// point mapped through the block transform, so mirrored and non-uniform blocks draw them right.
#ifndef DOZEVUV_RENDER_CURVE_GEOMETRY_H
#define DOZEVUV_RENDER_CURVE_GEOMETRY_H

#include "database/entity_records.h"
#include "render/block_transform.h"
#include "render/render_context.h"

namespace dozevuv {

// One DrawPolyline from the start parameter counter-clockwise to the end (an end below the
// start wraps once round; equal ends are the whole ellipse). Nothing for a centre, axis, ratio
// or parameter that is not finite.
void DrawEllipseEntity(RenderContext& context, const EllipseBody& ellipse, const BlockTransform& t);

}  // namespace dozevuv

#endif
