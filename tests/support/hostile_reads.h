// Reads through the exported functions for tests: one read into a sink on a context of its own,
// the invariants every read must keep (damaged and hostile input included), and a font folder
// holding the Hershey fonts under the names the test drawings give their styles.
#ifndef DOZEVUV_TESTS_HOSTILE_READS_H
#define DOZEVUV_TESTS_HOSTILE_READS_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dozevuv/dozevuv.h"
#include "recording_sink.h"
#include "temp_file.h"
#include "trace_sink.h"

namespace dozevuv::test {

// What one qvReadFile of a path returned and sent.
struct ReadResult {
    QvResult result = QV_E_FAIL;
    std::vector<std::string> calls;
};

// One read of path into sink on a context of its own: what qvInitReader or qvReadFile returned.
inline QvResult ReadInto(IReaderSink& sink, const std::string& path) {
    ReaderContext* context = nullptr;
    const QvResult initialised = qvInitReader(&context, &sink);
    if (initialised != QV_OK) return initialised;
    const QvResult result = qvReadFile(context, path.c_str());
    qvTerminateReader(context);
    return result;
}

inline ReadResult ReadThroughExports(const std::string& path) {
    RecordingSink sink;
    ReadResult read;
    read.result = ReadInto(sink, path);
    read.calls = std::move(sink.calls);
    return read;
}

// The rules of every read, whatever the input: progress rises within 0..100 and ends with 100,
// BeginText and EndText alternate, starting with BeginText and ending outside a text, and every
// angle the host receives is a finite number (a sweep never negative). Fed one trace line at a
// time; the first broken rule is kept.
class ReadInvariants {
public:
    void Feed(const std::string& call) {
        ++calls_;
        if (!error_.empty()) return;
        if (call.rfind("SetProgress ", 0) == 0) {
            const int percent = std::stoi(call.substr(12));
            if (percent < 0 || percent > 100 || percent < lastProgress_) {
                Fail(call + " after " + std::to_string(lastProgress_));
            }
            lastProgress_ = percent;
        } else if (call.rfind("DrawArc ", 0) == 0) {
            std::istringstream fields(call.substr(8));
            std::string cx, cy, radius, start, sweep;
            fields >> cx >> cy >> radius >> start >> sweep;
            if (!std::isfinite(std::stod(start)) || !(std::stod(sweep) >= 0.0) || !std::isfinite(std::stod(sweep))) {
                Fail(call);
            }
        } else if (call.rfind("BeginText ", 0) == 0) {
            if (inText_) Fail("BeginText inside a text");
            inText_ = true;
            // The quoted text writes its own quotes as \x22: the last quote closes it.
            std::istringstream fields(call.substr(call.rfind('"') + 1));
            std::string length, x, y, angle;
            fields >> length >> x >> y >> angle;
            if (!std::isfinite(std::stod(angle))) Fail(call.substr(0, 80));
        } else if (call == "EndText") {
            if (!inText_) Fail("EndText outside a text");
            inText_ = false;
        }
    }
    ::testing::AssertionResult Result() const {
        if (!error_.empty()) return ::testing::AssertionFailure() << error_;
        if (inText_) return ::testing::AssertionFailure() << "the last text has no EndText";
        if (lastProgress_ != 100) return ::testing::AssertionFailure() << "progress ends at " << lastProgress_;
        return ::testing::AssertionSuccess();
    }

private:
    void Fail(const std::string& what) { error_ = "call " + std::to_string(calls_) + ": " + what; }
    long calls_ = 0;
    int lastProgress_ = -1;
    bool inText_ = false;
    std::string error_;
};

inline ::testing::AssertionResult KeepsReadInvariants(const std::vector<std::string>& calls) {
    ReadInvariants invariants;
    for (const std::string& call : calls) invariants.Feed(call);
    return invariants.Result();
}

// Checks the invariants of a read as its calls come, keeping none of them: for reads that draw
// more than a test should hold. Every call is still formatted, so every point is touched.
class InvariantSink : public TraceSink {
public:
    InvariantSink() : TraceSink([this](const std::string& line) { invariants.Feed(line); }) {}
    ReadInvariants invariants;
};

// A temporary folder with the Hershey shape font as txt.shx and simplex.shx, and its unifont
// as romans.shx: the fonts the test drawings' styles name. Removed with the object.
class HersheyFontFolder {
public:
    HersheyFontFolder() {
        namespace fs = std::filesystem;
        folder_ = fs::temp_directory_path() / ("dozevuv-fonts-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        const fs::path shapes = DataPath("fonts/hershey-simplex.shx");
        fs::copy_file(shapes, folder_ / "txt.shx", fs::copy_options::overwrite_existing);
        fs::copy_file(shapes, folder_ / "simplex.shx", fs::copy_options::overwrite_existing);
        fs::copy_file(DataPath("fonts/hershey-simplex-uni.shx"), folder_ / "romans.shx",
                      fs::copy_options::overwrite_existing);
    }
    ~HersheyFontFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    HersheyFontFolder(const HersheyFontFolder&) = delete;
    HersheyFontFolder& operator=(const HersheyFontFolder&) = delete;
    std::string path() const { return folder_.string(); }

private:
    std::filesystem::path folder_;
};

// The DXF files of tests/data, sorted by name.
inline std::vector<std::string> DataDrawings() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DataPath(""))) {
        if (entry.is_regular_file() && entry.path().extension() == ".dxf") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace dozevuv::test

#endif
