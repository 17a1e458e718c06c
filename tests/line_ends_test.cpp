// Line ends: a drawing whose lines end with CR alone, with CR LF, with CR CR LF or CR CR CR LF (CR
// LF converted once or twice more), or with LF and then CR, reads and draws as its LF form does,
// on one thread and in parts, and qvIsLoadable answers alike for all.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/text.h"
#include "database/drawing_database.h"
#include "dozevuv/dozevuv.h"
#include "groups/group_reader.h"
#include "recording_sink.h"
#include "render/render_context.h"
#include "render/render_pass.h"
#include "sections/section_driver.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::DataPath;
using test::Dxf;
using test::RecordingSink;
using test::Section;
using test::TempFile;

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Replaced(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    std::size_t done = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, done)) {
        out.append(text, done, at - done).append(to);
        done = at + from.size();
    }
    return out.append(text, done);
}

std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// The LF form with the line ends of form: "\r", "\r\n", "\r\r\n", "\r\r\r\n", or "mixed" (LF up
// to the middle of the file, CR after it).
std::string WithEnds(const std::string& lf, const std::string& form) {
    if (form != "mixed") return Replaced(lf, "\n", form);
    const std::size_t middle = lf.size() / 2;
    return lf.substr(0, middle) + Replaced(lf.substr(middle), "\n", "\r");
}

// Every host call of reading and drawing the file as qvReadFile does with the settings' defaults:
// all on the calling thread, or with searches and ENTITIES in parts of about a fiftieth of the
// file on threads, whatever its size.
std::vector<std::string> Trace(const std::string& path, bool inParts) {
    RecordingSink sink;
    std::unique_ptr<GroupReader> reader = OpenGroupReader(path.c_str());
    EXPECT_NE(reader, nullptr);
    if (!reader) return {};
    ReadShape shape = kReadAlone;
    if (inParts) {
        const auto partBytes = static_cast<int32_t>(reader->fileSize / 50 + 61);
        shape = {{4, 0, partBytes}, {3, 0, partBytes}};
    }
    DatabaseHandle database = CreateDatabase();
    ParseDxf(*database, *reader, &sink, shape);
    CloseGroupReader(reader);
    RenderContext render{};
    render.sink = &sink;
    render.unitFactor = 1016.0;
    CopyText(render.defaultFontName, "txt");
    RenderModelSpace(*database, render);
    return sink.calls;
}

std::string FormName(const std::string& form) {
    if (form == "mixed") return "LF then CR";
    std::string name;
    for (const char c : form) {
        if (!name.empty()) name += ' ';
        name += c == '\r' ? "CR" : "LF";
    }
    return name;
}

std::vector<std::string> WithoutProgress(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        if (call.rfind("SetProgress ", 0) != 0) out.push_back(call);
    }
    return out;
}

// A small drawing of every section the reader reads, with empty values, a block, a polyline and
// texts, and a value "0" before a code line that reads as a name.
const std::string kSmallDrawing =
    Section("HEADER", Dxf({"9", "$DIMASZ", "40", "0.18", "9", "$EMPTY", "1", ""})) +
    Section("TABLES",
            Dxf({"0", "TABLE", "2", "LAYER", "0", "LAYER", "2", "WALLS", "70", "0", "62", "3", "0", "ENDTAB"})) +
    Section("BLOCKS", Dxf({"0",  "BLOCK", "2",  "B1", "10", "0", "20", "0", "0", "LINE",
                           "10", "0",     "20", "0",  "11", "1", "21", "1", "0", "ENDBLK"})) +
    Section("ENTITIES",
            Dxf({"0",  "LINE",   "8",  "WALLS", "10", "1",        "20", "2",    "11",   "3",       "21", "4",
                 "0",  "INSERT", "2",  "B1",    "10", "5",        "20", "5",    "0",    "TEXT",    "10", "0",
                 "20", "0",      "40", "2.5",   "1",  "",         "0",  "TEXT", "10",   "0",       "20", "9",
                 "40", "2",      "1",  "text",  "0",  "POLYLINE", "66", "1",    "70",   "1",       "0",  "VERTEX",
                 "10", "0",      "20", "0",     "0",  "VERTEX",   "10", "4",    "20",   "0",       "0",  "VERTEX",
                 "10", "4",      "20", "3",     "0",  "SEQEND",   "1",  "0",    "LINE", "MYSTERY", "0",  "CIRCLE",
                 "10", "2",      "20", "2",     "40", "1"})) +
    Dxf({"0", "EOF"});

TEST(LineEnds, CrAndCrLfDrawAsLf) {
    struct Case {
        std::string name;
        std::string lf;
    };
    std::vector<Case> cases = {
        {"small drawing", kSmallDrawing},
        {"tiny drawing", Section("ENTITIES", Dxf({"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "1"}))},
    };
    for (const char* name :
         {"abi_host.dxf", "bench_small.dxf", "ezdxf_insert_bricscad_level_1.dxf", "ezdxf_r12_with_trash_beyond_eof.dxf",
          "netdxf_sample.dxf", "skymakerolof_supported_entities.dxf"}) {
        cases.push_back({name, Replaced(FileBytes(DataPath(name)), "\r\n", "\n")});
    }
    for (const Case& c : cases) {
        TempFile lfFile(c.lf);
        const std::vector<std::string> lf = Trace(lfFile.path(), false);
        EXPECT_FALSE(WithoutProgress(lf).empty()) << c.name;
        const QvResult loadable = qvIsLoadable(lfFile.c_str());
        EXPECT_EQ(loadable, QV_OK) << c.name;
        for (const std::string form : {"\r", "\r\n", "\r\r\n", "\r\r\r\n", "mixed"}) {
            TempFile file(WithEnds(c.lf, form));
            const std::string where = c.name + ", " + FormName(form);
            EXPECT_EQ(qvIsLoadable(file.c_str()), loadable) << where;
            for (const bool inParts : {false, true}) {
                const std::vector<std::string> calls = Trace(file.path(), inParts);
                // With longer line ends the positions, and so the percentages, are others.
                if (form.size() > 1 && form != "mixed") {
                    EXPECT_EQ(WithoutProgress(calls), WithoutProgress(lf)) << where << (inParts ? " in parts" : "");
                } else {
                    EXPECT_EQ(calls, lf) << where << (inParts ? " in parts" : "");
                }
            }
        }
    }
}

TEST(LineEnds, LoadableAlikeWithEveryLineEnd) {
    struct Case {
        std::string name;
        std::string lf;
        bool loadable;
    };
    const Case cases[] = {
        {"ezdxf_minimal_dxf_ac1009.dxf", Replaced(FileBytes(DataPath("ezdxf_minimal_dxf_ac1009.dxf")), "\r\n", "\n"),
         true},
        {"one pair", "0\nSECTION\n", true},
        {"no line end", "0\nSECTION", true},
        {"SECTION as a code", "SECTION\n0\n", false},
        {"39 lines before", Repeat("x\n", 39) + "0\nSECTION\n", true},
        {"40 lines before", Repeat("x\n", 40) + "0\nSECTION\n", false},
        {"empty line between", "0\n\nSECTION\n", false},
    };
    for (const Case& c : cases) {
        for (const std::string form : {"\n", "\r", "\r\n", "\r\r\n", "\r\r\r\n", "mixed"}) {
            TempFile file(form == "\n" ? c.lf : WithEnds(c.lf, form));
            EXPECT_EQ(qvIsLoadable(file.c_str()), c.loadable ? QV_OK : QV_E_FAIL) << c.name << ", " << FormName(form);
        }
    }
}

}  // namespace
}  // namespace dozevuv
