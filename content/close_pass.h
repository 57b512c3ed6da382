// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: ClosePass, a text label counting near misses: "Near Miss 2/5", then
// "FEVER!". Scene events drive it; nothing in the race does.
#pragma once

#include "platform/render/text_label.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

class ClosePass : public platform::Behaviour {
public:
    // Configuration.
    platform::Ref<platform::TextLabel> textfield;

    template <class V> void Fields(V& v) { v("textfield", textfield); }

    /// The label shows "Near Miss {count}/{total}".
    void SetFever(int count, int total);
    /// The label shows "FEVER!".
    void SetFeverMode();
};
