/*
 * Writes a racer's place into a label and swaps that label for a leader marker, skipping either
 * one when it is not set.
 */
#include "race/race_position_indicator.h"

#include "platform/scene/registry.h"
#include "util/int_ex.h"

TRIKE_COMPONENT(RacePositionIndicator);

void RacePositionIndicator::SetValue(int position) {
    if (platform::TextLabel* label = textfield.Get()) label->text = IntEx::ToOrdinal(position);
}

void RacePositionIndicator::SetIsLeader(bool value) {
    if (platform::TextLabel* label = textfield.Get()) label->GetSceneObject().SetActive(!value && useText);
    if (platform::SceneObject* leader = leaderIndicator.Get()) leader->SetActive(value);
}
