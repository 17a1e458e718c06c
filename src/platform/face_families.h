// Which installed family satisfies a requested face name: its own family, or a family drawn to
// the same metrics, never a fallback of another design. Shared by every glyph-outline service.
#ifndef DOZEVUV_PLATFORM_FACE_FAMILIES_H
#define DOZEVUV_PLATFORM_FACE_FAMILIES_H

#include <string_view>

#include "base/ascii.h"

namespace dozevuv {

struct MetricAlias {
    std::string_view face;
    std::string_view alias[2];
};
inline constexpr MetricAlias kMetricAliases[] = {
    {"Arial", {"Liberation Sans", "Arimo"}},
    {"Times New Roman", {"Liberation Serif", "Tinos"}},
    {"Courier New", {"Liberation Mono", "Cousine"}},
};

// The families of the face's metrics, null for a face without any.
inline const MetricAlias* MetricAliasesOf(std::string_view face) {
    for (const MetricAlias& entry : kMetricAliases) {
        if (EqualsIgnoringAsciiCase(entry.face, face)) return &entry;
    }
    return nullptr;
}

inline bool FamilySatisfies(std::string_view requested, std::string_view family) {
    if (EqualsIgnoringAsciiCase(requested, family)) return true;
    const MetricAlias* const entry = MetricAliasesOf(requested);
    if (entry == nullptr) return false;
    for (std::string_view alias : entry->alias) {
        if (EqualsIgnoringAsciiCase(alias, family)) return true;
    }
    return false;
}

}  // namespace dozevuv

#endif
