// The quick test whether a file is DXF, on its first bytes alone; it touches no shared state.
#ifndef DOZEVUV_READER_LOADABLE_H
#define DOZEVUV_READER_LOADABLE_H

namespace dozevuv {

inline constexpr int kLoadableBytes = 5120;     // bytes of the file looked at
inline constexpr int kLoadableLines = 40;       // lines looked at, not counting the name lines
inline constexpr int kLoadableLineBytes = 128;  // a longer line is taken as several

// 1 when one of the first lines is a group code starting with 0 (after spaces) and the next
// line contains "SECTION"; 0 otherwise or when the file cannot be opened or is no regular file.
int LooksLikeDxf(const char* path);

}  // namespace dozevuv

#endif
