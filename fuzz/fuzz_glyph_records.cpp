// Fuzzes what a damaged or unusual font could deliver: arbitrary bytes as native glyph-outline
// records, and the same bytes through the two text-code translators.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fonts/truetype_outliner.h"
#include "text/text_codes.h"

namespace {

class CheckingOutliner : public dozevuv::TrueTypeOutliner {
public:
    void EmitGlyph(const double* points, const int* counts, int contourCount) override {
        if (contourCount < 0) std::abort();
        long total = 0;
        for (int i = 0; i < contourCount; ++i) {
            if (counts[i] < 0) std::abort();
            total += counts[i];
        }
        for (long i = 0; i < 2 * total; ++i) sum += points[i];
    }
    double sum = 0.0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckingOutliner outliner;
    std::vector<uint8_t> buffer(data, data + size);
    outliner.ParseGlyphOutline(buffer.data(), static_cast<uint32_t>(buffer.size()), 0, 0);

    std::vector<char> text(data, data + size);
    text.push_back('\0');
    std::vector<char> out(text.size() + 1);
    const int translated = dozevuv::TranslateTextCodes(text.data(), out.data());
    if (translated < 0 || static_cast<size_t>(translated) != std::strlen(out.data())) std::abort();
    const int stripped = dozevuv::StripMTextCodes(text.data(), out.data());
    if (stripped < 0 || static_cast<size_t>(stripped) != std::strlen(out.data())) std::abort();
    return 0;
}
