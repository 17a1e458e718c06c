// The ANSI code page of the drawings' text, Windows-1252, mapped to Unicode code points.
// Total over all 256 bytes: the five bytes the code page leaves undefined map to the C1
// control of the same value, as the platform's own conversion does.
#ifndef DOZEVUV_PLATFORM_CP1252_H
#define DOZEVUV_PLATFORM_CP1252_H

#include <cstdint>

namespace dozevuv {

char32_t Cp1252ToUnicode(uint8_t byte);

}  // namespace dozevuv

#endif
