// PageFrame: where the drawing lands on the page. The extents, widened by a margin all round,
// fill the page; host y grows up and page y grows down, so the frame flips y.
#ifndef DOZEVUV_TOOLS_PAGE_FRAME_H
#define DOZEVUV_TOOLS_PAGE_FRAME_H

#include "extents_sink.h"

namespace dozevuv {

struct PagePoint {
    double x = 0.0;
    double y = 0.0;
};

// The margin on each side, as a share of the larger side of the extents.
inline constexpr double kMarginShare = 0.03;

class PageFrame {
public:
    // A frame of the given page width; the height follows the aspect of the framed extents,
    // but never exceeds maxPageHeight (the framed area then grows sideways, centred). An
    // empty drawing frames a small square around the origin.
    static PageFrame FitWidth(const Extents& extents, double pageWidth, double maxPageHeight);
    // A frame whose larger side is the given length.
    static PageFrame FitLongerSide(const Extents& extents, double side);

    PagePoint Map(double x, double y) const { return {(x - minX_) * scale_, (maxY_ - y) * scale_}; }
    // A host length (radius, width) on the page.
    double Length(double hostLength) const { return hostLength * scale_; }
    double pageWidth() const { return pageWidth_; }
    double pageHeight() const { return pageHeight_; }

private:
    PageFrame(double minX, double maxY, double scale, double pageWidth, double pageHeight)
        : minX_(minX), maxY_(maxY), scale_(scale), pageWidth_(pageWidth), pageHeight_(pageHeight) {}

    double minX_;
    double maxY_;
    double scale_;  // page units per host unit
    double pageWidth_;
    double pageHeight_;
};

}  // namespace dozevuv

#endif
