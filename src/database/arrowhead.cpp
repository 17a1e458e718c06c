// The arrowhead table and its placement; an entity that cannot be stored is simply missing.
#include "database/arrowhead.h"

#include <cmath>

namespace dozevuv {

// The closed filled arrow is a SOLID whose last two corners coincide: a triangle.
constinit const std::array<ArrowheadShape, 4> kArrowheadShapes = {{
    {"ClosedFilled", 1, kKindSolid, {{0.0, 0.0}, {-1.0, -0.1667}, {-1.0, 0.1667}, {-1.0, 0.1667}}},
    {"ClosedFilled", 2, kKindSolid, {{0.0, 0.0}, {-1.0, -0.1667}, {-1.0, 0.1667}, {-1.0, 0.1667}}},
    {"Oblique", 1, kKindLine, {{-0.5, -0.5}, {0.5, 0.5}, {0.0, 0.0}, {0.0, 0.0}}},
    {"Oblique", 2, kKindLine, {{-0.5, -0.5}, {0.5, 0.5}, {0.0, 0.0}, {0.0, 0.0}}},
}};

// Each matching row's four points are turned, scaled and moved into place, then stored as one
// entity. The sine and cosine are taken once, as all rows share the angle.
void AddArrowhead(DrawingDatabase& database, uint32_t blockId, const EntityHeader& header, double x, double y,
                  double angle, double size, std::string_view name, int end) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (const ArrowheadShape& shape : kArrowheadShapes) {
        // The loop goes on after a match, so a shape made of several rows under one name and end
        // is added whole.
        if (shape.name != name || shape.end != end) continue;
        double placed[4][2];
        for (int i = 0; i < 4; ++i) {
            const double px = shape.points[i][0];
            const double py = shape.points[i][1];
            // Turn first, then scale, then shift, so the tip (0, 0) lands exactly on (x, y). With
            // tip (10, 5), size 2 and angle pi, the corner (-1, -0.1667) goes to about (12,
            // 5.3334).
            placed[i][0] = x + size * (px * c - py * s);
            placed[i][1] = y + size * (px * s + py * c);
        }
        // A fresh copy for each row, since the kind is overwritten and the caller's header must
        // stay as it was.
        EntityHeader entity = header;
        entity.kind = shape.kind;
        if (shape.kind == kKindSolid) {
            SolidBody solid{};
            for (int i = 0; i < 4; ++i) {
                solid.corners[i][0] = placed[i][0];
                solid.corners[i][1] = placed[i][1];
            }
            AddEntity(database, blockId, entity, &solid);
        } else {
            // Every kind but SOLID ends here and uses only the first two points; a table row of
            // another kind needs its own branch.
            LineBody line{};
            line.start[0] = placed[0][0];
            line.start[1] = placed[0][1];
            line.end[0] = placed[1][0];
            line.end[1] = placed[1][1];
            AddEntity(database, blockId, entity, &line);
        }
    }
}

}  // namespace dozevuv
