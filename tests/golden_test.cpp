// Golden traces: every host call of reading whole drawings, compared line by line with the
// gzip-compressed traces in tests/data/golden/. Any change of output, however small, fails here.
//
// DOZEVUV_UPDATE_GOLDEN=1 in the environment writes the traces instead of comparing them
// (tests/scripts/update_golden.sh); a trace is only written when it keeps the rules of a read.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dozevuv/dozevuv.h"
#include "hostile_reads.h"
#include "recording_sink.h"
#include "temp_file.h"

namespace dozevuv::test {
namespace {

namespace fs = std::filesystem;

// How a case finds its fonts. The two differ only for drawings that draw text.
enum class Fonts {
    kTrueType,  // no font folder, as a host that sets nothing: SHX files are looked up in the
                // working directory (none there), so texts take the "Arial" outline path
    kShx,       // the Hershey folder below, default font hershey-simplex: texts are strokes
};

enum class Drawing {
    kCompatible,  // the library's default
    kFull,        // qvSetDrawingMode(QV_DRAW_FULL), as the command draws
};

struct GoldenCase {
    const char* drawing;  // under tests/data, or examples/ from the source tree
    Fonts fonts;
    Drawing mode = Drawing::kCompatible;
};

// Drawings that draw no text have the one compatible trace: a font folder changes nothing for
// them. Full mode is traced once per drawing, with the Hershey folder (strokes keep the traces
// small and independent of the outline library).
constexpr GoldenCase kCases[] = {
    {"abi_host.dxf", Fonts::kTrueType},
    {"acadsharp_sample_ac1009_ascii.dxf", Fonts::kTrueType},
    {"acadsharp_sample_ac1009_ascii.dxf", Fonts::kShx},
    {"bench_small.dxf", Fonts::kTrueType},
    {"bench_small.dxf", Fonts::kShx},
    {"cadquery_mc_12x31.dxf", Fonts::kTrueType},
    {"ezdxf_insert_bricscad_level_1.dxf", Fonts::kTrueType},
    {"ezdxf_insert_bricscad_level_1.dxf", Fonts::kShx},
    {"ezdxf_leica_disto_s910.dxf", Fonts::kTrueType},
    {"ezdxf_leica_disto_s910.dxf", Fonts::kShx},
    {"ezdxf_minimal_dxf_ac1009.dxf", Fonts::kTrueType},
    {"ezdxf_r12_with_trash_beyond_eof.dxf", Fonts::kTrueType},
    {"ezdxf_small_r13.dxf", Fonts::kTrueType},
    {"netdxf_sample.dxf", Fonts::kTrueType},
    {"netdxf_sample.dxf", Fonts::kShx},
    {"skymakerolof_dimension_vertical.dxf", Fonts::kTrueType},
    {"skymakerolof_dimension_vertical.dxf", Fonts::kShx},
    {"skymakerolof_issue42.dxf", Fonts::kTrueType},
    {"skymakerolof_supported_entities.dxf", Fonts::kTrueType},
    {"skymakerolof_supported_entities.dxf", Fonts::kShx},
    {"text_characters.dxf", Fonts::kTrueType},
    {"text_characters.dxf", Fonts::kShx},
    {"examples/sample.dxf", Fonts::kTrueType},
    {"examples/sample.dxf", Fonts::kShx},
    {"abi_host.dxf", Fonts::kShx, Drawing::kFull},
    {"acadsharp_sample_ac1009_ascii.dxf", Fonts::kShx, Drawing::kFull},
    {"bench_small.dxf", Fonts::kShx, Drawing::kFull},
    {"cadquery_mc_12x31.dxf", Fonts::kShx, Drawing::kFull},
    {"ezdxf_insert_bricscad_level_1.dxf", Fonts::kShx, Drawing::kFull},
    {"ezdxf_leica_disto_s910.dxf", Fonts::kShx, Drawing::kFull},
    {"ezdxf_minimal_dxf_ac1009.dxf", Fonts::kShx, Drawing::kFull},
    {"ezdxf_r12_with_trash_beyond_eof.dxf", Fonts::kShx, Drawing::kFull},
    {"ezdxf_small_r13.dxf", Fonts::kShx, Drawing::kFull},
    {"netdxf_sample.dxf", Fonts::kShx, Drawing::kFull},
    {"skymakerolof_dimension_vertical.dxf", Fonts::kShx, Drawing::kFull},
    {"skymakerolof_issue42.dxf", Fonts::kShx, Drawing::kFull},
    {"skymakerolof_supported_entities.dxf", Fonts::kShx, Drawing::kFull},
    {"text_characters.dxf", Fonts::kShx, Drawing::kFull},
    {"examples/sample.dxf", Fonts::kShx, Drawing::kFull},
};

std::string DrawingPath(const GoldenCase& c) {
    const std::string_view drawing = c.drawing;
    if (drawing.starts_with("examples/")) return std::string(DOZEVUV_SOURCE_DIR) + "/" + std::string(drawing);
    return DataPath(drawing);
}

// <drawing without folder and extension>[.full].<truetype|shx>.trace.gz
std::string GoldenName(const GoldenCase& c) {
    return fs::path(c.drawing).stem().string() + (c.mode == Drawing::kFull ? ".full" : "") +
           (c.fonts == Fonts::kShx ? ".shx" : ".truetype") + ".trace.gz";
}

fs::path GoldenFolder() { return fs::path(DOZEVUV_TEST_DATA) / "golden"; }

// The Hershey shape font under its own name (the default font) and under every SHX name the
// drawings' styles give: txt and simplex (also as simplex.shx, which is not given a second
// extension). romans.shx, the name the benchmark drawing uses, is the Unicode build of the
// same font, so its loader is covered too. Shape styles (ltypeshp.shx and the like) and
// arial.ttf stay unresolved, and texts in those styles keep the outline path.
class HersheyFolder {
public:
    HersheyFolder() {
        folder_ = fs::temp_directory_path() / ("dozevuv-golden-fonts-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        const std::string shapes = DataPath("fonts/hershey-simplex.shx");
        for (const char* name : {"hershey-simplex.shx", "txt.shx", "simplex.shx"}) {
            fs::copy_file(shapes, folder_ / name, fs::copy_options::overwrite_existing);
        }
        fs::copy_file(DataPath("fonts/hershey-simplex-uni.shx"), folder_ / "romans.shx",
                      fs::copy_options::overwrite_existing);
    }
    ~HersheyFolder() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    HersheyFolder(const HersheyFolder&) = delete;
    HersheyFolder& operator=(const HersheyFolder&) = delete;
    std::string path() const { return folder_.string(); }

private:
    fs::path folder_;
};

struct GzCloser {
    void operator()(gzFile_s* file) const { gzclose(file); }
};
using GzFile = std::unique_ptr<gzFile_s, GzCloser>;

// The lines of a golden file without their '\n'; false when it cannot be read.
bool ReadGolden(const fs::path& path, std::vector<std::string>& lines) {
    GzFile file(gzopen(path.string().c_str(), "rb"));
    if (!file) return false;
    std::string text;
    char buffer[1 << 16];
    int got = 0;
    while ((got = gzread(file.get(), buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    if (got < 0) return false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return true;
}

bool WriteGolden(const fs::path& path, const std::vector<std::string>& lines) {
    // gzip from zlib's gz functions carries no name and no time stamp: the same trace always
    // gives the same bytes, so an unchanged trace leaves the repository unchanged.
    gzFile_s* raw = gzopen(path.string().c_str(), "wb9");
    if (!raw) return false;
    bool ok = true;
    for (const std::string& line : lines) {
        ok = ok && gzwrite(raw, line.data(), static_cast<unsigned>(line.size())) == static_cast<int>(line.size()) &&
             gzputc(raw, '\n') == '\n';
    }
    return gzclose(raw) == Z_OK && ok;
}

// Long lines (a glyph polygon runs to thousands of characters) are shown around the first
// differing column.
std::string Excerpt(const std::string& line, std::size_t column) {
    constexpr std::size_t kShown = 240;
    if (line.size() <= kShown) return line;
    const std::size_t from = column > kShown / 2 ? column - kShown / 2 : 0;
    return (from > 0 ? "..." : "") + line.substr(from, kShown) + (from + kShown < line.size() ? "..." : "");
}

// Equal, or the first differing line (1-based) with both lines.
::testing::AssertionResult SameTrace(const std::vector<std::string>& golden, const std::vector<std::string>& read) {
    const std::size_t common = std::min(golden.size(), read.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (golden[i] == read[i]) continue;
        const std::size_t column = static_cast<std::size_t>(
            std::mismatch(golden[i].begin(), golden[i].end(), read[i].begin(), read[i].end()).first -
            golden[i].begin());
        return ::testing::AssertionFailure()
               << "first difference at line " << i + 1 << ", column " << column + 1
               << "\n  golden: " << Excerpt(golden[i], column) << "\n  read:   " << Excerpt(read[i], column);
    }
    if (golden.size() == read.size()) return ::testing::AssertionSuccess();
    const bool goldenLonger = golden.size() > read.size();
    return ::testing::AssertionFailure() << "the golden trace has " << golden.size() << " lines, the read "
                                         << read.size() << "; first extra line " << common + 1 << " ("
                                         << (goldenLonger ? "golden" : "read")
                                         << "): " << Excerpt(goldenLonger ? golden[common] : read[common], 0);
}

bool StartsWith(const std::string& line, std::string_view name) {
    return line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ' ';
}

// What a frozen trace must show: a colour before the first geometry or text, BeginText and
// EndText alternating, and progress that never falls and ends at 100.
::testing::AssertionResult WellFormed(const std::vector<std::string>& calls) {
    constexpr std::string_view kGeometry[] = {"DrawLine",    "DrawCircle",      "DrawArc",
                                              "DrawPolygon", "DrawPolyPolygon", "DrawPolyline"};
    bool coloured = false;
    bool inText = false;
    int progress = -1;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::string& call = calls[i];
        const bool geometry = std::any_of(std::begin(kGeometry), std::end(kGeometry),
                                          [&](std::string_view name) { return StartsWith(call, name); });
        if (StartsWith(call, "SetColor")) {
            coloured = true;
        } else if (StartsWith(call, "SetProgress")) {
            const int percent = std::atoi(call.c_str() + 12);
            if (percent < progress || percent > 100)
                return ::testing::AssertionFailure()
                       << "line " << i + 1 << ": progress " << progress << " then " << percent;
            progress = percent;
        } else if ((geometry || StartsWith(call, "BeginText")) && !coloured) {
            return ::testing::AssertionFailure() << "line " << i + 1 << ": drawn before any colour: " << call;
        }
        if (StartsWith(call, "BeginText")) {
            if (inText) return ::testing::AssertionFailure() << "line " << i + 1 << ": BeginText inside a text";
            inText = true;
        } else if (call == "EndText") {
            if (!inText) return ::testing::AssertionFailure() << "line " << i + 1 << ": EndText outside a text";
            inText = false;
        }
    }
    if (inText) return ::testing::AssertionFailure() << "the last text has no EndText";
    if (progress != 100) return ::testing::AssertionFailure() << "progress ends at " << progress;
    return ::testing::AssertionSuccess();
}

bool Updating() {
    const char* update = std::getenv("DOZEVUV_UPDATE_GOLDEN");
    return update && std::string_view(update) == "1";
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {
protected:
    static void SetUpTestSuite() { hershey_ = new HersheyFolder(); }
    static void TearDownTestSuite() {
        delete hershey_;
        hershey_ = nullptr;
    }
    void SetUp() override {
        qvSetUnit(nullptr, QV_UNIT_INCH);
        if (GetParam().mode == Drawing::kFull) qvSetDrawingMode(nullptr, QV_DRAW_FULL);
        if (GetParam().fonts == Fonts::kShx) {
            qvSetFontFolder(nullptr, hershey_->path().c_str());
            qvSetDefaultFontName(nullptr, "hershey-simplex");
        }
    }
    void TearDown() override {
        qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE);
        qvSetFontFolder(nullptr, "");
        qvSetDefaultFontName(nullptr, "txt");
    }

    static HersheyFolder* hershey_;
};

HersheyFolder* GoldenTest::hershey_ = nullptr;

TEST_P(GoldenTest, MatchesGoldenTrace) {
    const GoldenCase& c = GetParam();
    RecordingSink sink;
    ASSERT_EQ(test::ReadInto(sink, DrawingPath(c)), QV_OK) << DrawingPath(c);
    ASSERT_TRUE(WellFormed(sink.calls));

    const fs::path golden = GoldenFolder() / GoldenName(c);
    if (Updating()) {
        ASSERT_TRUE(WriteGolden(golden, sink.calls)) << "cannot write " << golden;
        return;
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadGolden(golden, lines)) << "cannot read " << golden << " (tests/scripts/update_golden.sh writes it)";
    EXPECT_TRUE(SameTrace(lines, sink.calls))
        << golden << "\n"
        << (c.fonts == Fonts::kTrueType
                ? "texts here are outlines of \"Arial\": recorded with FreeType and Liberation Sans "
                  "(fonts-liberation2) through fontconfig\n"
                : "")
        << "an intentional change of output is recorded with tests/scripts/update_golden.sh";
}

std::string CaseName(const ::testing::TestParamInfo<GoldenCase>& info) {
    std::string name = fs::path(info.param.drawing).stem().string() +
                       (info.param.mode == Drawing::kFull ? "_full" : "") +
                       (info.param.fonts == Fonts::kShx ? "_shx" : "_truetype");
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Drawings, GoldenTest, ::testing::ValuesIn(kCases), CaseName);

// A golden file no case reads is a trace nobody checks any more (a renamed or dropped drawing).
TEST(GoldenFiles, EveryFileHasACase) {
    if (Updating()) GTEST_SKIP() << "the update script removes the old files itself";
    std::vector<std::string> expected;
    for (const GoldenCase& c : kCases) expected.push_back(GoldenName(c));
    for (const auto& entry : fs::directory_iterator(GoldenFolder())) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            ADD_FAILURE() << "no case reads " << name;
    }
}

}  // namespace
}  // namespace dozevuv::test
