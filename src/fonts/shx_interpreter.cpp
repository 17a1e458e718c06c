// The SHX shape interpreter: the "%%" codes of the display string and the command bytes of each
// shape, turned into MoveTo/LineTo pairs. No allocation; every read stays inside fileBytes.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/limits.h"
#include "fonts/shx_font.h"

namespace dozevuv {

namespace {

constexpr double kHalfRoot2 = 0.7071067811865476;

// Unit displacement of the 16 vector directions, counter-clockwise from +x in steps that
// alternate between the axes/diagonals and the half-slopes between them.
constexpr double kDirections[16][2] = {
    {1, 0},  {1, 0.5},   {1, 1},   {0.5, 1},   {0, 1},  {-0.5, 1}, {-1, 1}, {-1, 0.5},
    {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5},
};

// Start points of the octants on the unit circle.
constexpr double kOctantStarts[8][2] = {
    {1, 0},  {kHalfRoot2, kHalfRoot2},   {0, 1},  {-kHalfRoot2, kHalfRoot2},
    {-1, 0}, {-kHalfRoot2, -kHalfRoot2}, {0, -1}, {kHalfRoot2, -kHalfRoot2},
};

// An octant is drawn as two segments of radius x sin 22.5 degrees, the second turned by 45
// degrees. The turns are pi/2 and pi/4 cut to 12 digits, kept so because the drawn
// coordinates depend on exactly these values.
constexpr double kOctantSegment = 0.38268342207761896;
constexpr double kQuarterTurn = 1.57079632679;
constexpr double kEighthTurn = 0.785398163395;
constexpr double kBulgeUnit = -0.007874015748031496;  // -1/127: a bulge byte of 127 is a half circle
constexpr int kBulgeSegments = 8;
constexpr int kPercentCode = '%';
// Where the font file reader files the special symbols (shapes 256, 257, 258).
constexpr int kDegreeCode = 248;
constexpr int kPlusMinusCode = 241;
constexpr int kDiameterCode = 237;
constexpr int kMissingShapeCode = '?';
constexpr int kDeleteCode = 127;  // never drawn, also when written as "%%127"
// Below the baseline by this fraction of the text height.
constexpr double kUnderlineDrop = 0.2;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The command bytes of one shape. Past the end of fileBytes, or past the per-glyph budget, every
// byte reads as 0: the end-of-shape command, or a zero operand.
class ShapeCursor {
public:
    ShapeCursor(const std::vector<uint8_t>& bytes, uint32_t offset) : bytes_(bytes.data()), position_(offset) {
        const std::size_t budgetEnd = static_cast<std::size_t>(offset) + limits::kMaxShxCommandsPerGlyph;
        end_ = budgetEnd < bytes.size() ? budgetEnd : bytes.size();
    }
    uint8_t Next() { return position_ < end_ ? bytes_[position_++] : 0; }
    int NextSigned() { return static_cast<int8_t>(Next()); }

private:
    const uint8_t* bytes_;
    std::size_t position_;
    std::size_t end_;
};

// State of one DrawString call.
class ShapeRun {
public:
    ShapeRun(ShxFont& out, const ShxFontData& font, double height, double widthFactor)
        : out_(out), font_(font), height_(height), width_(widthFactor) {}

    void DrawCode(int code);
    // The shape at offset, a first command byte the index gave.
    void DrawShape(uint32_t offset);
    double X() const { return x_; }
    void ToggleOverline() { overline_ = !overline_; }
    void ToggleUnderline() { underline_ = !underline_; }

private:
    void RunShape(uint32_t offset);
    void Step(double dx, double dy);
    void OctantArc(int radius, uint8_t octant);
    void BulgeArc(int dx, int dy, int bulge);

    ShxFont& out_;
    const ShxFontData& font_;
    const double height_;
    const double width_;
    // Next to width_: a step multiplies by the two together, and a load of both must not reach
    // into the stroke fields stored at every step (which would stall the forwarding of that
    // store).
    double scale_ = 0.0;
    double x_ = 0.0, y_ = 0.0;
    double strokeX_ = 0.0, strokeY_ = 0.0;
    bool penDown_ = true;
    bool skipNext_ = false;
    bool overline_ = false, underline_ = false;
    double stack_[limits::kShxStackDepth][2] = {};
    int stackSize_ = 0;
};

void ShapeRun::DrawCode(int code) {
    if (code == kDeleteCode || code < 0 || code > 255) return;
    uint32_t offset = font_.shapeOffsets[code];
    if (offset == kNoShape) offset = font_.shapeOffsets[kMissingShapeCode];
    if (offset == kNoShape) return;
    DrawShape(offset);
}

void ShapeRun::DrawShape(uint32_t offset) {
    scale_ = height_ / font_.fontHeight;
    penDown_ = true;
    skipNext_ = false;
    // One text height long whatever the glyph's width, drawn right to left.
    if (overline_) {
        out_.MoveTo(x_ + height_, y_ + height_);
        out_.LineTo(x_, y_ + height_);
    }
    if (underline_) {
        out_.MoveTo(x_ + height_, y_ - kUnderlineDrop * height_);
        out_.LineTo(x_, y_ - kUnderlineDrop * height_);
    }
    strokeX_ = x_;
    strokeY_ = y_;
    RunShape(offset);
}

void ShapeRun::Step(double dx, double dy) {
    x_ += dx;
    y_ += dy;
    if (penDown_) {
        out_.MoveTo(strokeX_, strokeY_);
        out_.LineTo(x_, y_);
    }
    strokeX_ = x_;
    strokeY_ = y_;
}

void ShapeRun::RunShape(uint32_t offset) {
    ShapeCursor cursor(font_.fileBytes, offset);
    // Ends: every pass reads at least one byte, and the cursor yields 0 once it is exhausted.
    for (;;) {
        const uint8_t command = cursor.Next();
        // Code 14 means "only for vertical text", which is never drawn: the next command is
        // skipped where it can be, and the flag lasts for exactly one command.
        const bool skip = skipNext_;
        skipNext_ = false;
        if (command == 0) return;
        if (command >= 0x10) {
            if (!skip) {
                const double length = command >> 4;
                const double* unit = kDirections[command & 0x0F];
                Step(unit[0] * length * scale_ * width_, unit[1] * length * scale_);
            }
            continue;
        }
        switch (command) {
            case 1: penDown_ = true; break;
            case 2: penDown_ = false; break;
            case 3: {
                const int divisor = cursor.NextSigned();
                // A divisor of 0 would make every later step infinite; the scale stays.
                if (!skip && divisor != 0) scale_ /= divisor;
                break;
            }
            case 4: {
                const int factor = cursor.NextSigned();
                if (!skip) scale_ *= factor;
                break;
            }
            case 5:
                if (!skip && stackSize_ < limits::kShxStackDepth) {
                    stack_[stackSize_][0] = x_;
                    stack_[stackSize_][1] = y_;
                    ++stackSize_;
                }
                break;
            case 6:
                if (!skip && stackSize_ > 0) {
                    --stackSize_;
                    x_ = stack_[stackSize_][0];
                    y_ = stack_[stackSize_][1];
                    strokeX_ = x_;
                    strokeY_ = y_;
                }
                break;
            case 7:
                // Subshape references are not followed: only their one byte is consumed.
                cursor.Next();
                break;
            case 8: {
                const int dx = cursor.NextSigned();
                const int dy = cursor.NextSigned();
                if (!skip) Step(dx * scale_ * width_, dy * scale_);
                break;
            }
            case 9:
                for (;;) {
                    const int dx = cursor.NextSigned();
                    const int dy = cursor.NextSigned();
                    if (dx == 0 && dy == 0) break;
                    if (!skip) Step(dx * scale_ * width_, dy * scale_);
                }
                break;
            case 10: {
                const int radius = cursor.NextSigned();
                const uint8_t octant = cursor.Next();
                OctantArc(radius, octant);
                break;
            }
            case 11:
                // Fractional arcs are read past without drawing: start and end offsets, the
                // radius (two bytes) and the octant byte.
                for (int i = 0; i < 5; ++i) cursor.Next();
                break;
            case 12: {
                const int dx = cursor.NextSigned();
                const int dy = cursor.NextSigned();
                const int bulge = cursor.NextSigned();
                BulgeArc(dx, dy, bulge);
                break;
            }
            case 13: {
                // The chords of each arc sum to its end point only up to rounding; the pen is
                // put on the exact end of the whole run afterwards.
                double endX = x_, endY = y_;
                for (;;) {
                    const int dx = cursor.NextSigned();
                    const int dy = cursor.NextSigned();
                    if (dx == 0 && dy == 0) break;
                    const int bulge = cursor.NextSigned();
                    endX += dx * scale_ * width_;
                    endY += dy * scale_;
                    BulgeArc(dx, dy, bulge);
                }
                x_ = strokeX_ = endX;
                y_ = strokeY_ = endY;
                break;
            }
            case 14: skipNext_ = true; break;
            default: break;
        }
    }
}

void ShapeRun::OctantArc(int radius, uint8_t octant) {
    const double direction = (octant & 0x80) ? -1.0 : 1.0;
    const int start = (octant >> 4) & 0x07;
    int count = octant & 0x0F;
    if (count == 0) count = 8;
    const double segment = radius * scale_ * kOctantSegment;
    double v[2] = {segment * kOctantStarts[start][0], segment * kOctantStarts[start][1]};
    ShxFont::RotateVector(v, direction * kQuarterTurn);
    for (int i = 0; i < count; ++i) {
        Step(v[0] * width_, v[1]);
        ShxFont::RotateVector(v, direction * kEighthTurn);
        Step(v[0] * width_, v[1]);
    }
}

void ShapeRun::BulgeArc(int dx, int dy, int bulge) {
    // a is a quarter of the arc's included angle; the eight chords of its equal parts are
    // shorter than the whole chord by the factor chord / divisor below.
    const double a = std::atan(bulge * kBulgeUnit);
    const double divisor = kBulgeSegments * std::cos(a) * std::cos(a * 0.5) * std::cos(a * 0.25);
    double u[2] = {dx * scale_ / divisor, dy * scale_ / divisor};
    ShxFont::RotateVector(u, 1.75 * a);
    for (int i = 0; i < kBulgeSegments; ++i) {
        Step(u[0] * width_, u[1]);
        ShxFont::RotateVector(u, -0.5 * a);
    }
}

}  // namespace

void ShxFont::RotateVector(double vector[2], double t) {
    const double c = std::cos(t);
    const double s = std::sin(t);
    const double x = vector[0];
    const double y = vector[1];
    vector[0] = x * c - y * s;
    vector[1] = x * s + y * c;
}

double ShxFont::DrawCodes(const char32_t* codes, std::size_t count, double height, double widthFactor) {
    if (!fontData_ || codes == nullptr || fontData_->fontHeight == 0) return 0.0;
    ShapeRun run(*this, *fontData_, height, widthFactor);
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t offset = fontData_->ShapeOffset(codes[i]);
        if (offset != kNoShape) run.DrawShape(offset);
    }
    return run.X();
}

void ShxFont::DrawString(const char* text, double height, double widthFactor) {
    if (!fontData_ || text == nullptr || fontData_->fontHeight == 0) return;
    ShapeRun run(*this, *fontData_, height, widthFactor);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != '\0') {
        if (p[0] != '%' || p[1] != '%') {
            run.DrawCode(*p);
            ++p;
            continue;
        }
        const unsigned char t = p[2];
        if (t == '\0') return;
        if (IsDigit(t)) {
            // Up to three digits; a fourth is an ordinary character.
            int code = 0;
            int used = 2;
            while (used < 5 && IsDigit(p[used])) code = code * 10 + (p[used++] - '0');
            run.DrawCode(code);
            p += used;
            continue;
        }
        switch (t) {
            case '%': run.DrawCode(kPercentCode); break;
            case 'o':
            case 'O': run.ToggleOverline(); break;
            case 'u':
            case 'U': run.ToggleUnderline(); break;
            case 'p':
            case 'P': run.DrawCode(kPlusMinusCode); break;
            case 'c':
            case 'C': run.DrawCode(kDiameterCode); break;
            case 'd':
            case 'D': run.DrawCode(kDegreeCode); break;
            default: break;
        }
        p += 3;
    }
}

}  // namespace dozevuv
