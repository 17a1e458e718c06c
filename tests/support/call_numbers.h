// Numbers in and out of the text of drawings and trace lines: a double written so that it
// reads back the same, and the numbers of one recorded host call.
#ifndef DOZEVUV_TESTS_CALL_NUMBERS_H
#define DOZEVUV_TESTS_CALL_NUMBERS_H

#include <cstdio>
#include <string>
#include <vector>

namespace dozevuv::test {

// value with all its digits, for a group value.
inline std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The numbers of a call after its name ("DrawLine 1 2 3 4", "DrawPolygon 2 1,2 3,4").
inline std::vector<double> CallNumbers(const std::string& call) {
    std::vector<double> out;
    std::size_t at = call.find_first_of(" ,");
    while (at != std::string::npos) {
        out.push_back(std::stod(call.substr(at + 1)));
        at = call.find_first_of(" ,", at + 1);
    }
    return out;
}

}  // namespace dozevuv::test

#endif
