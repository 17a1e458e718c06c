// The render pass: model space in stored order, colours resolved per entity, blocks of INSERTs
// and DIMENSIONs walked under composed transforms. Every walk ends: a block already being walked
// is not entered again, nesting stops at limits::kMaxBlockDepth, and all walks of one pass
// together stop at the block-work budget of the drawing (BlockWorkLimit).
#include "render/render_pass.h"

#include <cmath>

#include "base/limits.h"
#include "base/text.h"
#include "database/pen.h"
#include "database/vertex_array.h"
#include "dozevuv/sink.h"
#include "entities/name_lookup.h"
#include "render/curve_geometry.h"
#include "render/entity_geometry.h"
#include "render/entity_pen.h"
#include "render/entity_plane.h"
#include "render/full_geometry.h"
#include "render/linetype_dashes.h"
#include "render/polyline_shapes.h"
#include "render/text_render.h"

namespace dozevuv {

const LayerRecord* FindLayer(const DrawingDatabase& database, uint32_t layerId) {
    const int index = IndexOfId(database.layers, database.layerCount, layerId);
    return index < 0 ? nullptr : &database.layers[static_cast<uint32_t>(index)];
}

namespace {

template <std::size_t N>
int64_t TextWork(const char (&text)[N]) {
    return static_cast<int64_t>(TextLength(text)) * limits::kBlockGlyphWork;
}

// What drawing the entity costs against the block-work budget.
int64_t BlockWork(const EntityHeader& header, const void* body) {
    switch (header.kind) {
        case kKindText:
        case kKindAttrib:
        case kKindAttDef: return 1 + TextWork(static_cast<const TextBody*>(body)->text);
        case kKindMText: return 1 + TextWork(static_cast<const MTextBody*>(body)->text);
        // A kind with vertices costs 1 plus their count; one without has none.
        default: return 1 + static_cast<int64_t>(VertexArrayOf(header.kind, body).count);
    }
}

// LAYER flag 70: the layer is frozen.
constexpr uint8_t kLayerFrozen = 1;

// What the entities of a block take from the INSERT or DIMENSION that draws it where they say
// BYBLOCK: its colour number and, in full mode, the true colour, lineweight and linetype it is
// drawn with.
struct ByBlockProperties {
    int colour;
    uint32_t pen;                    // EntityAppearance::pen of the reference
    const LinetypeRecord* linetype;  // null: continuous
};

// The header of a block entity with its BYBLOCK colour and lineweight replaced by the reference's.
// In full mode a true colour of the entity's own wins over its BYBLOCK colour number, which then
// stays: the colour number sent is the one nearest to that colour, not the reference's.
void TakeByBlock(EntityHeader& header, const ByBlockProperties& byBlock, DrawingMode mode) {
    const bool full = mode == DrawingMode::kFull;
    if (header.colour == kColourByBlock && !(full && PenHasTrueColour(header.pen))) {
        header.colour = static_cast<int16_t>(byBlock.colour);
        if (full) header.pen = PenWithTrueColourOf(header.pen, byBlock.pen);
    }
    if (full && PenLineweight(header.pen) == kLineweightByBlock) {
        header.pen = PenWithLineweight(header.pen, PenLineweight(byBlock.pen));
    }
}

// The linetype record with this id; null for none (a continuous line).
const LinetypeRecord* FindLinetype(const DrawingDatabase& database, uint32_t linetypeId) {
    const int index = IndexOfId(database.linetypes, database.linetypeCount, linetypeId);
    return index < 0 ? nullptr : &database.linetypes[static_cast<uint32_t>(index)];
}

// The linetype an entity is drawn with: its own, its layer's for BYLAYER, the reference's for
// BYBLOCK; null for a continuous line.
const LinetypeRecord* EntityLinetype(const DrawingDatabase& database, const RenderContext& context,
                                     const EntityHeader& header) {
    if (header.linetypeId == kLinetypeByBlock) return context.byBlockLinetype;
    if (header.linetypeId != 0) return FindLinetype(database, header.linetypeId);
    const LayerRecord* layer = FindLayer(database, header.layerId);
    return layer != nullptr && layer->linetypeId != 0 ? FindLinetype(database, layer->linetypeId) : nullptr;
}

// True for the kinds whose lines and curves follow their linetype in full mode.
bool IsDashedKind(uint16_t kind) {
    switch (kind) {
        case kKindLine:
        case kKindCircle:
        case kKindArc:
        case kKindFace:
        case kKindPolyline:
        case kKindLwPolyline:
        case kKindLeader:
        case kKindEllipse:
        case kKindSpline:
        case kKindXLine:
        case kKindRay: return true;
        default: return false;
    }
}

// Host units per pattern unit of an entity drawn under t: $LTSCALE, the entity's own scale
// (group 48) and the block's, the mean of its two axis scales, so that dashes grow with the
// block around them.
double PatternScale(const DrawingDatabase& database, const RenderContext& context, const EntityHeader& header,
                    const BlockTransform& t) {
    return database.linetypeScale * header.linetypeScale * std::sqrt(std::fabs(t.scaleX * t.scaleY)) *
           context.unitFactor;
}

// The INSERT that the ATTRIBs after it in a store belong to. They lie in the coordinates of the
// store, not of the block, and are drawn under the INSERT's rules: hidden with it when its layer
// is off or frozen, taking its colour, lineweight and linetype where they say BYBLOCK and its
// layer where they are on layer "0". An ATTRIB that follows no INSERT is drawn as its own.
struct AttributeOwner {
    bool present = false;
    bool hidden = false;
    ByBlockProperties byBlock{};
    uint32_t layerId = 0;
};

// The owner for the entities after this one: an INSERT begins one, anything but an ATTRIB ends it.
void FollowOwner(DrawingDatabase& database, const RenderContext& context, const EntityHeader& header,
                 AttributeOwner& owner) {
    if (header.kind == kKindAttrib) return;
    owner.present = header.kind == kKindInsert && context.drawingMode == DrawingMode::kFull;
    if (!owner.present) return;
    const EntityAppearance appearance = ResolveAppearance(database, header, context.drawingMode);
    owner.hidden = appearance.colourIndex < 0;
    owner.byBlock =
        ByBlockProperties{appearance.colourIndex, appearance.pen, EntityLinetype(database, context, header)};
    owner.layerId = header.layerId;
}

// Whether an ATTRIB or ATTDEF is drawn, its header given what it takes from its owner. An
// invisible ATTRIB is not; an ATTDEF is only in model space, as its tag, or as the default value
// of a constant one in a block.
bool TakeOwner(const RenderContext& context, const AttributeOwner& owner, EntityHeader& header,
               const EntityBodyBuffer& body) {
    if (header.kind == kKindAttDef) return context.depth == 0 || (body.text.attributeFlags & kAttributeConstant) != 0;
    if (header.kind != kKindAttrib) return true;
    if ((body.text.attributeFlags & kAttributeInvisible) != 0) return false;
    if (!owner.present) return true;
    if (owner.hidden) return false;
    TakeByBlock(header, owner.byBlock, context.drawingMode);
    if (context.layerZeroId != 0 && header.layerId == context.layerZeroId) header.layerId = owner.layerId;
    return true;
}

// Draws the entities of the block at blockIndex; BYBLOCK entities take byBlock. In full mode,
// entities on layer "0" take layerId, the layer of the reference, for their BYLAYER colour,
// lineweight and visibility, and pass it on to the blocks they reference; a layerId of 0 keeps
// their own. Each level keeps its own header and body copies, since the walk of the enclosing
// store is still going on.
void WalkBlock(DrawingDatabase& database, RenderContext& context, int blockIndex, const ByBlockProperties& byBlock,
               uint32_t layerId, const BlockTransform& transform) {
    if (blockIndex < 0 || context.depth >= limits::kMaxBlockDepth || context.walking.test(blockIndex) ||
        context.blockWork >= context.blockWorkLimit) {
        return;
    }
    // Block names are unique, so the walk by index is the walk by name.
    EntityStore& store = database.blocks[blockIndex].store;
    EntityHeader header;
    EntityBodyBuffer body;
    const LinetypeRecord* const enclosingLinetype = context.byBlockLinetype;
    context.byBlockLinetype = byBlock.linetype;
    context.walking.set(blockIndex);
    ++context.depth;
    AttributeOwner owner;
    for (uint32_t id = NavigateStore(store, &header, &body, kNavFirst); id != 0;
         id = NavigateStore(store, &header, &body, kNavNext)) {
        // Once the budget is spent, this walk and every later one below model space ends.
        context.blockWork += BlockWork(header, &body);
        if (context.blockWork > context.blockWorkLimit) break;
        // An ATTRIB takes its INSERT's properties first: the INSERT took those of this reference.
        if (!TakeOwner(context, owner, header, body)) continue;
        TakeByBlock(header, byBlock, context.drawingMode);
        if (context.drawingMode == DrawingMode::kFull && layerId != 0 && context.layerZeroId != 0 &&
            header.layerId == context.layerZeroId) {
            header.layerId = layerId;
        }
        FollowOwner(database, context, header, owner);
        RenderEntity(database, context, header, &body, transform);
    }
    --context.depth;
    context.walking.reset(blockIndex);
    context.byBlockLinetype = enclosingLinetype;
}

void RenderInsert(DrawingDatabase& database, RenderContext& context, const ByBlockProperties& byBlock, uint32_t layerId,
                  const InsertBody& insert, const BlockTransform& transform) {
    const int index = InsertedBlockIndex(database, insert);
    if (index < 0) return;
    const BlockRecord& block = database.blocks[index];
    if (context.drawingMode != DrawingMode::kFull) {
        WalkBlock(database, context, index, byBlock, 0,
                  ComposeInsert(transform, insert, block.basePoint[0], block.basePoint[1]));
        return;
    }
    // Every copy of the array is drawn; the first is the INSERT itself, also when a spacing is
    // not finite. Every later copy costs block work of its own, so a huge array of an empty
    // block ends too.
    const Turn turn = TurnOf(insert.rotation);
    const int32_t rows = InsertCopyCount(insert.rowCount);
    const int32_t columns = InsertCopyCount(insert.columnCount);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            if (row != 0 || column != 0) {
                context.blockWork += limits::kBlockCopyWork;
                if (context.blockWork > context.blockWorkLimit) return;
            }
            const InsertBody copy = InsertCopy(insert, turn, column, row);
            WalkBlock(database, context, index, byBlock, layerId,
                      ComposeFullInsert(transform, copy, block.basePoint[0], block.basePoint[1]));
        }
    }
}

// Like an INSERT, the DIMENSION passes its layer to the entities of its block on layer "0".
void RenderDimension(DrawingDatabase& database, RenderContext& context, const ByBlockProperties& byBlock,
                     uint32_t layerId, const DimensionBody& dimension, const BlockTransform& transform) {
    const int index = DimensionBlockIndex(database, dimension);
    if (index < 0) return;
    WalkBlock(database, context, index, byBlock, layerId,
              context.drawingMode == DrawingMode::kFull ? ComposeFullDimension(transform, dimension)
                                                        : ComposeDimension(transform, dimension));
}

}  // namespace

int ResolveColour(DrawingDatabase& database, const EntityHeader& header, DrawingMode mode) {
    int colour = header.colour;
    const LayerRecord* layer = FindLayer(database, header.layerId);
    if (layer == nullptr) {
        if (colour >= kColourByLayer) colour = 0;
    } else if (layer->colour < 0 || (mode == DrawingMode::kFull && (layer->flags & kLayerFrozen) != 0)) {
        return -1;
    } else if (colour == kColourByBlock || colour == kColourByLayer) {
        colour = layer->colour;
    }
    return colour >= 0 && colour <= 255 ? colour : 0;
}

void RenderEntity(DrawingDatabase& database, RenderContext& context, EntityHeader header, const void* body,
                  BlockTransform transform) {
    if (context.sink == nullptr || body == nullptr) return;
    if (context.drawingMode == DrawingMode::kFull) transform = EntityPlaneTransform(header, body, transform);
    // A TEXT, and an ATTRIB or ATTDEF drawn as one, resolves and sends its own colour.
    if (header.kind == kKindText || header.kind == kKindAttrib || header.kind == kKindAttDef) {
        RenderText(database, context, header, *static_cast<const TextBody*>(body), transform);
        return;
    }
    const EntityAppearance appearance = ResolveAppearance(database, header, context.drawingMode);
    if (appearance.colourIndex < 0) return;
    context.sink->SetColor(appearance.hostColour);
    context.sink->SetColorIndex(appearance.colourIndex);
    // In full mode the strokes of the entity are as wide as its lineweight; thin weights, and
    // kinds that draw nothing with one, send no SetLineWidth. The weight is asked first: it is
    // cheap and mostly thin, where a polyline's kind check walks its segments.
    int lineWidth = context.drawingMode == DrawingMode::kFull ? LineweightWidth(PenLineweight(appearance.pen)) : 0;
    if (lineWidth != 0 && !TakesLineweight(header, body)) lineWidth = 0;
    if (lineWidth != 0) context.sink->SetLineWidth(lineWidth);
    // Compatible mode draws every line solid, and references pass on no linetype.
    const LinetypeRecord* linetype = nullptr;
    context.dashes.count = 0;
    if (context.drawingMode == DrawingMode::kFull) {
        linetype = EntityLinetype(database, context, header);
        if (linetype != nullptr && IsDashedKind(header.kind)) {
            context.dashes = MakeDashPattern(linetype, PatternScale(database, context, header, transform));
            context.dashesLeft = limits::kMaxEntityDashes;
        }
    }
    const ByBlockProperties byBlock{appearance.colourIndex, appearance.pen, linetype};

    switch (header.kind) {
        case kKindLine: DrawLineEntity(context, *static_cast<const LineBody*>(body), transform); break;
        case kKindCircle: DrawCircleEntity(context, *static_cast<const CircleBody*>(body), transform); break;
        case kKindArc: DrawArcEntity(context, *static_cast<const ArcBody*>(body), transform); break;
        case kKindSolid:
        case kKindTrace: DrawSolidEntity(context, *static_cast<const SolidBody*>(body), transform); break;
        case kKindFace: DrawFaceEntity(context, *static_cast<const FaceBody*>(body), transform); break;
        case kKindPolyline:
            if (context.drawingMode == DrawingMode::kFull) {
                DrawFullPolylineEntity(context, *static_cast<const PolylineBody*>(body), transform);
            } else {
                DrawPolylineEntity(context, *static_cast<const PolylineBody*>(body), transform);
            }
            break;
        case kKindLwPolyline:
            if (context.drawingMode == DrawingMode::kFull) {
                DrawFullLwPolylineEntity(context, *static_cast<const LwPolylineBody*>(body), transform);
            } else {
                DrawLwPolylineEntity(context, *static_cast<const LwPolylineBody*>(body), transform);
            }
            break;
        case kKindLeader:
            DrawLeaderEntity(context, *static_cast<const LeaderBody*>(body), database.dimArrowSize, transform);
            break;
        case kKindMText: RenderMText(database, context, header, *static_cast<const MTextBody*>(body), transform); break;
        case kKindInsert:
            RenderInsert(database, context, byBlock, header.layerId, *static_cast<const InsertBody*>(body), transform);
            break;
        case kKindDimension:
            RenderDimension(database, context, byBlock, header.layerId, *static_cast<const DimensionBody*>(body),
                            transform);
            break;
        case kKindEllipse:
            // Compatible mode sends only the colour calls for an ELLIPSE.
            if (context.drawingMode == DrawingMode::kFull) {
                DrawFullEllipseEntity(context, header, *static_cast<const EllipseBody*>(body), transform);
            }
            break;
        case kKindSpline: DrawSplineEntity(context, *static_cast<const SplineBody*>(body), transform); break;
        case kKindPoint:
            // In compatible mode the colour calls are all a POINT sends.
            if (context.drawingMode == DrawingMode::kFull) {
                DrawPointEntity(database, context, *static_cast<const PointBody*>(body), transform);
            }
            break;
        case kKindXLine: DrawRayEntity(database, context, *static_cast<const RayBody*>(body), true, transform); break;
        case kKindRay: DrawRayEntity(database, context, *static_cast<const RayBody*>(body), false, transform); break;
        default: break;
    }
    if (lineWidth != 0) context.sink->SetLineWidth(0);
}

int64_t BlockWorkLimit(uint64_t sourceSize) {
    // Saturated: no file is large enough to reach it, so the budget then bounds nothing.
    constexpr uint64_t kLargest = static_cast<uint64_t>(INT64_MAX / limits::kBlockWorkPerSourceByte);
    if (sourceSize > kLargest) return INT64_MAX;
    const int64_t bySize = static_cast<int64_t>(sourceSize) * limits::kBlockWorkPerSourceByte;
    return bySize > limits::kMinBlockWork ? bySize : limits::kMinBlockWork;
}

void RenderModelSpace(DrawingDatabase& database, RenderContext& context) {
    if (database.live == 0 || context.sink == nullptr) return;
    context.depth = 0;
    context.walking.reset();
    context.blockWork = 0;
    context.blockWorkLimit = BlockWorkLimit(database.sourceSize);
    context.layerZeroId = LayerIdByName(database, "0");
    context.byBlockLinetype = nullptr;
    context.passDashesLeft = PassDashLimit(database.sourceSize);
    context.extentsKnown = false;
    EntityHeader header;
    EntityBodyBuffer body;
    AttributeOwner owner;
    for (uint32_t id = NavigateEntities(database, nullptr, &header, &body, kNavFirst); id != 0;
         id = NavigateEntities(database, nullptr, &header, &body, kNavNext)) {
        if (!TakeOwner(context, owner, header, body)) continue;
        FollowOwner(database, context, header, owner);
        RenderEntity(database, context, header, &body, BlockTransform{});
    }
}

}  // namespace dozevuv
