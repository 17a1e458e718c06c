// The extents of model space as drawn: every entity's points after the transforms of the blocks
// that hold it, in drawing units. Full mode needs them for the lines that have no ends (XLINE,
// RAY) and for point figures sized relative to the drawing.
#ifndef DOZEVUV_RENDER_MODEL_EXTENTS_H
#define DOZEVUV_RENDER_MODEL_EXTENTS_H

#include "database/drawing_database.h"
#include "render/render_context.h"

namespace dozevuv {

// The box of model space, worked out once per render pass on first use (context.extents), then
// kept. XLINE and RAY do not count, nor non-finite coordinates; it is empty when nothing else
// has a point. The walk keeps to the nesting limit and to a work budget of its own, as large
// as the render pass's block-work budget.
const DrawingExtents& ModelExtents(DrawingDatabase& database, RenderContext& context);

}  // namespace dozevuv

#endif
