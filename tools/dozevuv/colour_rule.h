// How host colours (0x00BBGGRR) become the colours of a picture: drawn as they are, except that
// near-white on a light background is drawn black so that colour 7 stays visible, and
// near-black on a dark background white, so that a true colour of black (group 420) shows.
#ifndef DOZEVUV_TOOLS_COLOUR_RULE_H
#define DOZEVUV_TOOLS_COLOUR_RULE_H

#include <cstdint>

namespace dozevuv {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class Background { kDark, kLight };

// Black for dark, white for light.
Rgb BackgroundColour(Background background);

// A colour is near-white when its darkest channel is at least this: white, colour 254 (0xD6)
// and pale greys qualify, yellow and pale tints (one channel far lower) do not.
inline constexpr uint8_t kNearWhiteChannel = 0xD0;
// A colour is near-black when its brightest channel is at most this: black and the darkest
// greys; colour 250 (0x33) and dark tints (one channel far higher) are not.
inline constexpr uint8_t kNearBlackChannel = 0x2F;

// The colour a host colour is drawn in on the given background.
Rgb DrawnColour(uint32_t hostColour, Background background);

}  // namespace dozevuv

#endif
