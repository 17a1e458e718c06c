// SvgCanvas: a streaming SVG writer. Every call becomes one element written at once; runs of
// calls with the same colour and width share a style group, and each text is a group whose
// first child is a <title> with the text's string.
#ifndef DOZEVUV_TOOLS_SVG_CANVAS_H
#define DOZEVUV_TOOLS_SVG_CANVAS_H

#include <string>

#include "canvas.h"
#include "output_file.h"

namespace dozevuv {

class SvgCanvas : public Canvas {
public:
    // Writes the document head at once: a page of the given size (user units are pixels of
    // that nominal size) covered by the background colour.
    SvgCanvas(OutputFile& output, double width, double height, Rgb background);

    double HairlineWidth() const override { return 1.0; }
    void SetColour(Rgb colour) override;
    void SetStrokeWidth(double width) override;
    void StrokeLine(PagePoint from, PagePoint to) override;
    void StrokePolyline(std::span<const PagePoint> points) override;
    void StrokeCircle(PagePoint centre, double radius) override;
    void StrokeArc(PagePoint centre, double radius, double start, double sweep) override;
    void FillPolygon(std::span<const PagePoint> points) override;
    void FillContours(std::span<const PagePoint> points, std::span<const int> counts) override;
    void BeginGroup(std::string_view title) override;
    void EndGroup() override;
    std::string Finish() override;

private:
    // Opens the style group of the current colour and width unless it is open.
    void BeginStyle();
    void CloseStyle();
    void AppendNumber(double value);
    void AppendPoint(PagePoint point, char separator);
    void AppendColour();
    void Flush();

    OutputFile& output_;
    std::string text_;  // the element being written; flushed after each one
    Rgb colour_{255, 255, 255};
    double strokeWidth_ = 1.0;
    bool styleOpen_ = false;
    bool groupOpen_ = false;
    bool finished_ = false;
};

}  // namespace dozevuv

#endif
