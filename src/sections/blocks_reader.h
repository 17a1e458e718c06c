// The BLOCKS section: a BlockRecord per definition, its entities into the block's own store.
#ifndef DOZEVUV_SECTIONS_BLOCKS_READER_H
#define DOZEVUV_SECTIONS_BLOCKS_READER_H

#include "groups/group_reader.h"

namespace dozevuv {

struct DrawingDatabase;

// The groups of one BLOCK entity that the drawing keeps.
struct ParsedBlockHeader {
    char name[512];  // group 2 or 3, whichever comes last
    char layerName[512];
    int flags;
    double basePoint[3];
};

// The blocks loop, from the position after the section's name to the end of the section.
// Entities of a block that the database refuses are read past and stored nowhere.
void ReadBlocks(DrawingDatabase& database, GroupReader& reader);

// Finds the next (0, "BLOCK") while the section is BLOCKS and reads its header; 1, or 0 when
// there is no further block (the position is then unchanged).
int NextBlock(GroupReader& reader, ParsedBlockHeader& header);
// Reads the header groups; sets blockOpen when entities follow, and otherwise passes over the
// ENDBLK (and the section's ENDSEC when it comes next).
void ReadBlockHeader(GroupReader& reader, ParsedBlockHeader& header);

}  // namespace dozevuv

#endif
