// The copy of an input that is no regular file: made with mkstemp in $TMPDIR (or /tmp), unlinked
// at once and read through /proc/self/fd, which opens the open file however often it is asked.
// At most the bytes the library reads of any file are copied, so an endless device ends too.
#include "input_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/limits.h"

namespace dozevuv::cli {
namespace {

constexpr std::size_t kCopyChunk = 1 << 16;

std::string ErrorText(int error, const char* otherwise) {
    return error != 0 ? std::generic_category().message(error) : otherwise;
}

// Standard input, and whatever exists and is neither a regular file nor a folder.
bool NeedsCopy(const std::string& name) {
    if (name == "-") return true;
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(name, error).type();
    if (error) return false;
    return type != std::filesystem::file_type::regular && type != std::filesystem::file_type::directory &&
           type != std::filesystem::file_type::not_found;
}

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// An empty file in folder, already unlinked, open for writing; null with errno set.
std::FILE* CreateUnlinkedFile(const std::string& folder) {
    std::string pattern = folder + "/dozevuv-input-XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) return nullptr;
    unlink(pattern.c_str());
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        close(descriptor);
        errno = error;
    }
    return file;
}

}  // namespace

bool InputFile::Prepare() {
    if (prepared_) return error_.empty();
    prepared_ = true;
    if (!NeedsCopy(name_)) return true;

    struct SourceCloser {
        void operator()(std::FILE* file) const {
            if (file != stdin) std::fclose(file);
        }
    };
    errno = 0;
    // Opening a FIFO waits for its writer, as any reader of a pipe does.
    const std::unique_ptr<std::FILE, SourceCloser> source(name_ == "-" ? stdin : std::fopen(name_.c_str(), "rb"));
    if (!source) {
        error_ = "cannot open '" + name_ + "': " + ErrorText(errno, "open error");
        return false;
    }
    const std::string folder = TemporaryFolder();
    errno = 0;
    copy_.reset(CreateUnlinkedFile(folder));
    if (!copy_) {
        error_ = "cannot make a copy of '" + name_ + "' in '" + folder + "': " + ErrorText(errno, "no temporary file");
        return false;
    }

    char chunk[kCopyChunk];
    std::size_t left = static_cast<std::size_t>(limits::kMaxDxfFileSize);
    while (left != 0) {
        errno = 0;
        const std::size_t got = std::fread(chunk, 1, std::min(left, sizeof chunk), source.get());
        if (got == 0) break;
        if (std::fwrite(chunk, 1, got, copy_.get()) != got) {
            error_ = "cannot copy '" + name_ + "' to a temporary file: " + ErrorText(errno, "write error");
            return false;
        }
        left -= got;
    }
    if (std::ferror(source.get())) {
        error_ = "cannot read '" + name_ + "': " + ErrorText(errno, "read error");
        return false;
    }
    errno = 0;
    if (std::fflush(copy_.get()) != 0) {
        error_ = "cannot copy '" + name_ + "' to a temporary file: " + ErrorText(errno, "write error");
        return false;
    }
    path_ = "/proc/self/fd/" + std::to_string(fileno(copy_.get()));
    return true;
}

}  // namespace dozevuv::cli
