// SHX font files: reading the whole file and indexing the shapes of both layouts. Every index
// offset is below the file size, and every read of the walk stays inside fileBytes.
#include "fonts/shx_font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

#include "base/ascii.h"
#include "base/text.h"
#include "platform/regular_file.h"

namespace dozevuv {

namespace {

constexpr std::string_view kUnifontSignature = "autocad-86 unifont";
// Unifont header: 25 bytes of text and end-of-file mark, the shape count (u32), then the length
// of the font information block (u16) and the block itself.
constexpr std::size_t kUnifontInfoLengthOffset = 29;
constexpr std::size_t kUnifontInfoOffset = 31;
// Shape font header: 24 bytes of text and mark, lowest and highest shape number, then the
// number of table entries (u16) and the table of (shape number, definition length) pairs.
constexpr std::size_t kShapeCountOffset = 28;
constexpr std::size_t kShapeTableOffset = 30;
constexpr std::size_t kShapeTableEntrySize = 4;
// A unifont indexes at most this many entries; its codes above 255 are never reached anyway.
constexpr int kMaxUnifontEntries = 256;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Reads of the index walk: past the end of fileBytes every byte is 0.
class ByteView {
public:
    explicit ByteView(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint8_t U8(std::size_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }
    uint16_t U16(std::size_t offset) const { return static_cast<uint16_t>(U8(offset) | (U8(offset + 1) << 8)); }
    // Offset of the byte after the NUL that ends the name starting at offset.
    std::size_t SkipName(std::size_t offset) const {
        while (offset < bytes_.size() && bytes_[offset] != 0) ++offset;
        return offset + 1;
    }

private:
    const std::vector<uint8_t>& bytes_;
};

bool HasUnifontSignature(const std::vector<uint8_t>& bytes, std::size_t fileSize) {
    if (fileSize < kUnifontSignature.size()) return false;
    const std::string_view start(reinterpret_cast<const char*>(bytes.data()), kUnifontSignature.size());
    return EqualsIgnoringAsciiCase(start, kUnifontSignature);
}

// Unifont entries are (shape number u16, definition length u16, definition); the definition
// starts with an empty name, so the commands begin 5 bytes into the entry.
void IndexUnifont(ShxFontData& font) {
    const ByteView view(font.fileBytes);
    const std::size_t fileSize = font.FileSize();
    const std::size_t metrics = view.SkipName(kUnifontInfoOffset);
    font.fontHeight = view.U8(metrics) + view.U8(metrics + 1);

    const std::size_t first = kUnifontInfoOffset + view.U16(kUnifontInfoLengthOffset);
    std::size_t entry = first;
    for (int k = 0; k < kMaxUnifontEntries && entry < fileSize; ++k) {
        const uint16_t number = view.U16(entry);
        if (number >= 256) break;
        const std::size_t commands = entry + 5;
        if (commands < fileSize) font.shapeOffsets[number] = static_cast<uint32_t>(commands);
        entry += 4 + view.U16(entry + 2);
    }

    // The whole file for the code points above 255 (full drawing mode draws them); every entry
    // is at least 4 bytes long, so the walk ends at the end of the file.
    for (entry = first; entry + 4 <= fileSize; entry += 4 + view.U16(entry + 2)) {
        const uint16_t number = view.U16(entry);
        const std::size_t commands = entry + 5;
        if (number >= 256 && commands < fileSize) {
            font.wideShapes.push_back(WideShape{number, static_cast<uint32_t>(commands)});
        }
    }
    std::stable_sort(font.wideShapes.begin(), font.wideShapes.end(),
                     [](const WideShape& a, const WideShape& b) { return a.code < b.code; });
    const auto end = std::unique(font.wideShapes.begin(), font.wideShapes.end(),
                                 [](const WideShape& a, const WideShape& b) { return a.code == b.code; });
    font.wideShapes.erase(end, font.wideShapes.end());
    font.wideShapes.shrink_to_fit();
}

// Code a shape-font shape number is filed at; -1 when it is not indexed. The special symbols
// 256-258 land on the codes that "%%d", "%%p" and "%%c" reach.
int CodeOfShape(uint16_t number) {
    if (number < 256) return number;
    switch (number) {
        case 256: return 248;  // degree sign
        case 257: return 241;  // plus-minus sign
        case 258: return 237;  // diameter sign
        default: return -1;
    }
}

void IndexShapeFont(ShxFontData& font) {
    const ByteView view(font.fileBytes);
    const std::size_t fileSize = font.FileSize();
    const std::size_t entryCount = view.U16(kShapeCountOffset);
    const std::size_t definitions = kShapeTableOffset + kShapeTableEntrySize * entryCount;

    // The first table entry is read even when the count is 0: an empty file thus reads as a
    // font information shape with above 0, a font that draws nothing.
    std::size_t next = 0;
    std::size_t commands = 0;
    if (view.U16(kShapeTableOffset) == 0) {
        // Font information: name, above, below, modes, 0; the next definition's commands
        // follow its own empty name. Its stated length is not trusted.
        const std::size_t above = view.SkipName(definitions);
        font.fontHeight = view.U8(above);
        commands = above + 5;
        next = 1;
    } else {
        font.fontHeight = 1;
        commands = definitions + 1;
    }

    for (std::size_t i = next; i < entryCount; ++i) {
        const std::size_t entry = kShapeTableOffset + kShapeTableEntrySize * i;
        if (entry + kShapeTableEntrySize > fileSize || commands >= fileSize) break;
        const int code = CodeOfShape(view.U16(entry));
        if (code >= 0) font.shapeOffsets[code] = static_cast<uint32_t>(commands);
        commands += view.U16(entry + 2);
    }
}

bool FitsOffsets(long size) {
    // Offsets are stored as u32 and kNoShape must stay distinct from any of them.
    return size >= 0 && static_cast<unsigned long>(size) < kNoShape - kShxPadding;
}

}  // namespace

std::shared_ptr<const ShxFontData> ReadShxFontData(const char* path) {
    if (path == nullptr || *path == '\0') return nullptr;
    // Only plain files: a FIFO or device would block or never end, a folder has no bytes.
    const FileHandle file(OpenRegularFile(path));
    if (!file) return nullptr;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
    const long size = std::ftell(file.get());
    if (!FitsOffsets(size) || std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;

    std::shared_ptr<ShxFontData> font;
    try {
        font = std::make_shared<ShxFontData>();
        font->fileBytes.assign(static_cast<std::size_t>(size) + kShxPadding, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
    font->shapeOffsets.fill(kNoShape);
    // A short read leaves the rest zero, which reads as the end of every shape.
    const std::size_t fileSize = static_cast<std::size_t>(size);
    if (fileSize != 0) std::fread(font->fileBytes.data(), 1, fileSize, file.get());

    if (HasUnifontSignature(font->fileBytes, fileSize)) {
        font->unifont = true;
        try {
            IndexUnifont(*font);
        } catch (const std::bad_alloc&) {
            // Without its wide shapes the font still draws the codes below 256.
            font->wideShapes.clear();
        }
    } else {
        IndexShapeFont(*font);
    }
    return font;
}

uint32_t ShxFontData::ShapeOffset(char32_t code) const {
    if (code < shapeOffsets.size()) return shapeOffsets[code];
    if (!unifont) return kNoShape;
    const auto found = std::lower_bound(wideShapes.begin(), wideShapes.end(), code,
                                        [](const WideShape& shape, char32_t wanted) { return shape.code < wanted; });
    return found != wideShapes.end() && found->code == code ? found->offset : kNoShape;
}

ShxFont::ShxFont() { fontPath_[0] = '\0'; }

ShxFont::~ShxFont() = default;

void ShxFont::LineTo(double x, double y) {
    (void)x;
    (void)y;
}

void ShxFont::MoveTo(double x, double y) {
    (void)x;
    (void)y;
}

bool ShxFont::LoadFont(const char* path) {
    ReleaseFont();
    fontPath_[0] = '\0';
    if (path == nullptr) return false;
    const std::size_t length = std::strlen(path);
    if (length >= sizeof(fontPath_)) return false;
    CopyText(fontPath_, std::string_view(path, length));
    ReadFontFile();
    return IsLoaded();
}

void ShxFont::AdoptFont(std::shared_ptr<const ShxFontData> fontData) { fontData_ = std::move(fontData); }

void ShxFont::ReleaseFont() { fontData_.reset(); }

void ShxFont::ReadFontFile() { fontData_ = ReadShxFontData(fontPath_); }

}  // namespace dozevuv
