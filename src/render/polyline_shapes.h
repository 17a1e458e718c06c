// Full drawing mode's POLYLINE and LWPOLYLINE: bulged segments flattened into the polyline's own
// points (one DrawPolyline call still), and widths that change along it drawn as filled bands.
#ifndef DOZEVUV_RENDER_POLYLINE_SHAPES_H
#define DOZEVUV_RENDER_POLYLINE_SHAPES_H

#include "database/entity_records.h"
#include "render/block_transform.h"
#include "render/render_context.h"

namespace dozevuv {

// A 2D POLYLINE with the bulges and widths of its VERTEX entities; 3D polylines and meshes,
// which have none, and a polyline without any draw as in compatible mode.
void DrawFullPolylineEntity(RenderContext& context, const PolylineBody& polyline, const BlockTransform& t);
// An LWPOLYLINE with the bulges and widths of its vertices; one without draws as in compatible mode.
void DrawFullLwPolylineEntity(RenderContext& context, const LwPolylineBody& polyline, const BlockTransform& t);

}  // namespace dozevuv

#endif
