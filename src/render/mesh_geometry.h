// Full drawing mode's polygon and polyface meshes, as the top view shows them: a polygon mesh is
// its grid, each of its M rows of N vertices and each of its N columns one polyline (closed as
// the POLYLINE's flags 32 and 1 say); a polyface mesh is the visible edges of its faces, one
// DrawLine each (an edge two faces share is drawn by both).
#ifndef DOZEVUV_RENDER_MESH_GEOMETRY_H
#define DOZEVUV_RENDER_MESH_GEOMETRY_H

#include "database/polyline_mesh.h"
#include "render/block_transform.h"
#include "render/render_context.h"

namespace dozevuv {

// A grid whose M x N vertices the file does not all give draws its complete rows and the
// columns through them; a polygon mesh without M or N draws nothing and returns false. A face's
// vertex numbers that are 0 or name no vertex are passed over, and its edges join the rest.
bool DrawPolylineMesh(RenderContext& context, uint16_t flags, const PolylineMesh& mesh, const BlockTransform& t);

}  // namespace dozevuv

#endif
