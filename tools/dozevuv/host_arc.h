// Arcs as the host receives them (centre, radius, start and sweep in radians, counter-clockwise,
// y up) brought into one form for measuring and drawing: radius >= 0, start in [0, 2 pi),
// sweep in [0, 2 pi] with a full turn marking a whole circle.
#ifndef DOZEVUV_TOOLS_HOST_ARC_H
#define DOZEVUV_TOOLS_HOST_ARC_H

namespace dozevuv {

inline constexpr double kTwoPi = 6.283185307179586;

struct HostArc {
    double cx = 0.0;
    double cy = 0.0;
    double radius = 0.0;
    double start = 0.0;
    double sweep = 0.0;
    bool full = false;  // the sweep reached a full turn: draw the whole circle
};

// A negative radius (a block mirrored by a negative scale) is the same arc with a positive
// radius half a turn further on; NaN angles count as 0, a sweep beyond a turn as one turn.
HostArc NormaliseArc(int cx, int cy, int radius, double start, double sweep);

}  // namespace dozevuv

#endif
