// BlockTransform: offset, scale and rotation carried down the rendering recursion, and the
// mapping of drawing points and lengths to integer host units.
#ifndef DOZEVUV_RENDER_BLOCK_TRANSFORM_H
#define DOZEVUV_RENDER_BLOCK_TRANSFORM_H

#include <cstddef>
#include <cstdint>

#include "base/angles.h"
#include "database/entity_records.h"

namespace dozevuv {

// Compatible mode maps a point p to offset + R(rotation) diag(scaleX, scaleY) p. Full mode
// composes general affine maps (a plane turned over or tilted, a mirrored block holding a turned
// or unevenly scaled one), which that form cannot hold: it sets general, and linear then is the
// matrix (p' = (linear[0] x + linear[1] y, linear[2] x + linear[3] y) + offset), while scaleX,
// scaleY and rotation hold the matrix as R(rotation) diag(scaleX, scaleY) S, where S is a shear
// along x (the identity for a similarity), for the code that reads them: scaleX is then never
// negative, and scaleY is negative when the map turns the drawing over.
struct BlockTransform {
    double offsetX = 0.0;
    double offsetY = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotation = 0.0;  // degrees, counter-clockwise
    bool general = false;
    double linear[4] = {1.0, 0.0, 0.0, 1.0};
};

struct HostPoint {
    int32_t x;
    int32_t y;
};

// Writes p as the pair at index of a host point array (x, y, x, y, ...).
inline void PutHostPoint(int* points, std::size_t index, HostPoint p) {
    points[2 * index] = p.x;
    points[2 * index + 1] = p.y;
}

// The point in drawing units after the transform (no unit factor).
void TransformPoint(const BlockTransform& t, double x, double y, double& outX, double& outY);
// The point in host units: transformed, times unitFactor, truncated toward zero.
HostPoint MapPoint(const BlockTransform& t, double unitFactor, double x, double y);
// A length in host units: |scaleX| times unitFactor, truncated toward zero.
int32_t MapLength(const BlockTransform& t, double unitFactor, double length);

// One transform with its sine and cosine worked out once, for entities with many points. The
// trigonometry is skipped when the rotation is exactly 0; the results are the same.
class PointMapper {
public:
    PointMapper(const BlockTransform& t, double unitFactor);
    void Transform(double x, double y, double& outX, double& outY) const {
        if (t_.general) {
            outX = x * t_.linear[0] + y * t_.linear[1] + t_.offsetX;
            outY = x * t_.linear[2] + y * t_.linear[3] + t_.offsetY;
        } else if (rotated_) {
            outX = x * t_.scaleX * cos_ - y * t_.scaleY * sin_ + t_.offsetX;
            outY = x * t_.scaleX * sin_ + y * t_.scaleY * cos_ + t_.offsetY;
        } else {
            outX = x * t_.scaleX + t_.offsetX;
            outY = y * t_.scaleY + t_.offsetY;
        }
    }
    HostPoint Map(double x, double y) const;

private:
    BlockTransform t_;
    double unitFactor_;
    double cos_ = 1.0;
    double sin_ = 0.0;
    bool rotated_;
};

// The cosine and sine of a turn of degrees counter-clockwise: exactly 1 and 0 for a turn of 0.
struct Turn {
    double cosine = 1.0;
    double sine = 0.0;
};
Turn TurnOf(double degrees);

// The transform for the entities of a block referenced by an INSERT under t: a block point p
// lands at t(insertion + R(rotation) S(scale) (p - basePoint)); exact while t's scale is uniform.
BlockTransform ComposeInsert(const BlockTransform& t, const InsertBody& insert, double baseX, double baseY);
// The transform for the entities of a dimension's block under t: moved to t(point12), with
// t's own scale and rotation.
BlockTransform ComposeDimension(const BlockTransform& t, const DimensionBody& dimension);
// True when the transform turns the drawing over (its axis scales have opposite signs).
inline bool IsMirrored(const BlockTransform& t) { return t.scaleX * t.scaleY < 0.0; }

// The copies of an INSERT array (groups 70, 71, 44, 45) in one direction: a count below 1 is
// one copy.
inline int32_t InsertCopyCount(int32_t count) { return count < 1 ? 1 : count; }
// The INSERT of copy (column, row) of the array: moved by R(rotation) (column dx, row dy), the
// spacings running along the INSERT's turned axes, not scaled by it; turn is TurnOf(rotation).
InsertBody InsertCopy(const InsertBody& insert, const Turn& turn, int32_t column, int32_t row);

// Full mode's composition. The result maps p to outer(linear p + (offsetX, offsetY)), as a
// general transform; linear is row by row, as in BlockTransform.
BlockTransform ComposeAffine(const BlockTransform& outer, const double (&linear)[4], double offsetX, double offsetY);
// The full-mode transform of a block inserted under t: a block point p lands at
// t(insertion + R(rotation) S(scale) (p - basePoint)) for any t.
BlockTransform ComposeFullInsert(const BlockTransform& t, const InsertBody& insert, double baseX, double baseY);
// The full-mode transform of a dimension's block under t: moved to t(point12).
BlockTransform ComposeFullDimension(const BlockTransform& t, const DimensionBody& dimension);
// True when the transform keeps circles circles: equal axis scales (of either sign) at right
// angles, up to rounding. False when a value is not finite.
bool IsSimilarity(const BlockTransform& t);
// The most the transform stretches any length: a bound for the flattening of curves under it.
double LargestScale(const BlockTransform& t);

}  // namespace dozevuv

#endif
