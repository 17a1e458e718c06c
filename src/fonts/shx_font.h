// ShxFont: an SHX shape font or unifont read whole into memory, indexed by character code,
// and the interpreter that turns a string into strokes in text-local drawing units.
#ifndef DOZEVUV_FONTS_SHX_FONT_H
#define DOZEVUV_FONTS_SHX_FONT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dozevuv {

inline constexpr int kFontPathCapacity = 260;
inline constexpr uint32_t kNoShape = 0xFFFFFFFF;
// Zero bytes after the file's own: a shape running past the end meets command 0.
inline constexpr int kShxPadding = 105;

// A unifont shape of a code above 255, by the code point its shape number is.
struct WideShape {
    uint16_t code;
    uint32_t offset;  // first command byte
};

// Immutable once read, so one loaded font can serve any number of texts at the same time.
struct ShxFontData {
    std::vector<uint8_t> fileBytes;            // the file, then kShxPadding zero bytes
    std::array<uint32_t, 256> shapeOffsets{};  // first command byte per code, kNoShape if none
    int fontHeight = 0;                        // design-grid height that maps to the text height
    bool unifont = false;                      // shape numbers are Unicode code points
    // A unifont's shapes of codes above 255, sorted by code, one per code (the first filed).
    std::vector<WideShape> wideShapes;
    std::size_t FileSize() const { return fileBytes.size() - kShxPadding; }
    // The first command byte of code's shape (a code point of a unifont, a byte of a shape
    // font), or kNoShape.
    uint32_t ShapeOffset(char32_t code) const;
};

// Reads and indexes the SHX file at path: unifont when it starts with the unifont signature in
// any letter case, shape font otherwise. Null when the file cannot be opened or memory runs out;
// a file of any other content still yields a (possibly empty) font.
std::shared_ptr<const ShxFontData> ReadShxFontData(const char* path);

class ShxFont {
public:
    ShxFont();
    virtual ~ShxFont();
    ShxFont(const ShxFont&) = delete;
    ShxFont& operator=(const ShxFont&) = delete;
    // Segment output of DrawString, always as a MoveTo/LineTo pair; nothing in this class.
    virtual void LineTo(double x, double y);
    virtual void MoveTo(double x, double y);

    // Releases any font, then reads and indexes the file; true when a font is loaded. A path
    // that does not fit fontPath loads nothing rather than a cut-off name.
    bool LoadFont(const char* path);
    // Releases any font and draws with an already loaded one, shared with its other users.
    void AdoptFont(std::shared_ptr<const ShxFontData> fontData);
    void ReleaseFont();
    bool IsLoaded() const { return fontData_ != nullptr; }
    const ShxFontData* FontData() const { return fontData_.get(); }

    // Draws the display string at the given height and width factor, from (0, 0). Allocates
    // nothing; a font with fontHeight 0 draws nothing.
    void DrawString(const char* text, double height, double widthFactor);
    // Draws the shapes of codes[0..count) (each one the font has: see ShapeOffset) from (0, 0),
    // with no "%%" codes; returns the pen's x at the end, where what follows would start.
    double DrawCodes(const char32_t* codes, std::size_t count, double height, double widthFactor);
    // Turns (x, y) by t radians counter-clockwise.
    static void RotateVector(double vector[2], double t);

protected:
    void ReadFontFile();

private:
    std::shared_ptr<const ShxFontData> fontData_;
    char fontPath_[kFontPathCapacity];
};

}  // namespace dozevuv

#endif
