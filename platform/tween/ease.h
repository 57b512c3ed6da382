// Easing curves: maps of linear progress t in [0, 1] to eased progress, 0 at t = 0
// and 1 at t = 1 (Penner's set: the polynomial ones, sine, exponential, circular, back,
// elastic and bounce, each as In, Out and InOut). Back and Elastic overshoot: between the
// ends they go below 0 or above 1. Every tween uses kDefaultEase unless told otherwise.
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
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The ease of a tween that does not set one: out-quadratic (fast start, soft stop).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress for linear progress t (t is clamped to [0, 1]; the ends are exact).
float ApplyEase(Ease ease, float t);

}  // namespace platform

TRIKE_ENUM_NAMES(platform::Ease, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart, OutQuart,
                 InOutQuart, InQuint, OutQuint, InOutQuint, InSine, OutSine, InOutSine, InExpo, OutExpo, InOutExpo,
                 InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic, InBounce,
                 OutBounce, InOutBounce);
