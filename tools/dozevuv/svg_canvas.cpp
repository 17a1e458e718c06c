// SVG output: numbers to a thousandth of a page unit; text escaped for XML, which the UTF-8
// from Windows1252ToUtf8 always allows.
#include "svg_canvas.h"

#include <cmath>

#include "decimal_text.h"
#include "host_arc.h"

namespace dozevuv {
namespace {

// Works byte by byte, which is sound for UTF-8: the bytes of a multi-byte character are all 0x80
// or above and never match an escaped character.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
}

}  // namespace

// Writes the head and the background rectangle, then opens an outer group that stays open for the
// whole drawing; Finish closes it together with the svg element.
SvgCanvas::SvgCanvas(OutputFile& output, double width, double height, Rgb background) : output_(output) {
    text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
            "width=\"";
    AppendNumber(width);
    text_ += "\" height=\"";
    AppendNumber(height);
    text_ += "\" viewBox=\"0 0 ";
    AppendNumber(width);
    text_ += ' ';
    AppendNumber(height);
    text_ += "\">\n<rect width=\"";
    AppendNumber(width);
    text_ += "\" height=\"";
    AppendNumber(height);
    text_ += "\" fill=\"";
    // AppendColour reads only colour_, so the field holds the background for the rectangle and is
    // then set to white for drawing. No style group is open yet, so none has to be closed.
    colour_ = background;
    AppendColour();
    colour_ = Rgb{255, 255, 255};
    text_ += "\"/>\n<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    Flush();
}

void SvgCanvas::AppendNumber(double value) { AppendDecimal(text_, value); }

void SvgCanvas::AppendPoint(PagePoint point, char separator) {
    AppendNumber(point.x);
    text_ += separator;
    AppendNumber(point.y);
}

void SvgCanvas::AppendColour() {
    static constexpr char kHex[] = "0123456789abcdef";
    text_ += '#';
    // Two hex digits per channel, high half first: 255, 128, 0 gives #ff8000.
    for (uint8_t channel : {colour_.red, colour_.green, colour_.blue}) {
        text_ += kHex[channel >> 4];
        text_ += kHex[channel & 0xF];
    }
}

// Sends the gathered text and empties the buffer for reuse, so it holds about one element at a
// time. A failed write is not reported here; Finish returns the output's error.
void SvgCanvas::Flush() {
    output_.Write(text_.data(), text_.size());
    text_.clear();
}

void SvgCanvas::SetColour(Rgb colour) {
    // An unchanged colour keeps the open style group, so runs of shapes in one style share it.
    if (colour == colour_) return;
    // The open group carries the old colour, so it ends before the field changes. The next shape
    // opens a new one, and several changes in a row write no empty groups.
    CloseStyle();
    colour_ = colour;
}

void SvgCanvas::SetStrokeWidth(double width) {
    if (width == strokeWidth_) return;
    CloseStyle();
    strokeWidth_ = width;
}

// Called by every shape before its element. The group opens only when something is drawn, with the
// colour and width current at that moment.
void SvgCanvas::BeginStyle() {
    if (styleOpen_) return;
    text_ += "<g stroke=\"";
    AppendColour();
    text_ += "\" stroke-width=\"";
    AppendNumber(strokeWidth_);
    text_ += "\">\n";
    styleOpen_ = true;
}

void SvgCanvas::CloseStyle() {
    if (!styleOpen_) return;
    text_ += "</g>\n";
    styleOpen_ = false;
    Flush();
}

void SvgCanvas::StrokeLine(PagePoint from, PagePoint to) {
    BeginStyle();
    text_ += "<line x1=\"";
    AppendNumber(from.x);
    text_ += "\" y1=\"";
    AppendNumber(from.y);
    text_ += "\" x2=\"";
    AppendNumber(to.x);
    text_ += "\" y2=\"";
    AppendNumber(to.y);
    text_ += "\"/>\n";
    Flush();
}

void SvgCanvas::StrokePolyline(std::span<const PagePoint> points) {
    BeginStyle();
    text_ += "<polyline points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i != 0) text_ += ' ';
        AppendPoint(points[i], ',');
    }
    text_ += "\"/>\n";
    Flush();
}

void SvgCanvas::StrokeCircle(PagePoint centre, double radius) {
    BeginStyle();
    text_ += "<circle cx=\"";
    AppendNumber(centre.x);
    text_ += "\" cy=\"";
    AppendNumber(centre.y);
    text_ += "\" r=\"";
    AppendNumber(radius);
    text_ += "\"/>\n";
    Flush();
}

// SVG gives an arc by its end points, so both are computed here. With centre (10, 10), radius 5,
// start 0 and sweep pi/2, it runs from (15, 10) to (10, 5). A full turn must go to StrokeCircle
// instead, because SVG draws nothing when the end points coincide.
void SvgCanvas::StrokeArc(PagePoint centre, double radius, double start, double sweep) {
    const double end = start - sweep;
    BeginStyle();
    text_ += "<path d=\"M";
    AppendPoint({centre.x + radius * std::cos(start), centre.y + radius * std::sin(start)}, ' ');
    text_ += " A";
    AppendNumber(radius);
    text_ += ' ';
    AppendNumber(radius);
    // Rotation 0; the large-arc flag for more than half a turn; sweep flag 0 because the arc
    // runs through decreasing angles.
    text_ += sweep > kTwoPi / 2.0 ? " 0 1 0 " : " 0 0 0 ";
    AppendPoint({centre.x + radius * std::cos(end), centre.y + radius * std::sin(end)}, ' ');
    text_ += "\"/>\n";
    Flush();
}

void SvgCanvas::FillPolygon(std::span<const PagePoint> points) {
    // Fills share the style group with the strokes around them; each names its colour,
    // since the group's fill is none.
    BeginStyle();
    text_ += "<polygon points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i != 0) text_ += ' ';
        AppendPoint(points[i], ',');
    }
    text_ += "\" fill=\"";
    AppendColour();
    text_ += "\" stroke=\"none\"/>\n";
    Flush();
}

void SvgCanvas::FillContours(std::span<const PagePoint> points, std::span<const int> counts) {
    // Fills share the style group with the strokes around them; each names its colour,
    // since the group's fill is none.
    BeginStyle();
    text_ += "<path d=\"";
    // Runs on across the contours, so each starts where the last one stopped; points.size() bounds
    // it if the counts add up to more.
    std::size_t next = 0;
    for (int count : counts) {
        for (int i = 0; i < count && next < points.size(); ++i, ++next) {
            // Each contour starts with its own M, and all share one path so that the nonzero rule
            // applies across them and can leave holes. The space is left out only before the very
            // first point.
            text_ += i == 0 ? (next == 0 ? "M" : " M") : " L";
            AppendPoint(points[next], ' ');
        }
        // An empty contour wrote no M, so it gets no Z either.
        if (count > 0) text_ += " Z";
    }
    text_ += "\" fill=\"";
    AppendColour();
    text_ += "\" fill-rule=\"nonzero\" stroke=\"none\"/>\n";
    Flush();
}

void SvgCanvas::BeginGroup(std::string_view title) {
    // Style groups nest inside the titled group, so an open one must end before the titled tag is
    // written or the XML would cross. The next shape reopens the style inside the new group.
    CloseStyle();
    if (groupOpen_) text_ += "</g>\n";
    text_ += "<g>\n<title>";
    AppendEscaped(text_, title);
    text_ += "</title>\n";
    groupOpen_ = true;
    Flush();
}

void SvgCanvas::EndGroup() {
    if (!groupOpen_) return;
    // The inner style group closes first, for the same nesting. With no titled group open, the
    // method has already returned and left the style group as it was.
    CloseStyle();
    text_ += "</g>\n";
    groupOpen_ = false;
    Flush();
}

std::string SvgCanvas::Finish() {
    if (!finished_) {
        EndGroup();
        // EndGroup closes the style only when a titled group is open, so a style group opened
        // outside one is closed here. What remains is the constructor's outer group and the svg
        // element. Repeated calls write nothing more and return only the output's error.
        CloseStyle();
        text_ += "</g>\n</svg>\n";
        Flush();
        finished_ = true;
    }
    return output_.error();
}

}  // namespace dozevuv
