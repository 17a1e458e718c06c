// Fuzzes the whole read: bytes as a DXF file, read and drawn into a host that checks every
// argument it receives.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_file.h"
#include "reader/dozevuv.h"

namespace {

// Touches every point and checks counts and values, so that a bad array or count shows up
// under the sanitizers.
class CheckingSink : public IReaderSink {
public:
    void DOZEVUV_CALL DrawArc(int, int, int radius, double start, double sweep) override {
        if (radius < 0 || std::isnan(start) || std::isnan(sweep) || sweep < 0) std::abort();
    }
    void DOZEVUV_CALL DrawCircle(int, int, int radius) override {
        if (radius < 0) std::abort();
    }
    void DOZEVUV_CALL SetColorIndex(int index) override {
        if (index < 0 || index > 255) std::abort();
    }
    void DOZEVUV_CALL DrawPolyPolygon(const int* points, const int* counts, int polygonCount) override {
        if (polygonCount < 0) std::abort();
        long total = 0;
        for (int i = 0; i < polygonCount; ++i) {
            if (counts[i] < 0) std::abort();
            total += counts[i];
        }
        Touch(total, points);
    }
    void DOZEVUV_CALL DrawPolyline(int count, const int* points) override {
        if (count < 0) std::abort();
        Touch(count, points);
    }
    void DOZEVUV_CALL DrawPolygon(int count, const int* points) override {
        if (count < 0) std::abort();
        Touch(count, points);
    }
    void DOZEVUV_CALL SetProgress(int percent) override {
        if (percent < 0 || percent > 100 || percent < lastProgress_) std::abort();
        lastProgress_ = percent;
    }
    void DOZEVUV_CALL BeginText(const char* text, int length, int, int, double, int, int, int, int, int) override {
        if (length < 0 || std::strlen(text) != static_cast<size_t>(length) || inText_) std::abort();
        inText_ = true;
    }
    void DOZEVUV_CALL EndText() override {
        if (!inText_) std::abort();
        inText_ = false;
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = dozevuv::fuzz::WriteInput(data, size, ".dxf");
    CheckingSink sink;
    ReaderContext* context = nullptr;
    if (qvInitReader(&context, &sink) != QV_OK) std::abort();
    qvIsLoadable(path.c_str());
    if (qvReadFile(context, path.c_str()) != QV_OK) std::abort();
    qvTerminateReader(context);
    return 0;
}
