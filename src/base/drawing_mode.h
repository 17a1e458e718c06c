// How a read draws model space: in compatible mode every host call is the one that hosts built
// for the library expect, call for call; in full mode the drawing is drawn as CAD programs show
// it (arcs of polylines, ellipses, extrusion and the like), through the same host calls.
#ifndef DOZEVUV_BASE_DRAWING_MODE_H
#define DOZEVUV_BASE_DRAWING_MODE_H

#include "dozevuv/dozevuv.h"

namespace dozevuv {

enum class DrawingMode { kCompatible = QV_DRAW_COMPATIBLE, kFull = QV_DRAW_FULL };

}  // namespace dozevuv

#endif
