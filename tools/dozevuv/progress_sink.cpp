// The progress bar: redrawn in place with CR, only when the percentage changes.
#include "progress_sink.h"

#include <algorithm>
#include <cstdio>

namespace dozevuv::cli {
namespace {

constexpr int kBarWidth = 40;

}  // namespace

ProgressSink::~ProgressSink() {
    if (shown_ >= 0) std::fputc('\n', stderr);
}

void DOZEVUV_CALL ProgressSink::SetProgress(int percent) {
    const int clamped = std::clamp(percent, 0, 100);
    if (clamped != shown_) {
        shown_ = clamped;
        char bar[kBarWidth + 1];
        const int filled = clamped * kBarWidth / 100;
        for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
        bar[kBarWidth] = '\0';
        std::fprintf(stderr, "\rreading [%s] %3d%%", bar, clamped);
        std::fflush(stderr);
    }
    target_.SetProgress(percent);
}

}  // namespace dozevuv::cli
