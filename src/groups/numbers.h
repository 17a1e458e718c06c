// Numbers of DXF values, with exactly the results of the C library's atoi, atol and atof in
// the "C" locale (leading blanks skipped, longest numeric prefix, 0 when there is none),
// whatever locale the host process has set, and the same on every platform: integers follow
// a 64-bit strtol, also where the platform's long is 32 bits.
#ifndef DOZEVUV_GROUPS_NUMBERS_H
#define DOZEVUV_GROUPS_NUMBERS_H

#include <cstdint>

namespace dozevuv {

// As atoi: the saturated 64-bit value of ParseLong, cut to its low 32 bits.
int ParseInt(const char* text);
// As a 64-bit atol: saturated at the int64 range.
int64_t ParseLong(const char* text);
// As atof.
double ParseReal(const char* text);

}  // namespace dozevuv

#endif
