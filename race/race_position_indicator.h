// race: the race rules — every racer's progress and place, the finish line and the
// multiplier zones. Not for driving (vehicles/) or what the screens show (ui/).
//
// This file: RacePositionIndicator, a racer's place shown in the world: a text label with
// the ordinal ("1st", "2nd", ...), or a leader marker in its place for the racer in front.
#pragma once

#include "platform/render/text_label.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"

class RacePositionIndicator : public platform::Behaviour {
public:
    // Configuration.
    /// Shows the place.
    platform::Ref<platform::TextLabel> textfield;
    /// Shown instead of the label while the racer leads.
    platform::Ref<platform::SceneObject> leaderIndicator;
    /// Whether the label may be shown at all.
    bool useText = true;

    template <class V> void Fields(V& v) {
        v("textfield", textfield);
        v("leaderIndicator", leaderIndicator);
        v("useText", useText);
    }

    /// The label reads the place as an ordinal.
    void SetValue(int position);
    /// The label's object is active exactly when value is false and useText; the leader
    /// marker exactly when value is true.
    void SetIsLeader(bool value);
};
