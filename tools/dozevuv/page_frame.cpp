// Framing: extents plus margin, scaled to the page. A drawing that is a single point or a
// straight line still gets a frame of positive size from the margin of its larger side.
#include "page_frame.h"

#include <algorithm>
#include <cmath>

namespace dozevuv {
namespace {

struct Box {
    double minX, minY, maxX, maxY;
    double Width() const { return maxX - minX; }
    double Height() const { return maxY - minY; }
};

// Half the side of the square framed for an empty drawing or a single point, in host units
// (one drawing unit in inches).
constexpr double kEmptyHalfSide = 1016.0;

Box FramedBox(const Extents& extents) {
    if (extents.Empty()) return {-kEmptyHalfSide, -kEmptyHalfSide, kEmptyHalfSide, kEmptyHalfSide};
    const double span = std::max(extents.maxX - extents.minX, extents.maxY - extents.minY);
    if (!(span > 0.0)) {
        return {extents.minX - kEmptyHalfSide, extents.minY - kEmptyHalfSide, extents.maxX + kEmptyHalfSide,
                extents.maxY + kEmptyHalfSide};
    }
    const double margin = span * kMarginShare;
    return {extents.minX - margin, extents.minY - margin, extents.maxX + margin, extents.maxY + margin};
}

}  // namespace

PageFrame PageFrame::FitWidth(const Extents& extents, double pageWidth, double maxPageHeight) {
    Box box = FramedBox(extents);
    double scale = pageWidth / box.Width();
    double pageHeight = box.Height() * scale;
    if (pageHeight > maxPageHeight) {
        // Too tall for the page width: frame more of the drawing's sides instead.
        scale = maxPageHeight / box.Height();
        const double grow = (pageWidth / scale - box.Width()) / 2.0;
        box.minX -= grow;
        box.maxX += grow;
        pageHeight = maxPageHeight;
    }
    return PageFrame(box.minX, box.maxY, scale, pageWidth, std::max(pageHeight, 1.0));
}

PageFrame PageFrame::FitLongerSide(const Extents& extents, double side) {
    const Box box = FramedBox(extents);
    const double scale = side / std::max(box.Width(), box.Height());
    return PageFrame(box.minX, box.maxY, scale, box.Width() * scale, box.Height() * scale);
}

}  // namespace dozevuv
