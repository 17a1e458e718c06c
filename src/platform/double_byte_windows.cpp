// Double-byte code pages through the Windows code page service: the page's own lead bytes,
// then a strict conversion of the one or two bytes of the character.
#include <windows.h>

#include "platform/double_byte.h"

namespace dozevuv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsDoubleBytePage(int codePage) { return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950; }

}  // namespace

bool HasDoubleByteConversion(int codePage) {
    return IsDoubleBytePage(codePage) && IsValidCodePage(static_cast<UINT>(codePage)) != 0;
}

char32_t DoubleByteToUnicode(int codePage, const uint8_t* bytes, std::size_t available, std::size_t& length) {
    length = 1;
    if (!HasDoubleByteConversion(codePage) || available == 0) return kReplacement;
    const UINT page = static_cast<UINT>(codePage);
    const int size = IsDBCSLeadByteEx(page, bytes[0]) != 0 ? 2 : 1;
    if (static_cast<std::size_t>(size) > available) return kReplacement;
    WCHAR wide[2];
    const int units =
        MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes), size, wide, 2);
    if (units != 1) return kReplacement;
    length = static_cast<std::size_t>(size);
    return wide[0];
}

}  // namespace dozevuv
