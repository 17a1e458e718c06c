// Pens packed into 32 bits: a lineweight is stored as its code, 0 to 2 for BYLAYER, BYBLOCK and
// DEFAULT and 3 on for the standard lineweights in rising order, which seven bits hold.
#include "database/pen.h"

#include <cstddef>
#include <iterator>

namespace dozevuv {
namespace {

// The lineweights CAD programs offer, in hundredths of a millimetre.
constexpr int kStandardLineweights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                        53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
constexpr uint32_t kSpecialCodes = 3;
constexpr uint32_t kColourBits = 0x00FFFFFF;
constexpr uint32_t kTrueColourGiven = uint32_t{1} << 24;
constexpr int kCodeShift = 25;
static_assert(kSpecialCodes + std::size(kStandardLineweights) <= (uint32_t{1} << (32 - kCodeShift)),
              "every lineweight code fits above the colour");

uint32_t CodeOf(int lineweight) {
    if (lineweight < 0) return static_cast<uint32_t>(-1 - lineweight);
    uint32_t index = 0;
    while (index + 1 < std::size(kStandardLineweights) && kStandardLineweights[index] != lineweight) ++index;
    return kSpecialCodes + index;
}

}  // namespace

int NormalLineweight(int64_t value) {
    if (value == kLineweightByLayer || value == kLineweightByBlock) return static_cast<int>(value);
    if (value < 0) return kLineweightDefault;
    int nearest = kStandardLineweights[0];
    for (const int standard : kStandardLineweights) {
        const int64_t distance = value > standard ? value - standard : standard - value;
        const int64_t best = value > nearest ? value - nearest : nearest - value;
        if (distance <= best) nearest = standard;
    }
    return nearest;
}

uint32_t PenWithLineweight(uint32_t pen, int64_t lineweight) {
    const uint32_t kept = pen & (kColourBits | kTrueColourGiven);
    return kept | (CodeOf(NormalLineweight(lineweight)) << kCodeShift);
}

uint32_t PenWithTrueColour(uint32_t pen, int64_t rgb) {
    if (rgb < 0 || rgb > kColourBits) return pen;
    return (pen & ~kColourBits) | kTrueColourGiven | static_cast<uint32_t>(rgb);
}

uint32_t PenWithTrueColourOf(uint32_t pen, uint32_t from) {
    const uint32_t colour = kColourBits | kTrueColourGiven;
    return (pen & ~colour) | (from & colour);
}

int PenLineweight(uint32_t pen) {
    const uint32_t code = pen >> kCodeShift;
    if (code < kSpecialCodes) return -1 - static_cast<int>(code);
    const uint32_t index = code - kSpecialCodes;
    // Codes past the table are never stored; the thickest is the answer a wider field would give.
    return index < std::size(kStandardLineweights) ? kStandardLineweights[index]
                                                   : kStandardLineweights[std::size(kStandardLineweights) - 1];
}

bool PenHasTrueColour(uint32_t pen) { return (pen & kTrueColourGiven) != 0; }

uint32_t PenTrueColour(uint32_t pen) { return PenHasTrueColour(pen) ? pen & kColourBits : 0; }

}  // namespace dozevuv
