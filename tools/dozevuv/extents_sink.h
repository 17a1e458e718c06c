// ExtentsSink: a host that draws nothing and keeps only the bounding box of every drawing call,
// in host units, so that a picture can be framed before the drawing pass; its memory use does
// not grow with the drawing.
#ifndef DOZEVUV_TOOLS_EXTENTS_SINK_H
#define DOZEVUV_TOOLS_EXTENTS_SINK_H

#include <limits>

#include "dozevuv/sink.h"

namespace dozevuv {

struct Extents {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    bool Empty() const { return !(minX <= maxX); }
    // Adds the square of half-side pad around (x, y).
    void Add(double x, double y, double pad = 0.0);
};

class ExtentsSink : public IReaderSink {
public:
    const Extents& extents() const { return extents_; }

    void DOZEVUV_CALL DrawLine(int x1, int y1, int x2, int y2) override;
    void DOZEVUV_CALL DrawCircle(int cx, int cy, int radius) override;
    // Measured by the arc's own extent, not by its whole circle.
    void DOZEVUV_CALL DrawArc(int cx, int cy, int radius, double start, double sweep) override;
    void DOZEVUV_CALL SetLineWidth(int width) override;
    void DOZEVUV_CALL DrawPolyPolygon(const int* points, const int* counts, int polygonCount) override;
    void DOZEVUV_CALL DrawPolyline(int count, const int* points) override;
    void DOZEVUV_CALL DrawPolygon(int count, const int* points) override;

private:
    void AddPoints(int count, const int* points, double pad);

    Extents extents_;
    // Half the current stroke width: wide strokes reach beyond their points.
    double strokePad_ = 0.0;
};

}  // namespace dozevuv

#endif
