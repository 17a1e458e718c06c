// TEXT and MTEXT as geometry: colour, BeginText, SHX strokes or TrueType outlines, EndText.
#ifndef DOZEVUV_RENDER_TEXT_RENDER_H
#define DOZEVUV_RENDER_TEXT_RENDER_H

#include <cstddef>

#include "database/drawing_database.h"
#include "render/block_transform.h"
#include "render/render_context.h"

namespace dozevuv {

void RenderText(DrawingDatabase& database, RenderContext& context, const EntityHeader& header, const TextBody& body,
                const BlockTransform& transform);
void RenderMText(DrawingDatabase& database, RenderContext& context, const EntityHeader& header, const MTextBody& body,
                 const BlockTransform& transform);
// folder, a separator unless it already ends in one, then name; false when it does not fit.
bool JoinFontPath(char* destination, std::size_t capacity, const char* folder, const char* name);

}  // namespace dozevuv

#endif
