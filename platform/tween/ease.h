// Easing curves: maps of linear progress t in [0, 1] to eased progress, 0 at t = 0
// and 1 at t = 1 (Penner's polynomial set). Every tween uses kDefaultEase unless
// told otherwise.
#pragma once

#include "platform/fields/enum_names.h"

namespace platform {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
};

/// The ease of a tween that does not set one: out-quadratic (fast start, soft stop).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress for linear progress t (t is clamped to [0, 1]).
float ApplyEase(Ease ease, float t);

}  // namespace platform

TRIKE_ENUM_NAMES(platform::Ease, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart, OutQuart,
                 InOutQuart);
