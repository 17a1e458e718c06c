// The "C" locale made once per process and kept for its life; the locale-taking strtod is
// thread-safe and leaves the process's own locale alone.
#include "platform/c_locale.h"

#include <locale.h>
#include <cstdlib>

namespace dozevuv {

double StrtodC(const char* text) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(text, nullptr, cLocale);
}

}  // namespace dozevuv
