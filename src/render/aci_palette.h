// AciPalette: the 256 colours of the colour index, as 0x00BBGGRR.
#ifndef DOZEVUV_RENDER_ACI_PALETTE_H
#define DOZEVUV_RENDER_ACI_PALETTE_H

#include <array>
#include <cstdint>

namespace dozevuv {

extern const std::array<uint32_t, 256> AciPalette;

}  // namespace dozevuv

#endif
