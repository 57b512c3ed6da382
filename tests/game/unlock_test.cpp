/*
 * Plays won races against the unlock manager and checks what the rider wears, which items are
 * announced and how the player gets on to the next level. A test fills samples and calls
 * BuildRace(), which runs AddToGameScene() to turn them into items beside the popup and the next
 * button. Complete() then raises the count of levels passed, and the announcement follows 2 s
 * later. TapClose() closes the popup through the pointer, not by a direct call. The last tests
 * load item files, good and bad, and need no race.
 */
#include "game/unlock_manager.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/globals.h"
#include "game/inventory.h"
#include "game/item_data.h"
#include "game/unlock_popup.h"
#include "platform/scene/scene_file.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/game/race_scene.h"

namespace game_test {
namespace {

using Names = std::vector<std::string>;

// A short form of one item. AddToGameScene() makes an ItemData of it, with a template object named
// "Model " plus the name, which is the name Worn() reports.
struct ItemSample {
    const char* name;
    ItemType type;
    int unlockLevel;
};

// A race whose controller's object carries the unlock manager, with the rider's inventory
// (both points), a popup on a canvas with its close button, a next button, and items.
class UnlockTest : public RaceTest {
protected:
    // Reads samples, so a test has to fill them before BuildRace(); changes made later reach only
    // the finished items.
    void AddToGameScene(platform::SceneObject& main) override {
        platform::World& w = world->world;
        input.SetScreenSize(540, 960);
        platform::SceneObject& rider = world->Object("Rider");
        inventory = &rider.AddComponent<Inventory>();
        inventory->helmetSlot = &world->Object("HelmetSlot", &rider.GetTransform()).GetTransform();
        inventory->antennaSlot = &world->Object("AntennaSlot", &rider.GetTransform()).GetTransform();

        platform::SceneObject& canvas = world->Object("Canvas");
        canvas.AddComponent<platform::Canvas>();
        platform::SceneObject& next = world->Object("Next", &canvas.GetTransform());
        next.AddComponent<platform::RectTransform>();

        platform::SceneObject& popupObject = InactiveObject(*world, "Popup", &canvas.GetTransform());
        auto& popupRect = popupObject.AddComponent<platform::RectTransform>();
        // With anchors and pivot in the corner and the size of the whole 540 x 960 screen, a
        // position inside the popup is also a screen position. That is what lets kClose serve both
        // the button and the pointer.
        popupRect.anchorMin = popupRect.anchorMax = {0, 0};
        popupRect.pivot = {0, 0};
        popupRect.sizeDelta = {540, 960};
        popup = &popupObject.AddComponent<UnlockPopup>();
        platform::SceneObject& icon = world->Object("Icon", &popupObject.GetTransform());
        icon.AddComponent<platform::RectTransform>();
        popup->icon = &icon.AddComponent<platform::UIImage>();
        platform::SceneObject& label = world->Object("Name", &popupObject.GetTransform());
        label.AddComponent<platform::RectTransform>();
        popup->nameTextfield = &label.AddComponent<platform::UIText>();
        // The entrance: the popup grows from half its size.
        auto& entrance = popupObject.AddComponent<platform::TweenAnimation>();
        entrance.kind = platform::TweenAnimationKind::Scale;
        entrance.endValue = {0.5f, 0.5f, 0.5f};
        // With from set, endValue is where the scale begins, not where it ends: it runs from 0.5
        // up to the object's own scale in 0.25 s. As playOnStart is off, the animation has to be
        // started when the popup is shown.
        entrance.from = true;
        entrance.duration = 0.25f;
        entrance.playOnStart = false;
        platform::SceneObject& close = world->Object("Close", &popupObject.GetTransform());
        auto& closeRect = close.AddComponent<platform::RectTransform>();
        closeRect.anchorMin = closeRect.anchorMax = {0, 0};
        closeRect.sizeDelta = {300, 100};
        closeRect.SetAnchoredPosition(kClose);
        close.AddComponent<platform::UIImage>();
        // The click reaches the popup by object and method name, so renaming ClosePopup breaks
        // this string without a compile error.
        close.AddComponent<platform::Button>().onClick.push_back({&popupObject, "ClosePopup"});

        for (const ItemSample& sample : samples) {
            platform::SceneObject& prefab = world->Object(std::string("Model ") + sample.name);
            // An offset that is not zero, and a child below, so that a test can tell whether a
            // worn copy keeps the template's placement and subtree.
            prefab.GetTransform().SetLocalPosition({0, 0.1f, 0.2f});
            world->Object("Part", &prefab.GetTransform());
            auto& item = world->Object(sample.name).AddComponent<ItemData>();
            item.itemName = sample.name;
            item.type = sample.type;
            item.unlockLevel = sample.unlockLevel;
            item.icon = std::string("items/icons/") + sample.name + ".png";
            item.prefab = &prefab;
            items.push_back(&item);
        }

        manager = &main.AddComponent<UnlockManager>();
        // The list keeps the order of samples. Order matters: it settles ties between equal unlock
        // levels and sets the sequence of the announcements.
        for (ItemData* item : items) manager->items.emplace_back(item);
        manager->inventory = inventory;
        manager->unlockPopup = popup;
        manager->nextButton = &next;
        nextButton = &next;
        (void)w;
    }

    /// Names of the objects a point holds (those not being destroyed).
    static Names Worn(const platform::Ref<platform::Transform>& slot) {
        // A replaced copy stays a child of the point until the end of the frame, so those waiting
        // to be destroyed are left out; otherwise an old and a new item would both seem worn.
        Names names;
        for (platform::Transform* child : slot->Children())
            if (!child->GetSceneObject().IsDestroyPending()) names.push_back(child->GetSceneObject().Name());
        return names;
    }
    /// A tap on the popup's close button once its entrance is over: down in one frame, up
    /// in the next.
    void TapClose() {
        // The entrance lasts 0.25 s. At its start the popup has half its size about the corner,
        // which puts the button's point at (135, 100) instead of (270, 200), and a tap at kClose
        // could miss it.
        StepSeconds(0.3f);
        input.SetPointerPosition(kClose);
        input.Press();
        world->Step();
        input.Release();
        world->Step();
    }
    // Ends the race as won and then settles it with multiplier 1, in that order. The 2 s that the
    // tests wait are counted from here.
    void Complete() {
        controller->CompleteLevel(true);
        controller->FinalizeLevel(1);
    }

    static constexpr platform::Vector2 kClose{270, 200};
    std::vector<ItemSample> samples;
    // AddToGameScene() appends to this list, so a test that builds several races clears it before
    // each one; pointers left from an earlier race would otherwise go to the new manager too. The
    // indices match those of samples.
    std::vector<ItemData*> items;
    Inventory* inventory = nullptr;
    UnlockPopup* popup = nullptr;
    UnlockManager* manager = nullptr;
    platform::SceneObject* nextButton = nullptr;
};

TEST_F(UnlockTest, TheRaceStartWearsTheBestUnlockedHelmetAndAttachment) {
    const struct {
        int passed;
        Names helmet;
        Names antenna;
    } cases[] = {
        {0, {"Model H0"}, {}},
        {2, {"Model H0"}, {"Model A2"}},
        {4, {"Model H3"}, {"Model A2"}},
        {9, {"Model H6"}, {"Model A2"}},
    };
    // The best item is the one with the highest unlock level not above the count. With 4 passed,
    // H0 and H3 qualify and H6 does not, so H3 is worn. T1, S0 and P0 are unlocked in some cases
    // as well, but their kinds must not turn up at either point.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passed);
        Restart();
        // Restart() comes first in each pass, so the pointer source is set again before the race
        // is built.
        world->Input().SetSource(&input);
        items.clear();
        samples = {{"H0", ItemType::Helmet, 0},     {"H3", ItemType::Helmet, 3}, {"H6", ItemType::Helmet, 6},
                   {"A2", ItemType::Attachment, 2}, {"T1", ItemType::Trike, 1},  {"S0", ItemType::Skin, 0},
                   {"P0", ItemType::Perk, 0}};
        BuildRace(c.passed, 0);
        EXPECT_EQ(Worn(inventory->helmetSlot), c.helmet);
        EXPECT_EQ(Worn(inventory->antennaSlot), c.antenna);
        if (!c.helmet.empty()) {
            const platform::Transform* worn = inventory->helmetSlot->GetChild(0);
            EXPECT_EQ(worn->LocalPosition(), platform::Vector3(0, 0.1f, 0.2f)) << "the template's own placement";
            EXPECT_EQ(worn->ChildCount(), 1) << "a copy with its subtree";
        }
    }
}

TEST_F(UnlockTest, AmongEqualUnlockLevelsTheFirstListedIsWornAndWearingAgainReplaces) {
    // With 3 passed all three are unlocked. "Second" loses because its level 1 is below 2; "First"
    // and "Also" tie at 2, and the earlier one stays, so a later item has to be strictly better to
    // win.
    samples = {{"Second", ItemType::Helmet, 1}, {"First", ItemType::Helmet, 2}, {"Also", ItemType::Helmet, 2}};
    BuildRace(3, 0);
    EXPECT_EQ(Worn(inventory->helmetSlot), Names{"Model First"});
    manager->LevelStarted();
    world->Step();
    EXPECT_EQ(Worn(inventory->helmetSlot), Names{"Model First"}) << "the earlier copy is gone at the end of the frame";
    EXPECT_EQ(inventory->helmetSlot->ChildCount(), 1);
}

TEST_F(UnlockTest, AMissingPointWearsNothingAndSaysNothing) {
    samples = {{"H0", ItemType::Helmet, 0}, {"A0", ItemType::Attachment, 0}};
    BuildRace(0, 0);
    world->log.Clear();
    const platform::Ref<platform::Transform> antenna = inventory->antennaSlot;
    inventory->helmetSlot = nullptr;
    // The antenna point is emptied first, so the model found there at the end can only come from
    // the SetSuitableItem() call below. The helmet call comes before it, to show that a missing
    // point does not hinder the other one.
    for (platform::Transform* child : antenna->Children()) world->world.Destroy(child->GetSceneObject());
    world->Step();
    manager->SetSuitableItem(ItemType::Helmet);
    manager->SetSuitableItem(ItemType::Attachment);
    EXPECT_EQ(Worn(antenna), Names{"Model A0"});
    EXPECT_TRUE(world->log.Entries().empty());
}

TEST_F(UnlockTest, AnItemWithoutAnObjectIsNamedInOneWarningAndTheSlotKeepsWhatItHolds) {
    samples = {{"H0", ItemType::Helmet, 0}, {"Bare", ItemType::Helmet, 1}};
    BuildRace(1, 0);
    // Taken away only after the race start, which already wore "Bare" with its object. The log is
    // cleared next, so the single warning counted below belongs to the SetItem() calls.
    items[1]->prefab = nullptr;
    world->log.Clear();
    inventory->SetItem(*items[0]);
    world->Step();
    // The object has to be checked before the point is emptied: if the old copy went first, the
    // rider would end up with no helmet instead of H0.
    inventory->SetItem(*items[1]);
    world->Step();
    EXPECT_EQ(Worn(inventory->helmetSlot), Names{"Model H0"});
    const std::vector<std::string> warnings = world->log.Messages(platform::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'Bare'"), std::string::npos) << warnings[0];
}

TEST_F(UnlockTest, ItemsOfTheNewCountAreAnnouncedOneAtATimeAndTheLastCloseGoesOnToTheNextLevel) {
    samples = {{"Old", ItemType::Helmet, 4}, {"Gold", ItemType::Trike, 5}, {"Red", ItemType::Helmet, 5}};
    // The win takes the count from 4 to 5. Only items whose level is exactly 5 are queued, so
    // "Old" at 4, unlocked before this race, is not announced again.
    BuildRace(4, 0);
    Complete();
    EXPECT_EQ(Globals::Instance().levelsPassed, 5);
    ASSERT_EQ(manager->UnlockQueue().size(), 2u);
    EXPECT_FALSE(nextButton->ActiveSelf()) << "hidden while unlocks are announced";
    // 1.9 s and then 0.2 s more bracket the 2 s delay, with 0.1 s to spare on either side for
    // whole frames.
    StepSeconds(1.9f);
    EXPECT_FALSE(popup->GetSceneObject().ActiveSelf()) << "not before 2 s";
    StepSeconds(0.2f);
    ASSERT_TRUE(popup->GetSceneObject().ActiveSelf());
    EXPECT_EQ(popup->nameTextfield->text, "Gold") << "in the order of the item list";
    EXPECT_EQ(popup->icon->sprite, "items/icons/Gold.png");
    EXPECT_LT(popup->GetTransform().LocalScale().x, 1.0f) << "the entrance animation plays";

    TapClose();
    ASSERT_TRUE(popup->GetSceneObject().ActiveSelf());
    EXPECT_EQ(popup->nameTextfield->text, "Red");
    // An item leaves the queue when it is shown, not when it is closed: "Red" is on the screen
    // here and the queue is already empty.
    EXPECT_TRUE(manager->UnlockQueue().empty());

    TapClose();
    EXPECT_FALSE(world->world.IsSceneLoaded("Game")) << "the boot scene was reloaded";
    EXPECT_EQ(world->world.ActiveScene()->Name(), "Boot");
    // Two popups were closed but the level is completed once; a message for each close would give
    // 2.
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "message LevelCompleted"), 1);
}

TEST_F(UnlockTest, NothingNewShowsTheNextButtonTwoSecondsAfterTheSuccessScreen) {
    samples = {{"H0", ItemType::Helmet, 0}, {"H3", ItemType::Helmet, 3}};
    // The count goes from 0 to 1, and neither 0 nor 3 equals 1, so the queue stays empty and the
    // next button is the way on.
    BuildRace(0, 0);
    Complete();
    EXPECT_TRUE(manager->UnlockQueue().empty()) << "an item of level 0 is never announced";
    EXPECT_FALSE(nextButton->ActiveSelf());
    StepSeconds(1.9f);
    EXPECT_FALSE(nextButton->ActiveSelf());
    StepSeconds(0.2f);
    EXPECT_TRUE(nextButton->ActiveSelf());
    EXPECT_FALSE(popup->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(world->world.IsSceneLoaded("Game")) << "the player taps next to go on";
}

TEST_F(UnlockTest, WithoutAPopupOrWithDestroyedItemsThePlayerStillGetsOnToTheNextLevel) {
    const struct {
        const char* label;
        bool popup;               // false: the manager has no popup when the race completes
        bool button;              // false: the manager has no next button either
        Names destroyed;          // items destroyed after they were queued
        const char* shown;        // the popup's item once 2 s have passed; null: none
        bool buttonAfterDelay;    // the next button is back once 2 s have passed
        bool reloadedAfterDelay;  // the boot scene was reloaded once 2 s have passed
    } cases[] = {
        {"no popup", false, true, {}, nullptr, true, false},
        {"no popup and no next button", false, false, {}, nullptr, false, true},
        {"the first item destroyed", true, true, {"Gold"}, "Red", false, false},
        {"every item destroyed", true, true, {"Gold", "Red"}, nullptr, true, false},
    };
    // In the third case "Gold" is destroyed after queueing, so the manager has to pass over it and
    // show "Red". In the fourth nothing is left, and the next button returns as if nothing had
    // been unlocked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Restart();
        world->Input().SetSource(&input);
        items.clear();
        samples = {{"Gold", ItemType::Trike, 5}, {"Red", ItemType::Helmet, 5}};
        BuildRace(4, 0);
        // Only the manager's reference is cleared. The fixture still points to the popup, so the
        // check further down can tell that it stayed hidden.
        if (!c.popup) manager->unlockPopup = nullptr;
        if (!c.button) manager->nextButton = nullptr;
        Complete();
        ASSERT_EQ(manager->UnlockQueue().size(), 2u);
        for (const std::string& name : c.destroyed) {
            for (ItemData* item : items) {
                if (item->itemName == name) world->world.Destroy(item->GetSceneObject());
            }
        }
        StepSeconds(2.1f);
        // The reload takes the popup and the button away with the Game scene, so the checks below
        // must not touch them in this case.
        if (c.reloadedAfterDelay) {
            EXPECT_FALSE(world->world.IsSceneLoaded("Game")) << "the boot scene was reloaded";
            continue;
        }
        ASSERT_TRUE(world->world.IsSceneLoaded("Game"));
        EXPECT_EQ(popup->GetSceneObject().ActiveSelf(), c.shown != nullptr);
        EXPECT_EQ(nextButton->ActiveSelf(), c.buttonAfterDelay);
        if (c.shown) {
            EXPECT_EQ(popup->nameTextfield->text, c.shown);
            TapClose();
            EXPECT_FALSE(world->world.IsSceneLoaded("Game")) << "closing the last popup goes on";
        }
    }
}

TEST_F(UnlockTest, AnItemDestroyedWhileThePopupShowsIsSkippedAtTheClose) {
    samples = {{"Gold", ItemType::Trike, 5}, {"Red", ItemType::Helmet, 5}};
    BuildRace(4, 0);
    Complete();
    StepSeconds(2.1f);
    ASSERT_EQ(popup->nameTextfield->text, "Gold");
    // items[1] is "Red", still queued while "Gold" shows. TapClose() runs 0.3 s before it taps, so
    // the item is gone when the close looks for the next one.
    world->world.Destroy(items[1]->GetSceneObject());
    TapClose();
    EXPECT_FALSE(world->world.IsSceneLoaded("Game")) << "nothing left to show: on to the next level";
}

TEST(ItemFiles, TheShopDeclarationsAreNoComponentOfTheGame) {
    storage_test::TempDir dir;
    trike_test::TestWorld w;
    const std::string path = (dir / "shop_item.json").string();
    // The stream is a temporary: it is closed at the end of this statement, so the whole text is
    // in the file before LoadTemplate() reads it.
    std::ofstream(path) << R"({"objects": [{"name": "Offer", "components": [{"type": "PurchaseItemData"}]}]})";
    try {
        w.world.LoadTemplate(path);
        ADD_FAILURE() << "read";
    } catch (const platform::SceneFileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find("PurchaseItemData"), std::string::npos) << message;
    }
}

TEST(ItemFiles, TheShippedItemsReadWithTheirFields) {
    trike_test::TestWorld w;
    const struct {
        const char* file;
        ItemType type;
        int unlockLevel;
        bool prefab;
    } cases[] = {
        {"items/helmet_basic.json", ItemType::Helmet, 0, true},
        {"items/helmet_red.json", ItemType::Helmet, 3, true},
        {"items/antenna_flag.json", ItemType::Attachment, 2, true},
        {"items/trike_gold.json", ItemType::Trike, 5, false},
    };
    // The gold trike is expected to have no object, so a file without a prefab has to load, and
    // without a log entry, as the check after the loop shows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ItemData* item = w.world.LoadTemplate(w.world.AssetDirectory() + "/" + c.file).GetComponent<ItemData>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->type, c.type);
        EXPECT_EQ(item->unlockLevel, c.unlockLevel);
        EXPECT_FALSE(item->itemName.empty());
        EXPECT_EQ(static_cast<bool>(item->prefab), c.prefab);
    }
    EXPECT_TRUE(w.log.Entries().empty());
}

TEST(ItemFiles, ABadItemIsRefusedNamingTheFileAndTheField) {
    storage_test::TempDir dir;
    trike_test::TestWorld w;
    const struct {
        const char* label;
        const char* fields;
        const char* reason;
    } cases[] = {
        {"an unknown kind", R"("itemType": "Hat")", "itemType"},
        {"a kind of the wrong type", R"("itemType": [1])", "itemType"},
        {"an unlock level that is text", R"("unlockLevel": "three")", "unlockLevel"},
        {"an unlock level beyond 32 bits", R"("unlockLevel": 4294967296)", "unlockLevel"},
        {"a colour of two numbers", R"("color": [1, 0])", "color"},
        {"a prefab that names no file", R"("prefab": "@items/none.json")", "prefab"},
        {"an icon leaving the asset directory", R"("icon": "../../etc/passwd")", "icon"},
        {"a misspelt field", R"("unlockLvl": 3)", "unlockLvl"},
    };
    // The level 4294967296 is 2^32: cut down to 32 bits it would become 0, a valid level that
    // unlocks the item from the start, so the range has to be checked before the number is
    // narrowed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = (dir / "bad_item.json").string();
        // Each case overwrites the same file and puts its one field after the type, so that field
        // is the only thing that can be refused.
        std::ofstream(path, std::ios::trunc)
            << R"({"objects": [{"name": "Bad", "components": [{"type": "ItemData", )" << c.fields << "}]}]}";
        try {
            w.world.LoadTemplate(path);
            // Reached only if the load did not throw; an exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "read";
        } catch (const platform::SceneFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace game_test
