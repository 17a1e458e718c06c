// Double-byte code pages through iconv: one conversion descriptor per character asked, since a
// descriptor carries state and reads of different threads share nothing.
#include "platform/double_byte.h"

#include <iconv.h>

#include <cstring>

namespace dozevuv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

const char* IconvName(int codePage) {
    switch (codePage) {
        case 932: return "CP932";
        case 936: return "CP936";
        case 949: return "CP949";
        case 950: return "CP950";
        default: return nullptr;
    }
}

class Converter {
public:
    explicit Converter(int codePage) {
        const char* name = IconvName(codePage);
        if (name != nullptr) descriptor_ = iconv_open("UTF-32LE", name);
    }
    ~Converter() {
        if (Usable()) iconv_close(descriptor_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Usable() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return descriptor_; }

private:
    iconv_t descriptor_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace

bool HasDoubleByteConversion(int codePage) {
    // The answer cannot change while the process runs: asked once per page.
    static const bool has[4] = {Converter(932).Usable(), Converter(936).Usable(), Converter(949).Usable(),
                                Converter(950).Usable()};
    switch (codePage) {
        case 932: return has[0];
        case 936: return has[1];
        case 949: return has[2];
        case 950: return has[3];
        default: return false;
    }
}

char32_t DoubleByteToUnicode(int codePage, const uint8_t* bytes, std::size_t available, std::size_t& length) {
    length = 1;
    const Converter converter(codePage);
    if (!converter.Usable() || available == 0) return kReplacement;
    char input[2];
    std::size_t inputLeft = available < 2 ? available : 2;
    std::memcpy(input, bytes, inputLeft);
    const std::size_t offered = inputLeft;
    // Room for exactly one code point: the conversion stops after the first character.
    unsigned char output[4];
    std::size_t outputLeft = sizeof output;
    char* in = input;
    char* out = reinterpret_cast<char*>(output);
    iconv(converter.Get(), &in, &inputLeft, &out, &outputLeft);
    if (outputLeft != 0) return kReplacement;
    length = offered - inputLeft;
    return static_cast<char32_t>(output[0]) | static_cast<char32_t>(output[1]) << 8 |
           static_cast<char32_t>(output[2]) << 16 | static_cast<char32_t>(output[3]) << 24;
}

}  // namespace dozevuv
