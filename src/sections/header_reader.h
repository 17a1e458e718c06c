// ReadHeader: keeps the header variables the drawing needs: "$DIMASZ", "$LTSCALE", "$PDMODE",
// "$PDSIZE", "$LWDEFAULT", "$ACADVER" and "$DWGCODEPAGE".
#ifndef DOZEVUV_SECTIONS_HEADER_READER_H
#define DOZEVUV_SECTIONS_HEADER_READER_H

#include "groups/group_reader.h"

namespace dozevuv {

struct DrawingDatabase;

// Reads the HEADER section from the position after its name; leaves the closing group 0 pair
// to the next section search.
void ReadHeader(DrawingDatabase& database, GroupReader& reader);

}  // namespace dozevuv

#endif
