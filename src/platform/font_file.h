// Font files on the file system: the path separator, and finding a file in a folder by a name
// whose letter case may differ from the stored one (drawings name fonts in any case).
#ifndef DOZEVUV_PLATFORM_FONT_FILE_H
#define DOZEVUV_PLATFORM_FONT_FILE_H

#include <cstddef>

namespace dozevuv {

// The separator this file system puts between a folder and a name.
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// True for both '/' and '\': drawings made on other systems name paths with either.
inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// True when path names an existing regular file (letter case as written).
bool IsRegularFile(const char* path);

// Scans folder (empty: the current directory) for a regular file whose name equals name
// ignoring ASCII letter case and copies the stored name to found; false when there is none
// or the stored name does not fit in capacity.
bool FindNameIgnoringCase(const char* folder, const char* name, char* found, std::size_t capacity);

}  // namespace dozevuv

#endif
