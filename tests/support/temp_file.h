// Temporary files for tests: a DXF (or any) text written to a fresh file, removed at the end.
#ifndef DOZEVUV_TESTS_TEMP_FILE_H
#define DOZEVUV_TESTS_TEMP_FILE_H

#include <string>
#include <string_view>

namespace dozevuv::test {

class TempFile {
public:
    // Writes the bytes as they are (no line-end translation).
    explicit TempFile(std::string_view contents, std::string_view suffix = ".dxf");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }
    const char* c_str() const { return path_.c_str(); }

private:
    std::string path_;
};

// A DXF text from groups given as alternating code and value lines, joined with LF:
// Dxf({"0", "SECTION", "2", "ENTITIES", ...}).
std::string Dxf(std::initializer_list<std::string_view> lines);

// A section: its (0, "SECTION") and name groups, the body, and (0, "ENDSEC").
std::string Section(std::string_view name, std::string_view body = {});

// The path of a file of tests/data.
std::string DataPath(std::string_view name);

}  // namespace dozevuv::test

#endif
