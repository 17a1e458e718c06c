#include "groups/progress.h"

#include <cstdint>

#include "dozevuv/sink.h"

namespace dozevuv {
namespace {

// The first mark of percent (0 to 100) of fileSize: the least m with m * 100 >= percent *
// fileSize, computed without leaving the int64 range.
int64_t PercentStart(int64_t fileSize, int percent) {
    return fileSize / 100 * percent + (fileSize % 100 * percent + 99) / 100;
}

}  // namespace

void ReportProgress(GroupReader& reader) {
    if (reader.fileSize <= 0) return;
    // The percentage is markPosition * 100 / fileSize truncated, at most 100, counted up from
    // the highest sent: most entities end at the first test. For files below 2^46 bytes it is
    // markPosition * 100.0 / fileSize truncated, as doubles give it (the correctly rounded
    // quotient of integers below 2^53 reaches a whole number only from it).
    int percent = reader.highestReported;
    while (percent < 100 && reader.markPosition >= PercentStart(reader.fileSize, percent + 1)) ++percent;
    if (percent > reader.highestReported) {
        reader.highestReported = percent;
        if (reader.progressSink) reader.progressSink->SetProgress(percent);
    }
}

}  // namespace dozevuv
