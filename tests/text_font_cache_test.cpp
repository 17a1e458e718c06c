// The fonts a read keeps for its texts: what each text draws is what it draws in a read of its
// own, and a font file that changes between two reads is found and read again by the second.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dozevuv/dozevuv.h"
#include "hostile_reads.h"
#include "recording_sink.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

namespace fs = std::filesystem;
using test::Dxf;
using test::RecordingSink;
using test::TempFile;

// A drawing with the styles S (font file fontS) and T (fontT) on layer L, then the entities.
std::string Drawing(const std::string& fontS, const std::string& fontT, const std::string& entities) {
    std::string dxf = Dxf({"0", "SECTION", "2", "TABLES",                                //
                           "0", "TABLE",   "2", "LAYER",                                 //
                           "0", "LAYER",   "2", "L",      "70", "0",       "62", "1",    //
                           "0", "ENDTAB",                                                //
                           "0", "TABLE",   "2", "STYLE",                                 //
                           "0", "STYLE",   "2", "S",      "70", "0",       "3",  fontS,  //
                           "0", "STYLE",   "2", "T",      "70", "0",       "3",  fontT,  //
                           "0", "ENDTAB",  "0", "ENDSEC", "0",  "SECTION", "2",  "ENTITIES"});
    return dxf + entities + Dxf({"0", "ENDSEC", "0", "EOF"});
}

struct Placed {
    const char* style;
    const char* text;
    const char* x;
    const char* rotation;
};

std::string Text(const Placed& text) {
    return Dxf({"0", "TEXT", "8", "L", "7", text.style, "10", text.x, "20", "3", "40", "2.5", "50", text.rotation, "1",
                text.text});
}

class TextFontCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        fonts_ = fs::temp_directory_path() /
                 ("dozevuv-font-cache-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(fonts_);
        qvSetFontFolder(nullptr, fonts_.string().c_str());
    }
    void TearDown() override {
        qvSetFontFolder(nullptr, "");
        fs::remove_all(fonts_);
    }

    void AddFont(const std::string& name, const char* source = "fonts/hershey-simplex.shx") {
        fs::copy_file(test::DataPath(source), fonts_ / name, fs::copy_options::overwrite_existing);
    }

    static std::vector<std::string> Draw(const std::string& dxf) {
        TempFile file(dxf);
        RecordingSink sink;
        EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
        return sink.Drawing();
    }

    static bool Has(const std::vector<std::string>& calls, const char* prefix) {
        for (const std::string& call : calls) {
            if (call.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    fs::path fonts_;
};

TEST_F(TextFontCacheTest, EveryTextDrawsWhatItDrawsInAReadOfItsOwn) {
    AddFont("simplex.shx");
    // S finds its SHX file, T names none and falls back to outlines; the same names come back
    // in other letter cases, placements and angles.
    const std::vector<Placed> texts = {
        {"S", "AB", "1", "0"},     {"T", "AB", "1", "0"},      {"S", "BA%%d", "7", "30"}, {"T", "BA", "7", "30"},
        {"S", "AB", "-4", "0"},    {"T", "AB\\Pz", "-4", "0"}, {"S", "", "2", "0"},       {"T", "", "2", "0"},
        {"S", "gBA", "2.5", "90"}, {"T", "gBA", "2.5", "90"},
    };
    for (const auto& [fontS, fontT] : {std::pair{"simplex", "none"}, std::pair{"SIMPLEX.SHX", "NONE"}}) {
        std::string all;
        std::vector<std::string> oneByOne;
        for (const Placed& text : texts) {
            all += Text(text);
            const std::vector<std::string> alone = Draw(Drawing(fontS, fontT, Text(text)));
            oneByOne.insert(oneByOne.end(), alone.begin(), alone.end());
        }
        const std::vector<std::string> together = Draw(Drawing(fontS, fontT, all));
        EXPECT_EQ(together, oneByOne) << fontS;
        EXPECT_TRUE(Has(together, "DrawLine "));
    }
}

TEST_F(TextFontCacheTest, AFontFileThatChangesBetweenReadsIsReadAgain) {
    const std::string drawing = Drawing("txt", "txt", Text({"S", "AB", "1", "0"}));
    const std::vector<std::string> without = Draw(drawing);
    EXPECT_FALSE(Has(without, "DrawLine "));

    AddFont("TXT.SHX");
    const std::vector<std::string> shapes = Draw(drawing);
    EXPECT_TRUE(Has(shapes, "DrawLine "));
    EXPECT_FALSE(Has(shapes, "DrawPolyPolygon "));

    // The same name now holds a font whose shapes differ: an empty file draws no strokes.
    {
        std::FILE* file = std::fopen((fonts_ / "TXT.SHX").string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    const std::vector<std::string> emptied = Draw(drawing);
    EXPECT_NE(emptied, shapes);
    EXPECT_FALSE(Has(emptied, "DrawLine "));

    AddFont("TXT.SHX");
    EXPECT_EQ(Draw(drawing), shapes);
    fs::remove(fonts_ / "TXT.SHX");
    EXPECT_EQ(Draw(drawing), without);
}

}  // namespace
}  // namespace dozevuv
