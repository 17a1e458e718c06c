// Filters over the recorded calls.
#include "recording_sink.h"

#include <cstdlib>

namespace dozevuv::test {

// Only a match at position 0 counts, so a text call that merely contains the word is kept.
std::vector<std::string> RecordingSink::Drawing() const {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        if (call.rfind("SetProgress ", 0) != 0) out.push_back(call);
    }
    return out;
}

std::vector<int> RecordingSink::Progress() const {
    std::vector<int> out;
    for (const std::string& call : calls) {
        // 12 is the length of "SetProgress " with its space, so "SetProgress 40" leaves "40" for
        // atoi.
        if (call.rfind("SetProgress ", 0) == 0) out.push_back(std::atoi(call.c_str() + 12));
    }
    return out;
}

}  // namespace dozevuv::test
