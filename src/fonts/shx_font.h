// ShxFont: an SHX shape font or unifont read whole into memory, indexed by character code,
// and the interpreter that turns a string into strokes in text-local drawing units.
#ifndef DOZEVUV_FONTS_SHX_FONT_H
#define DOZEVUV_FONTS_SHX_FONT_H

#include <cstdint>
#include <memory>
#include <vector>

namespace dozevuv {

inline constexpr int kFontPathCapacity = 260;
inline constexpr uint32_t kNoShape = 0xFFFFFFFF;
// Zero bytes after the file's own: a shape running past the end meets command 0.
inline constexpr int kShxPadding = 105;

struct ShxFontData {
    std::vector<uint8_t> fileBytes;  // the file, then kShxPadding zero bytes
    uint32_t shapeOffsets[256];      // first command byte per code, kNoShape if none
    int fontHeight;                  // design-grid height that maps to the text height
};

class ShxFont {
public:
    ShxFont();
    virtual ~ShxFont();
    // Segment output of DrawString, always as a MoveTo/LineTo pair; nothing in this class.
    virtual void LineTo(double x, double y);
    virtual void MoveTo(double x, double y);

    // Releases any font, then reads and indexes the file; true when a font is loaded.
    bool LoadFont(const char* path);
    void ReleaseFont();
    bool IsLoaded() const { return fontData_ != nullptr; }
    const ShxFontData* FontData() const { return fontData_.get(); }

    // Draws the display string at the given height and width factor, from (0, 0).
    void DrawString(const char* text, double height, double widthFactor);
    // Turns (x, y) by t radians counter-clockwise.
    static void RotateVector(double vector[2], double t);

protected:
    void ReadFontFile();

private:
    std::unique_ptr<ShxFontData> fontData_;
    char fontPath_[kFontPathCapacity];
};

}  // namespace dozevuv

#endif
