// std::to_chars does not look at the locale, unlike printf, so a host that set a decimal comma
// still writes valid SVG and PDF.
#include "decimal_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace dozevuv {

void AppendDecimal(std::string& out, double value) {
    if (!std::isfinite(value)) value = 0.0;
    char buffer[400];  // fixed notation of the largest double needs 309 digits
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    if (error != std::errc()) {
        out += '0';
        return;
    }
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    std::string_view number(buffer, static_cast<std::size_t>(end - buffer));
    out += number == "-0" ? std::string_view("0") : number;
}

}  // namespace dozevuv
