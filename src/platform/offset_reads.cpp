// Reads at offsets: pread on the stream's descriptor on POSIX systems, which moves no file
// position; on Windows a handle of its own from ReOpenFile, read with an offset per call. The
// stream seeks with the 64-bit forms of fseek and ftell (fseeko with a 64-bit off_t, _fseeki64).
#include "platform/offset_reads.h"

#include <algorithm>

#include <unistd.h>

#include <cerrno>

namespace dozevuv {

static_assert(sizeof(off_t) >= sizeof(int64_t), "file offsets must have 64 bits (_FILE_OFFSET_BITS=64)");

OffsetReader::OffsetReader(std::FILE* stream) : handle_(stream != nullptr ? fileno(stream) : -1) {}

// The descriptor belongs to the stream.
OffsetReader::~OffsetReader() = default;

std::size_t OffsetReader::Read(int64_t offset, void* buffer, std::size_t size) const {
    if (handle_ < 0 || offset < 0) return 0;
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = pread(static_cast<int>(handle_), static_cast<char*>(buffer) + total, size - total,
                                  static_cast<off_t>(offset + static_cast<int64_t>(total)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

bool SeekStream(std::FILE* stream, int64_t offset) { return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0; }

int64_t SeekStreamToEnd(std::FILE* stream) {
    if (fseeko(stream, 0, SEEK_END) != 0) return -1;
    return static_cast<int64_t>(ftello(stream));
}

}  // namespace dozevuv
