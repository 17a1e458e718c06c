// The "C" locale made once per process and kept for its life; the locale-taking strtod is
// thread-safe and leaves the process's own locale alone.
#include "platform/c_locale.h"

#include <locale.h>
#include <cstdlib>

namespace dozevuv {

double StrtodC(const char* text) {
    static const _locale_t cLocale = _create_locale(LC_NUMERIC, "C");
    return _strtod_l(text, nullptr, cLocale);
}

}  // namespace dozevuv
