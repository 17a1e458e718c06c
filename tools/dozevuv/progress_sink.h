// ProgressSink: passes every host call on to another sink and draws the SetProgress values
// as a bar on standard error, which stays free of the command's own output.
#ifndef DOZEVUV_TOOLS_PROGRESS_SINK_H
#define DOZEVUV_TOOLS_PROGRESS_SINK_H

#include "dozevuv/sink.h"

namespace dozevuv::cli {

class ProgressSink : public IReaderSink {
public:
    explicit ProgressSink(IReaderSink& target) : target_(target) {}
    ProgressSink(const ProgressSink&) = delete;
    ProgressSink& operator=(const ProgressSink&) = delete;
    // Ends the bar's line, if a bar was drawn.
    ~ProgressSink();

    void DOZEVUV_CALL DrawLine(int x1, int y1, int x2, int y2) override { target_.DrawLine(x1, y1, x2, y2); }
    void DOZEVUV_CALL DrawCircle(int cx, int cy, int radius) override { target_.DrawCircle(cx, cy, radius); }
    void DOZEVUV_CALL DrawArc(int cx, int cy, int radius, double start, double sweep) override {
        target_.DrawArc(cx, cy, radius, start, sweep);
    }
    void DOZEVUV_CALL SetColor(uint32_t colour) override { target_.SetColor(colour); }
    void DOZEVUV_CALL SetLineWidth(int width) override { target_.SetLineWidth(width); }
    void DOZEVUV_CALL SetColorIndex(int index) override { target_.SetColorIndex(index); }
    void DOZEVUV_CALL DrawPolyPolygon(const int* points, const int* counts, int polygonCount) override {
        target_.DrawPolyPolygon(points, counts, polygonCount);
    }
    void DOZEVUV_CALL DrawPolyline(int count, const int* points) override { target_.DrawPolyline(count, points); }
    void DOZEVUV_CALL DrawPolygon(int count, const int* points) override { target_.DrawPolygon(count, points); }
    void DOZEVUV_CALL SetProgress(int percent) override;
    void DOZEVUV_CALL BeginText(const char* text, int length, int x, int y, double angle, int r1, int r2, int r3,
                                int r4, int r5) override {
        target_.BeginText(text, length, x, y, angle, r1, r2, r3, r4, r5);
    }
    void DOZEVUV_CALL EndText() override { target_.EndText(); }

private:
    IReaderSink& target_;
    int shown_ = -1;
};

}  // namespace dozevuv::cli

#endif
