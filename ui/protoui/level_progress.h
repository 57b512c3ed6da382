// ui/protoui: LevelProgress, the level number and the progress bar of the race. For now
// it holds what the race controller calls; the label and the bar come with the kit.
#pragma once

#include "platform/scene/component.h"

namespace QuorvikProtoUI::Core {

class LevelProgress : public platform::Behaviour {
public:
    /// Shows "Level {value}".
    virtual void SetLevel(int /*value*/) {}
    /// Fills the bar with the value clamped to [0, 1].
    virtual void SetProgress01(float /*value*/) {}
};

}  // namespace QuorvikProtoUI::Core
