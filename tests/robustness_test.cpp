// Damaged real drawings: every DXF file of tests/data cut short at several points and with bytes
// changed at random (fixed seeds), read through qvReadFile. Every read returns 0, keeps the read
// invariants, and a cut file keeps the model space of the whole file up to where it ends.
// The fixtures of tests/data/regressions, inputs that once broke a read, are read here too.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/limits.h"
#include "base/text.h"
#include "fonts/shx_font.h"
#include "fonts/truetype_outliner.h"
#include "hostile_reads.h"
#include "reader/reader_context.h"
#include "render/render_pass.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::DataDrawings;
using test::DataPath;
using test::HersheyFontFolder;
using test::KeepsReadInvariants;
using test::RecordingSink;
using test::TempFile;

// Where the drawings are cut, as fractions of their size.
constexpr double kCutPoints[] = {0.1, 0.37, 0.5, 0.73, 0.95};
constexpr unsigned kDamageSeeds[] = {1, 2, 3};

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes a damaged DXF file plausibly holds in the wrong place: digits, signs and exponents that
// change numbers, line ends that shift every later group, and bytes that are no text at all.
constexpr char kDamageBytes[] = "0123456789-+.eE \n\r\t%\\{}\xff\x80";

// A few changes per 4 KiB: a byte replaced, a run of up to 16 bytes removed, or a line end
// inserted; positions and bytes from the seed alone.
std::string Damage(std::string bytes, unsigned seed) {
    std::mt19937 random(seed);
    const std::size_t changes = 1 + bytes.size() / 4096;
    for (std::size_t n = 0; n < changes && !bytes.empty(); ++n) {
        const std::size_t at = random() % bytes.size();
        switch (random() % 4) {
            case 0: bytes.erase(at, 1 + random() % 16); break;
            case 1: bytes.insert(at, 1, '\n'); break;
            case 2: bytes[at] = static_cast<char>(random() % 256); break;
            default: bytes[at] = kDamageBytes[random() % (sizeof kDamageBytes - 1)]; break;
        }
    }
    return bytes;
}

// The host calls of each model-space entity of the context's drawing, drawn one by one.
std::vector<std::vector<std::string>> EntityDrawings(ReaderContext& context, const std::string& fontFolder) {
    std::vector<std::vector<std::string>> out;
    DrawingDatabase& database = *context.database;
    RecordingSink sink;
    RenderContext render{};
    render.sink = &sink;
    render.unitFactor = 1016.0;
    CopyText(render.fontFolder, fontFolder);
    CopyText(render.defaultFontName, "txt");
    EntityHeader header;
    EntityBodyBuffer body;
    for (uint32_t id = NavigateEntities(database, nullptr, &header, &body, kNavFirst); id != 0;
         id = NavigateEntities(database, nullptr, &header, &body, kNavNext)) {
        sink.calls.clear();
        RenderEntity(database, render, header, &body, BlockTransform{});
        out.push_back(sink.calls);
    }
    return out;
}

struct Drawn {
    QvResult result = QV_E_FAIL;
    std::vector<std::string> calls;
    std::vector<std::vector<std::string>> entities;
};

Drawn ReadAndDraw(const std::string& path, const std::string& fontFolder) {
    RecordingSink sink;
    Drawn drawn;
    ReaderContext* context = nullptr;
    if (qvInitReader(&context, &sink) != QV_OK) return drawn;
    drawn.result = qvReadFile(context, path.c_str());
    if (context->database) drawn.entities = EntityDrawings(*context, fontFolder);
    qvTerminateReader(context);
    drawn.calls = std::move(sink.calls);
    return drawn;
}

class DamagedDrawingTest : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        fonts_ = std::make_unique<HersheyFontFolder>();
        qvSetFontFolder(nullptr, fonts_->path().c_str());
    }
    static void TearDownTestSuite() {
        qvSetFontFolder(nullptr, "");
        fonts_.reset();
    }
    static std::unique_ptr<HersheyFontFolder> fonts_;
};

std::unique_ptr<HersheyFontFolder> DamagedDrawingTest::fonts_;

TEST_P(DamagedDrawingTest, CutShortKeepsTheEntitiesBeforeTheCut) {
    const std::string bytes = FileBytes(DataPath(GetParam()));
    const Drawn whole = ReadAndDraw(DataPath(GetParam()), fonts_->path());
    ASSERT_EQ(whole.result, QV_OK);
    ASSERT_TRUE(KeepsReadInvariants(whole.calls));

    for (const double fraction : kCutPoints) {
        const std::size_t length = static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction);
        SCOPED_TRACE("cut after " + std::to_string(length) + " of " + std::to_string(bytes.size()) + " bytes");
        const TempFile cut(std::string_view(bytes).substr(0, length));
        const Drawn part = ReadAndDraw(cut.path(), fonts_->path());
        EXPECT_EQ(part.result, QV_OK);
        EXPECT_TRUE(KeepsReadInvariants(part.calls));
        // Every entity before the last one read is complete in the cut file and draws exactly
        // as in the whole file; the last may have lost groups at the cut.
        ASSERT_LE(part.entities.size(), whole.entities.size());
        for (std::size_t i = 0; i + 1 < part.entities.size(); ++i) {
            ASSERT_EQ(part.entities[i], whole.entities[i]) << "model-space entity " << i;
        }
    }
}

TEST_P(DamagedDrawingTest, ChangedBytesStillRead) {
    const std::string bytes = FileBytes(DataPath(GetParam()));
    for (const unsigned seed : kDamageSeeds) {
        SCOPED_TRACE("damage seed " + std::to_string(seed));
        const TempFile damaged(Damage(bytes, seed));
        test::InvariantSink sink;
        EXPECT_EQ(test::ReadInto(sink, damaged.path()), QV_OK);
        EXPECT_TRUE(sink.invariants.Result());
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, DamagedDrawingTest, ::testing::ValuesIn(DataDrawings()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = std::filesystem::path(info.param).stem().string();
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The fixtures of tests/data/regressions by extension: .dxf through qvReadFile, .shx through
// the SHX loader and interpreter, .glyph as native outline records. Each one once crashed,
// hung or exhausted memory; now each read ends and keeps its invariants.
class CheckedGlyphs : public TrueTypeOutliner {
public:
    void EmitGlyph(const double* points, const int* counts, int contourCount) override {
        std::size_t first = 0;
        for (int i = 0; i < contourCount; ++i) {
            ASSERT_GE(counts[i], 2);
            const std::size_t last = first + static_cast<std::size_t>(counts[i]) - 1;
            EXPECT_EQ(points[2 * last], points[2 * first]);
            EXPECT_EQ(points[2 * last + 1], points[2 * first + 1]);
            first = last + 1;
        }
        EXPECT_LE(first, limits::kMaxGlyphPoints);
    }
};

class PairedStrokes : public ShxFont {
public:
    void MoveTo(double, double) override {
        EXPECT_FALSE(moved_);
        moved_ = true;
    }
    void LineTo(double, double) override {
        EXPECT_TRUE(moved_);
        moved_ = false;
    }

private:
    bool moved_ = false;
};

TEST(RegressionFixtureTest, EveryFixtureReadsToTheEnd) {
    const std::filesystem::path folder = DataPath("regressions");
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int fixtures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        const std::string extension = entry.path().extension().string();
        SCOPED_TRACE(path);
        if (extension == ".dxf") {
            test::InvariantSink sink;
            EXPECT_EQ(test::ReadInto(sink, path), QV_OK);
            EXPECT_TRUE(sink.invariants.Result());
        } else if (extension == ".shx") {
            PairedStrokes font;
            if (font.LoadFont(path.c_str())) {
                for (int code = 1; code < 256; ++code) {
                    const char text[2] = {static_cast<char>(code), '\0'};
                    font.DrawString(text, 2.5, 1.0);
                }
            }
        } else if (extension == ".glyph") {
            const std::string bytes = FileBytes(path);
            CheckedGlyphs glyphs;
            glyphs.SetSubdivisionDepth(limits::kMaxSubdivisionDepth);
            glyphs.ParseGlyphOutline(reinterpret_cast<const uint8_t*>(bytes.data()),
                                     static_cast<uint32_t>(bytes.size()), 0, 0);
        } else {
            continue;
        }
        ++fixtures;
    }
    EXPECT_GT(fixtures, 0);
}

}  // namespace
}  // namespace dozevuv
