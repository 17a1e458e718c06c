// Full drawing mode's POLYLINE and LWPOLYLINE: bulged segments flattened into the polyline's own
// points (one DrawPolyline call still). Widths: a polyline whose segments all have one width,
// per vertex or as LWPOLYLINE's constant width (43, used only when no vertex gives a width), is a
// band of constant width, drawn with SetLineWidth around its line; widths that change along it
// are its line followed by one filled polygon per segment that has a width, tapering along it.
#ifndef DOZEVUV_RENDER_POLYLINE_SHAPES_H
#define DOZEVUV_RENDER_POLYLINE_SHAPES_H

#include "database/entity_records.h"
#include "render/block_transform.h"
#include "render/render_context.h"

namespace dozevuv {

// A 2D POLYLINE with the bulges and widths of its VERTEX entities; a mesh a full-mode read kept
// as its grid or faces (render/mesh_geometry.h); 3D polylines, which have no bulges or widths,
// and a polyline without any draw as in compatible mode.
void DrawFullPolylineEntity(RenderContext& context, const PolylineBody& polyline, const BlockTransform& t);
// An LWPOLYLINE with the bulges and widths of its vertices; one without draws as in compatible mode.
void DrawFullLwPolylineEntity(RenderContext& context, const LwPolylineBody& polyline, const BlockTransform& t);
// True when the full-mode drawing of the polyline sends a width of its own: a SetLineWidth of its
// constant width or filled bands.
bool FullPolylineHasWidth(const PolylineBody& polyline);
bool FullLwPolylineHasWidth(const LwPolylineBody& polyline);

}  // namespace dozevuv

#endif
