// Windows file lookup for font files. The file system matches names without regard to letter
// case, so the composed path is opened directly and no folder is scanned.
#include <windows.h>

#include <cstring>
#include <string>

#include "base/text.h"
#include "platform/font_file.h"

namespace dozevuv {

bool IsRegularFile(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FindNameIgnoringCase(const char* folder, const char* name, char* found, std::size_t capacity) {
    std::string candidate = folder;
    if (!candidate.empty() && !IsPathSeparator(candidate.back())) candidate += kPathSeparator;
    candidate += name;
    if (!IsRegularFile(candidate.c_str())) return false;
    // The name as written opens the stored file, whatever case it was stored in.
    if (std::strlen(name) + 1 > capacity) return false;
    CopyText(found, capacity, name);
    return true;
}

}  // namespace dozevuv
