// Duplication (World::Instantiate): a deep copy of a subtree whose references into
// the subtree point at the copies, with configuration fields copied and state
// fields fresh, woken inside the call and started before its next step.
#include <gtest/gtest.h>

#include "tests/platform/core/core_test_util.h"
#include "tests/platform/scene/scene_probe.h"
#include "tests/support/test_world.h"

namespace trike_test {
namespace {

using platform::Quaternion;
using platform::SceneObject;
using platform::Transform;
using platform::Vector3;
using platform::testing::Near;
using platform::testing::SameRotation;

// A car with a wheel, both referring to each other, to themselves and to a garage
// outside the car.
class Instantiate : public SceneTest {
protected:
    // Builds a small graph of references, then each test copies the car and compares the copy with
    // the original. The graph holds the kinds of link a copy has to tell apart: car to wheel and
    // back, a list that includes the car's own transform, and links out to the garage. Three
    // frames run before the log is cleared, so the originals have started and carry non-zero
    // state, and a test reads only what happens from its own changes and copies onwards. Copies
    // keep the original's name, so the log cannot tell the two apart.
    Instantiate()
        : garage(w.Add<Probe>("Garage")), car(w.Add<Probe>("Car")), wheel(w.Add<Probe>("Wheel", &car.GetTransform())) {
        car.value = 7;
        car.target = wheel.GetSceneObject();
        car.partner = wheel;
        // Two entries inside the subtree and one outside it, so a single list has to come out
        // partly remapped and partly unchanged.
        car.points = {car.GetTransform(), wheel.GetTransform(), garage.GetTransform()};
        wheel.value = 3;
        wheel.target = garage.GetSceneObject();
        wheel.partner = car;
        car.GetSceneObject().SetTag("Vehicle");
        car.GetSceneObject().SetLayer(5);
        car.GetTransform().SetLocalPosition(Vector3(1, 2, 3));
        wheel.GetTransform().SetLocalPosition(Vector3(0, -1, 2));
        w.Step(3);
        CallLog().clear();
    }
    // Must stay declared before the references below: members are initialized in declaration
    // order, and each reference is bound to a probe that w creates.
    TestWorld w;
    Probe& garage;
    Probe& car;
    Probe& wheel;
};

TEST_F(Instantiate, RemapsReferencesIntoTheCopyAndKeepsThoseOutsideIt) {
    SceneObject& copy = w.world.Instantiate(car.GetSceneObject());
    auto& carCopy = *copy.GetComponent<Probe>();
    // An assertion that stops the test, because the next line dereferences child 0.
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
    SceneObject& wheelObject = copy.GetTransform().GetChild(0)->GetSceneObject();
    auto& wheelCopy = *wheelObject.GetComponent<Probe>();

    EXPECT_EQ(carCopy.target.Get(), &wheelObject);
    EXPECT_EQ(carCopy.partner.Get(), &wheelCopy);
    EXPECT_EQ(carCopy.points, (std::vector<platform::Ref<Transform>>{copy.GetTransform(), wheelObject.GetTransform(),
                                                                     garage.GetTransform()}));
    EXPECT_EQ(wheelCopy.target.Get(), &garage.GetSceneObject()) << "outside the copied subtree: kept";
    EXPECT_EQ(wheelCopy.partner.Get(), &carCopy);
    // A copy that rewrote references in place would leave the original car pointing at the copied
    // wheel.
    EXPECT_EQ(car.target.Get(), &wheel.GetSceneObject()) << "the original is untouched";
}

TEST_F(Instantiate, CopiesConfigurationAndObjectSettingsButStartsStateFresh) {
    // Makes sure the original has a count to lose; with 0 here, the 0 expected of the copy would
    // prove nothing.
    ASSERT_EQ(car.updates, 3);
    SceneObject& copy = w.world.Instantiate(car.GetSceneObject());
    auto& carCopy = *copy.GetComponent<Probe>();
    EXPECT_EQ(carCopy.value, 7);
    EXPECT_EQ(carCopy.updates, 0) << "state fields are not in the field list";
    EXPECT_EQ(copy.Name(), "Car") << "names are kept, without a suffix";
    EXPECT_EQ(copy.GetTransform().GetChild(0)->GetSceneObject().Name(), "Wheel");
    EXPECT_EQ(copy.Tag(), "Vehicle");
    EXPECT_EQ(copy.Layer(), 5);
    EXPECT_EQ(copy.GetScene(), w.world.ActiveScene());
    EXPECT_EQ(copy.GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy.GetTransform().GetChild(0)->LocalPosition(), Vector3(0, -1, 2));
}

TEST_F(Instantiate, WakesTheCopyInsideTheCallAndStartsItBeforeItsNextStep) {
    w.world.Instantiate(car.GetSceneObject());
    // Logged before any step. Each object gets Awake and OnEnable together, the parent before its
    // child.
    EXPECT_EQ(CallLog(), (Calls{"Car.Awake", "Car.OnEnable", "Wheel.Awake", "Wheel.OnEnable"}));
    CallLog().clear();
    w.Step(1, kTwoSteps);
    // The originals had their Start in the fixture's three frames, so these two entries can only
    // come from the copies.
    EXPECT_EQ(LogWith("Start"), (Calls{"Car.Start", "Wheel.Start"}));
    EXPECT_EQ(CallLog()[0], "Car.Start") << "before any step of the frame";
}

TEST_F(Instantiate, KeepsInactiveObjectsAndDisabledComponentsAsTheyAre) {
    wheel.GetSceneObject().SetActive(false);
    car.SetEnabled(false);
    // Switching the originals off logs OnDisable calls of their own, which must not mix with those
    // of the copy.
    CallLog().clear();
    SceneObject& copy = w.world.Instantiate(car.GetSceneObject());
    EXPECT_EQ(CallLog(), (Calls{"Car.Awake"}))
        << "a disabled component wakes but is not enabled; an inactive object sleeps";
    EXPECT_FALSE(copy.GetComponent<Probe>()->Enabled());
    EXPECT_FALSE(copy.GetTransform().GetChild(0)->GetSceneObject().ActiveSelf());
}

TEST_F(Instantiate, PlacesTheCopyUnderAParentOrAtAWorldPose) {
    auto& holder = w.Object("Holder");
    // Moved and turned, so that local and world placement differ and a mix-up of the two shows in
    // the checks below.
    holder.GetTransform().SetPosition(Vector3(10, 0, 0));
    holder.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));

    SceneObject& child = w.world.Instantiate(car.GetSceneObject(), &holder.GetTransform());
    EXPECT_EQ(child.GetTransform().Parent(), &holder.GetTransform());
    EXPECT_EQ(child.GetTransform().LocalPosition(), Vector3(1, 2, 3))
        << "the original's local placement, under the parent";

    const Vector3 where(5, 0, 5);
    const Quaternion facing = Quaternion::Euler(0, 45, 0);
    // With a pose given, position and rotation are in world space even though a parent is passed,
    // so the holder's own offset and turn must not show in the result.
    SceneObject& posed = w.world.Instantiate(car.GetSceneObject(), where, facing, &holder.GetTransform());
    EXPECT_TRUE(Near(posed.GetTransform().Position(), where));
    EXPECT_TRUE(SameRotation(posed.GetTransform().Rotation(), facing));
    // The wheel keeps its local offset under the copied car, so its world position is that offset
    // turned by facing and added to where. The comparison allows for rounding in the rotations.
    EXPECT_TRUE(Near(posed.GetTransform().GetChild(0)->Position(), where + facing * Vector3(0, -1, 2)));
}

TEST_F(Instantiate, CopiesTheStateAnObjectHasNowNotTheOneItWasCreatedWith) {
    // Changed after the fixture's frames, so a copy made from remembered creation values would
    // show 7 and (1, 2, 3) instead.
    car.value = 42;
    car.GetTransform().SetLocalPosition(Vector3(0, 0, 9));
    SceneObject& copy = w.world.Instantiate(car.GetSceneObject());
    EXPECT_EQ(copy.GetComponent<Probe>()->value, 42);
    EXPECT_EQ(copy.GetTransform().LocalPosition(), Vector3(0, 0, 9));
}

TEST_F(Instantiate, TemplatesNeverRunButTheirCopiesDo) {
    w.world.SetAssetDirectory(TRIKE_TEST_DATA_DIR);
    SceneObject& coin = w.world.LoadTemplate(std::string(TRIKE_TEST_DATA_DIR) + "/templates/coin.json");
    EXPECT_FALSE(coin.ActiveInHierarchy());
    // Compares addresses: a second load of the same path returns the same object, so a change to a
    // template would be seen by later users of it.
    EXPECT_EQ(&coin, &w.world.LoadTemplate(std::string(TRIKE_TEST_DATA_DIR) + "/templates/coin.json")) << "loaded once";
    // Two whole frames pass with the template in memory, and neither of its probes logs a call,
    // not even Awake.
    w.Step(2);
    EXPECT_EQ(LogWith("Coin"), Calls{});
    EXPECT_EQ(LogWith("Sparkle"), Calls{});

    SceneObject& copy = w.world.Instantiate(coin);
    // The template itself is inactive in the hierarchy, yet its copy is active at once and wakes
    // inside the call.
    EXPECT_TRUE(copy.ActiveInHierarchy());
    EXPECT_EQ(LogWith("Awake"), (Calls{"Coin.Awake", "Sparkle.Awake"}));
    EXPECT_EQ(copy.GetComponent<Probe>()->target.Get(), &copy.GetTransform().GetChild(0)->GetSceneObject())
        << "a reference inside the template points into each copy";
}

}  // namespace
}  // namespace trike_test
