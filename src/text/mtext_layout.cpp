// MTEXT layout: one pass over the decoded characters reads the format codes into styled
// characters and paragraph breaks, a second wraps each paragraph greedily at the reference
// width, a third spaces and places the lines. Every loop advances through the value, the
// characters or the lines, which are never more than the value's bytes.
#include "text/mtext_layout.h"

#include <algorithm>
#include <cmath>

#include "base/limits.h"
#include "groups/numbers.h"
#include "text/text_codes.h"

namespace dozevuv {

namespace {

// Baselines of consecutive lines are this many text heights apart at a spacing factor of 1.
constexpr double kLineSpacingHeights = 5.0 / 3.0;
// Line spacing style 2: the spacing follows the text height alone, whatever the runs' heights.
constexpr int kExactSpacing = 2;
// The characters of a number argument that are read; a longer one is no number.
constexpr std::size_t kMaxNumberLength = 31;

// "\A" values: where a run shorter than its line sits, as a fraction of the difference.
constexpr double kAlignmentFractions[] = {0.0, 0.5, 1.0};  // bottom, centre, top

struct Style {
    double height;
    double widthFactor;
    int alignment;  // an index of kAlignmentFractions
};

// A character after the codes: its style, and whether a line may break at it.
struct Styled {
    char32_t character;
    Style style;
    bool breaks;  // a space, but not "\~"
};

bool Usable(double value) { return std::isfinite(value) && value > 0.0; }

double FiniteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// The value of an "\H" or "\W" argument applied to the current one: a factor of it when the
// argument ends in 'x' (or 'X'); the current value when the argument is no usable number.
double ApplyNumber(const char32_t* argument, std::size_t length, double current) {
    bool relative = false;
    if (length > 0 && (argument[length - 1] == 'x' || argument[length - 1] == 'X')) {
        relative = true;
        --length;
    }
    if (length == 0 || length > kMaxNumberLength) return current;
    char ascii[kMaxNumberLength + 1];
    for (std::size_t i = 0; i < length; ++i) {
        if (argument[i] >= 0x80) return current;
        ascii[i] = static_cast<char>(argument[i]);
    }
    ascii[length] = '\0';
    const double number = ParseReal(ascii);
    const double value = relative ? current * number : number;
    return Usable(value) ? value : current;
}

// Reads the value's codes into styled characters; paragraphs holds where each paragraph after
// the first begins.
class CodeReader {
public:
    CodeReader(const TextEncoding& encoding, Style base, std::vector<Styled>& out, std::vector<std::size_t>& paragraphs)
        : encoding_(encoding), out_(out), paragraphs_(paragraphs) {
        stack_[0] = base;
    }

    void Read(const char32_t* source, std::size_t n) {
        std::size_t i = 0;
        while (i < n) {
            const char32_t c = source[i];
            if (c == '{') {
                Flush();
                Open();
                ++i;
            } else if (c == '}') {
                Flush();
                Close();
                ++i;
            } else if (c == '\\' && i + 1 < n) {
                i = ReadCode(source, n, i);
            } else {
                pending_.push_back(c);
                ++i;
            }
        }
        Flush();
    }

private:
    // The code at source[i], a backslash with a character after it; returns the next position.
    std::size_t ReadCode(const char32_t* source, std::size_t n, std::size_t i) {
        const char32_t code = source[i + 1];
        switch (code) {
            case 'P':
            case 'N':
                Flush();
                paragraphs_.push_back(out_.size());
                return i + 2;
            case '~':
                Flush();
                out_.push_back(Styled{' ', Current(), false});
                return i + 2;
            case '\\':
            case '{':
            case '}':
                Flush();
                out_.push_back(Styled{code, Current(), false});
                return i + 2;
            case 'L':
            case 'l':
            case 'O':
            case 'o':
            case 'K':
            case 'k': return i + 2;
            case 'H':
            case 'W':
            case 'A':
            case 'C':
            case 'c':
            case 'F':
            case 'f':
            case 'Q':
            case 'T':
            case 'S':
            case 'p': {
                const std::size_t argument = i + 2;
                std::size_t end = argument;
                while (end < n && source[end] != ';') ++end;
                if (code == 'H' || code == 'W') {
                    Flush();
                    Style& style = stack_[Depth()];
                    double& field = code == 'H' ? style.height : style.widthFactor;
                    field = ApplyNumber(source + argument, end - argument, field);
                } else if (code == 'A' && end - argument == 1 && source[argument] >= '0' && source[argument] <= '2') {
                    Flush();
                    stack_[Depth()].alignment = static_cast<int>(source[argument] - '0');
                }
                return end < n ? end + 1 : n;
            }
            default: {
                // "\U+" and "\M+" codes are their characters; of any other code, and of those cut
                // short, only the backslash goes.
                char32_t character[1];
                std::size_t written = 0;
                const std::size_t next = TranslateUnicodeCode(source, n, i, character, written);
                if (next == i) return i + 1;
                Flush();
                if (written != 0) out_.push_back(Styled{character[0], Current(), character[0] == ' '});
                return next;
            }
        }
    }

    std::size_t Depth() const { return static_cast<std::size_t>(std::min(depth_, limits::kMaxMTextGroupDepth)); }
    Style Current() const { return stack_[Depth()]; }

    void Open() {
        if (depth_ < limits::kMaxMTextGroupDepth) stack_[depth_ + 1] = stack_[depth_];
        ++depth_;
    }
    void Close() {
        if (depth_ > 0) --depth_;
    }

    // The characters read since the last code, translated, in the current style.
    void Flush() {
        const std::size_t count = TranslateDisplayCodes(pending_.data(), pending_.size(), encoding_, pending_.data());
        const Style style = Current();
        for (std::size_t k = 0; k < count; ++k) out_.push_back(Styled{pending_[k], style, pending_[k] == ' '});
        pending_.clear();
    }

    const TextEncoding& encoding_;
    std::vector<Styled>& out_;
    std::vector<std::size_t>& paragraphs_;
    std::vector<char32_t> pending_;
    Style stack_[limits::kMaxMTextGroupDepth + 1];
    int depth_ = 0;
};

bool SameStyle(const Style& a, const Style& b) {
    return a.height == b.height && a.widthFactor == b.widthFactor && a.alignment == b.alignment;
}

// Lays out the styled characters into lines: runs of one style, their widths measured.
class LineBuilder {
public:
    LineBuilder(const std::vector<Styled>& styled, double width, MTextMeasure& measure, MTextLayout& layout)
        : styled_(styled), width_(width), wraps_(Usable(width)), measure_(measure), layout_(layout) {}

    // The style of each run laid out.
    const std::vector<Style>& RunStyles() const { return runStyles_; }

    // The paragraph of styled characters [begin, end).
    void Paragraph(std::size_t begin, std::size_t end) {
        StartLine();
        std::size_t i = begin;
        while (i < end) {
            // The spaces before a word, then the word.
            std::size_t word = i;
            while (word < end && styled_[word].breaks) ++word;
            std::size_t next = word;
            while (next < end && !styled_[next].breaks) ++next;
            const double spaces = Measure(i, word);
            const double text = Measure(word, next);
            const MTextLine& line = layout_.lines.back();
            if (wraps_ && line.count > 0 && word < next && !(line.width + spaces + text <= width_)) {
                StartLine();
                Append(word, next, text);
            } else {
                Append(i, next, spaces + text);
            }
            i = next;
        }
    }

private:
    void StartLine() {
        layout_.lines.push_back(MTextLine{layout_.runs.size(), 0, layout_.characters.size(), 0, 0.0, 0.0, 0.0});
    }

    // The advance of styled characters [begin, end), one measure per run of one style.
    double Measure(std::size_t begin, std::size_t end) {
        double total = 0.0;
        for (std::size_t k = begin; k < end;) {
            std::size_t stop = k + 1;
            while (stop < end && SameStyle(styled_[stop].style, styled_[k].style)) ++stop;
            buffer_.clear();
            for (std::size_t j = k; j < stop; ++j) buffer_.push_back(styled_[j].character);
            total +=
                measure_.Advance(buffer_.data(), buffer_.size(), styled_[k].style.height, styled_[k].style.widthFactor);
            k = stop;
        }
        return total;
    }

    // Styled characters [begin, end) at the end of the last line, width their advance.
    void Append(std::size_t begin, std::size_t end, double width) {
        MTextLine& line = layout_.lines.back();
        double x = line.width;
        for (std::size_t k = begin; k < end; ++k) {
            const Style& style = styled_[k].style;
            MTextRun* last = line.runCount > 0 ? &layout_.runs.back() : nullptr;
            if (last == nullptr || !SameStyle(runStyles_.back(), style)) {
                // A run past the range of doubles starts where the run before it did.
                if (last != nullptr) x = FiniteOr(last->x + Measure(k - last->count, k), last->x);
                layout_.runs.push_back(MTextRun{layout_.characters.size(), 0, style.height, style.widthFactor, x, 0.0});
                runStyles_.push_back(style);
                ++line.runCount;
            }
            layout_.characters.push_back(styled_[k].character);
            ++layout_.runs.back().count;
            ++line.count;
        }
        line.width += width;
    }

    const std::vector<Styled>& styled_;
    double width_;
    bool wraps_;
    MTextMeasure& measure_;
    MTextLayout& layout_;
    std::vector<char32_t> buffer_;
    std::vector<Style> runStyles_;
};

// The tallest run of a line, or the text height for a line without runs.
double LineHeight(const MTextLayout& layout, const MTextLine& line, double height) {
    double tallest = line.runCount > 0 ? 0.0 : height;
    for (std::size_t r = line.firstRun; r < line.firstRun + line.runCount; ++r)
        tallest = std::max(tallest, layout.runs[r].height);
    return tallest;
}

}  // namespace

void LayOutMText(std::string_view value, const TextEncoding& encoding, const MTextParameters& parameters,
                 MTextMeasure& measure, MTextLayout& layout) {
    layout.characters.clear();
    layout.runs.clear();
    layout.lines.clear();
    std::vector<char32_t> decoded(value.size());
    decoded.resize(DecodeBytes(value, encoding, decoded.data()));

    std::vector<Styled> styled;
    std::vector<std::size_t> paragraphs;
    CodeReader(encoding, Style{parameters.height, parameters.widthFactor, 0}, styled, paragraphs)
        .Read(decoded.data(), decoded.size());
    paragraphs.push_back(styled.size());

    // A run's x is the advance of the runs before it in its line, measured with the run ending
    // where the next begins; the line's width is the advance of all its characters.
    LineBuilder builder(styled, parameters.referenceWidth, measure, layout);
    std::size_t begin = 0;
    for (const std::size_t end : paragraphs) {
        builder.Paragraph(begin, end);
        begin = end;
    }

    // Baselines: the first a line height below the top, each next one the spacing below it.
    const double factor = Usable(parameters.lineSpacingFactor) ? parameters.lineSpacingFactor : 1.0;
    const bool exact = parameters.lineSpacingStyle == kExactSpacing;
    double baseline = 0.0;
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
        MTextLine& line = layout.lines[l];
        const double lineHeight = exact ? parameters.height : LineHeight(layout, line, parameters.height);
        // Heights past the range of doubles set the line on the one before it.
        baseline =
            FiniteOr(baseline - (l == 0 ? LineHeight(layout, line, parameters.height)
                                        : kLineSpacingHeights * factor * std::max(parameters.height, lineHeight)),
                     baseline);
        line.y = baseline;
        // Runs shorter than the line sit as their "\A" places them.
        const double tallest = LineHeight(layout, line, parameters.height);
        for (std::size_t r = line.firstRun; r < line.firstRun + line.runCount; ++r) {
            MTextRun& run = layout.runs[r];
            run.y = FiniteOr((tallest - run.height) * kAlignmentFractions[builder.RunStyles()[r].alignment], 0.0);
        }
    }
    // The block from the top (0) to the last baseline, placed by the attachment point.
    const int attachment = parameters.attachment >= 1 && parameters.attachment <= 9 ? parameters.attachment : 1;
    const int column = (attachment - 1) % 3;  // 0 left, 1 centre, 2 right
    const int row = (attachment - 1) / 3;     // 0 top, 1 middle, 2 bottom
    const double shiftY = row == 0 ? 0.0 : row == 1 ? -baseline / 2.0 : -baseline;
    for (MTextLine& line : layout.lines) {
        line.x = FiniteOr(column == 0 ? 0.0 : column == 1 ? -line.width / 2.0 : -line.width, 0.0);
        line.y += shiftY;
    }
}

}  // namespace dozevuv
