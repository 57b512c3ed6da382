// Tutorial zones through real physics: the player's trike drives through a trigger whose
// name says which tutorial it starts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/tutorial_trigger.h"
#include "tests/content/content_scene.h"

namespace content_test {
namespace {

using game_test::g_journal;

// Drives a trike at full throttle into a named trigger box and compares the journalled calls and
// logged warnings with those expected for that name. Each case rebuilds the race, so nothing
// carries over from the one before.
class TutorialZoneTest : public ContentRace {};

TEST_F(TutorialZoneTest, TheNumberAtTheEndOfAZonesNameStartsItsTutorial) {
    struct Case {
        const char* name;
        std::vector<std::string> calls;
        std::vector<std::string> warnings;
    };
    // Letter case and leading zeros do not matter (02 starts tutorial 2), but the digits must end
    // the name, so 2b starts nothing.
    const Case cases[] = {
        {"Tutorial 1", {"overlay.ShowLeftTurn"}, {}},
        {"TUTORIAL zone 2", {"overlay.ShowRightTurn"}, {}},
        {"my_TuToRiAl_02", {"overlay.ShowRightTurn"}, {}},
        {"Tutorial 3", {}, {"Unhandled tutorial event: 3"}},
        {"Tutorial 2b", {}, {}},
        {"Zone 2", {}, {}},
        {"Tutorial 99999999999",
         {},
         {"Tutorial zone 'Tutorial 99999999999': the number at the end of its name is too large"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RebuildContentRace(1, 0);
        Road(200);
        TrikeVehicle& trike = SpawnPlayer(0);
        collector->GetSceneObject().AddComponent<TutorialTrigger>();
        platform::SceneObject& zone = world->Object(c.name);
        zone.GetTransform().SetPosition({0, 1.5f, 20});
        auto& box = zone.AddComponent<platform::BoxCollider>();
        box.isTrigger = true;
        box.size = {8, 3, 1};
        // Settles the new scene first, so that the clearing below also drops whatever this step
        // records.
        world->Step();
        g_journal.clear();
        world->log.Clear();
        trike.Throttle(1);
        // Stops at the first journal entry; a case that expects no calls runs all 240 frames.
        for (int frame = 0; frame < 240 && g_journal.empty(); ++frame) world->Step();
        if (c.calls.empty()) {
            // Past the box at z 20, which is 1 deep, so silence cannot mean the trike never
            // arrived.
            EXPECT_GT(trike.Sphere->Position().z, 22) << "the trike drove through the zone";
        }
        EXPECT_EQ(g_journal, c.calls);
        EXPECT_EQ(world->log.Messages(platform::LogLevel::Warning), c.warnings);
    }
}

}  // namespace
}  // namespace content_test
