// The BLOCKS section: a BlockRecord per definition, its entities into the block's own store.
#ifndef DOZEVUV_DXF_BLOCKS_READER_H
#define DOZEVUV_DXF_BLOCKS_READER_H

#include "dxf/group_reader.h"

namespace dozevuv {

struct DrawingDatabase;

// The blocks loop, from the position after the section's name to the end of the section.
void ReadBlocks(DrawingDatabase& database, GroupReader& reader);

}  // namespace dozevuv

#endif
