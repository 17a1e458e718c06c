// Host calls onto the canvas. Degenerate calls (fewer points than the shape needs, zero
// radius or sweep) draw nothing: they have no visible extent at any scale.
#include "picture_sink.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "host_arc.h"
#include "windows1252.h"

namespace dozevuv {

PictureSink::PictureSink(Canvas& canvas, const PageFrame& frame, Background background)
    : canvas_(canvas), frame_(frame), background_(background) {
    canvas_.SetColour(DrawnColour(0x00FFFFFF, background_));
    canvas_.SetStrokeWidth(canvas_.HairlineWidth());
}

std::span<const PagePoint> PictureSink::MapPoints(int count, const int* points) {
    points_.clear();
    for (int i = 0; i < count; ++i) points_.push_back(frame_.Map(points[2 * i], points[2 * i + 1]));
    return points_;
}

void PictureSink::DrawLine(int x1, int y1, int x2, int y2) {
    canvas_.StrokeLine(frame_.Map(x1, y1), frame_.Map(x2, y2));
}

void PictureSink::DrawCircle(int cx, int cy, int radius) {
    if (radius == 0) return;
    canvas_.StrokeCircle(frame_.Map(cx, cy), frame_.Length(std::fabs(static_cast<double>(radius))));
}

void PictureSink::DrawArc(int cx, int cy, int radius, double start, double sweep) {
    const HostArc arc = NormaliseArc(cx, cy, radius, start, sweep);
    if (arc.radius == 0.0 || arc.sweep == 0.0) return;
    const PagePoint centre = frame_.Map(arc.cx, arc.cy);
    const double radiusOnPage = frame_.Length(arc.radius);
    if (arc.full) {
        canvas_.StrokeCircle(centre, radiusOnPage);
        return;
    }
    // The page's y runs down, so host angle a is page angle -a and counter-clockwise in the
    // drawing stays counter-clockwise to the eye.
    canvas_.StrokeArc(centre, radiusOnPage, -arc.start, arc.sweep);
}

void PictureSink::SetColor(uint32_t colour) { canvas_.SetColour(DrawnColour(colour, background_)); }

void PictureSink::SetLineWidth(int width) {
    const double hairline = canvas_.HairlineWidth();
    canvas_.SetStrokeWidth(width > 0 ? std::max(hairline, frame_.Length(width)) : hairline);
}

void PictureSink::DrawPolyPolygon(const int* points, const int* counts, int polygonCount) {
    counts_.clear();
    int total = 0;
    for (int i = 0; i < polygonCount; ++i) {
        counts_.push_back(std::max(counts[i], 0));
        total += counts_.back();
    }
    if (total == 0) return;
    canvas_.FillContours(MapPoints(total, points), counts_);
}

void PictureSink::DrawPolyline(int count, const int* points) {
    if (count < 2) return;
    canvas_.StrokePolyline(MapPoints(count, points));
}

void PictureSink::DrawPolygon(int count, const int* points) {
    if (count < 3) return;
    canvas_.FillPolygon(MapPoints(count, points));
}

void PictureSink::BeginText(const char* text, int length, int x, int y, double angle, int r1, int r2, int r3, int r4,
                            int r5) {
    (void)x;
    (void)y;
    (void)angle;
    (void)r1;
    (void)r2;
    (void)r3;
    (void)r4;
    (void)r5;
    // Texts never nest; a text left open closes before the next begins.
    if (textOpen_) canvas_.EndGroup();
    const std::string_view string = text != nullptr && length > 0 ? std::string_view(text, length) : std::string_view();
    canvas_.BeginGroup(Windows1252ToUtf8(string));
    textOpen_ = true;
}

void PictureSink::EndText() {
    if (!textOpen_) return;
    canvas_.EndGroup();
    textOpen_ = false;
}

}  // namespace dozevuv
