// The HEADER section: only "$DIMASZ", "$LTSCALE", "$PDMODE", "$PDSIZE" and "$LWDEFAULT" are kept.
// The group 0 pair that ends the header is given back, so that the next section search starts on
// it.
#include "sections/header_reader.h"

#include <cstring>

#include "database/drawing_database.h"
#include "database/pen.h"
#include "groups/numbers.h"
#include "groups/progress.h"

namespace dozevuv {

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
