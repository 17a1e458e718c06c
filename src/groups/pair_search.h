// FindPair: the search of the group reader for an exact pair further on. It gives the result of
// reading pair after pair, faster: it first asks of the rest of the file whether any line could
// be the value at all (on several threads once it has read a long way, as the reader's
// shape.search says), and then searches the windows as bytes where their lines allow it.
#ifndef DOZEVUV_GROUPS_PAIR_SEARCH_H
#define DOZEVUV_GROUPS_PAIR_SEARCH_H

#include "groups/group_reader.h"

namespace dozevuv {

// Searches forward for the exact pair; 1 with the position after it, else 0 with the
// position back where the search began.
int FindPair(GroupReader& reader, int code, const char* value);

}  // namespace dozevuv

#endif
