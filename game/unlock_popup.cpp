/*
 * Fills the popup with one item and shows it, then hands control to the listeners on closing.
 */
#include "game/unlock_popup.h"

#include "game/item_data.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween_animation.h"

TRIKE_COMPONENT(UnlockPopup);
TRIKE_MESSAGE(UnlockPopup, ClosePopup);

void UnlockPopup::Show(const ItemData& itemData) {
    if (platform::UIText* label = nameTextfield.Get()) label->text = itemData.itemName;
    if (platform::UIImage* image = icon.Get()) image->sprite = itemData.icon;
    GetSceneObject().SetActive(true);
    platform::TweenAnimation::PlayAll(GetSceneObject());
}

void UnlockPopup::ClosePopup() {
    // Hiding comes first because a listener may call Show for the next item, which a later hide
    // would cover.
    GetSceneObject().SetActive(false);
    onPopupClosed.Invoke();
}
