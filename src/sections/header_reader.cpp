// The HEADER section: only "$DIMASZ", "$LTSCALE", "$PDMODE", "$PDSIZE", "$LWDEFAULT", "$ACADVER"
// and "$DWGCODEPAGE" are kept. The group 0 pair that ends the header is given back, so that the
// next section search starts on it.
#include "sections/header_reader.h"

#include <cstring>
#include <string_view>

#include "base/ascii.h"
#include "database/drawing_database.h"
#include "database/pen.h"
#include "groups/numbers.h"
#include "groups/progress.h"

namespace dozevuv {

namespace {

// The decimal number that follows prefix at the start of value, in any letter case; 0 when
// there is none or it has more than four digits, as no version or code page has.
int32_t NumberAfter(const char* value, std::string_view prefix) {
    const std::string_view text(value);
    if (text.size() <= prefix.size() || !EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix)) return 0;
    int32_t number = 0;
    std::size_t i = prefix.size();
    for (; i < text.size() && i < prefix.size() + 4 && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10 + (text[i] - '0');
    }
    return i == text.size() ? number : 0;
}

// "ANSI_1251" and "DOS932" name their page by number; anything else ("ASCII") is unknown.
int32_t CodePageNumber(const char* value) {
    const int32_t ansi = NumberAfter(value, "ANSI_");
    return ansi != 0 ? ansi : NumberAfter(value, "DOS");
}

}  // namespace

void ReadHeader(DrawingDatabase& database, GroupReader& reader) {
    GroupPair pair;
    MarkPosition(reader);
    ReadPair(reader, pair);
    while (pair.code != 0) {
        // The variable's name normally has code 9, but only the name is looked at.
        if (std::strcmp(pair.value, "$DIMASZ") == 0) {
            ReadPair(reader, pair);
            database.dimArrowSize = ParseReal(pair.value);
        } else if (std::strcmp(pair.value, "$LTSCALE") == 0) {
            ReadPair(reader, pair);
            database.linetypeScale = ParseReal(pair.value);
        } else if (std::strcmp(pair.value, "$PDMODE") == 0) {
            ReadPair(reader, pair);
            database.pointMode = ParseInt(pair.value);
        } else if (std::strcmp(pair.value, "$PDSIZE") == 0) {
            ReadPair(reader, pair);
            database.pointSize = ParseReal(pair.value);
        } else if (std::strcmp(pair.value, "$LWDEFAULT") == 0) {
            ReadPair(reader, pair);
            // DEFAULT stands for a lineweight; BYLAYER, BYBLOCK or DEFAULT itself leave the usual one.
            const int lineweight = NormalLineweight(ParseLong(pair.value));
            database.defaultLineweight = lineweight >= 0 ? lineweight : kDefaultLineweight;
        } else if (std::strcmp(pair.value, "$ACADVER") == 0) {
            ReadPair(reader, pair);
            database.fileVersion = NumberAfter(pair.value, "AC");
        } else if (std::strcmp(pair.value, "$DWGCODEPAGE") == 0) {
            ReadPair(reader, pair);
            database.codePage = CodePageNumber(pair.value);
        }
        if (std::strcmp(pair.value, "ENDSEC") == 0 || reader.position >= reader.fileSize) {
            ReportProgress(reader);
            return;
        }
        MarkPosition(reader);
        ReadPair(reader, pair);
    }
    RestorePosition(reader);
}

}  // namespace dozevuv
