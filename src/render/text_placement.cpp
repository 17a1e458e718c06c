// Justified TEXT: the extent of the glyphs along the baseline is [0, width] from the start
// point (or [-width, 0] for backwards text); the alignment point sits at the chosen part of
// that extent and of the height above the baseline (mirrored for upside-down text).
#include "render/text_placement.h"

#include <cmath>

#include "base/angles.h"

namespace dozevuv {

namespace {

TextPlacement Unjustified(const TextJustification& text) {
    return TextPlacement{text.insertion[0], text.insertion[1], text.rotation, text.height, text.widthFactor, 1.0};
}

bool IsFinitePlacement(const TextPlacement& place) {
    return std::isfinite(place.x) && std::isfinite(place.y) && std::isfinite(place.rotation) &&
           std::isfinite(place.height) && std::isfinite(place.widthFactor) && std::isfinite(place.widthStretch);
}

// Aligned and Fit: the baseline from the insertion point to the alignment point.
TextPlacement SpanText(const TextJustification& text, double width) {
    const double dx = text.alignment[0] - text.insertion[0];
    const double dy = text.alignment[1] - text.insertion[1];
    const double span = std::sqrt(dx * dx + dy * dy);
    if (!(span > 0.0) || !(width > 0.0)) return Unjustified(text);
    const double stretch = span / width;
    TextPlacement place{text.insertion[0], text.insertion[1], std::atan2(dy, dx) / kDegreesToRadians,
                        text.height,       text.widthFactor,  1.0};
    if (text.horizontal == kJustifyAligned) {
        place.height *= stretch;
    } else {
        place.widthFactor *= stretch;
        place.widthStretch = stretch;
    }
    // Backwards glyphs run from the start point toward the insertion point.
    if (text.backwards) {
        place.x = text.alignment[0];
        place.y = text.alignment[1];
    }
    return place;
}

}  // namespace

bool IsJustified(const TextJustification& text) { return text.horizontal != kJustifyLeft || text.vertical != 0; }

TextPlacement PlaceText(const TextJustification& text, double width) {
    if (!IsJustified(text)) return Unjustified(text);
    TextPlacement place{};
    if (text.horizontal == kJustifyAligned || text.horizontal == kJustifyFit) {
        place = SpanText(text, width);
    } else {
        // Along the baseline: where the alignment point lies from the start point.
        const double low = text.backwards ? -width : 0.0;
        double along = 0.0;
        if (text.horizontal == kJustifyCentre || text.horizontal == kJustifyMiddle) {
            along = low + width / 2.0;
        } else if (text.horizontal == kJustifyRight) {
            along = low + width;
        }
        // Across it: where the alignment point lies above the baseline.
        int vertical = text.vertical;
        if (text.horizontal == kJustifyMiddle && vertical == kJustifyBaseline) vertical = kJustifyVerticalMiddle;
        double above = 0.0;
        if (vertical == kJustifyBottom) {
            above = -kDescenderOfHeight * text.height;
        } else if (vertical == kJustifyVerticalMiddle) {
            above = text.height / 2.0;
        } else if (vertical == kJustifyTop) {
            above = text.height;
        }
        if (text.upsideDown) above = -above;
        const double theta = text.rotation * kDegreesToRadians;
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        place = TextPlacement{text.alignment[0] - along * c + above * s,
                              text.alignment[1] - along * s - above * c,
                              text.rotation,
                              text.height,
                              text.widthFactor,
                              1.0};
    }
    return IsFinitePlacement(place) ? place : Unjustified(text);
}

}  // namespace dozevuv
