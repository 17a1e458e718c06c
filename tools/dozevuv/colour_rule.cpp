// Host colours to picture colours; the only changes are near-white to black on light paper and
// near-black to white on dark paper.
#include "colour_rule.h"

#include <algorithm>

namespace dozevuv {

Rgb BackgroundColour(Background background) {
    return background == Background::kLight ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
}

Rgb DrawnColour(uint32_t hostColour, Background background) {
    const Rgb colour{static_cast<uint8_t>(hostColour & 0xFF), static_cast<uint8_t>((hostColour >> 8) & 0xFF),
                     static_cast<uint8_t>((hostColour >> 16) & 0xFF)};
    if (background == Background::kLight && std::min({colour.red, colour.green, colour.blue}) >= kNearWhiteChannel) {
        return Rgb{0, 0, 0};
    }
    if (background == Background::kDark && std::max({colour.red, colour.green, colour.blue}) <= kNearBlackChannel) {
        return Rgb{255, 255, 255};
    }
    return colour;
}

}  // namespace dozevuv
