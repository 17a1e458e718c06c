// Point and length mapping to host units and the composition of block transforms. Every host
// integer comes from ToHostInt: truncation toward zero, saturated, NaN as 0.
#include "render/block_transform.h"

#include <cmath>

#include "base/host_units.h"

namespace dozevuv {

PointMapper::PointMapper(const BlockTransform& t, double unitFactor)
    : t_(t), unitFactor_(unitFactor), rotated_(t.rotation != 0.0) {
    if (rotated_) {
        const double theta = t.rotation * kDegreesToRadians;
        cos_ = std::cos(theta);
        sin_ = std::sin(theta);
    }
}

HostPoint PointMapper::Map(double x, double y) const {
    double tx = 0.0;
    double ty = 0.0;
    Transform(x, y, tx, ty);
    HostPoint point;
    ToHostInts(tx * unitFactor_, ty * unitFactor_, point.x, point.y);
    return point;
}

void TransformPoint(const BlockTransform& t, double x, double y, double& outX, double& outY) {
    PointMapper(t, 1.0).Transform(x, y, outX, outY);
}

HostPoint MapPoint(const BlockTransform& t, double unitFactor, double x, double y) {
    return PointMapper(t, unitFactor).Map(x, y);
}

int32_t MapLength(const BlockTransform& t, double unitFactor, double length) {
    // A mirrored block has a negative x scale; radii and widths stay positive.
    return ToHostInt(length * std::fabs(t.scaleX) * unitFactor);
}

BlockTransform ComposeInsert(const BlockTransform& t, const InsertBody& insert, double baseX, double baseY) {
    const double scaleX = insert.scale[0];
    const double scaleY = insert.scale[1];
    // The block's own frame: the base point, scaled and turned by the INSERT, sits on the
    // insertion point. That local origin then goes through the enclosing transform.
    double turnedX = baseX * scaleX;
    double turnedY = baseY * scaleY;
    if (insert.rotation != 0.0) {
        const double theta = insert.rotation * kDegreesToRadians;
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        const double x = turnedX;
        turnedX = x * c - turnedY * s;
        turnedY = x * s + turnedY * c;
    }
    BlockTransform result;
    TransformPoint(t, insert.insertion[0] - turnedX, insert.insertion[1] - turnedY, result.offsetX, result.offsetY);
    result.scaleX = t.scaleX * scaleX;
    result.scaleY = t.scaleY * scaleY;
    result.rotation = t.rotation + insert.rotation;
    return result;
}

BlockTransform ComposeDimension(const BlockTransform& t, const DimensionBody& dimension) {
    BlockTransform result = t;
    TransformPoint(t, dimension.point12[0], dimension.point12[1], result.offsetX, result.offsetY);
    return result;
}

}  // namespace dozevuv
