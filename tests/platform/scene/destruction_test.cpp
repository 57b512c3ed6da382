// Destruction: deferred to the end of the frame, with lookups still finding the
// object until then and every Ref to it empty afterwards; subtrees and single
// components; and destruction started from inside OnDestroy.
#include <gtest/gtest.h>

#include "tests/platform/scene/scene_probe.h"
#include "tests/support/test_world.h"

namespace trike_test {
namespace {

using platform::Ref;
using platform::SceneObject;

// Runs small scenes of named probes through whole frames and compares the shared call log with the
// calls expected. A test usually steps once so Awake and Start are behind it, clears the log,
// requests a destruction, steps again and reads what was logged. What goes away is watched through
// Ref handles taken beforehand, because a plain C++ reference to a freed object may not be
// touched. The parameterized part reuses the fixture to start further destruction from inside an
// OnDestroy hook.
class Destruction : public SceneTest {
protected:
    TestWorld w;
};

/// What the lookups of the world see of an object, at one moment.
struct Sighting {
    // The fields are filled by position, so their order must match the braces in look() and in the
    // expectations. Their defaults make Sighting{} mean "found by no lookup".
    bool refToObject = false;
    bool refToProbe = false;
    bool byType = false;
    bool byPath = false;
    bool byTag = false;
    bool operator==(const Sighting&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and prints both values with it when a
// comparison fails, so it has to stay in the namespace of Sighting.
std::ostream& operator<<(std::ostream& os, const Sighting& s) {
    return os << "{ref " << s.refToObject << ", probe ref " << s.refToProbe << ", by type " << s.byType << ", by path "
              << s.byPath << ", by tag " << s.byTag << "}";
}

TEST_F(Destruction, ObjectStaysFoundAndRunningUntilTheEndOfTheFrame) {
    auto& killer = w.Add<Probe>("Killer");
    auto& victim = w.Add<Probe>("Victim");
    victim.GetSceneObject().SetTag("Player");
    Ref<SceneObject> object = victim.GetSceneObject();
    Ref<Probe> probe = victim;
    // Captures by reference, so each call asks the world afresh: once in the middle of the frame
    // and once after it.
    auto look = [&] {
        auto all = w.world.FindObjectsOfType<Probe>();
        // The by-type field also requires probe itself to be non-empty, so whatever Get yields for
        // an emptied Ref cannot count as a sighting.
        return Sighting{static_cast<bool>(object), static_cast<bool>(probe),
                        std::find(all.begin(), all.end(), probe.Get()) != all.end() && probe,
                        w.world.FindByPath(*w.world.ActiveScene(), "Victim") != nullptr,
                        w.world.FindWithTag("Player") != nullptr};
    };
    w.Step(1, kTwoSteps);

    Sighting inLateUpdate;
    // Killer was created first, so its Update precedes Victim's in the same pass, and the
    // Victim.Update expected below comes after the Destroy call. The hook holds victim by plain
    // reference, so only one frame may run once it is set.
    killer.on["Update"] = [&](Probe&) { w.world.Destroy(victim.GetSceneObject()); };
    killer.on["LateUpdate"] = [&](Probe&) { inLateUpdate = look(); };
    CallLog().clear();
    w.Step(1, kTwoSteps);

    EXPECT_EQ(inLateUpdate, (Sighting{true, true, true, true, true}));
    EXPECT_EQ(look(), Sighting{});
    // The two fixed steps come before the destruction; Update and LateUpdate come after it and
    // still run.
    EXPECT_EQ(LogWith("Victim"), (Calls{"Victim.FixedUpdate", "Victim.FixedUpdate", "Victim.Update",
                                        "Victim.LateUpdate", "Victim.OnDisable", "Victim.OnDestroy"}))
        << "its own steps run on in the frame it is destroyed";
    EXPECT_EQ(CallLog().back(), "Victim.OnDestroy") << "after every pass of the frame";
    EXPECT_TRUE(object == nullptr);
}

TEST_F(Destruction, DestroyingAnObjectDestroysItsWholeSubtreeOnce) {
    auto& root = w.Add<Probe>("Root");
    auto& child = w.Add<Probe>("Child", &root.GetTransform());
    auto& grandchild = w.Add<Probe>("Grandchild", &child.GetTransform());
    w.Add<Probe>("Bystander");
    // Taken while the probes are alive; after the step root, child and grandchild are dangling and
    // only these handles may be asked.
    Ref<Probe> refs[] = {root, child, grandchild};
    w.Step(1, kTwoSteps);
    CallLog().clear();

    w.world.Destroy(root.GetSceneObject());
    w.world.Destroy(child.GetSceneObject());  // already going with its parent
    // Asked before the step, while child still exists.
    EXPECT_TRUE(child.GetSceneObject().IsDestroyPending());
    w.Step(1, kTwoSteps);

    for (auto& r : refs) EXPECT_FALSE(r);
    for (const char* name : {"Root", "Child", "Grandchild"}) {
        // The search text is matched with case, so "Child.OnDestroy" does not also count
        // "Grandchild.OnDestroy". A second destruction of the child would make this 2.
        EXPECT_EQ(LogWith(std::string(name) + ".OnDestroy").size(), 1u) << name;
        EXPECT_EQ(LogWith(std::string(name) + ".OnDisable").size(), 1u) << name;
    }
    auto left = w.world.FindObjectsOfType<Probe>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->Name(), "Bystander");
    // Four probes were made and three went with the root, so the objects are really freed and not
    // merely hidden from the lookups.
    EXPECT_EQ(Probe::alive, 1);
}

TEST_F(Destruction, DestroyingAComponentKeepsItsObjectAndTheOtherComponents) {
    auto& o = w.Object("Car");
    auto& doomed = o.AddComponent<Probe>();
    auto& kept = o.AddComponent<Probe>();
    w.Step(1, kTwoSteps);
    Ref<Probe> gone = doomed;
    CallLog().clear();

    w.world.Destroy(doomed);
    // The deferred call ignores the request without throwing, whereas DestroyImmediate on a
    // transform throws std::invalid_argument.
    w.world.Destroy(o.GetTransform());  // refused: every object keeps its transform
    EXPECT_TRUE(gone) << "freed at the end of the frame";
    w.Step(1, kNoStep);

    EXPECT_FALSE(gone);
    EXPECT_EQ(o.GetComponents<Probe>(), std::vector<Probe*>{&kept});
    EXPECT_EQ(o.Components().size(), 2u) << "the transform and the kept probe";
    // Log entries carry the object's name, so the two probes look alike: the doubled Update and
    // LateUpdate show the doomed one finishing its frame, and the single OnDisable and OnDestroy
    // are its own.
    EXPECT_EQ(CallLog(), (Calls{"Car.Update", "Car.Update", "Car.LateUpdate", "Car.LateUpdate", "Car.OnDisable",
                                "Car.OnDestroy"}));
}

TEST_F(Destruction, DestroyImmediateRemovesAComponentInsideTheCall) {
    auto& o = w.Object("Car");
    auto& doomed = o.AddComponent<Probe>();
    auto& queued = o.AddComponent<Probe>();
    auto& kept = o.AddComponent<Probe>();
    w.Step(1, kTwoSteps);
    Ref<Probe> gone = doomed;
    Ref<Probe> queuedRef = queued;
    CallLog().clear();

    w.world.Destroy(queued);           // queued for the end of the frame ...
    w.world.DestroyImmediate(queued);  // ... and taken now, out of the queue
    w.world.DestroyImmediate(doomed);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(queuedRef);
    // No frame has run since the log was cleared, so these calls were made inside
    // DestroyImmediate: one OnDisable and OnDestroy pair for queued, then one for doomed.
    EXPECT_EQ(CallLog(), (Calls{"Car.OnDisable", "Car.OnDestroy", "Car.OnDisable", "Car.OnDestroy"}));
    EXPECT_EQ(o.GetComponents<Probe>(), std::vector<Probe*>{&kept});
    EXPECT_EQ(w.world.FindObjectsOfType<Probe>(), std::vector<Probe*>{&kept});
    EXPECT_THROW(w.world.DestroyImmediate(o.GetTransform()), std::invalid_argument);
    w.Step(1, kNoStep);  // the end of the frame destroys nothing a second time
    // Still the two from before the step. A stale queue entry for queued would add a third or
    // touch freed memory.
    EXPECT_EQ(LogWith("OnDestroy").size(), 2u);
    EXPECT_EQ(o.Components().size(), 2u) << "the transform and the kept probe";
}

TEST_F(Destruction, ObjectThatWasNeverActiveGetsNoOnDisableOrOnDestroy) {
    auto& o = w.Object("Asleep");
    // Switched off before the probe is added, so the probe never wakes. The log is not cleared in
    // this test, so the empty log expected below covers creation as well as destruction.
    o.SetActive(false);
    o.AddComponent<Probe>();
    Ref<SceneObject> ref = o;
    w.world.Destroy(o);
    w.Step(1, kTwoSteps);
    EXPECT_FALSE(ref);
    EXPECT_EQ(CallLog(), Calls{});
    EXPECT_EQ(Probe::alive, 0);
}

struct ChainCase {
    // Becomes the last part of the test's name, so GoogleTest accepts only letters, digits and
    // underscores here.
    const char* name;
    // What the first victim's OnDestroy destroys, given the first victim's object and a bystander.
    std::function<void(platform::World&, SceneObject& self, SceneObject& other)> destroyMore;
    Calls destroyed;  // OnDestroy calls, in order
};

class DestroyFromOnDestroy : public Destruction, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(DestroyFromOnDestroy, IsCarriedOutInTheSameFrame) {
    const ChainCase& c = GetParam();
    auto& first = w.Object("First");
    auto& firstProbe = first.AddComponent<Probe>();
    // A second probe on the same object, which is why "First.OnDestroy" appears twice in each
    // expected list.
    first.AddComponent<Probe>();
    auto& child = w.Object("FirstChild", &first.GetTransform());
    child.AddComponent<Probe>();
    auto& other = w.Object("Other");
    other.AddComponent<Probe>();
    w.Step(1, kTwoSteps);
    // Set on the first probe only, so destroyMore runs once, at a point where FirstChild has
    // already had its OnDestroy: children go before their parent.
    firstProbe.on["OnDestroy"] = [&](Probe& self) { c.destroyMore(w.world, self.GetSceneObject(), other); };
    CallLog().clear();

    w.world.Destroy(first);
    w.Step(1, kTwoSteps);
    EXPECT_EQ(LogWith("OnDestroy"), c.destroyed);
    w.Step(1, kTwoSteps);
    EXPECT_EQ(LogWith("OnDestroy"), c.destroyed) << "nothing is left over for the next frame";
}

INSTANTIATE_TEST_SUITE_P(
    Destruction, DestroyFromOnDestroy,
    ::testing::Values(ChainCase{"AnotherObject",
                                [](platform::World& w, SceneObject&, SceneObject& other) { w.Destroy(other); },
                                {"FirstChild.OnDestroy", "First.OnDestroy", "First.OnDestroy", "Other.OnDestroy"}},
                      // The sibling goes with its object anyway: it must not be destroyed a second time.
                      ChainCase{"ASiblingComponent",
                                [](platform::World& w, SceneObject& self, SceneObject&) {
                                    // The last probe in the list is the one added after
                                    // firstProbe, so the hook destroys its neighbour and not
                                    // itself.
                                    w.Destroy(*self.GetComponents<Probe>().back());
                                },
                                {"FirstChild.OnDestroy", "First.OnDestroy", "First.OnDestroy"}},
                      ChainCase{"ItsOwnObjectAgain",
                                [](platform::World& w, SceneObject& self, SceneObject&) { w.Destroy(self); },
                                {"FirstChild.OnDestroy", "First.OnDestroy", "First.OnDestroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Destruction, OnDestroyMayDisableComponentsWithoutASecondOnDisable) {
    auto& o = w.Object("Sphere");
    auto& self = o.AddComponent<Probe>();
    auto& collider = o.AddComponent<Probe>();
    self.on["OnDestroy"] = [&](Probe& p) {
        p.SetEnabled(false);
        collider.SetEnabled(false);
    };
    w.Step(1, kTwoSteps);
    CallLog().clear();
    w.world.Destroy(o);
    w.Step(1, kNoStep);
    // Filtering out "Update" also removes LateUpdate. Both OnDisable calls come before the first
    // OnDestroy, so the hook's SetEnabled(false) finds components that have already been told and
    // adds no third OnDisable.
    EXPECT_EQ(LogWithout({"Update"}),
              (Calls{"Sphere.OnDisable", "Sphere.OnDisable", "Sphere.OnDestroy", "Sphere.OnDestroy"}));
}

// Tools destroy at once; a behaviour doing so from its Start must not cost a later one its Start.
TEST_F(Destruction, ImmediateDestructionInsideTheStartPassSkipsNoOtherStart) {
    // Outside play mode Destroy acts inside the call instead of at the end of the frame.
    w.world.SetPlaying(false);
    auto& first = w.Add<Probe>("First");
    w.Add<Probe>("Second");
    w.Add<Probe>("Third");
    // Destroys the object whose hook is running, so nothing may use self after this call.
    first.on["Start"] = [&](Probe& self) { w.world.Destroy(self.GetSceneObject()); };
    CallLog().clear();
    w.Step(1, kNoStep);
    EXPECT_EQ(LogWith("Start"), (Calls{"First.Start", "Second.Start", "Third.Start"}));
    // First has no Update because it was gone before that pass; a deferred destruction would have
    // let it run. The leading dot keeps FixedUpdate and LateUpdate out of the match.
    EXPECT_EQ(LogWith(".Update"), (Calls{"Second.Update", "Third.Update"}));
}

TEST_F(Destruction, ObjectMadeInOnDestroyDuringAnUnloadGoesWithTheScene) {
    w.world.SetAssetDirectory(TRIKE_TEST_DATA_DIR);
    auto& doomed = w.Add<Probe>("Doomed");
    Ref<SceneObject> debris;
    doomed.on["OnDestroy"] = [&](Probe&) { debris = w.world.CreateObject("Debris"); };
    w.Step();
    w.world.LoadSceneAsync("pit", platform::LoadSceneMode::Single);
    w.Step();
    // Proves the hook ran. Without it the next check could pass for the wrong reason, since debris
    // is empty from the start.
    ASSERT_EQ(LogWith("Doomed.OnDestroy").size(), 1u);
    EXPECT_FALSE(debris) << "made in the active scene while that scene was being unloaded";
    EXPECT_EQ(w.world.ActiveScene()->Name(), "pit");
}

}  // namespace
}  // namespace trike_test
