// The anonymous "*D" blocks built for DIMENSION entities whose file gives no block: always the
// geometry of a linear dimension along the angle of group 50, with the DIMENSION's own text
// turned by the angle of group 53.
#ifndef DOZEVUV_DATABASE_DIMENSION_BLOCK_H
#define DOZEVUV_DATABASE_DIMENSION_BLOCK_H

#include <cstdint>

#include "database/drawing_database.h"

namespace dozevuv {

// Builds the block for a DIMENSION with blockId 0 and a known dimension style, and sets the
// body's blockId to it. Called while the DIMENSION is stored.
void EnsureDimensionBlock(DrawingDatabase& database, const EntityHeader& header, DimensionBody& body);
// Adds to the block, in this order: two POINTs at the definition points, the dimension line
// (one or two LINEs, or none), the TEXT (or none), two arrowheads, two extension lines.
void BuildDimensionBlock(DrawingDatabase& database, uint32_t blockId, const EntityHeader& header,
                         const DimensionBody& body, const DimStyleRecord& style);

}  // namespace dozevuv

#endif
