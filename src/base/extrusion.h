// Extrusion directions (groups 210, 220, 230) and the object coordinate system (OCS) they give
// a planar entity: its x and y axes by the arbitrary axis rule, its z axis the extrusion.
#ifndef DOZEVUV_BASE_EXTRUSION_H
#define DOZEVUV_BASE_EXTRUSION_H

#include <cmath>

#include "base/hypot.h"

namespace dozevuv {

// Scales the extrusion to length 1; one that is zero or has a component that is not finite is
// +Z. The largest component is divided out first, so that no finite extrusion overflows.
inline void NormaliseExtrusion(double (&extrusion)[3]) {
    double largest = 0.0;
    bool finite = true;
    for (const double component : extrusion) {
        finite = finite && std::isfinite(component);
        largest = std::fmax(largest, std::fabs(component));
    }
    if (!finite || largest == 0.0) {
        extrusion[0] = 0.0;
        extrusion[1] = 0.0;
        extrusion[2] = 1.0;
        return;
    }
    for (double& component : extrusion) component /= largest;
    const double length = Hypot(Hypot(extrusion[0], extrusion[1]), extrusion[2]);
    for (double& component : extrusion) component /= length;
}

// True for the extrusion of the world's own plane, in which OCS and world coordinates agree.
inline bool IsWorldExtrusion(const double (&extrusion)[3]) {
    return extrusion[0] == 0.0 && extrusion[1] == 0.0 && extrusion[2] == 1.0;
}

// The world directions of the OCS axes of an extrusion (normalised first, as above).
struct OcsAxes {
    double x[3];
    double y[3];
    double z[3];
};

// The arbitrary axis rule: an extrusion within 1/64 of the world z axis (in x and in y) takes
// its x axis from world y crossed with it, any other from world z crossed with it; the y axis
// is the extrusion crossed with the x axis.
inline OcsAxes ArbitraryAxes(const double (&extrusion)[3]) {
    OcsAxes axes{};
    double(&n)[3] = axes.z;
    for (int i = 0; i < 3; ++i) n[i] = extrusion[i];
    NormaliseExtrusion(n);
    constexpr double kNearPole = 1.0 / 64.0;
    double(&ax)[3] = axes.x;
    if (std::fabs(n[0]) < kNearPole && std::fabs(n[1]) < kNearPole) {
        ax[0] = n[2];
        ax[1] = 0.0;
        ax[2] = -n[0];
    } else {
        ax[0] = -n[1];
        ax[1] = n[0];
        ax[2] = 0.0;
    }
    // Both crossings are of unit vectors at least 1/64 apart from the normal: never zero.
    const double length = Hypot(Hypot(ax[0], ax[1]), ax[2]);
    for (double& component : ax) component /= length;
    double(&ay)[3] = axes.y;
    ay[0] = n[1] * ax[2] - n[2] * ax[1];
    ay[1] = n[2] * ax[0] - n[0] * ax[2];
    ay[2] = n[0] * ax[1] - n[1] * ax[0];
    return axes;
}

}  // namespace dozevuv

#endif
