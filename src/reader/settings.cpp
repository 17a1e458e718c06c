// The settings behind one mutex: setters and the once-per-read snapshot take it, nothing on
// the drawing path does.
#include "reader/settings.h"

#include <cstddef>
#include <mutex>
#include <string_view>

#include "base/text.h"
#include "dozevuv/dozevuv.h"

namespace dozevuv {
namespace {

// The longest folder or font name the settings hold, as the public header gives it to hosts.
constexpr std::size_t kMaxSettingLength = kPathCapacity - 1;
static_assert(kMaxSettingLength == QV_MAX_PATH_LENGTH);

std::mutex& SettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

ReaderSettings& Settings() {
    static ReaderSettings settings;
    return settings;
}

}  // namespace

ReaderSettings SnapshotSettings() {
    std::lock_guard lock(SettingsMutex());
    return Settings();
}

void SetUnit(int unit) {
    std::lock_guard lock(SettingsMutex());
    if (unit == QV_UNIT_INCH) Settings().unitFactor = kInchUnitFactor;
    if (unit == QV_UNIT_MM) Settings().unitFactor = kMillimetreUnitFactor;
}

bool SetFontFolder(const char* folder) {
    const std::string_view text(folder);
    if (text.size() > kMaxSettingLength) return false;
    std::lock_guard lock(SettingsMutex());
    CopyText(Settings().fontFolder, text);
    return true;
}

bool SetDefaultFontName(const char* name) {
    const std::string_view text(name);
    if (text.size() > kMaxSettingLength) return false;
    std::lock_guard lock(SettingsMutex());
    CopyText(Settings().defaultFontName, text);
    return true;
}

bool SetDrawingMode(int mode) {
    if (mode != QV_DRAW_COMPATIBLE && mode != QV_DRAW_FULL) return false;
    std::lock_guard lock(SettingsMutex());
    Settings().drawingMode = static_cast<DrawingMode>(mode);
    return true;
}

}  // namespace dozevuv
