// The screen queue: one screen at a time, in the order asked for; hiding the current one
// brings the next; a name no screen has is a warning and changes nothing; a screen priority
// a scene file sets is warned of, since the queue does not use it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "tests/support/test_world.h"
#include "ui/screen_manager.h"

using platform::LogLevel;

namespace {

// Drives a ScreenManager over three screens in a small world and checks it from several sides: the
// journal of show and hide events, the active flag of each screen's object, and the manager's
// Current and QueuedCount. The fixture hides the screens and hands them over before the manager's
// object is activated, so a test starts with nothing up and an empty journal. Tests then call
// Show, HideCurrent or a screen's own Hide and read the outcome at once. The last test needs no
// fixture: it loads a screen from scene JSON and reads the logged warnings.
class ScreenManagerTest : public ::testing::Test {
protected:
    ScreenManagerTest() {
        platform::SceneObject& root = w.Object("Screens");
        for (const char* name : {"Pause", "Shop", "Ad"}) {
            platform::SceneObject& o = w.Object(name, &root.GetTransform());
            ScreenBase& screen = o.AddComponent<ScreenBase>();
            // Copied into a string that the lambdas capture by value, since the listeners run long
            // after this loop pass has ended.
            const std::string n = name;
            screen.OnShow.AddListener([this, n] { journal.push_back("show " + n); });
            screen.OnHide.AddListener([this, n] { journal.push_back("hide " + n); });
            o.SetActive(false);
            all.push_back(&screen);
        }
        platform::SceneObject& m = w.Object("Manager");
        // The object stays inactive while the screens list is filled, so nothing the manager does
        // on activation can meet a half-filled list.
        m.SetActive(false);
        manager = &m.AddComponent<ScreenManager>();
        for (ScreenBase* s : all) manager->screens.emplace_back(s);
        m.SetActive(true);
        w.Step();
    }
    // Index i follows the creation order: 0 is Pause, 1 is Shop, 2 is Ad. It reads the object's
    // own flag, not the manager's view, so the two can be checked against each other.
    bool Shown(int i) const { return all[static_cast<size_t>(i)]->GetSceneObject().ActiveSelf(); }

public:
    // The world and what the tests read.
    trike_test::TestWorld w;
    // Plain pointers to components in w; an entry must not be used once its object has been
    // destroyed.
    std::vector<ScreenBase*> all;
    ScreenManager* manager = nullptr;
    // One list for all screens, so the order of events between different screens can be checked
    // too.
    std::vector<std::string> journal;
};

TEST_F(ScreenManagerTest, TheFirstShowsAtOnceTheSecondWaitsForAHide) {
    manager->Show("Pause");
    manager->Show("Shop");
    EXPECT_EQ(journal, (std::vector<std::string>{"show Pause"}));
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(manager->Current(), all[0]);
    // The count leaves out the screen that is up: two were asked for, one shows and one waits.
    EXPECT_EQ(manager->QueuedCount(), 1);

    manager->HideCurrent();
    // The order matters: the old screen's hide is recorded before the next one's show.
    EXPECT_EQ(journal, (std::vector<std::string>{"show Pause", "hide Pause", "show Shop"}));
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(manager->Current(), all[1]);

    manager->HideCurrent();
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(manager->Current(), nullptr);
    EXPECT_EQ(manager->QueuedCount(), 0);
    // Nothing current and nothing queued: a further hide does nothing.
    manager->HideCurrent();
    // The four entries are show and hide for Pause, then for Shop; a fifth would mean the extra
    // call fired an event.
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(ScreenManagerTest, AnUnknownNameIsOneWarningNamingItAndNoScreenChanges) {
    manager->Show("Pause");
    // Drops the "show Pause" entry, so the empty check below covers the unknown name alone.
    journal.clear();
    manager->Show("Settings");
    EXPECT_EQ(w.log.Messages(LogLevel::Warning),
              (std::vector<std::string>{"ScreenManager on 'Manager' has no screen named 'Settings'"}));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(manager->Current(), all[0]);
    EXPECT_EQ(manager->QueuedCount(), 0);
    // Nothing was queued for it: hiding the current screen leaves none.
    manager->HideCurrent();
    EXPECT_EQ(manager->Current(), nullptr);
}

TEST_F(ScreenManagerTest, AScreenHidingItselfLetsTheNextOneIn) {
    manager->Show("Pause");
    manager->Show("Shop");
    // This goes past the manager, which must still notice the hide and bring up Shop without a
    // HideCurrent call.
    all[0]->Hide();
    EXPECT_EQ(manager->Current(), all[1]);
    EXPECT_TRUE(Shown(1));
}

TEST_F(ScreenManagerTest, AScreenHiddenWhileAnotherIsUpDoesNotBringASecondOneUp) {
    manager->Show("Pause");
    manager->Show("Shop");
    all[2]->Hide();  // not current, not queued
    EXPECT_EQ(manager->Current(), all[0]);
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(manager->QueuedCount(), 1);
}

TEST_F(ScreenManagerTest, AQueuedScreenDestroyedWhileItWaitsIsSkipped) {
    manager->Show("Pause");
    manager->Show("Shop");
    manager->Show("Ad");
    w.world.Destroy(all[1]->GetSceneObject());
    // The frame lets the destruction take effect before the queue moves on; the queue then holds a
    // dead Shop ahead of a live Ad.
    w.Step();
    manager->HideCurrent();
    EXPECT_EQ(manager->Current(), all[2]);
    EXPECT_TRUE(Shown(2));
}

TEST_F(ScreenManagerTest, TheSameScreenAskedForTwiceShowsAgainAfterItsHide) {
    manager->Show("Shop");
    // A request for the screen already up is queued, not dropped, so the hide below brings Shop
    // straight back.
    manager->Show("Shop");
    manager->HideCurrent();
    EXPECT_EQ(manager->Current(), all[1]);
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(journal, (std::vector<std::string>{"show Shop", "hide Shop", "show Shop"}));
}

TEST(ScreenBase, APriorityReadFromASceneFileIsWarnedOfSinceNothingUsesIt) {
    struct Case {
        const char* fields;
        std::vector<std::string> warnings;
    };
    // A priority of 100 loads as quietly as a file that sets none, while 5 is warned of.
    for (const Case& c : std::vector<Case>{
             {R"({"type": "ScreenBase", "screenName": "pause"})", {}},
             {R"({"type": "ScreenBase", "priority": 100})", {}},
             {R"({"type": "ScreenBase", "priority": 5})",
              {"ScreenBase on 'Pause' (/objects/0/components/0): priority 5 has no effect; screens show in the "
               "order they are asked for"}},
         }) {
        // A new world for each case, so the log holds the warnings of that case alone.
        trike_test::TestWorld w;
        const platform::Json scene =
            platform::Json::parse(std::string(R"({"objects": [{"name": "Pause", "components": [)") + c.fields + "]}]}");
        platform::SceneFileLoader loader(w.world);
        platform::Scene& s = loader.Commit(loader.Prepare(scene, "screens.json"));
        ASSERT_NE(w.world.FindByPath(s, "Pause")->GetComponent<ScreenBase>(), nullptr) << c.fields;
        EXPECT_EQ(w.log.Messages(LogLevel::Warning), c.warnings) << c.fields;
    }
}

}  // namespace
