// The built-in dimension arrowheads: named shapes in a unit frame whose origin is the tip and
// whose +x axis points away from the arrow's body, turned into SOLID or LINE entities of a block.
#ifndef DOZEVUV_DATABASE_ARROWHEAD_H
#define DOZEVUV_DATABASE_ARROWHEAD_H

#include <array>
#include <cstdint>
#include <string_view>

#include "database/drawing_database.h"

namespace dozevuv {

struct ArrowheadShape {
    std::string_view name;  // matched exactly, case-sensitively
    int end;                // the dimension end it serves: 1 or 2
    EntityKind kind;        // kKindSolid (four corners) or kKindLine (two points)
    double points[4][2];
};

extern const std::array<ArrowheadShape, 4> kArrowheadShapes;

// Adds to the block the entities of every shape row of that name and end, with the tip at
// (x, y), turned by angle radians and scaled by size; header gives every field but the kind
// and the id. A name that matches no row adds nothing.
void AddArrowhead(DrawingDatabase& database, uint32_t blockId, const EntityHeader& header, double x, double y,
                  double angle, double size, std::string_view name, int end);

}  // namespace dozevuv

#endif
