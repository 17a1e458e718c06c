// Fuzzes the SHX loader and interpreter: bytes as a font file, every character code and a set of
// "%%" strings drawn with it, and code points above 255 as full drawing mode draws them from a
// unifont. Strokes must come as MoveTo/LineTo pairs.
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "fonts/shx_font.h"
#include "fuzz_file.h"

namespace {

class PairingFont : public dozevuv::ShxFont {
public:
    void MoveTo(double x, double y) override {
        if (moved_) std::abort();
        moved_ = true;
        sum += x + y;
    }
    void LineTo(double x, double y) override {
        if (!moved_) std::abort();
        moved_ = false;
        sum += x + y;
    }
    void CheckPaired() const {
        if (moved_) std::abort();
    }

    double sum = 0.0;

private:
    bool moved_ = false;
};

// Every code from 1 to 255 once, in one string.
struct AllCodes {
    AllCodes() {
        for (int i = 1; i < 256; ++i) text[i - 1] = static_cast<char>(i);
        text[255] = '\0';
    }
    char text[256];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = dozevuv::fuzz::WriteInput(data, size);
    PairingFont font;
    if (!font.LoadFont(path.c_str())) return 0;
    static const AllCodes allCodes;
    static const char* const kStrings[] = {
        "%%d%%p%%c%%%", "%%o%%uOver and under%%u%%o", "%%176%%065%%999%%1234", "%%", "%", "%%%%%",
    };
    font.DrawString(allCodes.text, 2.5, 0.85);
    for (const char* text : kStrings) font.DrawString(text, 1.0, 1.0);
    font.DrawString("mirror", -1.0, -1.0);
    static const char32_t kCodePoints[] = {U'A', 0x100, 0x416, 0x4E00, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
    font.DrawCodes(kCodePoints, std::size(kCodePoints), 1.5, 0.85);
    font.CheckPaired();
    return 0;
}
