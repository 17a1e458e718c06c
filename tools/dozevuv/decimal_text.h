// Decimal numbers for the text of vector formats: locale-independent, to a thousandth of a
// page unit, without trailing zeros, never "-0", non-finite values written as 0.
#ifndef DOZEVUV_TOOLS_DECIMAL_TEXT_H
#define DOZEVUV_TOOLS_DECIMAL_TEXT_H

#include <string>

namespace dozevuv {

void AppendDecimal(std::string& out, double value);

}  // namespace dozevuv

#endif
