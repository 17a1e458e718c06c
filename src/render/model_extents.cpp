// The extents walk: model space and the blocks its INSERTs and DIMENSIONs draw, under the same
// transforms as the render pass draws them in full mode (the only mode that asks for extents),
// each entity's plane included, sending nothing to the host. Like the render pass it skips a
// block already being walked, stops at limits::kMaxBlockDepth, and ends when its budget is spent.
#include "render/model_extents.h"

#include <bitset>
#include <cmath>
#include <type_traits>

#include "base/hypot.h"
#include "base/limits.h"
#include "database/polyline_mesh.h"
#include "database/vertex_array.h"
#include "render/block_transform.h"
#include "render/entity_plane.h"
#include "render/render_pass.h"

namespace dozevuv {
namespace {

struct ExtentsWalk {
    DrawingDatabase& database;
    DrawingExtents box;
    int depth;
    int64_t work;       // spent below model space
    int64_t workLimit;  // BlockWorkLimit of the drawing
    std::bitset<limits::kMaxBlocks> walking;
};

void Add(DrawingExtents& box, const PointMapper& mapper, double x, double y) {
    double tx = 0.0;
    double ty = 0.0;
    mapper.Transform(x, y, tx, ty);
    if (!std::isfinite(tx) || !std::isfinite(ty)) return;
    if (box.empty) {
        box = DrawingExtents{false, tx, ty, tx, ty};
        return;
    }
    box.minX = std::fmin(box.minX, tx);
    box.minY = std::fmin(box.minY, ty);
    box.maxX = std::fmax(box.maxX, tx);
    box.maxY = std::fmax(box.maxY, ty);
}

// The corners of the square around a circle of the radius: their images hold the image of the
// circle under any transform the render pass composes.
void AddRound(DrawingExtents& box, const PointMapper& mapper, const double* centre, double radius) {
    for (const double dx : {-radius, radius}) {
        for (const double dy : {-radius, radius}) Add(box, mapper, centre[0] + dx, centre[1] + dy);
    }
}

template <typename Vertex>
void AddVertices(DrawingExtents& box, const PointMapper& mapper, const void* vertices, uint32_t count) {
    const auto* typed = static_cast<const Vertex*>(vertices);
    for (uint32_t i = 0; typed != nullptr && i < count; ++i) {
        if constexpr (std::is_same_v<Vertex, PolylineVertex>) {
            Add(box, mapper, typed[i].position[0], typed[i].position[1]);
        } else {
            Add(box, mapper, typed[i].x, typed[i].y);
        }
    }
}

void WalkStore(ExtentsWalk& walk, EntityStore& store, const BlockTransform& t, bool atBlockLevel);

void WalkBlock(ExtentsWalk& walk, int index, const BlockTransform& t) {
    if (index < 0 || walk.depth >= limits::kMaxBlockDepth || walk.walking.test(static_cast<std::size_t>(index))) {
        return;
    }
    walk.walking.set(static_cast<std::size_t>(index));
    ++walk.depth;
    WalkStore(walk, walk.database.blocks[index].store, t, true);
    --walk.depth;
    walk.walking.reset(static_cast<std::size_t>(index));
}

void AddEntity(ExtentsWalk& walk, const EntityHeader& header, const EntityBodyBuffer& body,
               const BlockTransform& outer) {
    const BlockTransform t = EntityPlaneTransform(header, &body, outer);
    const PointMapper mapper(t, 1.0);
    DrawingExtents& box = walk.box;
    switch (header.kind) {
        case kKindLine:
            Add(box, mapper, body.line.start[0], body.line.start[1]);
            Add(box, mapper, body.line.end[0], body.line.end[1]);
            break;
        case kKindPoint: Add(box, mapper, body.point.position[0], body.point.position[1]); break;
        case kKindCircle: AddRound(box, mapper, body.circle.centre, body.circle.radius); break;
        case kKindArc: AddRound(box, mapper, body.arc.centre, body.arc.radius); break;
        case kKindEllipse: {
            // A world centre and axis: the major axis bounds the ellipse in any plane.
            const double* axis = body.ellipse.majorAxisEnd;
            AddRound(box, mapper, body.ellipse.centre, Hypot(Hypot(axis[0], axis[1]), axis[2]));
            break;
        }
        case kKindSolid:
        case kKindTrace:
            for (const double* corner : body.solid.corners) Add(box, mapper, corner[0], corner[1]);
            break;
        case kKindFace:
            for (const double* corner : body.face.corners) Add(box, mapper, corner[0], corner[1]);
            break;
        case kKindText:
        case kKindAttrib:
        case kKindAttDef: Add(box, mapper, body.text.insertion[0], body.text.insertion[1]); break;
        case kKindMText: Add(box, mapper, body.mtext.insertion[0], body.mtext.insertion[1]); break;
        case kKindPolyline: {
            // A kept mesh's face records and description follow its vertices.
            PolylineMesh mesh{};
            const uint32_t count = ReadPolylineMesh(body.polyline, mesh) ? mesh.vertexCount : body.polyline.vertexCount;
            AddVertices<PolylineVertex>(box, mapper, body.polyline.vertexArray.vertices, count);
            break;
        }
        case kKindLwPolyline:
            // Kept bulges and widths make the vertices ShapedVertex records.
            if (body.lwpolyline.vertexShape == kShapedVertices) {
                AddVertices<ShapedVertex>(box, mapper, body.lwpolyline.ShapedVertices(), body.lwpolyline.vertexCount);
            } else {
                AddVertices<PlanarVertex>(box, mapper, body.lwpolyline.Vertices(), body.lwpolyline.vertexCount);
            }
            break;
        case kKindLeader:
            AddVertices<PlanarVertex>(box, mapper, body.leader.vertexArray.vertices, body.leader.vertexCount);
            break;
        case kKindInsert: {
            const int index = InsertedBlockIndex(walk.database, body.insert);
            if (index < 0) break;
            const BlockRecord& block = walk.database.blocks[index];
            // The copies of an array are the first one moved along a grid, so the box of all of
            // them is that of the copies at the grid's corners.
            const Turn turn = TurnOf(body.insert.rotation);
            const int32_t columns[] = {0, InsertCopyCount(body.insert.columnCount) - 1};
            const int32_t rows[] = {0, InsertCopyCount(body.insert.rowCount) - 1};
            for (int r = 0; r < (rows[1] > 0 ? 2 : 1); ++r) {
                for (int c = 0; c < (columns[1] > 0 ? 2 : 1); ++c) {
                    const InsertBody copy = InsertCopy(body.insert, turn, columns[c], rows[r]);
                    WalkBlock(walk, index, ComposeFullInsert(t, copy, block.basePoint[0], block.basePoint[1]));
                }
            }
            break;
        }
        case kKindDimension:
            WalkBlock(walk, DimensionBlockIndex(walk.database, body.dimension),
                      ComposeFullDimension(t, body.dimension));
            break;
        default: break;  // XLINE and RAY have no extents of their own
    }
}

// The entities of a store; the store's cursor is left where it was, since the walk may run
// while the render pass is in the middle of walking the same store. Entities of model space
// (atBlockLevel false) are walked once each and cost nothing, as in the render pass.
void WalkStore(ExtentsWalk& walk, EntityStore& store, const BlockTransform& t, bool atBlockLevel) {
    const uint64_t cursor = store.cursor;
    EntityHeader header;
    EntityBodyBuffer body;
    for (uint32_t id = NavigateStore(store, &header, &body, kNavFirst); id != 0;
         id = NavigateStore(store, &header, &body, kNavNext)) {
        if (atBlockLevel) {
            walk.work += 1 + static_cast<int64_t>(VertexArrayOf(header.kind, &body).count);
            if (walk.work > walk.workLimit) break;
        }
        AddEntity(walk, header, body, t);
    }
    store.cursor = cursor;
}

}  // namespace

const DrawingExtents& ModelExtents(DrawingDatabase& database, RenderContext& context) {
    if (context.extentsKnown) return context.extents;
    ExtentsWalk walk{database, DrawingExtents{}, 0, 0, BlockWorkLimit(database.sourceSize), {}};
    WalkStore(walk, database.modelSpace, BlockTransform{}, false);
    context.extents = walk.box;
    context.extentsKnown = true;
    return context.extents;
}

}  // namespace dozevuv
