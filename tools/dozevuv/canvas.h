// Canvas: the drawing backend behind PictureSink. It works in page coordinates (y down, units
// of the output surface) and draws each call at once: nothing is kept for later, so a drawing
// of any size passes through in constant memory.
#ifndef DOZEVUV_TOOLS_CANVAS_H
#define DOZEVUV_TOOLS_CANVAS_H

#include <span>
#include <string>
#include <string_view>

#include "colour_rule.h"
#include "page_frame.h"

namespace dozevuv {

class Canvas {
public:
    virtual ~Canvas() = default;

    // The width of an ordinary stroke on this surface: about one device pixel, or the thinnest
    // line that still prints.
    virtual double HairlineWidth() const = 0;

    // Colour of the strokes and fills that follow.
    virtual void SetColour(Rgb colour) = 0;
    // Width of the strokes that follow, in page units; never below the hairline.
    virtual void SetStrokeWidth(double width) = 0;

    virtual void StrokeLine(PagePoint from, PagePoint to) = 0;
    // An open line through two or more points.
    virtual void StrokePolyline(std::span<const PagePoint> points) = 0;
    virtual void StrokeCircle(PagePoint centre, double radius) = 0;
    // An arc starting at page angle start (atan2 of page y over page x) and running through
    // decreasing page angles by sweep, 0 < sweep < 2 pi: counter-clockwise as seen on the page.
    virtual void StrokeArc(PagePoint centre, double radius, double start, double sweep) = 0;
    // A closed filled outline.
    virtual void FillPolygon(std::span<const PagePoint> points) = 0;
    // Closed contours filled as one shape with the non-zero winding rule: counts[i] points each,
    // consecutive in points.
    virtual void FillContours(std::span<const PagePoint> points, std::span<const int> counts) = 0;

    // Groups the calls up to EndGroup as one object titled with the given UTF-8 text, where the
    // format can say so. Groups do not nest.
    virtual void BeginGroup(std::string_view title) = 0;
    virtual void EndGroup() = 0;

    // Completes the picture and hands it to the output. Returns an empty text on success, else
    // why the picture could not be written.
    virtual std::string Finish() = 0;
};

}  // namespace dozevuv

#endif
