// Display strings: the "%%" codes of single-line text, and MTEXT format codes removed.
#ifndef DOZEVUV_TEXT_TEXT_CODES_H
#define DOZEVUV_TEXT_TEXT_CODES_H

namespace dozevuv {

// Both write at most strlen(source) bytes plus the NUL and return the bytes written.
int TranslateTextCodes(const char* source, char* destination);
int StripMTextCodes(const char* source, char* destination);

}  // namespace dozevuv

#endif
