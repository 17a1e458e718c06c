// How a count group of a kind with vertices spends the read's vertex budget: it only sizes the
// first allocation of one array, and what the file really delivers is given back at the end.
#ifndef DOZEVUV_ENTITIES_VERTEX_RESERVATION_H
#define DOZEVUV_ENTITIES_VERTEX_RESERVATION_H

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "base/limits.h"
#include "groups/group_reader.h"
#include "groups/numbers.h"

namespace dozevuv {

// The elements of one array of an entity as the file gives them, and what its count group
// spent of the read's vertex budget.
template <typename Element>
struct VertexList {
    std::vector<Element>& vertices;
    int64_t reserved = 0;
};

// The count group only sizes the array's first allocation and spends that many vertices from
// the read's budget; the vertices the file delivers are refunded when the entity ends. A count
// of 0 or less, one the rest of the file or the budget cannot hold (a damaged count must not
// size an allocation), a count after the first allocation, or room that cannot be had reserves
// nothing: the array then grows with the vertices given.
template <typename Element>
void ReserveVertices(GroupReader& reader, const GroupPair& pair, VertexList<Element>& list) {
    const int count = ParseInt(pair.value);
    const int64_t bytesLeft = static_cast<int64_t>(reader.fileSize) - reader.position;
    if (list.vertices.capacity() != 0 || count <= 0 || count > reader.vertexBudget ||
        count * limits::kMinPlanarVertexBytes > bytesLeft) {
        return;
    }
    try {
        list.vertices.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return;
    }
    list.reserved = count;
    reader.vertexBudget -= count;
    reader.lowestVertexBudget = std::min(reader.lowestVertexBudget, reader.vertexBudget);
}

// Gives back to the budget the reserved vertices the file really delivered: only the
// overstated part of a count stays spent, so an honest entity never starves the ones after it.
template <typename Element>
void RefundVertices(GroupReader& reader, const VertexList<Element>& list) {
    reader.vertexBudget += std::min(list.reserved, static_cast<int64_t>(list.vertices.size()));
}

}  // namespace dozevuv

#endif
