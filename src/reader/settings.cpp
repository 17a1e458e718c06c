// The settings behind one mutex: setters and the once-per-read snapshot take it, nothing on
// the drawing path does.
#include "reader/settings.h"

#include <mutex>

#include "base/text.h"
#include "reader/dozevuv.h"

namespace dozevuv {
namespace {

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

void SetFontFolder(const char* folder) {
    std::lock_guard lock(SettingsMutex());
    CopyText(Settings().fontFolder, folder);
}

void SetDefaultFontName(const char* name) {
    std::lock_guard lock(SettingsMutex());
    CopyText(Settings().defaultFontName, name);
}

}  // namespace dozevuv
