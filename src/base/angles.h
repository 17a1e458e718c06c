// The angle constants of the drawing code. Pi is written as 3.1415926535 everywhere: the
// coordinates the host receives depend on that value, so it is written once, here.
#ifndef DOZEVUV_BASE_ANGLES_H
#define DOZEVUV_BASE_ANGLES_H

namespace dozevuv {

inline constexpr double kPi = 3.1415926535;
// Every degree-to-radian conversion multiplies by this.
inline constexpr double kDegreesToRadians = kPi / 180.0;

}  // namespace dozevuv

#endif
