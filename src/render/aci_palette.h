// AciPalette: the 256 colours of the colour index, as 0x00BBGGRR, and true colours matched to it.
#ifndef DOZEVUV_RENDER_ACI_PALETTE_H
#define DOZEVUV_RENDER_ACI_PALETTE_H

#include <array>
#include <cstdint>

namespace dozevuv {

extern const std::array<uint32_t, 256> AciPalette;

// A true colour 0x00RRGGBB in the palette's byte order, 0x00BBGGRR, which SetColor takes.
uint32_t HostColourOf(uint32_t rgb);
// The colour number 1 to 255 whose palette colour is nearest to the true colour 0x00RRGGBB
// (the least sum of squared channel differences; of equally near ones, the lowest number).
int NearestAciIndex(uint32_t rgb);

}  // namespace dozevuv

#endif
