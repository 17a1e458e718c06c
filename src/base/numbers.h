// Numbers of DXF values, with exactly the results of the C library's atoi, atol and atof in
// the "C" locale (leading blanks skipped, longest numeric prefix, 0 when there is none),
// whatever locale the host process has set.
#ifndef DOZEVUV_BASE_NUMBERS_H
#define DOZEVUV_BASE_NUMBERS_H

namespace dozevuv {

// As atoi: strtol's saturated long, then cut to int as glibc does.
int ParseInt(const char* text);
// As atol.
long ParseLong(const char* text);
// As atof.
double ParseReal(const char* text);

}  // namespace dozevuv

#endif
