/*
 * Writes an earned score into the popup's label, if one is bound.
 */
#include "ui/score_popup.h"

#include <string>

#include "platform/scene/registry.h"

TRIKE_COMPONENT(ScorePopup);

void ScorePopup::SetScore(int value) {
    if (textfield) textfield->text = "+" + std::to_string(value);
}
