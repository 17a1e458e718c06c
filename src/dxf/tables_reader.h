// The TABLES section: LAYER, LTYPE, STYLE and DIMSTYLE records into the database; every other
// table is skipped whole.
#ifndef DOZEVUV_DXF_TABLES_READER_H
#define DOZEVUV_DXF_TABLES_READER_H

#include <cstdint>

#include "dxf/group_reader.h"

namespace dozevuv {

struct DrawingDatabase;

// The tables loop, from the position after the section's name to the end of the section.
void ReadTables(DrawingDatabase& database, GroupReader& reader);

}  // namespace dozevuv

#endif
