// The exported functions: arguments, settings, qvIsLoadable's rules, what a read leaves in
// its context, the exception guard, and reads on several threads at once.
#include "dozevuv/dozevuv.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "reader/reader_context.h"
#include "reader/settings.h"
#include "recording_sink.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::RecordingSink;
using test::TempFile;

// Wraps body in a complete drawing with one ENTITIES section and the end marker. The body must
// already be whole code and value pairs, such as Line returns, because nothing is checked or added
// between them.
std::string Entities(const std::string& body) {
    return Dxf({"0", "SECTION", "2", "ENTITIES"}) + body + Dxf({"0", "ENDSEC", "0", "EOF"});
}

// One LINE entity on layer 0 with colour 1. Whole-number coordinates stay whole under both unit
// factors, 1016 and 40, so the expected host calls can be written out exactly.
std::string Line(int x1, int y1, int x2, int y2) {
    return Dxf({"0", "LINE", "8", "0", "62", "1", "10", std::to_string(x1), "20", std::to_string(y1), "11",
                std::to_string(x2), "21", std::to_string(y2)});
}

// A context on a sink, released at the end of the test.
struct Context {
    // Declare the sink before the Context, so that it is destroyed after the context that was
    // given its address. If qvInitReader fails, the pointer stays null and the destructor reports
    // a second failure, since terminating null is refused.
    explicit Context(IReaderSink& sink) { EXPECT_EQ(qvInitReader(&context, &sink), QV_OK); }
    ~Context() { EXPECT_EQ(qvTerminateReader(context), QV_OK); }
    ReaderContext* context = nullptr;
};

// Restores the settings a test changes.
class ReaderTest : public ::testing::Test {
protected:
    // The setters take a null context and their values outlive a test, so a unit or mode left
    // behind would change what the next test reads. Settings, for one, expects to begin at 1016.
    // This also runs after a failed assertion.
    void TearDown() override {
        qvSetUnit(nullptr, QV_UNIT_INCH);
        qvSetFontFolder(nullptr, "");
        qvSetDefaultFontName(nullptr, "txt");
        qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE);
    }
};

// Keeps the recorded DrawLine calls in order and drops the others, such as progress. rfind with
// position 0 matches only at the start of the string, and the blank in the prefix shuts out longer
// call names.
std::vector<std::string> DrawLines(const RecordingSink& sink) {
    std::vector<std::string> out;
    for (const std::string& call : sink.calls) {
        if (call.rfind("DrawLine ", 0) == 0) out.push_back(call);
    }
    return out;
}

TEST_F(ReaderTest, NullArguments) {
    RecordingSink sink;
    ReaderContext* context = nullptr;
    EXPECT_EQ(qvInitReader(&context, nullptr), QV_E_INVALIDARG);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(qvInitReader(nullptr, &sink), QV_E_INVALIDARG);
    EXPECT_EQ(qvTerminateReader(nullptr), QV_E_INVALIDARG);
    EXPECT_EQ(qvIsLoadable(nullptr), QV_E_INVALIDARG);
    EXPECT_EQ(qvReadFile(nullptr, "x.dxf"), QV_E_INVALIDARG);

    Context host(sink);
    EXPECT_EQ(qvReadFile(host.context, nullptr), QV_E_INVALIDARG);
    // A refused argument creates no drawing at all, unlike a file that cannot be opened, which
    // leaves an empty one in the context.
    EXPECT_EQ(host.context->database, nullptr);

    // A value other than the default is set first; otherwise a refused null that reset the folder
    // to "" would look the same as one that changed nothing.
    qvSetFontFolder(nullptr, "fonts");
    EXPECT_EQ(qvSetFontFolder(nullptr, nullptr), QV_E_INVALIDARG);
    EXPECT_EQ(qvSetDefaultFontName(nullptr, nullptr), QV_E_INVALIDARG);
    const ReaderSettings settings = SnapshotSettings();
    EXPECT_STREQ(settings.fontFolder, "fonts");
    EXPECT_STREQ(settings.defaultFontName, "txt");
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(ReaderTest, Settings) {
    const ReaderSettings initial = SnapshotSettings();
    // An inch is 25.4 mm and a millimetre is 40 host units, so 25.4 * 40 = 1016.
    EXPECT_EQ(initial.unitFactor, 1016.0);
    EXPECT_STREQ(initial.fontFolder, "");
    EXPECT_STREQ(initial.defaultFontName, "txt");

    EXPECT_EQ(qvSetUnit(nullptr, QV_UNIT_MM), QV_OK);
    EXPECT_EQ(SnapshotSettings().unitFactor, 40.0);
    // An unknown unit reports QV_OK but is ignored, unlike an unknown drawing mode, which is
    // refused. Millimetres are in force here so that a fall back to the default inch would show.
    EXPECT_EQ(qvSetUnit(nullptr, 2), QV_OK);
    EXPECT_EQ(qvSetUnit(nullptr, -1), QV_OK);
    EXPECT_EQ(SnapshotSettings().unitFactor, 40.0);
    EXPECT_EQ(qvSetUnit(nullptr, QV_UNIT_INCH), QV_OK);
    EXPECT_EQ(SnapshotSettings().unitFactor, 1016.0);
}

// Compatible by default; a mode that is neither is refused and changes nothing.
TEST_F(ReaderTest, DrawingModeTakesOnlyTheTwoModes) {
    EXPECT_EQ(SnapshotSettings().drawingMode, DrawingMode::kCompatible);
    EXPECT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_FULL), QV_OK);
    EXPECT_EQ(SnapshotSettings().drawingMode, DrawingMode::kFull);
    for (const int mode : {2, -1, 0x7fffffff}) {
        EXPECT_EQ(qvSetDrawingMode(nullptr, mode), QV_E_INVALIDARG) << mode;
        EXPECT_EQ(SnapshotSettings().drawingMode, DrawingMode::kFull) << mode;
    }
    EXPECT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE), QV_OK);
    EXPECT_EQ(SnapshotSettings().drawingMode, DrawingMode::kCompatible);
    // Refused again with the other mode in force, so the loop above cannot pass merely because a
    // bad value selects full mode.
    EXPECT_EQ(qvSetDrawingMode(nullptr, 2), QV_E_INVALIDARG);
    EXPECT_EQ(SnapshotSettings().drawingMode, DrawingMode::kCompatible);
}

// A folder or font name longer than the setting holds is refused whole: cut, it would name
// another folder or file, and texts would quietly fall back to TrueType.
TEST_F(ReaderTest, TextSettingsTooLongAreRefused) {
    struct Setter {
        const char* name;
        QvResult (*set)(ReaderContext*, const char*);
        const char* (*get)(const ReaderSettings&);
    };
    const Setter setters[] = {
        {"font folder", qvSetFontFolder, [](const ReaderSettings& s) -> const char* { return s.fontFolder; }},
        {"default font", qvSetDefaultFontName,
         [](const ReaderSettings& s) -> const char* { return s.defaultFontName; }},
    };
    for (const Setter& setter : setters) {
        ASSERT_EQ(setter.set(nullptr, "before"), QV_OK) << setter.name;
        // Every length here is refused while QV_MAX_PATH_LENGTH characters are accepted below, so
        // that constant has to stay under 260.
        for (const std::size_t length : {std::size_t{260}, std::size_t{300}, std::size_t{4096}}) {
            const std::string text(length, 'f');
            EXPECT_EQ(setter.set(nullptr, text.c_str()), QV_E_INVALIDARG) << setter.name << " " << length;
            // The text is reached through a temporary snapshot, so it is compared within the same
            // statement and not kept in a variable.
            EXPECT_STREQ(setter.get(SnapshotSettings()), "before") << setter.name << " " << length;
        }
        const std::string longest(QV_MAX_PATH_LENGTH, 'n');
        EXPECT_EQ(setter.set(nullptr, longest.c_str()), QV_OK) << setter.name;
        EXPECT_EQ(setter.get(SnapshotSettings()), longest) << setter.name;
        // An empty string is a valid value that clears the setting; only a null pointer is
        // refused.
        EXPECT_EQ(setter.set(nullptr, ""), QV_OK) << setter.name;
        EXPECT_STREQ(setter.get(SnapshotSettings()), "") << setter.name;
    }
}

TEST_F(ReaderTest, UnitScalesTheDrawing) {
    TempFile file(Entities(Line(1, 2, 3, 4)));
    RecordingSink sink;
    Context host(sink);
    // The sink is not cleared between the two reads, so it holds both results in order: x1 = 1
    // becomes 1016 in inches, then 40 in millimetres. The same context picks up the new unit at
    // its next read.
    ASSERT_EQ(qvReadFile(host.context, file.c_str()), QV_OK);
    qvSetUnit(nullptr, QV_UNIT_MM);
    ASSERT_EQ(qvReadFile(host.context, file.c_str()), QV_OK);
    EXPECT_EQ(DrawLines(sink), (std::vector<std::string>{"DrawLine 1016 2032 3048 4064", "DrawLine 40 80 120 160"}));
}

std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

TEST_F(ReaderTest, IsLoadable) {
    // Exactly fills one 128-byte piece, so 39 of them take 39 * 128 = 4992 bytes and leave 128 of
    // the 5120 that are searched.
    const std::string line127 = std::string(127, 'x') + "\n";  // 128 bytes with its LF
    struct Case {
        const char* name;
        std::string bytes;
        bool loadable;
    };
    // A file is loadable when a line whose first character after blanks is 0 is followed by a line
    // containing SECTION. The 0 must be among the first 40 lines, but its value line is not
    // counted, so 39 LINE pairs may precede it and 40 may not. Lines over 128 bytes count once per
    // piece: 39 * 128 y's and their LF make 40, pushing the 0 to the 41st. In "beyond 5120 bytes",
    // 4992 + 120 + 2 puts SECTION at 5114, so its last letter falls outside.
    const Case cases[] = {
        {"blanks before the 0", "  0\nSECTION\n", true},
        {"CR LF", "0\r\nSECTION\r\n2\r\nHEADER\r\n", true},
        {"SECTION inside a longer word", "0\nXSECTIONS\n", true},
        {"a code starting with 0", "05\nSECTION\n", true},
        {"CR only", "0\rSECTION\r2\rHEADER\r", true},
        {"CR inside the word ends the line", "0\nSEC\rTION\n", false},
        {"LF CR ends one line", "x\n\r0\n\rSECTION\n\r", true},
        {"CR CR is an empty line between", "0\r\rSECTION\r", false},
        {"tab is not a blank", "\t0\nSECTION\n", false},
        {"other code", "5\nSECTION\n0\nLINE\n", false},
        {"lower case", "0\nsection\n", false},
        {"empty file", "", false},
        {"0 is the last line", "x\n0\n", false},
        {"40th line", Repeat("x\n", 39) + "0\nSECTION\n", true},
        {"41st line", Repeat("x\n", 40) + "0\nSECTION\n", false},
        {"40th line with CR", Repeat("x\r", 39) + "0\rSECTION\r", true},
        {"41st line with CR", Repeat("x\r", 40) + "0\rSECTION\r", false},
        {"41st line with CR LF", Repeat("x\r\n", 40) + "0\r\nSECTION\r\n", false},
        {"value lines do not count", Repeat("0\nLINE\n", 39) + "0\nSECTION\n", true},
        {"40 pairs before", Repeat("0\nLINE\n", 40) + "0\nSECTION\n", false},
        {"a long line is several lines", std::string(128, ' ') + "0\nSECTION\n", true},
        {"cut pieces count as lines", std::string(39 * 128, 'y') + "\n0\nSECTION\n", false},
        {"one piece fewer", std::string(38 * 128, 'y') + "\n0\nSECTION\n", true},
        {"within 5120 bytes", Repeat(line127, 39) + "0\nSECTION\n", true},
        {"beyond 5120 bytes", Repeat(line127, 39) + std::string(120, ' ') + "0\nSECTION\n", false},
        {"binary before", std::string("\0\0\x01\n", 4) + "0\nSECTION\n", true},
    };
    for (const Case& c : cases) {
        TempFile file(c.bytes);
        EXPECT_EQ(qvIsLoadable(file.c_str()), c.loadable ? QV_OK : QV_E_FAIL) << c.name;
    }
    // A file that cannot be opened gives the same result as one that is not loadable; only a null
    // path gives QV_E_INVALIDARG.
    EXPECT_EQ(qvIsLoadable("/nonexistent/file.dxf"), QV_E_FAIL);
}

TEST_F(ReaderTest, ContextKeepsTheLastDrawingOnly) {
    TempFile first(Entities(Line(0, 0, 1, 1) + Line(0, 0, 2, 2)));
    TempFile second(Entities(Line(0, 0, 3, 3)));
    RecordingSink sink;
    Context host(sink);
    ASSERT_EQ(qvReadFile(host.context, first.c_str()), QV_OK);
    ASSERT_NE(host.context->database, nullptr);
    EXPECT_EQ(host.context->database->modelSpace.count, 2u);
    sink.calls.clear();
    ASSERT_EQ(qvReadFile(host.context, second.c_str()), QV_OK);
    // One entity, not three: the second read replaces the first drawing instead of adding to it.
    EXPECT_EQ(host.context->database->modelSpace.count, 1u);
    EXPECT_EQ(DrawLines(sink), std::vector<std::string>{"DrawLine 0 0 3048 3048"});

    // A file that cannot be opened still succeeds, with an empty drawing and no calls.
    sink.calls.clear();
    EXPECT_EQ(qvReadFile(host.context, "/nonexistent/file.dxf"), QV_OK);
    ASSERT_NE(host.context->database, nullptr);
    EXPECT_EQ(host.context->database->modelSpace.count, 0u);
    EXPECT_TRUE(sink.calls.empty());
}

// A host whose progress handler fails in one of two ways.
class ThrowingSink : public RecordingSink {
public:
    explicit ThrowingSink(bool outOfMemory) : outOfMemory_(outOfMemory) {}
    void DOZEVUV_CALL SetProgress(int percent) override {
        // Recorded before throwing, so the call list still shows that the handler was reached.
        RecordingSink::SetProgress(percent);
        if (outOfMemory_) throw std::bad_alloc();
        throw std::runtime_error("host failure");
    }

private:
    bool outOfMemory_;
};

TEST_F(ReaderTest, ExceptionsBecomeFailure) {
    TempFile file(Entities(Line(0, 0, 1, 1)));
    for (bool outOfMemory : {false, true}) {
        ThrowingSink sink(outOfMemory);
        // A new context for each kind of exception. Its destructor also checks that a context
        // whose read failed can still be terminated with QV_OK.
        Context host(sink);
        EXPECT_EQ(qvReadFile(host.context, file.c_str()), QV_E_FAIL);
        // The drawing read so far stays in the context until the next read or the end.
        EXPECT_NE(host.context->database, nullptr);
        // Progress is reported before the first line is drawn, so the exception ends the read with
        // no DrawLine call.
        EXPECT_TRUE(DrawLines(sink).empty());
    }
}

// A host that changes the unit while its read runs: the read keeps the unit it began with.
class UnitChangingSink : public RecordingSink {
public:
    void DOZEVUV_CALL SetProgress(int percent) override {
        RecordingSink::SetProgress(percent);
        qvSetUnit(nullptr, QV_UNIT_MM);
    }
};

TEST_F(ReaderTest, ReadUsesTheSettingsOfItsStart) {
    TempFile file(Entities(Line(1, 1, 2, 2)));
    UnitChangingSink sink;
    Context host(sink);
    ASSERT_EQ(qvReadFile(host.context, file.c_str()), QV_OK);
    EXPECT_EQ(DrawLines(sink), std::vector<std::string>{"DrawLine 1016 1016 2032 2032"});
    // Shows that the handler really ran and changed the unit; without this, the test would also
    // pass if SetProgress were never called.
    EXPECT_EQ(SnapshotSettings().unitFactor, 40.0);
}

TEST_F(ReaderTest, ReadsOnSeveralThreadsDoNotMeet) {
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<TempFile>> files;
    std::vector<std::vector<std::string>> expected(kThreads);
    // Each file is first read alone to record its expected calls. The x coordinates start at t, so
    // no two files give the same lines and a call that strayed between threads would show.
    for (int t = 0; t < kThreads; ++t) {
        std::string body;
        for (int i = 0; i < 400; ++i) body += Line(t, i, t + 1000, i * 3);
        files.push_back(std::make_unique<TempFile>(Entities(body)));
        RecordingSink sink;
        Context host(sink);
        ASSERT_EQ(qvReadFile(host.context, files.back()->c_str()), QV_OK);
        expected[t] = sink.calls;
        ASSERT_EQ(DrawLines(sink).size(), 400u);
    }
    // Sized before the threads start, so each one writes only its own element and the vector never
    // reallocates under them.
    std::vector<std::vector<std::string>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                RecordingSink sink;
                ReaderContext* context = nullptr;
                if (qvInitReader(&context, &sink) != QV_OK) return;
                qvReadFile(context, files[t]->c_str());
                qvTerminateReader(context);
                // Keeps the first round, then any later one that differs from the expected calls,
                // so a mismatch in one round is not overwritten by a good round after it.
                if (round == 0 || sink.calls != expected[t]) seen[t] = sink.calls;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], expected[t]) << "thread " << t;
}

}  // namespace
}  // namespace dozevuv
