// Geometry output of the drawable entity kinds: each maps its points under the current transform
// and sends one to three host calls. Colour calls have been sent before these run.
#ifndef DOZEVUV_RENDER_ENTITY_GEOMETRY_H
#define DOZEVUV_RENDER_ENTITY_GEOMETRY_H

#include "base/angles.h"
#include "database/drawing_database.h"
#include "render/block_transform.h"
#include "render/render_context.h"

namespace dozevuv {

// Half the opening angle of a leader's arrowhead.
inline constexpr double kLeaderArrowHalfAngle = kPi / 16.0;

void DrawLineEntity(RenderContext& context, const LineBody& line, const BlockTransform& t);
// Under a general transform that is not a similarity (full mode), a circle or arc is sent as
// the flattened ellipse of its image instead (see DrawEllipseEntity).
void DrawCircleEntity(RenderContext& context, const CircleBody& circle, const BlockTransform& t);
// The image of the DXF arc: its angles turn with the transform and, under a mirroring
// transform, are mirrored and swapped so that the sweep stays counter-clockwise.
void DrawArcEntity(RenderContext& context, const ArcBody& arc, const BlockTransform& t);
// Corners 1, 2, 4, 3: the DXF order is a zigzag, the host wants the outline.
void DrawSolidEntity(RenderContext& context, const SolidBody& solid, const BlockTransform& t);
// Vertices in stored order; fewer than two send nothing.
void DrawPolylineEntity(RenderContext& context, const PolylineBody& polyline, const BlockTransform& t);
// Any vertex count, wrapped in SetLineWidth when it has a constant width.
void DrawLwPolylineEntity(RenderContext& context, const LwPolylineBody& polyline, const BlockTransform& t);
// The open line, then a filled arrowhead of size arrowSize on the first vertex (none for a
// size of 0 or fewer than two vertices).
void DrawLeaderEntity(RenderContext& context, const LeaderBody& leader, double arrowSize, const BlockTransform& t);

}  // namespace dozevuv

#endif
