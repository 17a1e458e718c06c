// The render pass: model space in stored order, each entity with its resolved colour, block
// references walked under composed transforms.
#ifndef DOZEVUV_RENDER_RENDER_PASS_H
#define DOZEVUV_RENDER_RENDER_PASS_H

#include "database/drawing_database.h"
#include "render/block_transform.h"
#include "render/render_context.h"

namespace dozevuv {

// Draws every model-space entity of a live database into context.sink.
void RenderModelSpace(DrawingDatabase& database, RenderContext& context);
// Draws one entity (the caller's copies of its header and body) under the transform.
void RenderEntity(DrawingDatabase& database, RenderContext& context, EntityHeader header, const void* body,
                  BlockTransform transform);
// The work the walks below model space may spend for a drawing read from sourceSize bytes.
int64_t BlockWorkLimit(uint64_t sourceSize);
// The layer with this id, read in place: the pass looks a layer up for every entity, so it
// finds it without copying records. Null when there is none.
const LayerRecord* FindLayer(const DrawingDatabase& database, uint32_t layerId);
// The colour number of an entity by the layer rule: 0..255, or -1 when its layer is off (in
// full mode also when it is frozen).
int ResolveColour(DrawingDatabase& database, const EntityHeader& header, DrawingMode mode);

}  // namespace dozevuv

#endif
