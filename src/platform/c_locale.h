// strtod in the "C" locale, whatever locale the host process has set: the rare number forms
// that only the C library decides (hexadecimal, infinities, NaN, values out of range) must not
// read a decimal comma where the file has a point.
#ifndef DOZEVUV_PLATFORM_C_LOCALE_H
#define DOZEVUV_PLATFORM_C_LOCALE_H

namespace dozevuv {

double StrtodC(const char* text);

}  // namespace dozevuv

#endif
