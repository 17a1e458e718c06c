// A fuzz input written to a private temporary file, since the reader and the font loader read
// from paths. One file per process, rewritten for every input.
#ifndef DOZEVUV_FUZZ_FUZZ_FILE_H
#define DOZEVUV_FUZZ_FUZZ_FILE_H

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace dozevuv::fuzz {

inline const std::string& WriteInput(const uint8_t* data, size_t size, const char* suffix) {
    static const std::string path = [suffix] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/dozevuv-fuzz-" + std::to_string(::getpid()) +
               suffix;
    }();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

}  // namespace dozevuv::fuzz

#endif
