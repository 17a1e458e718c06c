// PngCanvas: PNG pictures drawn with cairo into an image in memory, written out at Finish. The
// image is the only thing held: each call is drawn into it at once.
#ifndef DOZEVUV_TOOLS_PNG_CANVAS_H
#define DOZEVUV_TOOLS_PNG_CANVAS_H

#include <cairo.h>

#include <memory>
#include <string>

#include "canvas.h"
#include "output_file.h"

namespace dozevuv {

// The largest PNG side accepted: cairo's image limit is 32767, and a square of this side
// already takes a gigabyte.
inline constexpr int kMaxPngSide = 16384;

class PngCanvas : public Canvas {
public:
    // An image of width x height pixels (each 1..kMaxPngSide) covered by the background colour.
    PngCanvas(OutputFile& output, int width, int height, Rgb background);

    double HairlineWidth() const override { return 1.0; }
    void SetColour(Rgb colour) override;
    void SetStrokeWidth(double width) override;
    void StrokeLine(PagePoint from, PagePoint to) override;
    void StrokePolyline(std::span<const PagePoint> points) override;
    void StrokeCircle(PagePoint centre, double radius) override;
    void StrokeArc(PagePoint centre, double radius, double start, double sweep) override;
    void FillPolygon(std::span<const PagePoint> points) override;
    void FillContours(std::span<const PagePoint> points, std::span<const int> counts) override;
    // PNG has no place for a titled group; the calls draw as they come.
    void BeginGroup(std::string_view) override {}
    void EndGroup() override {}
    std::string Finish() override;

private:
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    struct ContextDeleter {
        void operator()(cairo_t* context) const { cairo_destroy(context); }
    };

    OutputFile& output_;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface_;
    std::unique_ptr<cairo_t, ContextDeleter> cairo_;
    bool finished_ = false;
};

}  // namespace dozevuv

#endif
