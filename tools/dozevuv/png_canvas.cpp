// Cairo drawing: one path per call, stroked or filled at once. Cairo's status is checked once
// the surface is finished, where it reports its own failures and those of the output stream.
#include "png_canvas.h"

#include "host_arc.h"

namespace dozevuv {
namespace {

// Finish passes &output_ as the closure, and cairo calls this for each piece of the encoded PNG.
// Returning the write error makes cairo stop encoding and hand that status back to Finish.
cairo_status_t WriteToOutput(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<OutputFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

// The surface must be declared before the context in the class, because members are initialised in
// declaration order and the context is created on the surface. If either creation fails, cairo
// returns an object in an error state, so the failure shows up in Finish.
PngCanvas::PngCanvas(OutputFile& output, int width, int height, Rgb background)
    : output_(output),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      cairo_(cairo_create(surface_.get())) {
    cairo_t* cr = cairo_.get();
    SetColour(background);
    // Paint covers the whole surface with the current source, so the background has to be set
    // before it and the white drawing colour after it.
    cairo_paint(cr);
    SetColour(Rgb{255, 255, 255});
    cairo_set_line_width(cr, HairlineWidth());
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void PngCanvas::SetColour(Rgb colour) {
    cairo_set_source_rgb(cairo_.get(), colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

void PngCanvas::SetStrokeWidth(double width) { cairo_set_line_width(cairo_.get(), width); }

void PngCanvas::StrokeLine(PagePoint from, PagePoint to) {
    cairo_t* cr = cairo_.get();
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_stroke(cr);
}

void PngCanvas::StrokePolyline(std::span<const PagePoint> points) {
    cairo_t* cr = cairo_.get();
    // Each stroke or fill leaves the path empty, and without a current point cairo treats the
    // first line_to as a move_to.
    for (const PagePoint& point : points) cairo_line_to(cr, point.x, point.y);
    cairo_stroke(cr);
}

void PngCanvas::StrokeCircle(PagePoint centre, double radius) {
    cairo_t* cr = cairo_.get();
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0.0, kTwoPi);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

void PngCanvas::StrokeArc(PagePoint centre, double radius, double start, double sweep) {
    cairo_t* cr = cairo_.get();
    // With y running down, decreasing angles are counter-clockwise to the eye: start 0 and sweep
    // pi/2 end at -pi/2, directly above the centre. The sweep must be positive, since cairo lowers
    // an end angle above the start by whole turns.
    cairo_arc_negative(cr, centre.x, centre.y, radius, start, start - sweep);
    cairo_stroke(cr);
}

void PngCanvas::FillPolygon(std::span<const PagePoint> points) {
    cairo_t* cr = cairo_.get();
    for (const PagePoint& point : points) cairo_line_to(cr, point.x, point.y);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void PngCanvas::FillContours(std::span<const PagePoint> points, std::span<const int> counts) {
    cairo_t* cr = cairo_.get();
    std::size_t next = 0;
    for (int count : counts) {
        // Closing a contour leaves the current point at its start; a new sub-path keeps the next
        // contour from being joined to it.
        cairo_new_sub_path(cr);
        // The index runs on across contours: counts 3 and 4 take points 0 to 2 and 3 to 6. The
        // bound stops reading if the counts exceed the points.
        for (int i = 0; i < count && next < points.size(); ++i, ++next) {
            cairo_line_to(cr, points[next].x, points[next].y);
        }
        cairo_close_path(cr);
    }
    // One fill for all contours lets the winding rule combine them, so an inner contour running
    // the opposite way cuts a hole.
    cairo_fill(cr);
}

std::string PngCanvas::Finish() {
    if (finished_) return output_.error();
    finished_ = true;
    // Errors stick to the context, so this one check covers all earlier drawing; it must come
    // before the context is released.
    cairo_status_t status = cairo_status(cairo_.get());
    cairo_surface_flush(surface_.get());
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png_stream(surface_.get(), WriteToOutput, &output_);
    cairo_.reset();
    cairo_surface_finish(surface_.get());
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface_.get());
    // The output's own reason comes first, as cairo would only report a general write error.
    if (!output_.error().empty()) return output_.error();
    if (status != CAIRO_STATUS_SUCCESS) return cairo_status_to_string(status);
    return {};
}

}  // namespace dozevuv
