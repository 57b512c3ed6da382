// game: UnlockManager, on the race controller's object in the game scene. At the start of
// every race ("LevelStarted") it dresses the rider with the best helmet and the best
// attachment unlocked by the levels passed; after a completed race ("LevelCompleted") it
// announces every item unlocked by that completion, one popup at a time, and then goes on
// to the next level. Nothing about items is saved: what is worn follows from
// Globals.levelsPassed at every race start.
#pragma once

#include <vector>

#include "game/item_type.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/scene/routine.h"

class Inventory;
class ItemData;
class UnlockPopup;

class UnlockManager : public platform::Behaviour {
public:
    /// Game seconds between the success screen and the first popup (or the next button).
    static constexpr float kAnnounceDelay = 2.0f;

    // Configuration.
    /// Every item of the game, in the designer's order.
    std::vector<platform::Ref<ItemData>> items;
    platform::Ref<Inventory> inventory;
    platform::Ref<UnlockPopup> unlockPopup;
    /// The success screen's next button, hidden while unlocks are announced.
    platform::Ref<platform::SceneObject> nextButton;

    template <class V> void Fields(V& v) {
        v("items", items);
        v("inventory", inventory);
        v("unlockPopup", unlockPopup);
        v("nextButton", nextButton);
    }

    /// Empties the queue, listens to the popup's closing and hides the popup.
    void Start() override;

    /// Wears the best unlocked helmet, then the best unlocked attachment.
    void LevelStarted();
    /// Wears the unlocked item of that kind with the highest unlock level (the first
    /// listed among equals), if there is one.
    void SetSuitableItem(ItemType type);
    /// Queues the items unlocked at exactly the levels passed now, hides the next button
    /// and starts ShowQueue.
    void LevelCompleted();
    /// Waits kAnnounceDelay game seconds; then shows the next button when nothing was
    /// unlocked (or every queued item was destroyed meanwhile), else the first popup.
    platform::Routine ShowQueue();
    /// Shows the next queued item, or reloads for the next level when none is left. Items
    /// destroyed since they were queued are skipped. Without a popup nothing can be shown:
    /// the queue is dropped and the next button comes back.
    void ProcessUnlockQueue();

    /// Items waiting to be announced, in order.
    const std::vector<platform::Ref<ItemData>>& UnlockQueue() const { return _unlockQueue; }

private:
    // Removes the queued items whose objects were destroyed.
    void DropDestroyedItems();
    // Shows the next button; with none, goes on to the next level at once so the
    // success screen is never left without a way on.
    void ShowNextButton();
    // The race controller reloads the boot scene for the next level.
    void GoOnToTheNextLevel();

    std::vector<platform::Ref<ItemData>> _unlockQueue;
};
