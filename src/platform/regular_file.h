// Opening the files a read takes its bytes from. Only regular files are read: a pipe would block
// the open or be drained by the first of several opens, a device may never end, a folder has no
// bytes. The type is that of the opened handle, so no other file can take the path's place.
#ifndef DOZEVUV_PLATFORM_REGULAR_FILE_H
#define DOZEVUV_PLATFORM_REGULAR_FILE_H

#include <cstdio>

namespace dozevuv {

// A binary read stream ("rb") on path when it names a regular file (a link to one counts); null
// when it is missing, cannot be opened, or is a pipe, device, socket or folder. Never blocks.
std::FILE* OpenRegularFile(const char* path);

}  // namespace dozevuv

#endif
