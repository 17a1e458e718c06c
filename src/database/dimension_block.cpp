// Dimension geometry blocks, built while a DIMENSION is stored. Wherever coinciding points
// leave a direction undefined, the dimension line's own direction (cos r, sin r) stands in.
#include "database/dimension_block.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "base/angles.h"
#include "base/text.h"
#include "database/arrowhead.h"

namespace dozevuv {
namespace {

struct Point2 {
    double x;
    double y;
};

Point2 Along(Point2 p, double distance, Point2 unit) { return {p.x + distance * unit.x, p.y + distance * unit.y}; }

// The foot of a definition point on the dimension line through onLine at the angle whose tangent
// is tangent: straight below or above it when the line is horizontal.
Point2 Foot(Point2 d, Point2 onLine, double tangent) {
    if (tangent == 0.0) return {d.x, onLine.y};
    const double x = (d.x / tangent + tangent * onLine.x + d.y - onLine.y) / (tangent + 1.0 / tangent);
    return {x, onLine.y + tangent * (x - onLine.x)};
}

// An extension line from near the definition point to beyond its foot.
struct ExtensionLine {
    Point2 farEnd;
    Point2 nearEnd;
};

ExtensionLine Extension(Point2 d, Point2 foot, bool horizontal, Point2 lineDirection, const DimStyleRecord& style) {
    if (horizontal) {
        const Point2 unit{0.0, foot.y >= d.y ? 1.0 : -1.0};
        return {Along(foot, std::fabs(style.extLineExtension), unit), Along(d, std::fabs(style.extLineOffset), unit)};
    }
    const double dx = foot.x - d.x;
    const double dy = foot.y - d.y;
    const double length = std::hypot(dx, dy);
    // A definition point on the dimension line has no direction toward its foot.
    const Point2 unit = length > 0.0 && std::isfinite(length) ? Point2{dx / length, dy / length} : lineDirection;
    return {Along(foot, style.extLineExtension, unit), Along(d, style.extLineOffset, unit)};
}

uint32_t AddLine(DrawingDatabase& database, uint32_t blockId, EntityHeader& header, Point2 from, Point2 to) {
    LineBody line{};
    line.start[0] = from.x;
    line.start[1] = from.y;
    line.end[0] = to.x;
    line.end[1] = to.y;
    header.kind = kKindLine;
    return AddEntity(database, blockId, header, &line);
}

uint32_t AddPoint(DrawingDatabase& database, uint32_t blockId, EntityHeader& header, Point2 at) {
    PointBody point{};
    point.position[0] = at.x;
    point.position[1] = at.y;
    header.kind = kKindPoint;
    return AddEntity(database, blockId, header, &point);
}

// Middle-justified at position, along the dimension line; a width factor of 0 leaves the
// choice to the text renderer's default.
uint32_t AddDimensionText(DrawingDatabase& database, uint32_t blockId, EntityHeader& header, Point2 position,
                          const DimensionBody& body, const DimStyleRecord& style) {
    TextBody text{};
    text.insertion[0] = position.x;
    text.insertion[1] = position.y;
    text.alignment[0] = position.x;
    text.alignment[1] = position.y;
    text.height = style.textHeight;
    text.rotation = body.textRotation;
    text.hJustify = 4;
    text.styleId = style.textStyleId;
    CopyText(text.text, std::string_view(body.text, TextLength(body.text)));
    header.kind = kKindText;
    return AddEntity(database, blockId, header, &text);
}

}  // namespace

void EnsureDimensionBlock(DrawingDatabase& database, const EntityHeader& header, DimensionBody& body) {
    if (body.blockId != 0 || body.dimStyleId == 0) return;
    DimStyleRecord style{};
    style.id = body.dimStyleId;
    if (FindTableRecord(database, kTableDimStyle, kNavById, &style) == 0) return;

    // The number is spent even when the block cannot be added.
    ++database.dimBlockNumber;
    char name[32];
    std::snprintf(name, sizeof name, "*D%u", static_cast<unsigned>(database.dimBlockNumber));
    BlockRecord block{};
    CopyText(block.name, name);
    block.flags = 1;  // anonymous
    block.layerId = header.layerId;
    const uint32_t blockId = AddBlock(database, block);
    if (blockId == 0) return;
    BuildDimensionBlock(database, blockId, header, body, style);
    body.blockId = blockId;
}

void BuildDimensionBlock(DrawingDatabase& database, uint32_t blockId, const EntityHeader& header,
                         const DimensionBody& body, const DimStyleRecord& style) {
    const double angle = body.lineRotation * kDegreesToRadians;
    const Point2 direction{std::cos(angle), std::sin(angle)};
    const double tangent = std::tan(angle);
    const bool horizontal = tangent == 0.0;
    const Point2 d13{body.point13[0], body.point13[1]};
    const Point2 d14{body.point14[0], body.point14[1]};
    const Point2 onLine{body.defPoint[0], body.defPoint[1]};
    const Point2 f13 = Foot(d13, onLine, tangent);
    const Point2 f14 = Foot(d14, onLine, tangent);
    const ExtensionLine first = Extension(d13, f13, horizontal, direction, style);
    const ExtensionLine second = Extension(d14, f14, horizontal, direction, style);

    EntityHeader entity = header;
    AddPoint(database, blockId, entity, d13);
    AddPoint(database, blockId, entity, d14);

    entity.colour = style.dimLineColour;
    const Point2 middle{(f13.x + f14.x) / 2.0, (f13.y + f14.y) / 2.0};
    // e points from the middle toward the first foot's side of the line.
    const bool firstAhead = (f13.x - middle.x) * direction.x + (f13.y - middle.y) * direction.y >= 0.0;
    const Point2 towardFirst = firstAhead ? direction : Point2{-direction.x, -direction.y};
    if (style.textAbove == 0) {
        const double characters = static_cast<double>(TextLength(body.text));
        const double halfGap = 0.3 * characters * style.textHeight + 2.0 * style.textGap;
        AddLine(database, blockId, entity, f13, Along(middle, halfGap, towardFirst));
        AddLine(database, blockId, entity, Along(middle, -halfGap, towardFirst), f14);
        entity.colour = style.textColour;
        AddDimensionText(database, blockId, entity, middle, body, style);
    } else if (style.textAbove == 1) {
        AddLine(database, blockId, entity, f13, f14);
        const double normal = (body.lineRotation + 90.0) * kDegreesToRadians;
        const double lift = style.textHeight / 2.0 + style.textGap;
        entity.colour = style.textColour;
        AddDimensionText(database, blockId, entity, Along(middle, lift, Point2{std::cos(normal), std::sin(normal)}),
                         body, style);
    }

    entity.colour = style.dimLineColour;
    // Each arrow's tip sits on its foot with its body along the line toward the other foot.
    const bool feetApart = f13.x != f14.x || f13.y != f14.y;
    const double phi = feetApart ? std::atan2(f14.y - f13.y, f14.x - f13.x) : angle;
    const std::string_view arrow1(style.arrowBlock1, TextLength(style.arrowBlock1));
    const std::string_view arrow2(style.arrowBlock2, TextLength(style.arrowBlock2));
    AddArrowhead(database, blockId, entity, f13.x, f13.y, phi + kPi, style.arrowSize, arrow1, 1);
    AddArrowhead(database, blockId, entity, f14.x, f14.y, phi, style.arrowSize, arrow2, 2);

    entity.colour = style.extLineColour;
    AddLine(database, blockId, entity, first.farEnd, first.nearEnd);
    AddLine(database, blockId, entity, second.farEnd, second.nearEnd);
}

}  // namespace dozevuv
