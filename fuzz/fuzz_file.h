// A fuzz input in a private temporary file, since the reader and the font loader read from
// paths. One file per process, rewritten for every input. It is unlinked as soon as it is made
// and read through /proc/self/fd, so that no file is left behind however libFuzzer ends the
// process: after its runs, or by _Exit at a timeout, a crash or an interrupt.
#ifndef DOZEVUV_FUZZ_FUZZ_FILE_H
#define DOZEVUV_FUZZ_FUZZ_FILE_H

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace dozevuv::fuzz {

inline const std::string& WriteInput(const uint8_t* data, size_t size) {
    static const int descriptor = [] {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/dozevuv-fuzz-XXXXXX";
        const int created = ::mkstemp(pattern.data());
        if (created < 0 || ::unlink(pattern.c_str()) != 0) std::abort();
        return created;
    }();
    static const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    if (::ftruncate(descriptor, 0) != 0) std::abort();
    size_t written = 0;
    while (written < size) {
        const ssize_t got = ::pwrite(descriptor, data + written, size - written, static_cast<off_t>(written));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) std::abort();
        written += static_cast<size_t>(got);
    }
    return path;
}

}  // namespace dozevuv::fuzz

#endif
