// Layer masks: a set of the 32 object layers, bit n for layer n. Cameras draw the layers
// of their culling mask. In a scene file a mask is written as a number (all bits: 4294967295
// or -1) or as a list of layer numbers ([0, 4, 9]).
#pragma once

#include <cstdint>

#include "platform/fields/codec.h"

namespace platform {

struct LayerMask {
    uint32_t bits = 0;

    static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask Nothing() { return {0u}; }
    static constexpr LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }

    /// Whether the layer (0 to 31) is in the mask; other numbers never are.
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((bits >> layer) & 1u) != 0; }
    constexpr LayerMask With(int layer) const { return {bits | Of(layer).bits}; }
    constexpr LayerMask Without(int layer) const { return {bits & ~Of(layer).bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace platform

TRIKE_FIELD_CODEC(platform::LayerMask);
