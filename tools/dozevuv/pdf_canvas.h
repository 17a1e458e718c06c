// PdfCanvas: a streaming writer of one-page PDF documents. The page's content stream is
// compressed and written as the calls come, so memory stays constant however large the drawing
// (a recording PDF surface would keep every call until the page ends). Each text is a marked
// span whose ActualText is the text's string, so the string travels with its geometry.
#ifndef DOZEVUV_TOOLS_PDF_CANVAS_H
#define DOZEVUV_TOOLS_PDF_CANVAS_H

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "output_file.h"

namespace dozevuv {

class PdfCanvas : public Canvas {
public:
    // A page of width x height points covered by the background colour; the document head is
    // written at once.
    PdfCanvas(OutputFile& output, double width, double height, Rgb background);
    ~PdfCanvas() override;
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    // A quarter point: thin on paper, yet above what printers drop.
    double HairlineWidth() const override { return 0.25; }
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
    // Objects in file order: catalog, page tree, page, content stream, the stream's length.
    static constexpr int kObjectCount = 5;

    void AppendPoint(PagePoint point, const char* op);
    // Bezier pieces of at most a quarter turn from the arc's start, which must be the current
    // point.
    void AppendArc(PagePoint centre, double radius, double start, double sweep);
    // Compresses the operators gathered in text_ into the content stream.
    void EmitContent(int flush);
    void WriteFile(std::string_view bytes);
    void BeginObject(int number);

    OutputFile& output_;
    std::string text_;
    z_stream zip_{};
    bool zipReady_ = false;
    std::array<unsigned char, 65536> zipped_{};
    uint64_t written_ = 0;  // bytes in the file so far, for the cross-reference table
    uint64_t streamBytes_ = 0;
    std::array<uint64_t, kObjectCount + 1> offsets_{};
    bool groupOpen_ = false;
    bool finished_ = false;
    std::string error_;
};

}  // namespace dozevuv

#endif
