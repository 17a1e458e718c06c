// How finely full drawing mode flattens curves into the points of one polyline: no flattened
// point or chord lies further from the true curve than 4 host units or 1/1000 of the radius,
// whichever is larger, and no curve takes more than limits::kMaxCurvePoints points.
#ifndef DOZEVUV_RENDER_CURVE_FLATTENING_H
#define DOZEVUV_RENDER_CURVE_FLATTENING_H

namespace dozevuv {

// The chord error allowed for a curve whose radius is radius host units.
double FlatteningTolerance(double radius);

// The chords an arc of radius host units and sweep radians (either sign) takes within the
// tolerance: at least 1, at most limits::kMaxCurvePoints - 1; 1 for a radius or sweep that is
// 0, negative, infinite or NaN. For an ellipse, radius is its larger semi-axis in host units:
// the chords of equal parameter steps deviate from it no more than from that circle.
int ArcChords(double radius, double sweep);

}  // namespace dozevuv

#endif
