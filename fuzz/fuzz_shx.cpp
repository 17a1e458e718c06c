// Fuzzes the SHX loader and interpreter: bytes as a font file, several strings drawn with it.
#include <cstdint>
#include <cstdlib>

#include "fonts/shx_font.h"
#include "fuzz_file.h"

namespace {

class CountingFont : public dozevuv::ShxFont {
public:
    void MoveTo(double x, double y) override { sum += x + y; }
    void LineTo(double x, double y) override {
        sum += x + y;
        ++segments;
    }

    double sum = 0.0;
    long segments = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = dozevuv::fuzz::WriteInput(data, size, ".shx");
    CountingFont font;
    if (!font.LoadFont(path.c_str())) return 0;
    static const char* const kStrings[] = {
        "AB", "Hello, world 0123456789", "%%d%%p%%c%%%", "%%o%%uOver and under%%u%%o", "%%176%%065%%999",
        "\xB0\xB1\xD8\x7F\x01\xFF", "%%",
    };
    for (const char* text : kStrings) font.DrawString(text, 2.5, 0.85);
    font.DrawString("mirror", -1.0, -1.0);
    return 0;
}
