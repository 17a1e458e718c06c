// Full mode's object coordinate systems: the planar kinds give their points in the plane of
// their extrusion (the OCS of the arbitrary axis rule), and the drawing is the view of the
// world from +Z, which drops the world z of every point.
#ifndef DOZEVUV_RENDER_ENTITY_PLANE_H
#define DOZEVUV_RENDER_ENTITY_PLANE_H

#include "database/entity_records.h"
#include "render/block_transform.h"
#include "render/render_context.h"

namespace dozevuv {

// t after the OCS of the extrusion: an OCS point (x, y) at the elevation lands at t(the top
// view of x Ax + y Ay + elevation N). t itself, unchanged, for the world's own extrusion.
BlockTransform ComposeOcs(const BlockTransform& t, const double (&extrusion)[3], double elevation);

// The transform the points of the entity are drawn under: t after the entity's OCS for the
// kinds whose points are OCS points (CIRCLE, ARC, SOLID, TRACE, LWPOLYLINE, 2D POLYLINE, TEXT,
// and the blocks of INSERT and DIMENSION), each at its elevation; t for the others.
BlockTransform EntityPlaneTransform(const EntityHeader& header, const void* body, const BlockTransform& t);

// An ELLIPSE in full mode: its centre and major axis are world points, and its minor axis is
// the extrusion crossed with the major axis, scaled by the ratio.
void DrawFullEllipseEntity(RenderContext& context, const EntityHeader& header, const EllipseBody& ellipse,
                           const BlockTransform& t);

// The frame of an MTEXT in full mode: its insertion point is a world point, its baseline the
// world direction of group 11 when given, otherwise its rotation from the OCS x axis, and its
// glyphs rise along the extrusion crossed with the baseline. False when neither the direction
// nor the extrusion asks for one (the text is then drawn as it reads).
bool MTextFrame(const EntityHeader& header, const MTextBody& mtext, const BlockTransform& t, BlockTransform& frame);

}  // namespace dozevuv

#endif
