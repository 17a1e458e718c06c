// Colour calls, true colours and lineweights of entities. A true colour is matched to a colour
// number only when the file gives none, so that hosts that draw by number keep the file's.
#include "render/entity_pen.h"

#include "database/pen.h"
#include "render/aci_palette.h"
#include "render/polyline_shapes.h"
#include "render/render_pass.h"

namespace dozevuv {
namespace {

bool IsColourNumber(int colour) { return colour >= 1 && colour <= 255; }

int FullLineweight(const DrawingDatabase& database, const EntityHeader& header, const LayerRecord* layer) {
    int lineweight = PenLineweight(header.pen);
    if (lineweight == kLineweightByLayer)
        lineweight = layer != nullptr ? PenLineweight(layer->pen) : kLineweightDefault;
    // A layer's BYLAYER or BYBLOCK means nothing, and BYBLOCK outside a block is DEFAULT too.
    return lineweight >= 0 ? lineweight : database.defaultLineweight;
}

}  // namespace

EntityAppearance ResolveAppearance(DrawingDatabase& database, const EntityHeader& header, DrawingMode mode) {
    const int number = ResolveColour(database, header, mode);
    if (number < 0) return {-1, 0, 0};
    EntityAppearance appearance{number, AciPalette[static_cast<uint32_t>(number)], 0};
    if (mode != DrawingMode::kFull) return appearance;

    const LayerRecord* layer = FindLayer(database, header.layerId);
    uint32_t colourPen = 0;
    int colourNumber = 0;
    if (PenHasTrueColour(header.pen)) {
        colourPen = header.pen;
        colourNumber = header.colour;
    } else if ((header.colour == kColourByLayer || header.colour == kColourByBlock) && layer != nullptr &&
               PenHasTrueColour(layer->pen)) {
        colourPen = layer->pen;
        colourNumber = number;
    }
    if (PenHasTrueColour(colourPen)) {
        const uint32_t rgb = PenTrueColour(colourPen);
        appearance.colourIndex = IsColourNumber(colourNumber) ? colourNumber : NearestAciIndex(rgb);
        appearance.hostColour = HostColourOf(rgb);
    }
    appearance.pen = PenWithLineweight(PenWithTrueColourOf(0, colourPen), FullLineweight(database, header, layer));
    return appearance;
}

int LineweightWidth(int lineweight) { return lineweight > kHairlineLineweight ? (4 * lineweight + 5) / 10 : 0; }

bool TakesLineweight(const EntityHeader& header, const void* body) {
    switch (header.kind) {
        case kKindLine:
        case kKindCircle:
        case kKindArc:
        case kKindEllipse:
        case kKindSpline:
        case kKindLeader:
        case kKindFace:
        case kKindXLine:
        case kKindRay: return true;
        case kKindPolyline: return !FullPolylineHasWidth(*static_cast<const PolylineBody*>(body));
        case kKindLwPolyline: return !FullLwPolylineHasWidth(*static_cast<const LwPolylineBody*>(body));
        default: return false;
    }
}

}  // namespace dozevuv
