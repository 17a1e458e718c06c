// What an entity is drawn with: its colour calls and, in full drawing mode, the true colour and
// lineweight its pen and its layer's give it. BYBLOCK values inside a block have been replaced
// by those of the reference before these run; in model space BYBLOCK is the layer's colour and
// the DEFAULT lineweight.
#ifndef DOZEVUV_RENDER_ENTITY_PEN_H
#define DOZEVUV_RENDER_ENTITY_PEN_H

#include <cstdint>

#include "base/drawing_mode.h"
#include "database/drawing_database.h"

namespace dozevuv {

// Lineweights up to this many hundredths of a millimetre (the usual DEFAULT) are drawn as the
// host's thinnest line, with no SetLineWidth: CAD programs show them one pixel wide.
inline constexpr int kHairlineLineweight = 25;

struct EntityAppearance {
    int colourIndex;      // for SetColorIndex, 0 to 255; -1 when the entity's layer hides it
    uint32_t hostColour;  // for SetColor, 0x00BBGGRR
    // Full mode: the true colour drawn, if any, and a standard lineweight (never BYLAYER, BYBLOCK
    // or DEFAULT). 0 in compatible mode.
    uint32_t pen;
};

// Compatible mode: ResolveColour's number and its palette colour. Full mode: the entity's true
// colour, else for BYLAYER and BYBLOCK its layer's, sent as that colour with the entity's own
// colour number (its layer's for the layer's colour) or, when it has none from 1 to 255, the
// nearest one; without a true colour, as compatible mode. The lineweight is the entity's, its
// layer's for BYLAYER, and $LWDEFAULT for DEFAULT, for BYBLOCK and for a layer that gives none.
EntityAppearance ResolveAppearance(DrawingDatabase& database, const EntityHeader& header, DrawingMode mode);

// The host line width of a lineweight in hundredths of a millimetre: 0.4 host units (1/40 mm)
// each, rounded, or 0 (no SetLineWidth) for kHairlineLineweight and below.
int LineweightWidth(int lineweight);

// True for the kinds whose strokes full mode draws with the entity's lineweight: lines, circles,
// arcs, ellipses, splines, leaders, 3DFACE edges, XLINE, RAY, and polylines without a width of
// their own, which is their geometry and wins. Not points and fills (SOLID, TRACE), which CAD
// programs show without one, nor references and dimensions, whose entities take their own; texts
// are decided by their renderer.
bool TakesLineweight(const EntityHeader& header, const void* body);

}  // namespace dozevuv

#endif
