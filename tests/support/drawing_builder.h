// Test drawings built straight into a database (layers, blocks, entities through AddEntity) and
// drawn with RenderModelSpace into a RecordingSink, so render tests need no DXF reading.
#ifndef DOZEVUV_TESTS_DRAWING_BUILDER_H
#define DOZEVUV_TESTS_DRAWING_BUILDER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "database/drawing_database.h"
#include "recording_sink.h"
#include "render/render_pass.h"

namespace dozevuv::test {

class DrawingBuilder {
public:
    DrawingBuilder() : database_(CreateDatabase()) {}

    DrawingDatabase& database() { return *database_; }

    // A layer with no linetype; a negative colour turns it off.
    uint32_t Layer(std::string_view name, int16_t colour) {
        LayerRecord layer{};
        CopyText(layer.name, name);
        layer.colour = colour;
        return AddTableRecord(*database_, kTableLayer, &layer);
    }

    uint32_t Block(std::string_view name, double baseX = 0.0, double baseY = 0.0) {
        BlockRecord block{};
        CopyText(block.name, name);
        block.basePoint[0] = baseX;
        block.basePoint[1] = baseY;
        return AddBlock(*database_, block);
    }

    // Stores body as an entity of kind in model space (blockId 0) or a block; the entity id.
    template <typename Body>
    uint32_t Add(uint32_t blockId, EntityKind kind, const Body& body, int16_t colour = kColourByLayer,
                 uint32_t layerId = 0) {
        EntityHeader header{};
        header.kind = kind;
        header.colour = colour;
        header.layerId = layerId;
        header.linetypeScale = 1.0;
        header.extrusion[2] = 1.0;
        return AddEntity(*database_, blockId, header, &body);
    }

    uint32_t Line(uint32_t blockId, double x1, double y1, double x2, double y2, int16_t colour = kColourByLayer,
                  uint32_t layerId = 0) {
        LineBody line{};
        line.start[0] = x1;
        line.start[1] = y1;
        line.end[0] = x2;
        line.end[1] = y2;
        return Add(blockId, kKindLine, line, colour, layerId);
    }

    uint32_t Insert(uint32_t blockId, uint32_t targetBlockId, double x, double y, double scaleX = 1.0,
                    double scaleY = 1.0, double rotation = 0.0, int16_t colour = kColourByLayer) {
        InsertBody insert{};
        insert.insertion[0] = x;
        insert.insertion[1] = y;
        insert.scale[0] = scaleX;
        insert.scale[1] = scaleY;
        insert.scale[2] = 1.0;
        insert.rotation = rotation;
        insert.blockId = targetBlockId;
        return Add(blockId, kKindInsert, insert, colour);
    }

    // Every host call of a render pass of model space.
    std::vector<std::string> Render(double unitFactor = 1016.0) {
        RecordingSink sink;
        RenderContext context{};
        context.sink = &sink;
        context.unitFactor = unitFactor;
        RenderModelSpace(*database_, context);
        return sink.calls;
    }

private:
    DatabaseHandle database_;
};

// The calls without the colour pair (SetColor, SetColorIndex) that precedes every entity.
inline std::vector<std::string> WithoutColours(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        if (call.rfind("SetColor", 0) != 0) out.push_back(call);
    }
    return out;
}

}  // namespace dozevuv::test

#endif
