// The layout of an MTEXT value in full drawing mode: its paragraphs ("\P") wrapped at the
// reference width into lines of runs, each run one height and width factor ("\H", "\W", braces
// groups), the lines spaced by the line spacing factor and placed so that the attachment point
// of the whole block is the origin. Coordinates are in the text's own frame: x along the
// baseline, y up, in drawing units.
#ifndef DOZEVUV_TEXT_MTEXT_LAYOUT_H
#define DOZEVUV_TEXT_MTEXT_LAYOUT_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/text_encoding.h"

namespace dozevuv {

// The advance of characters drawn at a height and width factor, in drawing units.
class MTextMeasure {
public:
    virtual double Advance(const char32_t* characters, std::size_t count, double height, double widthFactor) = 0;

protected:
    ~MTextMeasure() = default;
};

struct MTextParameters {
    double height;             // group 40
    double widthFactor;        // of the runs outside any "\W"
    double referenceWidth;     // group 41: no wrapping unless positive and finite
    double lineSpacingFactor;  // group 44: 1 unless positive and finite
    int lineSpacingStyle;      // group 73: 2 is exactly, anything else at least
    int attachment;            // group 71: 1 top left .. 9 bottom right; others are 1
};

// Characters of one height, width factor and "\A" alignment, started at x along the line's
// baseline and y above it (a run shorter than its line, centred or top aligned, is raised).
struct MTextRun {
    std::size_t begin, count;  // in MTextLayout::characters
    double height;
    double widthFactor;
    double x, y;
};

// A line: its runs, its string (its characters in order) and its baseline's start.
struct MTextLine {
    std::size_t firstRun, runCount;
    std::size_t begin, count;  // the line's characters
    double x, y;
    double width;
};

struct MTextLayout {
    std::vector<char32_t> characters;
    std::vector<MTextRun> runs;
    std::vector<MTextLine> lines;
};

// Lays out the value: its bytes decoded, "%%" and "\U+" codes translated, "\P" (and "\N", a
// column break, drawn as a paragraph), "\~", "\\", "\{", "\}", braces, "\H" (a height, or a
// factor of the current one when it ends in "x"), "\W" and "\A" (0 bottom, 1 centre, 2 top)
// applied; every other format code with its argument removed. Empty lines are kept for their
// spacing; a line without characters has no runs.
void LayOutMText(std::string_view value, const TextEncoding& encoding, const MTextParameters& parameters,
                 MTextMeasure& measure, MTextLayout& layout);

}  // namespace dozevuv

#endif
