// A long ENTITIES section read in parts: threads beside the calling one read the parts ahead
// into prepared records, and the calling thread stores a part where its own reading reaches
// the start or the end of one of the part's entities, so the database and the progress are
// those of reading one entity after another.
#ifndef DOZEVUV_ENTITIES_ENTITY_PARTS_H
#define DOZEVUV_ENTITIES_ENTITY_PARTS_H

#include "groups/group_reader.h"

namespace dozevuv {

struct DrawingDatabase;

// Stores the entities of the ENTITIES section the reader stands in, into model space, as
// StoreEntities does. False, with nothing read, when the reader's shape.entities has no threads,
// the rest of the file is shorter than its aloneBytes or two parts, or no thread could be had.
bool StoreEntitiesInParts(DrawingDatabase& database, GroupReader& reader);

}  // namespace dozevuv

#endif
