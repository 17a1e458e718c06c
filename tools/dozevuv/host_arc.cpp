// Normalisation of host arcs; done in double so that a radius of INT32_MIN cannot overflow.
#include "host_arc.h"

#include <cmath>

namespace dozevuv {

HostArc NormaliseArc(int cx, int cy, int radius, double start, double sweep) {
    HostArc arc;
    arc.cx = cx;
    arc.cy = cy;
    arc.radius = std::fabs(static_cast<double>(radius));
    if (!std::isfinite(start)) start = 0.0;
    if (radius < 0) start += kTwoPi / 2.0;
    start = std::fmod(start, kTwoPi);
    if (start < 0.0) start += kTwoPi;
    arc.start = start;
    if (!(sweep > 0.0)) {
        arc.sweep = 0.0;
    } else if (sweep >= kTwoPi) {
        arc.sweep = kTwoPi;
        arc.full = true;
    } else {
        arc.sweep = sweep;
    }
    return arc;
}

}  // namespace dozevuv
