// POSIX file lookup for font files. The directory scan reads each entry once and stops at the
// end of the directory; the handle is closed on every path out.
#include "platform/font_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/ascii.h"
#include "base/text.h"

namespace dozevuv {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

bool IsRegularFile(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool FindNameIgnoringCase(const char* folder, const char* name, char* found, std::size_t capacity) {
    const std::string directory = folder[0] == '\0' ? std::string(".") : std::string(folder);
    std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
    if (!dir) return false;
    const bool needsSeparator = !IsPathSeparator(directory.back());
    while (const dirent* entry = readdir(dir.get())) {
        if (!EqualsIgnoringAsciiCase(entry->d_name, name)) continue;
        // A directory or a dangling link of the right name is no font; keep looking.
        std::string candidate = directory;
        if (needsSeparator) candidate += kPathSeparator;
        candidate += entry->d_name;
        if (!IsRegularFile(candidate.c_str())) continue;
        const std::size_t length = std::strlen(entry->d_name);
        if (length + 1 > capacity) return false;
        CopyText(found, capacity, entry->d_name);
        return true;
    }
    return false;
}

}  // namespace dozevuv
