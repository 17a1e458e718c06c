// Where a justified TEXT is drawn: the start of its baseline, its angle, height and width
// factor, from its justification (groups 72 and 73), its two points and its measured width.
#ifndef DOZEVUV_RENDER_TEXT_PLACEMENT_H
#define DOZEVUV_RENDER_TEXT_PLACEMENT_H

#include <cstdint>

namespace dozevuv {

// The horizontal justifications (group 72) and vertical ones (group 73).
inline constexpr int kJustifyLeft = 0;
inline constexpr int kJustifyCentre = 1;
inline constexpr int kJustifyRight = 2;
inline constexpr int kJustifyAligned = 3;
inline constexpr int kJustifyMiddle = 4;
inline constexpr int kJustifyFit = 5;
inline constexpr int kJustifyBaseline = 0;
inline constexpr int kJustifyBottom = 1;
inline constexpr int kJustifyVerticalMiddle = 2;
inline constexpr int kJustifyTop = 3;

// The depth of the descenders below the baseline as a fraction of the text height (the height
// of the capitals): where a bottom-justified text's alignment point lies.
inline constexpr double kDescenderOfHeight = 1.0 / 3.0;

// A text as it is stored, in its own plane's units.
struct TextJustification {
    int horizontal, vertical;
    double insertion[2];  // group 10
    double alignment[2];  // group 11
    double height;
    double rotation;  // degrees
    double widthFactor;
    bool backwards;   // generation flag 2: the glyphs run from the start point the other way
    bool upsideDown;  // generation flag 4: the glyphs hang below the baseline
};

// The start of the drawn baseline (the point BeginText names), its angle, height and width factor.
struct TextPlacement {
    double x, y;
    double rotation;  // degrees
    double height;
    double widthFactor;
    double widthStretch;  // widthFactor over the text's own: other factors of the glyphs scale by it
};

// Whether the text is placed from its alignment point rather than its insertion point.
bool IsJustified(const TextJustification& text);

// The placement of a text whose glyphs advance width along the baseline at its own height and
// width factor. Left and baseline texts start at the insertion point; the others are placed
// from the alignment point (Aligned and Fit span insertion to alignment point). A placement
// that would not be finite, or an Aligned or Fit text without width or span, falls back to the
// insertion point, angle, height and width factor.
TextPlacement PlaceText(const TextJustification& text, double width);

}  // namespace dozevuv

#endif
