// The four process-wide settings of the library. A read takes one snapshot when it starts
// and uses only that, so a setter never races a running read's hot path.
#ifndef DOZEVUV_READER_SETTINGS_H
#define DOZEVUV_READER_SETTINGS_H

#include "base/drawing_mode.h"
#include "base/text.h"

namespace dozevuv {

inline constexpr double kInchUnitFactor = 1016.0;  // 25.4 mm x 40 host units per mm
inline constexpr double kMillimetreUnitFactor = 40.0;

struct ReaderSettings {
    double unitFactor = kInchUnitFactor;
    char fontFolder[kPathCapacity] = "";
    char defaultFontName[kPathCapacity] = "txt";
    DrawingMode drawingMode = DrawingMode::kCompatible;
};

// A copy of the settings as they are now.
ReaderSettings SnapshotSettings();
// unit 0: inches, 1: millimetres; any other value changes nothing.
void SetUnit(int unit);
// Copies the text when it fits the setting's kPathCapacity - 1 characters; false for a longer
// one, which is refused and leaves the setting unchanged: a cut folder or name would name
// another file.
bool SetFontFolder(const char* folder);
bool SetDefaultFontName(const char* name);
// QV_DRAW_COMPATIBLE or QV_DRAW_FULL; false, with the setting unchanged, for any other mode.
bool SetDrawingMode(int mode);

}  // namespace dozevuv

#endif
