// Full drawing mode's curves: ellipses (and their arcs) and splines flattened into one polyline
// each, every point mapped through the block transform, so mirrored and non-uniform blocks draw
// them right.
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

// One DrawPolyline of at most limits::kMaxCurvePoints points: the (rational) B-spline of the
// degree, knots, control points and weights when they make one; otherwise a cubic through the
// fit points when there are two or more; otherwise the control polygon (closed for flag 1)
// when its points are finite; otherwise nothing.
void DrawSplineEntity(RenderContext& context, const SplineBody& spline, const BlockTransform& t);

}  // namespace dozevuv

#endif
