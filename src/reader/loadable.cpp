// LooksLikeDxf: lines are cut from the first 5120 bytes as the group reader ends them (at an LF
// or a CR, the end taking the CRs after the CR and an LF after them when an LF follows within
// limits::kMaxLineEndCrs CRs, and a CR right after the LF), in runs of at most 128 bytes counting
// the byte that ends them; the line after a 0 line is its value and does not count among the 40.
#include "reader/loadable.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "base/limits.h"
#include "groups/group_reader.h"
#include "platform/regular_file.h"

namespace dozevuv {
namespace {

class LineCutter {
public:
    LineCutter(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    // The next line with the byte that ends it (the rest of its end is passed over); false when
    // the bytes are used up.
    bool Next(std::string_view& line) {
        if (next_ >= size_) return false;
        std::size_t n = 0;
        while (next_ < size_ && n < static_cast<std::size_t>(kLoadableLineBytes)) {
            const unsigned char c = bytes_[next_++];
            line_[n++] = static_cast<char>(c);
            if (c == '\n' || c == '\r') {
                PassRestOfLineEnd(c);
                break;
            }
        }
        line = std::string_view(line_, n);
        return true;
    }

private:
    bool Follows(unsigned char c) const { return next_ < size_ && bytes_[next_] == c; }
    // After the byte c that ended a line: the CRs after a CR and the LF after them, when an LF
    // follows within limits::kMaxLineEndCrs CRs, then a CR right after the LF. Lines are at most
    // 40 and the bytes 5120, so looking at a run of CRs again for each of its CRs costs little.
    void PassRestOfLineEnd(unsigned char c) {
        if (c == '\r') {
            std::size_t runEnd = next_;
            while (runEnd < size_ && bytes_[runEnd] == '\r') ++runEnd;
            const auto crs = static_cast<int64_t>(runEnd - next_) + 1;
            if (runEnd < size_ && bytes_[runEnd] == '\n' && crs <= limits::kMaxLineEndCrs) {
                next_ = runEnd + 1;
                c = '\n';
            }
        }
        if (c == '\n' && Follows('\r')) ++next_;
    }

    const unsigned char* bytes_;
    std::size_t size_;
    std::size_t next_ = 0;
    char line_[kLoadableLineBytes];
};

bool IsZeroCode(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string_view::npos && line[first] == '0';
}

}  // namespace

int LooksLikeDxf(const char* path) {
    unsigned char bytes[kLoadableBytes];
    std::size_t size = 0;
    {
        std::unique_ptr<std::FILE, FileCloser> file(OpenRegularFile(path));
        if (!file) return 0;
        size = std::fread(bytes, 1, sizeof bytes, file.get());
    }
    LineCutter lines(bytes, size);
    std::string_view line;
    for (int i = 0; i < kLoadableLines && lines.Next(line); ++i) {
        if (!IsZeroCode(line)) continue;
        if (!lines.Next(line)) break;
        if (line.find("SECTION") != std::string_view::npos) return 1;
    }
    return 0;
}

}  // namespace dozevuv
