// Trace lines of host calls; the format is relied on by golden files, so it never changes.
#include "trace_sink.h"

#include <cstdio>

namespace dozevuv {
namespace {

// Here count is in points, not ints, so 2 * count values are read from points. Each pair brings
// its own leading space, so callers pass a line without a trailing one: count 2 with {1, 2, 3, 4}
// adds " 1,2 3,4". A count of zero adds nothing and leaves points unread.
void AppendPoints(std::string& line, int count, const int* points) {
    for (int i = 0; i < count; ++i) {
        line += ' ';
        line += std::to_string(points[2 * i]);
        line += ',';
        line += std::to_string(points[2 * i + 1]);
    }
}

}  // namespace

// Seventeen significant digits are enough to read back the identical IEEE double, at the price of
// output such as 0.10000000000000001 for 0.1.
std::string FormatDouble(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The length alone bounds the loop, so a zero byte inside the text is written as \x00 and does not
// end it. Escaping line breaks keeps a call on one line.
std::string QuoteBytes(const char* text, int length) {
    std::string out = "\"";
    for (int i = 0; i < length; ++i) {
        // Where char is signed, byte 0xE9 would be negative and print as FFFFFFE9; the cast keeps
        // each escape at four characters.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 126 || c == '"' || c == '\\') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

void TraceSink::DrawLine(int x1, int y1, int x2, int y2) {
    Emit("DrawLine " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
         std::to_string(y2));
}

void TraceSink::DrawCircle(int cx, int cy, int radius) {
    Emit("DrawCircle " + std::to_string(cx) + " " + std::to_string(cy) + " " + std::to_string(radius));
}

void TraceSink::DrawArc(int cx, int cy, int radius, double start, double sweep) {
    Emit("DrawArc " + std::to_string(cx) + " " + std::to_string(cy) + " " + std::to_string(radius) + " " +
         FormatDouble(start) + " " + FormatDouble(sweep));
}

void TraceSink::SetColor(uint32_t colour) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "SetColor 0x%08X", static_cast<unsigned>(colour));
    Emit(buffer);
}

void TraceSink::SetLineWidth(int width) { Emit("SetLineWidth " + std::to_string(width)); }

void TraceSink::SetColorIndex(int index) { Emit("SetColorIndex " + std::to_string(index)); }

// The points of all polygons lie back to back, so the sum of counts tells how many to read. Counts
// {3, 4} give "DrawPolyPolygon 2 3 4 :" and then seven points; the colon marks where the counts
// end.
void TraceSink::DrawPolyPolygon(const int* points, const int* counts, int polygonCount) {
    std::string line = "DrawPolyPolygon " + std::to_string(polygonCount);
    int total = 0;
    for (int i = 0; i < polygonCount; ++i) {
        line += ' ';
        line += std::to_string(counts[i]);
        total += counts[i];
    }
    line += " :";
    AppendPoints(line, total, points);
    Emit(std::move(line));
}

void TraceSink::DrawPolyline(int count, const int* points) {
    std::string line = "DrawPolyline " + std::to_string(count);
    AppendPoints(line, count, points);
    Emit(std::move(line));
}

void TraceSink::DrawPolygon(int count, const int* points) {
    std::string line = "DrawPolygon " + std::to_string(count);
    AppendPoints(line, count, points);
    Emit(std::move(line));
}

void TraceSink::SetProgress(int percent) { Emit("SetProgress " + std::to_string(percent)); }

// The length printed is that of the raw bytes, before QuoteBytes lengthens them with escapes.
void TraceSink::BeginText(const char* text, int length, int x, int y, double angle, int r1, int r2, int r3, int r4,
                          int r5) {
    Emit("BeginText " + QuoteBytes(text, length) + " " + std::to_string(length) + " " + std::to_string(x) + " " +
         std::to_string(y) + " " + FormatDouble(angle) + " " + std::to_string(r1) + " " + std::to_string(r2) + " " +
         std::to_string(r3) + " " + std::to_string(r4) + " " + std::to_string(r5));
}

// No state links this to BeginText, so unpaired calls are traced just as they arrive.
void TraceSink::EndText() { Emit("EndText"); }

}  // namespace dozevuv
