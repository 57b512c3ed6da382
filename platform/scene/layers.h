// Layers: the 32 numbered layers a scene object sits on, with the names the project
// gives some of them. Physics queries select colliders by a mask of layers (bit i for
// layer i) and the collision matrix decides which layers collide; scene files may write
// an object's layer as its number or its name.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

/// Number of layers (0 to 31).
inline constexpr int kLayerCount = 32;
/// The layer default queries skip (skid marks, broken pieces, a caster's own colliders).
inline constexpr int kIgnoreRaycastLayer = 2;

/// The layer of that name, or −1 when no layer has it. Names are matched exactly.
int LayerFromName(std::string_view name);
/// The name of a layer; empty for an unnamed layer or a number outside 0 to 31.
std::string LayerToName(int layer);
/// The mask of the named layers; a name no layer has adds nothing.
int LayerMaskOf(std::initializer_list<std::string_view> names);

}  // namespace platform
