// The colour-index palette, built at compile time: fixed rows 0-9 and 250-255, the HSV hue
// table for 10-249, and the one entry (101) whose customary value departs from that rule.
#include "render/aci_palette.h"

#include <cstdint>

namespace dozevuv {
namespace {

constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) { return (blue << 16) | (green << 8) | red; }

// Index i: hue (i / 10 - 1) * 15 degrees, value from (i % 10) / 2, saturation 1 for even i and
// 0.5 for odd i; channels rounded down.
constexpr uint32_t HueEntry(int index) {
    constexpr double kValues[5] = {255.0, 204.0, 153.0, 127.0, 76.0};
    const int hue = (index / 10 - 1) * 15;
    const double value = kValues[(index % 10) / 2];
    const double saturation = index % 2 == 0 ? 1.0 : 0.5;
    const double chroma = value * saturation;
    const double low = value - chroma;
    // (hue / 60) mod 2, minus 1, in absolute value; the hue is a whole multiple of 15.
    const int withinPair = hue % 120;
    const int distance = withinPair > 60 ? withinPair - 60 : 60 - withinPair;
    const double middle = chroma * (60 - distance) / 60.0 + low;
    const auto high8 = static_cast<uint32_t>(value);
    const auto mid8 = static_cast<uint32_t>(middle);
    const auto low8 = static_cast<uint32_t>(low);
    switch (hue / 60) {
        case 0: return Rgb(high8, mid8, low8);
        case 1: return Rgb(mid8, high8, low8);
        case 2: return Rgb(low8, high8, mid8);
        case 3: return Rgb(low8, mid8, high8);
        case 4: return Rgb(mid8, low8, high8);
        default: return Rgb(high8, low8, mid8);
    }
}

constexpr std::array<uint32_t, 256> BuildPalette() {
    std::array<uint32_t, 256> palette{};
    constexpr uint32_t kFixedLow[10] = {0x00FFFFFF, 0x000000FF, 0x0000FFFF, 0x0000FF00, 0x00FFFF00,
                                        0x00FF0000, 0x00FF00FF, 0x00FFFFFF, 0x00808080, 0x00C0C0C0};
    constexpr uint32_t kGreys[6] = {0x00333333, 0x005B5B5B, 0x00848484, 0x00ADADAD, 0x00D6D6D6, 0x00FFFFFF};
    for (int i = 0; i < 10; ++i) palette[i] = kFixedLow[i];
    for (int i = 10; i < 250; ++i) palette[i] = HueEntry(i);
    for (int i = 0; i < 6; ++i) palette[250 + i] = kGreys[i];
    // The established table carries blue 129 here, not the 159 of the rule.
    palette[101] = 0x0081FF7F;
    return palette;
}

}  // namespace

constinit const std::array<uint32_t, 256> AciPalette = BuildPalette();

uint32_t HostColourOf(uint32_t rgb) { return Rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

int NearestAciIndex(uint32_t rgb) {
    const uint32_t wanted = HostColourOf(rgb);
    int nearest = 1;
    int64_t least = INT64_MAX;
    // Number 0 is BYBLOCK, not a colour of its own.
    for (int index = 1; index < 256; ++index) {
        int64_t distance = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int64_t difference = static_cast<int64_t>((AciPalette[index] >> shift) & 0xFF) -
                                       static_cast<int64_t>((wanted >> shift) & 0xFF);
            distance += difference * difference;
        }
        if (distance < least) {
            least = distance;
            nearest = index;
        }
    }
    return nearest;
}

}  // namespace dozevuv
