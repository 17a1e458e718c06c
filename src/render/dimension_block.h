// The anonymous "*D" blocks built for DIMENSION entities whose file gives no block.
#ifndef DOZEVUV_RENDER_DIMENSION_BLOCK_H
#define DOZEVUV_RENDER_DIMENSION_BLOCK_H

#include <cstdint>

#include "database/drawing_database.h"

namespace dozevuv {

// Builds the block for a DIMENSION with blockId 0 and a known dimension style, and sets the
// body's blockId to it. Called while the DIMENSION is stored.
void EnsureDimensionBlock(DrawingDatabase& database, const EntityHeader& header, DimensionBody& body);

}  // namespace dozevuv

#endif
