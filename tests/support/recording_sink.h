// Test host: records every host call as a trace line, so a test reads "this drawing in,
// these calls out".
#ifndef DOZEVUV_TESTS_RECORDING_SINK_H
#define DOZEVUV_TESTS_RECORDING_SINK_H

#include <string>
#include <vector>

#include "trace_sink.h"

namespace dozevuv::test {

class RecordingSink : public TraceSink {
public:
    RecordingSink() : TraceSink([this](const std::string& line) { calls.push_back(line); }) {}
    // The calls without the SetProgress lines.
    std::vector<std::string> Drawing() const;
    // The SetProgress values in order.
    std::vector<int> Progress() const;

    std::vector<std::string> calls;
};

}  // namespace dozevuv::test

#endif
