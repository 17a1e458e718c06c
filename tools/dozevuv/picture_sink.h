// PictureSink: the host that draws a drawing onto a Canvas. It maps host coordinates (y up)
// through a PageFrame, applies the background's colour rule and sends each call on at once,
// reusing one point buffer: it keeps no record of what it drew.
#ifndef DOZEVUV_TOOLS_PICTURE_SINK_H
#define DOZEVUV_TOOLS_PICTURE_SINK_H

#include <vector>

#include "canvas.h"
#include "colour_rule.h"
#include "dozevuv/sink.h"
#include "page_frame.h"

namespace dozevuv {

class PictureSink : public IReaderSink {
public:
    // Draws in colour 7 (white) until the first SetColor.
    PictureSink(Canvas& canvas, const PageFrame& frame, Background background);

    void DOZEVUV_CALL DrawLine(int x1, int y1, int x2, int y2) override;
    void DOZEVUV_CALL DrawCircle(int cx, int cy, int radius) override;
    void DOZEVUV_CALL DrawArc(int cx, int cy, int radius, double start, double sweep) override;
    void DOZEVUV_CALL SetColor(uint32_t colour) override;
    // Host units; 0 (or less) returns to hairlines.
    void DOZEVUV_CALL SetLineWidth(int width) override;
    void DOZEVUV_CALL DrawPolyPolygon(const int* points, const int* counts, int polygonCount) override;
    void DOZEVUV_CALL DrawPolyline(int count, const int* points) override;
    void DOZEVUV_CALL DrawPolygon(int count, const int* points) override;
    // The text's string becomes the group's title, converted from Windows-1252.
    void DOZEVUV_CALL BeginText(const char* text, int length, int x, int y, double angle, int r1, int r2, int r3,
                                int r4, int r5) override;
    void DOZEVUV_CALL EndText() override;

private:
    std::span<const PagePoint> MapPoints(int count, const int* points);

    Canvas& canvas_;
    PageFrame frame_;
    Background background_;
    std::vector<PagePoint> points_;  // the current call's points only
    std::vector<int> counts_;
    bool textOpen_ = false;
};

}  // namespace dozevuv

#endif
