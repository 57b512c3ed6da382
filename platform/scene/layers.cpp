/*
 * Translates between layer names, layer numbers and bit masks through one fixed table, where a
 * name's position is its layer number.
 */
#include "platform/scene/layers.h"

#include <array>

namespace platform {

namespace {

// Names of the named layers; the others are empty.
constexpr std::array<std::string_view, kLayerCount> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "TrackBoundaries",
};

}  // namespace

int LayerFromName(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
    // layer 3.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kLayerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return std::string(kLayerNames[static_cast<size_t>(layer)]);
}

int LayerMaskOf(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    // Unknown names add no bit: "Water", "UI" and an unlisted name give 16 | 32 = 48.
    for (std::string_view name : names)
        if (int layer = LayerFromName(name); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

}  // namespace platform
