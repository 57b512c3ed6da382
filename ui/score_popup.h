// ui: ScorePopup, a "+N" label in the world (over a car, say) for points just earned.
#pragma once

#include "platform/render/text_label.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"

class ScorePopup : public platform::Behaviour {
public:
    platform::Ref<platform::TextLabel> textfield;

    template <class V> void Fields(V& v) { v("textfield", textfield); }

    /// The label shows "+" and the value ("+25").
    void SetScore(int value);
};
