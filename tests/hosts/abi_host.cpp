// A host application built on its own: it knows the reader only by its slot table and its
// exported C functions, loads the shared library with dlopen, reads a drawing and checks the
// calls it receives. Usage: abi_host LIBRARY DXF-FILE; exit 0 when every check holds.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The drawing interface, slot by slot; no virtual destructor, which would take slots.
class AbiHostSink final {
public:
    // Declaration order fixes each method's slot, DrawLine being 0 and EndText 28; adding,
    // removing or moving a virtual method would send the library's later calls to the wrong one.
    virtual void DrawLine(int x1, int y1, int x2, int y2) { lines.push_back({x1, y1, x2, y2}); }
    virtual void Slot1() { Unexpected(1); }
    virtual void Slot2() { Unexpected(2); }
    virtual void DrawCircle(int cx, int cy, int radius) { circles.push_back({cx, cy, radius}); }
    // The empty body still holds slot 4; no check looks at arcs.
    virtual void DrawArc(int, int, int, double, double) {}
    virtual void SetColor(uint32_t colour) { colours.push_back(colour); }
    virtual void SetLineWidth(int) {}
    virtual void Slot7() { Unexpected(7); }
    virtual void SetColorIndex(int index) { colourIndices.push_back(index); }
    virtual void DrawPolyPolygon(const int*, const int*, int) {}
    virtual void DrawPolyline(int, const int*) {}
    virtual void DrawPolygon(int, const int*) {}
    virtual void Slot12() { Unexpected(12); }
    virtual void Slot13() { Unexpected(13); }
    virtual void Slot14() { Unexpected(14); }
    virtual void Slot15() { Unexpected(15); }
    virtual void Slot16() { Unexpected(16); }
    virtual void Slot17() { Unexpected(17); }
    virtual void Slot18() { Unexpected(18); }
    virtual void Slot19() { Unexpected(19); }
    virtual void Slot20() { Unexpected(20); }
    virtual void Slot21() { Unexpected(21); }
    virtual void SetProgress(int percent) { progress.push_back(percent); }
    virtual void Slot23() { Unexpected(23); }
    virtual void Slot24() { Unexpected(24); }
    virtual void Slot25() { Unexpected(25); }
    virtual void Slot26() { Unexpected(26); }
    virtual void BeginText(const char*, int, int, int, double, int, int, int, int, int) {}
    virtual void EndText() {}

    // Not virtual, so it takes no slot. It only notes the number; main tests the list after the
    // read.
    void Unexpected(int slot) { reserved.push_back(slot); }

    std::vector<std::vector<int>> lines, circles;
    std::vector<uint32_t> colours;
    std::vector<int> colourIndices, progress, reserved;
};

using InitReader = int32_t (*)(void** context, AbiHostSink* sink);
using TerminateReader = int32_t (*)(void* context);
using IsLoadable = int32_t (*)(const char* path);
using ReadFile = int32_t (*)(void* context, const char* path);
using SetUnit = int32_t (*)(void* context, int unit);
using SetText = int32_t (*)(void* context, const char* text);

// The top bit is set, so the value is negative as int32_t; the cast lets it compare equal to the
// signed result of init.
constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80070057u);

int failures = 0;

// A failed check is counted and the run goes on, so one run can report several faults and later
// checks must guard their own indexing.
void Check(bool condition, const std::string& what) {
    if (!condition) {
        std::fprintf(stderr, "abi_host: %s\n", what.c_str());
        ++failures;
    }
}

// Function appears only in the return type, so the caller must name it. The cast is unchecked: the
// alias has to match the export's real signature.
template <typename Function>
Function Find(void* library, const char* name) {
    void* symbol = dlsym(library, name);
    Check(symbol != nullptr, std::string("missing export ") + name);
    return reinterpret_cast<Function>(symbol);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: abi_host LIBRARY DXF-FILE\n");
        return 2;
    }
    // RTLD_NOW resolves the library's undefined functions here, so a missing dependency fails at
    // load instead of during the read.
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "abi_host: %s\n", dlerror());
        return 1;
    }
    const auto init = Find<InitReader>(library, "qvInitReader");
    const auto terminate = Find<TerminateReader>(library, "qvTerminateReader");
    const auto loadable = Find<IsLoadable>(library, "qvIsLoadable");
    const auto read = Find<ReadFile>(library, "qvReadFile");
    const auto setUnit = Find<SetUnit>(library, "qvSetUnit");
    const auto setFolder = Find<SetText>(library, "qvSetFontFolder");
    const auto setFont = Find<SetText>(library, "qvSetDefaultFontName");
    // Stopping only after the seven lookups reports each missing export, and no null function
    // pointer is ever called.
    if (failures) return 1;

    void* context = nullptr;
    Check(init(&context, nullptr) == kInvalidArgument, "qvInitReader accepted a null sink");
    Check(loadable(argv[2]) == 0, "qvIsLoadable refused the drawing");
    // These run before the read because the expected coordinates below depend on the unit. A
    // setter that fails keeps the ones after it from being called.
    Check(setUnit(nullptr, 1) == 0 && setFolder(nullptr, "") == 0 && setFont(nullptr, "txt") == 0, "a setter failed");

    // Declared outside any inner block so that it outlives the context, which is given its
    // address.
    AbiHostSink drawing;
    Check(init(&context, &drawing) == 0 && context != nullptr, "qvInitReader failed");
    Check(read(context, argv[2]) == 0, "qvReadFile failed");
    Check(terminate(context) == 0, "qvTerminateReader failed");
    // The function pointers are invalid from here on; the checks below use only what the host's
    // own vectors recorded.
    dlclose(library);

    // Progress: at least one percentage on the way, never falling, within 0..100, ending at 100.
    Check(drawing.progress.size() >= 2, "fewer than two SetProgress calls");
    for (std::size_t i = 0; i < drawing.progress.size(); ++i) {
        Check(drawing.progress[i] >= 0 && drawing.progress[i] <= 100, "SetProgress outside 0..100");
        // Repeats pass: 0, 50, 50, 100 is accepted, while 0, 60, 50 fails at the third value.
        if (i > 0) Check(drawing.progress[i] >= drawing.progress[i - 1], "SetProgress went down");
    }
    // The empty test comes first because back() on an empty vector is undefined.
    Check(!drawing.progress.empty() && drawing.progress.back() == 100, "the last SetProgress is not 100");

    // The first entities, in millimetres (40 host units each): LINE 1,2 - 3,4 in colour 1, CIRCLE
    // at 5,6 radius 2.5 in colour 3; then 40 lines in colour 5.
    Check(drawing.lines.size() == 41, "expected 41 DrawLine calls, got " + std::to_string(drawing.lines.size()));
    // Four different values, each 40 times the drawing's, so any swapped pair of arguments shows.
    Check(!drawing.lines.empty() && drawing.lines[0] == std::vector<int>{40, 80, 120, 160},
          "DrawLine arguments out of order");
    // 5, 6 and 2.5 times 40 give 200, 240 and 100.
    Check(drawing.circles.size() == 1 && drawing.circles[0] == std::vector<int>{200, 240, 100},
          "DrawCircle arguments wrong");
    // Only the first two indices are compared, so the number of calls after them is left open.
    Check(drawing.colourIndices.size() >= 2 && drawing.colourIndices[0] == 1 && drawing.colourIndices[1] == 3,
          "SetColorIndex not received in entity order");
    // Compares the counts alone, not the colour values or how the two calls interleave.
    Check(drawing.colours.size() == drawing.colourIndices.size(), "SetColor and SetColorIndex do not pair");
    Check(drawing.reserved.empty(), "a reserved slot was called");
    return failures ? 1 : 0;
}
