/*
 * Chooses what the rider wears from the count of levels passed, and runs a queue of announcements
 * driven by the popup's own closing. LevelCompleted fills the queue and starts a delayed routine
 * that shows the first item; each close event then calls ProcessUnlockQueue again until the queue
 * is empty and the next level loads. Start has to run first, because it registers the listener
 * that keeps this chain moving.
 */
#include "game/unlock_manager.h"

#include <algorithm>

#include "game/globals.h"
#include "game/inventory.h"
#include "game/item_data.h"
#include "game/main_controller.h"
#include "game/unlock_popup.h"
#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

TRIKE_COMPONENT(UnlockManager);
TRIKE_MESSAGE(UnlockManager, LevelStarted);
TRIKE_MESSAGE(UnlockManager, LevelCompleted);

void UnlockManager::Start() {
    _unlockQueue.clear();
    if (UnlockPopup* popup = unlockPopup.Get()) {
        // The listener holds a Ref instead of a bare this, so a close event raised after this
        // manager is destroyed does nothing.
        const platform::Ref<UnlockManager> self(this);
        popup->onPopupClosed.AddListener([self] {
            if (UnlockManager* manager = self.Get()) manager->ProcessUnlockQueue();
        });
        popup->GetSceneObject().SetActive(false);
    } else {
        platform::Log::Error("UnlockManager on '" + Name() + "' has no unlockPopup");
    }
}

void UnlockManager::LevelStarted() {
    SetSuitableItem(ItemType::Helmet);
    SetSuitableItem(ItemType::Attachment);
}

void UnlockManager::SetSuitableItem(ItemType type) {
    const int passed = Globals::Instance().levelsPassed;
    std::vector<ItemData*> candidates;
    for (const platform::Ref<ItemData>& ref : items) {
        ItemData* item = ref.Get();
        if (item && item->unlockLevel <= passed && item->type == type) candidates.push_back(item);
    }
    // With 5 levels passed and helmets unlocking at 0, 3, 3 and 7, the 7 was filtered out above
    // and the first listed 3 ends up in front.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ItemData* a, const ItemData* b) { return a->unlockLevel > b->unlockLevel; });
    if (candidates.empty()) return;
    if (Inventory* worn = inventory.Get()) worn->SetItem(*candidates.front());
}

void UnlockManager::LevelCompleted() {
    const int passed = Globals::Instance().levelsPassed;
    for (const platform::Ref<ItemData>& ref : items) {
        // Equality keeps earlier unlocks from being announced again: with 4 passed, an item for
        // level 3 is left out. The count must already include the level just completed.
        if (const ItemData* item = ref.Get(); item && item->unlockLevel == passed) _unlockQueue.push_back(ref);
    }
    if (platform::SceneObject* button = nextButton.Get()) button->SetActive(false);
    StartRoutine(ShowQueue());
}

platform::Routine UnlockManager::ShowQueue() {
    co_await platform::WaitSeconds(kAnnounceDelay);
    // Dropping destroyed items before the test lets an emptied queue bring back the next button;
    // ProcessUnlockQueue would reload at once instead.
    DropDestroyedItems();
    if (_unlockQueue.empty()) {
        ShowNextButton();
    } else {
        ProcessUnlockQueue();
    }
}

void UnlockManager::ProcessUnlockQueue() {
    DropDestroyedItems();
    if (_unlockQueue.empty()) {
        GoOnToTheNextLevel();
        return;
    }
    UnlockPopup* popup = unlockPopup.Get();
    if (!popup) {
        // Nothing can be announced (Start logged the missing popup): the queue is given up
        // and the player goes on by the next button.
        _unlockQueue.clear();
        ShowNextButton();
        return;
    }
    // A copy, since the erase below would leave a reference to the front dangling.
    const platform::Ref<ItemData> next = _unlockQueue.front();
    _unlockQueue.erase(_unlockQueue.begin());
    popup->Show(*next);
}

void UnlockManager::DropDestroyedItems() {
    _unlockQueue.erase(std::remove_if(_unlockQueue.begin(), _unlockQueue.end(),
                                      [](const platform::Ref<ItemData>& item) { return !item; }),
                       _unlockQueue.end());
}

void UnlockManager::ShowNextButton() {
    if (platform::SceneObject* button = nextButton.Get()) button->SetActive(true);
    else GoOnToTheNextLevel();
}

void UnlockManager::GoOnToTheNextLevel() {
    if (MainController* controller = MainController::Instance()) controller->NextLevelReload();
    else platform::Log::Error("UnlockManager on '" + Name() + "': no race controller to go on to the next level");
}
