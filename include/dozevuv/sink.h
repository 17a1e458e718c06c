// IReaderSink: the host's drawing target. Its virtual table is an ABI shared with hosts built
// on their own, so the slot order below is fixed and nothing may be added before slot 28.
#ifndef DOZEVUV_SINK_H
#define DOZEVUV_SINK_H

#include <stdint.h>

// Calling convention of the host interface and of the exported functions; empty here, a
// Windows build defines it (for example as __stdcall) on the command line.
#ifndef DOZEVUV_CALL
#define DOZEVUV_CALL
#endif

// Every operation is called synchronously inside qvReadFile; no result is used. Coordinates,
// radii and widths are host units; point arrays are (x, y) pairs, valid only during the call.
// The default bodies do nothing, so a host overrides only what it draws. The slots are laid out
// by hand, one per line, and left so by the formatter.
// clang-format off
class IReaderSink {
public:
    /* slot 0 */ virtual void DOZEVUV_CALL DrawLine(int x1, int y1, int x2, int y2) {
        (void)x1; (void)y1; (void)x2; (void)y2;
    }
    /* slot 1 */ virtual void DOZEVUV_CALL Reserved1() {}
    /* slot 2 */ virtual void DOZEVUV_CALL Reserved2() {}
    /* slot 3 */ virtual void DOZEVUV_CALL DrawCircle(int cx, int cy, int radius) {
        (void)cx; (void)cy; (void)radius;
    }
    // Radians, counter-clockwise; sweep is never negative and may exceed 2 pi.
    /* slot 4 */ virtual void DOZEVUV_CALL DrawArc(int cx, int cy, int radius, double start, double sweep) {
        (void)cx; (void)cy; (void)radius; (void)start; (void)sweep;
    }
    // Colour as 0x00BBGGRR.
    /* slot 5 */ virtual void DOZEVUV_CALL SetColor(uint32_t colour) { (void)colour; }
    /* slot 6 */ virtual void DOZEVUV_CALL SetLineWidth(int width) { (void)width; }
    /* slot 7 */ virtual void DOZEVUV_CALL Reserved7() {}
    // Colour number 0..255, right after SetColor for entities.
    /* slot 8 */ virtual void DOZEVUV_CALL SetColorIndex(int index) { (void)index; }
    // One glyph: polygonCount closed contours; counts[i] points each, all in one array.
    /* slot 9 */ virtual void DOZEVUV_CALL DrawPolyPolygon(const int* points, const int* counts, int polygonCount) {
        (void)points; (void)counts; (void)polygonCount;
    }
    // Open polyline; count may be 0 or 1.
    /* slot 10 */ virtual void DOZEVUV_CALL DrawPolyline(int count, const int* points) {
        (void)count; (void)points;
    }
    // Filled polygon.
    /* slot 11 */ virtual void DOZEVUV_CALL DrawPolygon(int count, const int* points) {
        (void)count; (void)points;
    }
    /* slot 12 */ virtual void DOZEVUV_CALL Reserved12() {}
    /* slot 13 */ virtual void DOZEVUV_CALL Reserved13() {}
    /* slot 14 */ virtual void DOZEVUV_CALL Reserved14() {}
    /* slot 15 */ virtual void DOZEVUV_CALL Reserved15() {}
    /* slot 16 */ virtual void DOZEVUV_CALL Reserved16() {}
    /* slot 17 */ virtual void DOZEVUV_CALL Reserved17() {}
    /* slot 18 */ virtual void DOZEVUV_CALL Reserved18() {}
    /* slot 19 */ virtual void DOZEVUV_CALL Reserved19() {}
    /* slot 20 */ virtual void DOZEVUV_CALL Reserved20() {}
    /* slot 21 */ virtual void DOZEVUV_CALL Reserved21() {}
    // Reading progress in percent, rising, ending with 100.
    /* slot 22 */ virtual void DOZEVUV_CALL SetProgress(int percent) { (void)percent; }
    /* slot 23 */ virtual void DOZEVUV_CALL Reserved23() {}
    /* slot 24 */ virtual void DOZEVUV_CALL Reserved24() {}
    /* slot 25 */ virtual void DOZEVUV_CALL Reserved25() {}
    /* slot 26 */ virtual void DOZEVUV_CALL Reserved26() {}
    // Announces one text: display string and its length, insertion point, angle in radians;
    // the five trailing integers are always 0.
    /* slot 27 */ virtual void DOZEVUV_CALL BeginText(const char* text, int length, int x, int y, double angle,
                                                      int r1, int r2, int r3, int r4, int r5) {
        (void)text; (void)length; (void)x; (void)y; (void)angle;
        (void)r1; (void)r2; (void)r3; (void)r4; (void)r5;
    }
    /* slot 28 */ virtual void DOZEVUV_CALL EndText() {}

protected:
    // Not virtual on purpose: a virtual destructor would take a slot. The library never
    // deletes a sink; the host owns it.
    ~IReaderSink() = default;
};
// clang-format on

#endif
