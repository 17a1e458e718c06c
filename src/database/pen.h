// The pen of an entity or a layer: its lineweight (group 370) and true colour (group 420) in 32
// bits, so that an entity header keeps its size. Bits 0-23 hold the colour as 0x00RRGGBB, bit 24
// says a true colour was given, bits 25-31 the lineweight's code. A pen of 0 gives neither:
// lineweight BYLAYER, no true colour.
#ifndef DOZEVUV_DATABASE_PEN_H
#define DOZEVUV_DATABASE_PEN_H

#include <cstdint>

namespace dozevuv {

// Lineweights with a meaning of their own; every other one is in hundredths of a millimetre.
inline constexpr int kLineweightByLayer = -1;
inline constexpr int kLineweightByBlock = -2;
inline constexpr int kLineweightDefault = -3;  // the header's $LWDEFAULT
// What DEFAULT stands for in a drawing without $LWDEFAULT.
inline constexpr int kDefaultLineweight = 25;

// The lineweight a file's value stands for: BYLAYER, BYBLOCK and DEFAULT as they are, any other
// negative value DEFAULT, and a number of hundredths the nearest of the 24 standard lineweights
// (0 to 211; of two equally near, the thicker), as CAD programs round what they are given.
int NormalLineweight(int64_t value);

// The pen with its lineweight set to NormalLineweight(lineweight).
uint32_t PenWithLineweight(uint32_t pen, int64_t lineweight);
// The pen with the true colour rgb (0x00RRGGBB); a value outside 0 to 0xFFFFFF is no colour and
// leaves the pen as it was.
uint32_t PenWithTrueColour(uint32_t pen, int64_t rgb);
// The pen with the true colour of from, or without one when from has none.
uint32_t PenWithTrueColourOf(uint32_t pen, uint32_t from);

// The lineweight: BYLAYER, BYBLOCK, DEFAULT or a standard lineweight.
int PenLineweight(uint32_t pen);
bool PenHasTrueColour(uint32_t pen);
// The true colour as 0x00RRGGBB; 0 when the pen has none.
uint32_t PenTrueColour(uint32_t pen);

}  // namespace dozevuv

#endif
