// A Windows host application built on its own: it knows the reader only by its slot table and
// the names of its exported functions, loads the DLL with LoadLibraryA, reads a drawing into its
// sink and checks the calls. Usage: windows_host DLL DXF-FILE; exit 0 when every check holds.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The drawing interface in slot order, with the Windows hosts' calling convention. No virtual
// destructor: it would take slots of the table.
class HostSink final {
public:
    // The reader finds each method by its position in the table, so DrawLine must stay first, and
    // adding, removing or moving a virtual method shifts every slot after it.
    virtual void __stdcall DrawLine(int, int, int, int) { Drawn(lines); }
    virtual void __stdcall Slot1() { Reserved(1); }
    virtual void __stdcall Slot2() { Reserved(2); }
    virtual void __stdcall DrawCircle(int, int, int radius) {
        Drawn(circles);
        if (radius < 0) ++negativeRadii;
    }
    // A sweep of exactly zero passes; only a negative one is counted, and main later requires that
    // count to be zero.
    virtual void __stdcall DrawArc(int, int, int, double, double sweep) {
        Drawn(arcs);
        if (sweep < 0.0) ++negativeSweeps;
    }
    // The top byte must be clear: 0x00FFFFFF passes, 0x01000000 counts as bad.
    virtual void __stdcall SetColor(uint32_t colour) {
        ++colours;
        if (colour > 0x00FFFFFFu) ++badColours;
    }
    virtual void __stdcall SetLineWidth(int) {}
    virtual void __stdcall Slot7() { Reserved(7); }
    // Shares badColours with SetColor but leaves colours alone, so index calls by themselves do
    // not satisfy main's check that colours were set.
    virtual void __stdcall SetColorIndex(int index) {
        if (index < 0 || index > 255) ++badColours;
    }
    // points holds x, y pairs for all contours back to back, and counts[i] is the number of
    // points, not of ints, in contour i.
    virtual void __stdcall DrawPolyPolygon(const int* points, const int* counts, int polygonCount) {
        Drawn(polyPolygons);
        // Exactly one open text is required. A glyph drawn outside a text or inside a nested one
        // leaves glyphsInText below polyPolygons, which main reports.
        if (textDepth == 1) ++glyphsInText;
        // Every contour is closed: its last point repeats its first.
        int at = 0;
        // at is the index of the current contour's first point. With counts {4, 5}, the first pass
        // compares point 0 with point 3 (ints 0, 1 and 6, 7), the second point 4 with point 8
        // (ints 8, 9 and 16, 17).
        for (int i = 0; i < polygonCount; ++i) {
            const int n = counts[i];
            // The test of n comes first so that an empty contour is counted as open without
            // reading the point before its start.
            if (n < 2 || points[2 * at] != points[2 * (at + n - 1)] ||
                points[2 * at + 1] != points[2 * (at + n - 1) + 1]) {
                ++openContours;
            }
            // A negative count must not move at backwards, or later contours would be compared at
            // the wrong points.
            at += n > 0 ? n : 0;
        }
    }
    virtual void __stdcall DrawPolyline(int, const int*) { Drawn(polylines); }
    virtual void __stdcall DrawPolygon(int, const int*) { Drawn(polygons); }
    virtual void __stdcall Slot12() { Reserved(12); }
    virtual void __stdcall Slot13() { Reserved(13); }
    virtual void __stdcall Slot14() { Reserved(14); }
    virtual void __stdcall Slot15() { Reserved(15); }
    virtual void __stdcall Slot16() { Reserved(16); }
    virtual void __stdcall Slot17() { Reserved(17); }
    virtual void __stdcall Slot18() { Reserved(18); }
    virtual void __stdcall Slot19() { Reserved(19); }
    virtual void __stdcall Slot20() { Reserved(20); }
    virtual void __stdcall Slot21() { Reserved(21); }
    // Values are kept in order of arrival, since main checks range, direction and the final value
    // only after the read.
    virtual void __stdcall SetProgress(int percent) { progress.push_back(percent); }
    virtual void __stdcall Slot23() { Reserved(23); }
    virtual void __stdcall Slot24() { Reserved(24); }
    virtual void __stdcall Slot25() { Reserved(25); }
    virtual void __stdcall Slot26() { Reserved(26); }
    // The OR of the five trailing ints is zero only when each of them is zero, so one test covers
    // them all.
    virtual void __stdcall BeginText(const char* text, int length, int, int, double, int a, int b, int c, int d,
                                     int e) {
        ++texts;
        ++textDepth;
        if (text == nullptr || length < 0 || (a | b | c | d | e) != 0) ++badTexts;
    }
    // An EndText without a BeginText takes the depth to -1 and an unclosed text leaves it at 1;
    // both fail main's test for zero.
    virtual void __stdcall EndText() { --textDepth; }

    void Drawn(int& counter) {
        ++counter;
        ++drawingCalls;
    }
    // Records the slot number instead of stopping, so the read runs on and main fails afterwards
    // if the list is not empty.
    void Reserved(int slot) { reserved.push_back(slot); }

    int lines = 0, circles = 0, arcs = 0, polyPolygons = 0, polylines = 0, polygons = 0, drawingCalls = 0;
    int colours = 0, badColours = 0, negativeRadii = 0, negativeSweeps = 0, openContours = 0;
    int texts = 0, textDepth = 0, glyphsInText = 0, badTexts = 0;
    std::vector<int> progress, reserved;
};

using InitReader = int32_t(__stdcall*)(void** context, HostSink* sink);
using TerminateReader = int32_t(__stdcall*)(void* context);
using IsLoadable = int32_t(__stdcall*)(const char* path);
using ReadDrawing = int32_t(__stdcall*)(void* context, const char* path);
using SetUnit = int32_t(__stdcall*)(void* context, int unit);
using SetText = int32_t(__stdcall*)(void* context, const char* text);

// Both values exceed the int32_t maximum, so they are written unsigned and cast to compare equal
// to the signed results of the exports.
constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80070057u);
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);

int failures = 0;

// A failed check is printed and counted but does not stop the run, so code after it must cope with
// the condition being false.
void Check(bool condition, const std::string& what) {
    if (!condition) {
        std::fprintf(stderr, "windows_host: %s\n", what.c_str());
        ++failures;
    }
}

// An export by its plain name, as a host written in any language looks it up.
template <typename Function>
Function Find(HMODULE library, const char* name) {
    // A missing export is counted as a failure and comes back as a null pointer, which must not be
    // called.
    const FARPROC address = GetProcAddress(library, name);
    Check(address != nullptr, std::string("no export named ") + name);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: windows_host DLL DXF-FILE\n");
        return 2;
    }
    const HMODULE library = LoadLibraryA(argv[1]);
    if (library == nullptr) {
        std::fprintf(stderr, "windows_host: LoadLibraryA failed with error %lu\n", GetLastError());
        return 1;
    }
    const auto init = Find<InitReader>(library, "qvInitReader");
    const auto terminate = Find<TerminateReader>(library, "qvTerminateReader");
    const auto loadable = Find<IsLoadable>(library, "qvIsLoadable");
    const auto read = Find<ReadDrawing>(library, "qvReadFile");
    const auto setUnit = Find<SetUnit>(library, "qvSetUnit");
    const auto setFolder = Find<SetText>(library, "qvSetFontFolder");
    const auto setFont = Find<SetText>(library, "qvSetDefaultFontName");
    // All seven lookups run first so that each missing name is reported; going on would call
    // through a null pointer.
    if (failures != 0) return 1;

    void* context = nullptr;
    Check(init(&context, nullptr) == kInvalidArgument, "qvInitReader accepted a null sink");
    Check(loadable(argv[2]) == 0, "qvIsLoadable refused the drawing");
    // The DLL serves as a file that is not a drawing, so the refusal is tested without a second
    // input file.
    Check(loadable(argv[1]) == kFail, "qvIsLoadable took the DLL for a drawing");
    // No SHX font folder: every text is drawn with TrueType outlines from GDI.
    Check(setUnit(nullptr, 1) == 0 && setFolder(nullptr, "") == 0 && setFont(nullptr, "txt") == 0, "a setter failed");

    HostSink drawing;
    Check(init(&context, &drawing) == 0 && context != nullptr, "qvInitReader failed");
    Check(read(context, argv[2]) == 0, "qvReadFile failed");
    Check(terminate(context) == 0, "qvTerminateReader failed");
    // The library goes only after terminate has run, because the function pointers are dead from
    // here on. The sink belongs to this program, so its counts can still be read.
    Check(FreeLibrary(library) != 0, "FreeLibrary failed");

    Check(drawing.progress.size() >= 2, "fewer than two SetProgress calls");
    for (std::size_t i = 0; i < drawing.progress.size(); ++i) {
        Check(drawing.progress[i] >= 0 && drawing.progress[i] <= 100, "SetProgress outside 0..100");
        // Repeated values are allowed: 0, 40, 40, 100 passes, while 0, 60, 50 fails.
        if (i > 0) Check(drawing.progress[i] >= drawing.progress[i - 1], "SetProgress went down");
    }
    // The empty test guards back(), since the earlier size check does not stop the run.
    Check(!drawing.progress.empty() && drawing.progress.back() == 100, "the last SetProgress is not 100");

    Check(drawing.lines > 0, "no DrawLine call");
    // drawingCalls includes the lines, so a larger total means some other shape was drawn too.
    Check(drawing.drawingCalls > drawing.lines, "nothing drawn but lines");
    Check(drawing.colours > 0 && drawing.badColours == 0, "colours missing or out of range");
    Check(drawing.negativeRadii == 0 && drawing.negativeSweeps == 0, "negative radius or sweep");
    Check(drawing.texts > 0 && drawing.badTexts == 0, "BeginText missing or malformed");
    Check(drawing.textDepth == 0, "BeginText and EndText do not pair");
    Check(drawing.glyphsInText > 0, "no TrueType glyph drawn inside a text");
    Check(drawing.glyphsInText == drawing.polyPolygons, "a glyph drawn outside BeginText/EndText");
    Check(drawing.openContours == 0, "a glyph contour is not closed");
    Check(drawing.reserved.empty(), "a reserved slot was called");
    std::printf("windows_host: %d drawing calls, %d texts, %d glyphs, progress %zu steps\n", drawing.drawingCalls,
                drawing.texts, drawing.glyphsInText, drawing.progress.size());
    return failures != 0 ? 1 : 0;
}
