// Inputs that are no regular files: a FIFO without a writer, a character device and a folder are
// refused at once by every opening of the library, as a missing file is. A FIFO that blocked an
// open would hold the test until its time limit (tests/cmake/special_file.cmake) ends it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "dozevuv/dozevuv.h"
#include "fonts/shx_font.h"
#include "groups/group_reader.h"
#include "recording_sink.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::RecordingSink;
using test::TempFile;

// A fresh folder holding a FIFO nobody writes to, a folder and a link to a drawing.
class SpecialFolder {
public:
    explicit SpecialFolder(const std::string& drawing) {
        std::string pattern = (std::filesystem::temp_directory_path() / "dozevuv-special-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        folder_ = pattern;
        if (mkfifo(Fifo().c_str(), 0600) != 0) std::abort();
        std::filesystem::create_directory(Folder());
        std::filesystem::create_symlink(drawing, Link());
    }
    ~SpecialFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    SpecialFolder(const SpecialFolder&) = delete;
    SpecialFolder& operator=(const SpecialFolder&) = delete;

    std::string Fifo() const { return (folder_ / "pipe.dxf").string(); }
    std::string Folder() const { return (folder_ / "folder.dxf").string(); }
    std::string Link() const { return (folder_ / "link.dxf").string(); }

private:
    std::filesystem::path folder_;
};

// The calls of one read of path into a fresh context; result is what qvReadFile returned.
RecordingSink ReadCalls(const std::string& path, QvResult& result) {
    RecordingSink sink;
    ReaderContext* context = nullptr;
    EXPECT_EQ(qvInitReader(&context, &sink), QV_OK);
    result = qvReadFile(context, path.c_str());
    EXPECT_EQ(qvTerminateReader(context), QV_OK);
    return sink;
}

TEST(SpecialFileTest, NoRegularFileIsOpened) {
    const TempFile drawing(Dxf({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "10", "1", "20", "2", "11", "3", "21",
                                "4", "0", "ENDSEC", "0", "EOF"}));
    const SpecialFolder special(drawing.path());
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"FIFO without a writer", special.Fifo()},
        {"folder", special.Folder()},
        {"character device", "/dev/null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qvIsLoadable(c.path.c_str()), QV_E_FAIL) << c.name;
        QvResult result = QV_E_FAIL;
        const RecordingSink sink = ReadCalls(c.path, result);
        EXPECT_EQ(result, QV_OK) << c.name;
        // As for a missing file: not even the closing SetProgress of a read.
        EXPECT_TRUE(sink.calls.empty()) << c.name << ": " << (sink.calls.empty() ? "" : sink.calls.front());
        EXPECT_TRUE(OpenGroupReader(c.path.c_str()) == nullptr) << c.name;
        EXPECT_TRUE(ReadShxFontData(c.path.c_str()) == nullptr) << c.name;
    }

    // A link to a regular file is that file.
    EXPECT_EQ(qvIsLoadable(special.Link().c_str()), QV_OK);
    QvResult linkResult = QV_E_FAIL;
    QvResult fileResult = QV_E_FAIL;
    const RecordingSink linked = ReadCalls(special.Link(), linkResult);
    const RecordingSink direct = ReadCalls(drawing.path(), fileResult);
    EXPECT_EQ(linkResult, QV_OK);
    EXPECT_EQ(fileResult, QV_OK);
    EXPECT_EQ(linked.Drawing().size(), 3u);  // SetColor, SetColorIndex, DrawLine
    EXPECT_EQ(linked.calls, direct.calls);
}

}  // namespace
}  // namespace dozevuv
