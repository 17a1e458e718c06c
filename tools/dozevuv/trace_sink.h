// TraceSink: an IReaderSink that turns every host call into one line of text in a stable
// format (name, then arguments separated by single spaces), for the trace command and tests.
#ifndef DOZEVUV_TOOLS_TRACE_SINK_H
#define DOZEVUV_TOOLS_TRACE_SINK_H

#include <functional>
#include <string>

#include "dozevuv/sink.h"

namespace dozevuv {

// Doubles as %.17g; colours as 0x%08X; points as x,y; strings quoted with bytes below 32 or
// above 126, '"' and '\' written as \xNN.
std::string FormatDouble(double value);
std::string QuoteBytes(const char* text, int length);

class TraceSink : public IReaderSink {
public:
    using LineHandler = std::function<void(const std::string& line)>;
    explicit TraceSink(LineHandler handler) : handler_(std::move(handler)) {}

    void DOZEVUV_CALL DrawLine(int x1, int y1, int x2, int y2) override;
    void DOZEVUV_CALL DrawCircle(int cx, int cy, int radius) override;
    void DOZEVUV_CALL DrawArc(int cx, int cy, int radius, double start, double sweep) override;
    void DOZEVUV_CALL SetColor(uint32_t colour) override;
    void DOZEVUV_CALL SetLineWidth(int width) override;
    void DOZEVUV_CALL SetColorIndex(int index) override;
    void DOZEVUV_CALL DrawPolyPolygon(const int* points, const int* counts, int polygonCount) override;
    void DOZEVUV_CALL DrawPolyline(int count, const int* points) override;
    void DOZEVUV_CALL DrawPolygon(int count, const int* points) override;
    void DOZEVUV_CALL SetProgress(int percent) override;
    void DOZEVUV_CALL BeginText(const char* text, int length, int x, int y, double angle, int r1, int r2, int r3,
                                int r4, int r5) override;
    void DOZEVUV_CALL EndText() override;

private:
    void Emit(std::string line) { handler_(line); }
    LineHandler handler_;
};

}  // namespace dozevuv

#endif
