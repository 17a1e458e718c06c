// Reads at offsets: pread on the stream's descriptor on POSIX systems, which moves no file
// position; on Windows a handle of its own from ReOpenFile, read with an offset per call. The
// stream seeks with the 64-bit forms of fseek and ftell (fseeko with a 64-bit off_t, _fseeki64).
#include "platform/offset_reads.h"

#include <algorithm>

#include <io.h>
#include <windows.h>

namespace dozevuv {

OffsetReader::OffsetReader(std::FILE* stream) : handle_(reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE)) {
    if (stream == nullptr) return;
    const auto original = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (original == INVALID_HANDLE_VALUE) return;
    handle_ = reinterpret_cast<intptr_t>(ReOpenFile(original, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0));
}

OffsetReader::~OffsetReader() {
    const auto handle = reinterpret_cast<HANDLE>(handle_);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

std::size_t OffsetReader::Read(int64_t offset, void* buffer, std::size_t size) const {
    const auto handle = reinterpret_cast<HANDLE>(handle_);
    if (handle == INVALID_HANDLE_VALUE || offset < 0) return 0;
    std::size_t total = 0;
    while (total < size) {
        OVERLAPPED at{};
        const uint64_t position = static_cast<uint64_t>(offset) + total;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - total, DWORD{1} << 30));
        DWORD got = 0;
        if (!ReadFile(handle, static_cast<char*>(buffer) + total, want, &got, &at) || got == 0) break;
        total += got;
    }
    return total;
}

bool SeekStream(std::FILE* stream, int64_t offset) { return _fseeki64(stream, offset, SEEK_SET) == 0; }

int64_t SeekStreamToEnd(std::FILE* stream) {
    if (_fseeki64(stream, 0, SEEK_END) != 0) return -1;
    return _ftelli64(stream);
}

}  // namespace dozevuv
