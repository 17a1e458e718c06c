// Temporary files in the system's temporary folder, unique per process and call.
#include "temp_file.h"

#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace dozevuv::test {

TempFile::TempFile(std::string_view contents, std::string_view suffix) {
    // One atomic counter serves the whole process, and the process id keeps test programs that run
    // side by side apart.
    static std::atomic<int> counter{0};
    const auto folder = std::filesystem::temp_directory_path();
    path_ = (folder /
             ("dozevuv-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + std::string(suffix)))
                .string();
    // Binary mode lets CR LF and other control bytes reach the file unchanged.
    std::ofstream out(path_, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // This also catches a file that could not be opened, since writing to such a stream fails.
    if (!out) throw std::runtime_error("cannot write " + path_);
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

std::string Dxf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

// The body goes in as it is, so a body that is not empty must end with a line end, or the code of
// ENDSEC would run into its last line.
std::string Section(std::string_view name, std::string_view body) {
    return Dxf({"0", "SECTION", "2", name}) + std::string(body) + Dxf({"0", "ENDSEC"});
}

std::string DataPath(std::string_view name) { return std::string(DOZEVUV_TEST_DATA) + "/" + std::string(name); }

}  // namespace dozevuv::test
