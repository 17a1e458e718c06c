// Bounding box of the host calls. Strokes are padded by half the current line width; fills
// and text markers are not, since they have no width. BeginText adds nothing: a text that
// draws no glyph occupies no space.
#include "extents_sink.h"

#include <algorithm>
#include <cmath>

#include "host_arc.h"

namespace dozevuv {

void Extents::Add(double x, double y, double pad) {
    minX = std::min(minX, x - pad);
    minY = std::min(minY, y - pad);
    maxX = std::max(maxX, x + pad);
    maxY = std::max(maxY, y + pad);
}

void ExtentsSink::AddPoints(int count, const int* points, double pad) {
    for (int i = 0; i < count; ++i) extents_.Add(points[2 * i], points[2 * i + 1], pad);
}

void ExtentsSink::DrawLine(int x1, int y1, int x2, int y2) {
    extents_.Add(x1, y1, strokePad_);
    extents_.Add(x2, y2, strokePad_);
}

void ExtentsSink::DrawCircle(int cx, int cy, int radius) {
    extents_.Add(cx, cy, std::fabs(static_cast<double>(radius)) + strokePad_);
}

void ExtentsSink::DrawArc(int cx, int cy, int radius, double start, double sweep) {
    const HostArc arc = NormaliseArc(cx, cy, radius, start, sweep);
    if (arc.full) {
        extents_.Add(arc.cx, arc.cy, arc.radius + strokePad_);
        return;
    }
    const double end = arc.start + arc.sweep;
    extents_.Add(arc.cx + arc.radius * std::cos(arc.start), arc.cy + arc.radius * std::sin(arc.start), strokePad_);
    extents_.Add(arc.cx + arc.radius * std::cos(end), arc.cy + arc.radius * std::sin(end), strokePad_);
    // The arc reaches the circle's extreme in every axis direction it passes; start < 2 pi and
    // end < 4 pi, so eight quarter turns cover every direction it can pass.
    for (int quarter = 0; quarter < 8; ++quarter) {
        const double angle = quarter * (kTwoPi / 4.0);
        if (angle < arc.start || angle > end) continue;
        const int direction = quarter % 4;
        const double dx = direction == 0 ? 1.0 : direction == 2 ? -1.0 : 0.0;
        const double dy = direction == 1 ? 1.0 : direction == 3 ? -1.0 : 0.0;
        extents_.Add(arc.cx + arc.radius * dx, arc.cy + arc.radius * dy, strokePad_);
    }
}

void ExtentsSink::SetLineWidth(int width) { strokePad_ = width > 0 ? width / 2.0 : 0.0; }

void ExtentsSink::DrawPolyPolygon(const int* points, const int* counts, int polygonCount) {
    int total = 0;
    for (int i = 0; i < polygonCount; ++i) total += std::max(counts[i], 0);
    AddPoints(total, points, 0.0);
}

void ExtentsSink::DrawPolyline(int count, const int* points) { AddPoints(count, points, strokePad_); }

void ExtentsSink::DrawPolygon(int count, const int* points) { AddPoints(count, points, 0.0); }

}  // namespace dozevuv
