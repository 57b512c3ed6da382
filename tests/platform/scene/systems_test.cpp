// Engine systems owned by a world: registration, the phases they are stepped in, the
// live lists of the components they serve, the queue of contact events they post, and a
// world's teardown, which runs every OnDisable and OnDestroy once, children first, while
// its systems still exist.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/bounds_renderer.h"
#include "platform/scene/component_list.h"
#include "platform/scene/event_queue.h"
#include "platform/tween/tweens.h"
#include "tests/platform/scene/scene_probe.h"
#include "tests/support/test_world.h"

namespace trike_test {
namespace {

using platform::Component;
using platform::ComponentList;
using platform::EventQueue;
using platform::FramePhase;
using platform::Ref;
using platform::SceneObject;
using platform::World;

class Served;

/// A system in the shape the engine's rooms use: it serves the enabled components of one
/// type, in creation order, and records each step.
class ServingSystem : public platform::System {
public:
    explicit ServingSystem(std::string name = "serving") : _name(std::move(name)) {}
    ~ServingSystem() override { Record(_name + " destroyed"); }

    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Physics || phase == FramePhase::Render; }
    void Step(World&, FramePhase phase, float dt) override;

    ComponentList<Served> served;

private:
    std::string _name;
};

/// Joins the world's ServingSystem while enabled, as a physics body or a renderer would.
class Served : public platform::Behaviour {
public:
    void OnEnable() override { GetWorld().GetSystem<ServingSystem>().served.Add(*this); }
    void OnDisable() override {
        Record(*this, "OnDisable");
        GetWorld().GetSystem<ServingSystem>().served.Remove(*this);
    }
    void OnDestroy() override {
        // Its system still exists: a component that owns a library object gives it back here.
        Record(*this, "OnDestroy (served " + std::to_string(GetWorld().GetSystem<ServingSystem>().served.Size()) + ")");
    }
};
TRIKE_COMPONENT(Served);

void ServingSystem::Step(World&, FramePhase phase, float dt) {
    std::string names;
    served.ForEach([&](Served& s) { names += (names.empty() ? "" : ",") + s.Name(); });
    Record(_name + (phase == FramePhase::Physics ? " physics " : " render ") + std::to_string(dt) + " [" + names + "]");
}

class Systems : public SceneTest {
protected:
    TestWorld w;
};

TEST_F(Systems, AreRegisteredOnceAndFoundByType) {
    ServingSystem& s = w.world.AddSystem<ServingSystem>();
    EXPECT_EQ(w.world.FindSystem<ServingSystem>(), &s);
    EXPECT_EQ(&w.world.GetSystem<ServingSystem>(), &s);
    EXPECT_THROW(w.world.AddSystem<ServingSystem>(), std::logic_error) << "a second one of a type";
    EXPECT_NE(w.world.FindSystem<platform::Tweens>(), nullptr) << "the engine start-up registered its own";

    TestWorld bare;
    EXPECT_EQ(bare.world.FindSystem<ServingSystem>(), nullptr);
    try {
        bare.world.GetSystem<ServingSystem>();
        FAIL() << "expected std::logic_error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("ServingSystem"), std::string::npos) << e.what();
    }
}

TEST_F(Systems, AreSteppedInTheirPhasesWithTheStepLengthInRegistrationOrder) {
    w.world.AddSystem<ServingSystem>("first");
    w.world.AddSystem<PhaseRecorder>(std::vector<FramePhase>{FramePhase::Physics, FramePhase::Render});
    w.Step(1, kTwoSteps);
    EXPECT_EQ(CallLog(), (Calls{"first physics 0.020000 []", "physics", "first physics 0.020000 []", "physics",
                                "first render 0.040000 []", "render"}));
}

TEST_F(Systems, KeepTheEnabledComponentsTheyServeInCreationOrder) {
    w.world.AddSystem<ServingSystem>();
    auto& a = w.Add<Served>("A");
    auto& b = w.Add<Served>("B");
    SceneObject& c = w.Object("C");
    c.SetActive(false);
    c.AddComponent<Served>();
    auto& d = w.Add<Served>("D");
    auto served = [&] {
        std::vector<std::string> names;
        for (Served* s : w.world.GetSystem<ServingSystem>().served.ToVector()) names.push_back(s->Name());
        return names;
    };
    EXPECT_EQ(served(), (Calls{"A", "B", "D"})) << "an inactive object's components are not served";

    a.SetEnabled(false);
    c.SetActive(true);
    EXPECT_EQ(served(), (Calls{"B", "C", "D"}));
    a.SetEnabled(true);
    EXPECT_EQ(served(), (Calls{"A", "B", "C", "D"})) << "back at its place, not at the end";
    w.world.Destroy(b.GetSceneObject());
    d.GetSceneObject().SetActive(false);
    w.Step();
    EXPECT_EQ(served(), (Calls{"A", "C"}));
}

TEST(ComponentList, ChangesDuringAWalkFollowTheWalkRules) {
    TestWorld w;
    std::vector<Component*> made;
    for (const char* name : {"A", "B", "C", "D", "E"}) made.push_back(&w.Object(name).GetTransform());
    ComponentList<Component> list;
    // Added out of order: kept in creation order.
    for (int i : {3, 0, 2, 1}) list.Add(*made[i]);
    list.Add(*made[0]);  // already a member
    EXPECT_EQ(list.Size(), 4u);

    std::vector<std::string> visited;
    list.ForEach([&](Component& c) {
        visited.push_back(c.Name());
        if (c.Name() == "A") {
            list.Remove(*made[2]);  // not visited after its removal
            list.Add(*made[4]);     // first visited by the next walk
            list.Remove(*made[0]);  // itself: the walk goes on
        }
    });
    EXPECT_EQ(visited, (Calls{"A", "B", "D"}));
    visited.clear();
    list.ForEach([&](Component& c) { visited.push_back(c.Name()); });
    EXPECT_EQ(visited, (Calls{"B", "D", "E"}));
    EXPECT_EQ(list.First()->Name(), "B");
    EXPECT_TRUE(list.Contains(*made[4]));
    EXPECT_FALSE(list.Contains(*made[0]));
}

TEST(ComponentList, AMemberRemovedAddedAndRemovedAgainDuringAWalkIsGone) {
    TestWorld w;
    Component& a = w.Object("A").GetTransform();
    Component& b = w.Object("B").GetTransform();
    ComponentList<Component> list;
    list.Add(a);
    list.Add(b);
    std::vector<std::string> visited;
    list.ForEach([&](Component& c) {
        visited.push_back(c.Name());
        if (c.Name() == "A") {
            list.Remove(b);  // a hole
            list.Add(b);     // back, waiting for the next walk
            list.Remove(b);  // and gone again
            EXPECT_FALSE(list.Contains(b));
        }
    });
    EXPECT_EQ(visited, (Calls{"A"}));
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.ToVector(), std::vector<Component*>{&a});
}

/// Toggles its object's activity from a handler, while the world walks its components.
class Flicker : public platform::Behaviour {
public:
    void OnApplicationPause(bool) override {
        GetSceneObject().SetActive(false);
        GetSceneObject().SetActive(true);
        GetSceneObject().SetActive(false);
    }
};
TRIKE_COMPONENT(Flicker);

TEST_F(Systems, LookupsFollowActivityChangedDuringAWalkOfTheWorld) {
    w.Add<Flicker>("Flicker");
    w.loop.NotifyPause(true);
    EXPECT_TRUE(w.world.FindObjectsOfType<Flicker>().empty()) << "inactive at the end";
    EXPECT_EQ(w.world.FindObjectOfType<Flicker>(), nullptr);
}

// ---------------------------------------------------------------- contact events

/// Posts contact events during its physics step, as the physics system will: the
/// receivers come in the library's order, the keys restore a fixed one.
class ContactSource : public platform::System {
public:
    struct Contact {
        Ref<SceneObject> receiver;
        uint64_t key;
    };
    std::vector<Contact> contacts;  // posted every physics step

    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Physics; }
    void Step(World& world, FramePhase, float) override {
        Record("physics step");
        for (const Contact& c : contacts) {
            if (!c.receiver) continue;
            world.Events().Post(*c.receiver, EventQueue::Key{c.key, 0, 0}, [key = c.key](Component& receiver) {
                if (auto* p = dynamic_cast<Probe*>(&receiver)) {
                    Record(*p, "contact " + std::to_string(key));
                    auto it = p->on.find("contact");
                    if (it != p->on.end()) it->second(*p);
                }
            });
        }
    }
};

TEST_F(Systems, ContactEventsAreDeliveredAfterThePhysicsStepInKeyOrderToDisabledComponentsToo) {
    ContactSource& source = w.world.AddSystem<ContactSource>();
    auto& a = w.Add<Probe>("A");
    auto& b = w.Add<Probe>("B");
    auto& c = w.Add<Probe>("C");
    b.SetEnabled(false);
    c.GetSceneObject().SetActive(false);
    source.contacts = {
        {b.GetSceneObject(), 7}, {a.GetSceneObject(), 9}, {c.GetSceneObject(), 1}, {a.GetSceneObject(), 3}};
    w.Step(1, kNoStep);  // Start
    CallLog().clear();
    w.Step(1, 0.02f);
    EXPECT_EQ(LogWithout({"Update"}), (Calls{"physics step", "A.contact 3", "B.contact 7", "A.contact 9"}))
        << "B is disabled and still hears it; C's object is inactive";
}

TEST_F(Systems, AHandlerThatThrowsOrDestroysDoesNotStopTheOthers) {
    ContactSource& source = w.world.AddSystem<ContactSource>();
    auto& a = w.Add<Probe>("A");
    auto& b = w.Add<Probe>("B");
    auto& victim = w.Add<Probe>("Victim");
    a.on["contact"] = [](Probe&) { throw std::runtime_error("broken handler"); };
    b.on["contact"] = [&](Probe&) { victim.GetSceneObject().SetActive(false); };
    source.contacts = {{a.GetSceneObject(), 1}, {b.GetSceneObject(), 2}, {victim.GetSceneObject(), 3}};
    w.Step(1, kNoStep);
    CallLog().clear();
    w.Step(1, 0.02f);
    EXPECT_EQ(LogWith("contact"), (Calls{"A.contact 1", "B.contact 2"})) << "deactivated before its turn";
    ASSERT_EQ(w.log.Messages(platform::LogLevel::Exception).size(), 1u);
    EXPECT_NE(w.log.Messages(platform::LogLevel::Exception)[0].find("broken handler"), std::string::npos);
}

// ---------------------------------------------------------------- teardown

platform::Routine Forever() {
    for (;;) co_await platform::NextFrame();
}

TEST(WorldTeardown, RunsEveryOnDisableAndOnDestroyOnceChildrenFirstWithItsSystemsAlive) {
    CallLog().clear();
    auto w = std::make_unique<TestWorld>();
    w->world.AddSystem<ServingSystem>();
    auto& root = w->Add<Served>("Root");
    auto& child = w->Add<Served>("Child", &root.GetTransform());
    w->Add<Served>("Grandchild", &child.GetTransform());
    auto& survivor = w->Add<Served>("Survivor");
    w->world.DontDestroyOnLoad(survivor.GetSceneObject());
    auto& doomed = w->Add<Served>("Doomed");
    auto& sleeper = w->Add<Served>("Sleeper");  // awake, then deactivated: only its OnDestroy is left
    auto& lone = w->Add<Probe>("Lone");
    SceneObject& neverAwake = w->Object("NeverAwake");
    neverAwake.SetActive(false);
    neverAwake.AddComponent<Served>();
    w->Step();

    // Pending when the world ends: routines, a tween, a deferred destruction of an object
    // and of a component, an object made detached and never placed.
    root.StartRoutine(Forever());
    lone.StartRoutine(Forever());
    w->Tweens().ScaleTo(child.GetTransform(), {2, 2, 2}, 10.0f);
    sleeper.GetSceneObject().SetActive(false);
    w->world.Destroy(doomed.GetSceneObject());
    w->world.Destroy(lone);
    w->world.CreateDetachedObject("Detached").AddComponent<Probe>();
    CallLog().clear();

    w.reset();
    EXPECT_EQ(LogWith("On"),
              (Calls{"Grandchild.OnDisable", "Grandchild.OnDestroy (served 4)", "Child.OnDisable",
                     "Child.OnDestroy (served 3)", "Root.OnDisable", "Root.OnDestroy (served 2)", "Doomed.OnDisable",
                     "Doomed.OnDestroy (served 1)", "Sleeper.OnDestroy (served 1)", "Lone.OnDisable", "Lone.OnDestroy",
                     "Survivor.OnDisable", "Survivor.OnDestroy (served 0)"}))
        << "scenes in load order, then the survivors; never-woken components get nothing";
    EXPECT_EQ(CallLog().back(), "serving destroyed") << "systems go after every object";
    EXPECT_EQ(Probe::alive, 0);
}

TEST(WorldTeardown, AnOnDestroyThatAddsComponentsOrDestroysItsParentAtOnce) {
    CallLog().clear();
    auto w = std::make_unique<TestWorld>(/*playing=*/false);
    auto& parent = w->Add<Probe>("Parent");
    auto& child = w->Add<Probe>("Child", &parent.GetTransform());
    // A tool's world destroys at once: the child's OnDestroy destroying its parent, which is
    // already being destroyed, must not start it over; components added on the way go too.
    child.on["OnDestroy"] = [&](Probe& self) {
        for (int i = 0; i < 8; ++i) self.GetSceneObject().AddComponent<platform::BoundsRenderer>();
        self.GetWorld().Destroy(parent.GetSceneObject());
    };
    w->world.Destroy(parent.GetSceneObject());
    EXPECT_EQ(LogWith("OnDestroy"), (Calls{"Child.OnDestroy", "Parent.OnDestroy"}));
    w.reset();
    EXPECT_EQ(LogWith("OnDestroy").size(), 2u);
    EXPECT_EQ(Probe::alive, 0);
}

/// Looks for systems of its world while it is destroyed.
class LookingSystem : public platform::System {
public:
    explicit LookingSystem(World& world) : _world(world) {}
    ~LookingSystem() override {
        Record(std::string("self ") + (_world.FindSystem<LookingSystem>() ? "found" : "gone") + ", serving " +
               (_world.FindSystem<ServingSystem>() ? "found" : "gone"));
    }
    bool RunsIn(FramePhase) const override { return false; }
    void Step(World&, FramePhase, float) override {}

private:
    World& _world;
};

TEST(WorldTeardown, ASystemIsNotFoundOnceItsDestructionBegins) {
    CallLog().clear();
    auto w = std::make_unique<TestWorld>();
    w->world.AddSystem<ServingSystem>();
    w->world.AddSystem<LookingSystem>(w->world);
    w.reset();
    EXPECT_EQ(CallLog(), (Calls{"self gone, serving found", "serving destroyed"})) << "last registered first";
}

TEST(WorldTeardown, TwoWorldsAliveAtOnceKeepTheirOwnClocks) {
    TestWorld game, tool;
    game.Time().SetTimeScale(0.5f);
    game.Step(3, 0.1f);
    tool.Step(1, 0.25f);
    EXPECT_FLOAT_EQ(game.Time().GameTime(), 0.15f);
    EXPECT_EQ(game.Time().FrameCount(), 3);
    EXPECT_FLOAT_EQ(tool.Time().GameTime(), 0.25f);
    EXPECT_EQ(tool.Time().TimeScale(), 1.0f);
    EXPECT_EQ(tool.Time().FrameCount(), 1);
    EXPECT_EQ(&World::Current(), &tool.world) << "the newer world is the current one";
}

}  // namespace
}  // namespace trike_test
