// BlockTransform: offset, scale and rotation carried down the rendering recursion, and the
// mapping of drawing points and lengths to integer host units.
#ifndef DOZEVUV_RENDER_BLOCK_TRANSFORM_H
#define DOZEVUV_RENDER_BLOCK_TRANSFORM_H

#include <cstdint>

namespace dozevuv {

// pi / 180 from pi written as 3.1415926535: every degree-to-radian conversion uses it.
inline constexpr double kDegreesToRadians = 0.017453292519444445;

struct BlockTransform {
    double offsetX = 0.0;
    double offsetY = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotation = 0.0;  // degrees, counter-clockwise
};

struct HostPoint {
    int32_t x;
    int32_t y;
};

// The point in drawing units after the transform (no unit factor).
void TransformPoint(const BlockTransform& t, double x, double y, double& outX, double& outY);
// The point in host units: transformed, times unitFactor, truncated toward zero.
HostPoint MapPoint(const BlockTransform& t, double unitFactor, double x, double y);
// A length in host units: |scaleX| times unitFactor, truncated toward zero.
int32_t MapLength(const BlockTransform& t, double unitFactor, double length);

}  // namespace dozevuv

#endif
