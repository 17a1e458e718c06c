// Picture output through stdio: buffered, with errno captured at the failing call, since a
// write error often surfaces only when the buffer is flushed at the end.
#include "output_file.h"

#include <sys/stat.h>
#include <cerrno>
#include <system_error>

namespace dozevuv {

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    file_.reset(std::fopen(path_.c_str(), "wb"));
    if (!file_) {
        Fail();
        return;
    }
    struct stat status {};
    regular_ = ::fstat(::fileno(file_.get()), &status) == 0 && S_ISREG(status.st_mode);
}

OutputFile::~OutputFile() {
    if (!file_) return;
    file_.reset();
    if (regular_) std::remove(path_.c_str());
}

void OutputFile::Fail() {
    if (error_.empty()) error_ = errno != 0 ? std::generic_category().message(errno) : "write error";
}

bool OutputFile::Write(const void* data, std::size_t size) {
    if (!file_ || !error_.empty()) return false;
    errno = 0;
    if (size != 0 && std::fwrite(data, 1, size, file_.get()) != size) {
        Fail();
        return false;
    }
    return true;
}

bool OutputFile::Commit() {
    if (!file_) return false;
    errno = 0;
    if (error_.empty() && std::fflush(file_.get()) != 0) Fail();
    if (!error_.empty()) return false;
    errno = 0;
    const int closed = std::fclose(file_.release());
    if (closed != 0) {
        Fail();
        if (regular_) std::remove(path_.c_str());
        return false;
    }
    return true;
}

}  // namespace dozevuv
