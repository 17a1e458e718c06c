// POSIX opening of regular files: the open does not wait (a FIFO without a writer would hold a
// blocking open until one comes), the descriptor's type is checked, and the stream then reads
// as one from fopen would.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dozevuv {

std::FILE* OpenRegularFile(const char* path) {
    int descriptor = -1;
    do {
        descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return nullptr;
    struct stat info;
    const int flags = fcntl(descriptor, F_GETFL);
    // Reads of a regular file never wait; the flag goes so that the stream is a plain one.
    const bool regular = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && flags >= 0 &&
                         fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
    std::FILE* file = regular ? fdopen(descriptor, "rb") : nullptr;
    if (!file) close(descriptor);
    return file;
}

}  // namespace dozevuv
