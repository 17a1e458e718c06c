// Fuzzes the whole read: bytes as a DXF file, read and drawn in both drawing modes into a host
// that checks every argument it receives and the order of the calls. Text is drawn with the Hershey SHX fonts of
// the test data where a style names none, and with TrueType outlines otherwise.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dozevuv/dozevuv.h"
#include "fuzz_file.h"

namespace {

// Touches every point and checks counts and values, so that a bad array or count shows up
// under the sanitizers.
class CheckingSink : public IReaderSink {
public:
    // Radii are the file's own, negative ones too: degenerate geometry reaches the host as it
    // is. A sweep may exceed a turn, never be negative.
    void DOZEVUV_CALL DrawArc(int, int, int, double start, double sweep) override {
        if (!std::isfinite(start) || !std::isfinite(sweep) || sweep < 0) std::abort();
    }
    void DOZEVUV_CALL SetColorIndex(int index) override {
        if (index < 0 || index > 255) std::abort();
    }
    void DOZEVUV_CALL DrawPolyPolygon(const int* points, const int* counts, int polygonCount) override {
        if (polygonCount <= 0 || !inText_) std::abort();
        long total = 0;
        for (int i = 0; i < polygonCount; ++i) {
            if (counts[i] < 2) std::abort();
            // Every contour is closed: its last point repeats its first.
            const int* first = points + 2 * total;
            const int* last = first + 2 * (counts[i] - 1);
            if (first[0] != last[0] || first[1] != last[1]) std::abort();
            total += counts[i];
        }
        Touch(total, points);
    }
    void DOZEVUV_CALL DrawPolyline(int count, const int* points) override {
        if (count < 0) std::abort();
        Touch(count, points);
    }
    void DOZEVUV_CALL DrawPolygon(int count, const int* points) override {
        if (count < 3) std::abort();
        Touch(count, points);
    }
    void DOZEVUV_CALL SetProgress(int percent) override {
        if (percent < 0 || percent > 100 || percent < lastProgress_) std::abort();
        lastProgress_ = percent;
    }
    void DOZEVUV_CALL BeginText(const char* text, int length, int, int, double angle, int r1, int r2, int r3, int r4,
                                int r5) override {
        if (length < 0 || std::strlen(text) != static_cast<size_t>(length) || inText_) std::abort();
        if (!std::isfinite(angle) || (r1 | r2 | r3 | r4 | r5) != 0) std::abort();
        inText_ = true;
    }
    void DOZEVUV_CALL EndText() override {
        if (!inText_) std::abort();
        inText_ = false;
    }

    // A read ends outside a text with progress at 100.
    void CheckFinished() const {
        if (inText_ || lastProgress_ != 100) std::abort();
    }

    long checksum = 0;

private:
    void Touch(long count, const int* points) {
        for (long i = 0; i < 2 * count; ++i) checksum += points[i];
    }
    int lastProgress_ = 0;
    bool inText_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvSetFontFolder(nullptr, DOZEVUV_FUZZ_FONT_FOLDER);
    qvSetDefaultFontName(nullptr, "hershey-simplex");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = dozevuv::fuzz::WriteInput(data, size);
    qvIsLoadable(path.c_str());
    // Each input is read and drawn in both drawing modes.
    for (const int mode : {QV_DRAW_COMPATIBLE, QV_DRAW_FULL}) {
        if (qvSetDrawingMode(nullptr, mode) != QV_OK) std::abort();
        CheckingSink sink;
        ReaderContext* context = nullptr;
        if (qvInitReader(&context, &sink) != QV_OK) std::abort();
        if (qvReadFile(context, path.c_str()) != QV_OK) std::abort();
        sink.CheckFinished();
        qvTerminateReader(context);
    }
    return 0;
}
