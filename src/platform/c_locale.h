// strtod in the "C" locale, whatever locale the host process has set: values out of range,
// which only the C library rounds, must not read a decimal comma where the file has a point.
#ifndef DOZEVUV_PLATFORM_C_LOCALE_H
#define DOZEVUV_PLATFORM_C_LOCALE_H

namespace dozevuv {

double StrtodC(const char* text);

}  // namespace dozevuv

#endif
