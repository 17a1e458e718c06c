// Text of the drawing (8-bit, Windows-1252) as UTF-8 for output formats that carry text.
// The result is always valid UTF-8 made only of characters XML 1.0 allows.
#ifndef DOZEVUV_TOOLS_WINDOWS1252_H
#define DOZEVUV_TOOLS_WINDOWS1252_H

#include <string>
#include <string_view>

namespace dozevuv {

// Each byte becomes its Windows-1252 character; control bytes other than tab, LF and CR,
// which XML cannot carry, become U+FFFD.
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace dozevuv

#endif
