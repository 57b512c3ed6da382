// ui/protoui: AlphaPulse, a mesh's material fading to and fro: the alpha of the
// renderer's own copy of its material goes from start to end over duration seconds and
// back, for ever (a glowing marker, a blinking hint).
#pragma once

#include "platform/core/color.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_handle.h"

class AlphaPulse : public platform::Behaviour {
public:
    /// Alpha at the ends of a pulse, 0 to 1.
    float start = 1.0f;
    float end = 0.0f;
    /// Seconds from one end to the other.
    float duration = 1.0f;
    platform::Ease ease = platform::kDefaultEase;

    template <class V> void Fields(V& v) {
        v("start", start);
        v("end", end);
        v("duration", duration);
        v("ease", ease);
    }

    void Start() override;
    void OnDestroy() override;

private:
    platform::TweenHandle _tween;
    platform::Color _color;
};
