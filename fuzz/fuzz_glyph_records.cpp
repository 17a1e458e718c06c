// Fuzzes what a damaged or unusual font could deliver: the first byte picks the subdivision depth
// and the rest is parsed as native glyph-outline records; all the bytes also go through the two
// text-code translators and the full-mode decoder (UTF-8, single- and double-byte pages), into a
// destination exactly as large as they promise to need, and through the MTEXT layout, whose
// lines and runs must lie within what it laid out, at finite places.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "fonts/truetype_outliner.h"
#include "text/mtext_layout.h"
#include "text/text_codes.h"
#include "text/text_encoding.h"

namespace {

// Checks that every contour is closed and the glyph stays within the point limit.
class CheckingOutliner : public dozevuv::TrueTypeOutliner {
public:
    void EmitGlyph(const double* points, const int* counts, int contourCount) override {
        if (contourCount <= 0) std::abort();
        std::size_t total = 0;
        for (int i = 0; i < contourCount; ++i) {
            if (counts[i] < 2) std::abort();
            const double* first = points + 2 * total;
            const double* last = first + 2 * (counts[i] - 1);
            if (first[0] != last[0] || first[1] != last[1]) std::abort();
            total += static_cast<std::size_t>(counts[i]);
        }
        if (total > dozevuv::limits::kMaxGlyphPoints) std::abort();
    }
};

void CheckTranslation(int written, const char* out) {
    if (written < 0 || static_cast<std::size_t>(written) != std::strlen(out)) std::abort();
}

// Decodes the bytes as TEXT and MTEXT of every kind of encoding: never more code points than
// bytes, and each a Unicode scalar value.
void CheckDecoding(const uint8_t* data, std::size_t size) {
    static const dozevuv::TextEncoding kEncodings[] = {{true, 1252}, {false, 1251}, {false, 1252}, {false, 932}};
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    // Exactly the promised room, on the heap, so that a write past it is caught.
    const std::unique_ptr<char32_t[]> out = std::make_unique<char32_t[]>(size);
    for (const dozevuv::TextEncoding& encoding : kEncodings) {
        for (const bool mtext : {false, true}) {
            const std::size_t count = dozevuv::DecodeDisplayText(source, encoding, mtext, out.get());
            if (count > size) std::abort();
            for (std::size_t i = 0; i < count; ++i) {
                if (out[i] > 0x10FFFF || (out[i] >= 0xD800 && out[i] <= 0xDFFF)) std::abort();
            }
        }
    }
}

// Advances proportional to the characters, so that the layout sees widths of every size.
class CountingMeasure final : public dozevuv::MTextMeasure {
public:
    double Advance(const char32_t*, std::size_t count, double height, double widthFactor) override {
        return static_cast<double>(count) * height * widthFactor;
    }
};

// Lays the bytes out as an MTEXT at reference widths and spacing of every kind, the first byte
// choosing them.
void CheckLayout(const uint8_t* data, std::size_t size) {
    static const double kWidths[] = {0.0, 1e-300, 3.0, 40.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(), 1e300};
    const uint8_t choice = data[0];
    const dozevuv::MTextParameters parameters{1.0,
                                              0.85,
                                              kWidths[choice % std::size(kWidths)],
                                              choice & 8 ? 2.5 : std::numeric_limits<double>::quiet_NaN(),
                                              choice & 16 ? 2 : 1,
                                              choice % 11};
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    CountingMeasure measure;
    dozevuv::MTextLayout layout;
    dozevuv::LayOutMText(source, {(choice & 32) != 0, choice & 64 ? 932 : 1252}, parameters, measure, layout);
    if (layout.characters.size() > size || layout.lines.size() > size + 1) std::abort();
    for (const dozevuv::MTextLine& line : layout.lines) {
        if (line.firstRun + line.runCount > layout.runs.size()) std::abort();
        if (line.begin + line.count > layout.characters.size()) std::abort();
        if (!std::isfinite(line.x) || !std::isfinite(line.y)) std::abort();
        std::size_t characters = 0;
        for (std::size_t r = line.firstRun; r < line.firstRun + line.runCount; ++r) {
            const dozevuv::MTextRun& run = layout.runs[r];
            if (run.begin < line.begin || run.begin + run.count > line.begin + line.count) std::abort();
            if (!std::isfinite(run.x) || !(run.height > 0.0) || !std::isfinite(run.height)) std::abort();
            characters += run.count;
        }
        if (characters != line.count) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    CheckingOutliner outliner;
    outliner.SetSubdivisionDepth(1 + data[0] % dozevuv::limits::kMaxSubdivisionDepth);
    // A copy of just the record bytes, so that a read past them is caught.
    const std::unique_ptr<uint8_t[]> records = std::make_unique<uint8_t[]>(size - 1);
    std::memcpy(records.get(), data + 1, size - 1);
    outliner.ParseGlyphOutline(records.get(), static_cast<uint32_t>(size - 1), data[0], -static_cast<int64_t>(size));

    std::vector<char> text(data, data + size);
    text.push_back('\0');
    const std::size_t length = std::strlen(text.data());
    const std::unique_ptr<char[]> out = std::make_unique<char[]>(length + 1);
    CheckTranslation(dozevuv::TranslateTextCodes(text.data(), out.get()), out.get());
    CheckTranslation(dozevuv::StripMTextCodes(text.data(), out.get()), out.get());
    CheckDecoding(data, size);
    CheckLayout(data, size);
    return 0;
}
