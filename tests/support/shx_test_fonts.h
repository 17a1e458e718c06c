// SHX fonts built byte by byte in a test, in both file layouts, and a font object that records
// the segments DrawString delivers, in text-local units.
#ifndef DOZEVUV_TESTS_SHX_TEST_FONTS_H
#define DOZEVUV_TESTS_SHX_TEST_FONTS_H

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "fonts/shx_font.h"
#include "temp_file.h"

namespace dozevuv::test {

// One shape: its number and its command bytes (the builder adds the empty name before them;
// the commands carry their own terminating 0 where the test wants one).
struct TestShape {
    uint16_t number;
    std::vector<uint8_t> commands;
};

inline void PutU16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void PutBytes(std::string& out, const std::vector<uint8_t>& bytes) {
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Shape-font layout; with hasInfo, shape 0 (name "test", above, below, modes 0) comes first.
inline std::string ShapeFontBytes(const std::vector<TestShape>& shapes, bool hasInfo = true, int above = 1,
                                  int below = 0) {
    std::string out = "AutoCAD-86 shapes 1.0\r\n\x1a";
    PutU16(out, 0);
    PutU16(out, 258);
    PutU16(out, static_cast<unsigned>(shapes.size() + (hasInfo ? 1 : 0)));
    const std::string info =
        std::string("test", 5) + static_cast<char>(above) + static_cast<char>(below) + std::string(2, '\0');
    if (hasInfo) {
        PutU16(out, 0);
        PutU16(out, static_cast<unsigned>(info.size()));
    }
    for (const TestShape& shape : shapes) {
        PutU16(out, shape.number);
        PutU16(out, static_cast<unsigned>(shape.commands.size() + 1));
    }
    if (hasInfo) out += info;
    for (const TestShape& shape : shapes) {
        out += '\0';
        PutBytes(out, shape.commands);
    }
    return out;
}

// Unifont layout with the given signature text (25 bytes are written, padded with NULs).
inline std::string UnifontBytes(const std::vector<TestShape>& shapes, int above, int below,
                                std::string signature = "AutoCAD-86 unifont 1.0\r\n\x1a") {
    signature.resize(25, '\0');
    std::string out = signature;
    PutU16(out, static_cast<unsigned>(shapes.size() + 1));
    PutU16(out, 0);
    const std::string info =
        std::string("test", 5) + static_cast<char>(above) + static_cast<char>(below) + std::string(4, '\0');
    PutU16(out, static_cast<unsigned>(info.size()));
    out += info;
    for (const TestShape& shape : shapes) {
        PutU16(out, shape.number);
        PutU16(out, static_cast<unsigned>(shape.commands.size() + 1));
        out += '\0';
        PutBytes(out, shape.commands);
    }
    return out;
}

// Loads the bytes as a font file; the file is gone again once the font is read.
inline bool LoadFontBytes(ShxFont& font, const std::string& bytes) {
    const TempFile file(bytes, ".shx");
    return font.LoadFont(file.c_str());
}

struct Segment {
    double x1, y1, x2, y2;
};

inline std::ostream& operator<<(std::ostream& out, const Segment& s) {
    return out << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

// Records every MoveTo/LineTo pair as a segment; unpaired calls are counted so that a test can
// insist on the pairing.
class SegmentRecorder : public ShxFont {
public:
    void MoveTo(double x, double y) override {
        if (pendingMove) ++unpairedCalls;
        pendingMove = true;
        moveX = x;
        moveY = y;
    }
    void LineTo(double x, double y) override {
        if (!pendingMove) ++unpairedCalls;
        pendingMove = false;
        segments.push_back({moveX, moveY, x, y});
    }

    std::vector<Segment> segments;
    int unpairedCalls = 0;
    bool pendingMove = false;
    double moveX = 0.0, moveY = 0.0;
};

}  // namespace dozevuv::test

#endif
