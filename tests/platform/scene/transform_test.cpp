// Transforms: world and local placement under a rotated, scaled parent, re-parenting
// that keeps or drops the world placement, and sibling order.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/core/core_test_util.h"
#include "tests/platform/scene/scene_probe.h"
#include "tests/support/test_world.h"

namespace trike_test {
namespace {

using platform::Matrix4x4;
using platform::Quaternion;
using platform::SceneObject;
using platform::Transform;
using platform::Vector3;
using platform::testing::Near;
using platform::testing::SameRotation;

// Builds small hierarchies by name, changes them through transform calls, and compares the outcome
// with numbers worked out by hand or recomputed from the local values. The fixture's helpers turn
// children and scene roots into lists of names, so a whole order is checked in one comparison.
// GoogleTest makes a new fixture for each test, so no test builds on the objects another one
// placed. The tests about component callbacks read a call log instead, and clear it after their
// setup so that it holds just what the move under test caused.
class Transforms : public SceneTest {
protected:
    /// A parent at (1, 2, 3), turned 90° to the right (its forward is world right), scaled (1, 2, 3).
    Transform& TurnedParent() {
        Transform& t = w.Object("Parent").GetTransform();
        t.SetLocalPosition(Vector3(1, 2, 3));
        t.SetLocalRotation(Quaternion::Euler(0, 90, 0));
        t.SetLocalScale(Vector3(1, 2, 3));
        return t;
    }
    std::vector<std::string> ChildNames(const Transform& t) {
        std::vector<std::string> names;
        for (Transform* c : t.Children()) names.push_back(c->GetSceneObject().Name());
        return names;
    }
    // Reads the active scene only, so the roots of another scene do not show up here; a test that
    // works with two scenes has to fetch the one it means by name.
    std::vector<std::string> RootNames() {
        std::vector<std::string> names;
        for (SceneObject* r : w.world.ActiveScene()->RootObjects()) names.push_back(r->Name());
        return names;
    }
    TestWorld w;
};

TEST_F(Transforms, ChildPlacementGoesThroughTheParentsScaleRotationAndPosition) {
    Transform& parent = TurnedParent();
    Transform& child = w.Object("Child", &parent).GetTransform();
    child.SetLocalPosition(Vector3(1, 1, 1));
    child.SetLocalRotation(Quaternion::Euler(0, 0, 30));

    // (1, 1, 1) scaled to (1, 2, 3); a quarter turn right sends (x, y, z) to (z, y, -x); then moved by (1, 2, 3).
    EXPECT_TRUE(Near(child.Position(), Vector3(4, 4, 2)));
    EXPECT_TRUE(SameRotation(child.Rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 30)));
    // The expected scale is the parent's times the child's own, part by part. The column lengths
    // of the world matrix would not give it: the child is turned 30° inside an uneven scale, so
    // its first column has length sqrt(0.75 + 1), about 1.32, and not 1.
    EXPECT_TRUE(Near(child.LossyScale(), Vector3(1, 2, 3)));
    // The child's own turn is about z and leaves its forward axis alone, so only the parent's
    // quarter turn shows.
    EXPECT_TRUE(Near(child.Forward(), Vector3(1, 0, 0)));

    // The parent's matrix stands on the left: a point goes through the child's placement first and
    // the parent's after it.
    Matrix4x4 expected = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), Vector3(1, 2, 3)) *
                         Matrix4x4::TRS(Vector3(1, 1, 1), Quaternion::Euler(0, 0, 30), Vector3::One());
    EXPECT_TRUE(Near(child.LocalToWorldMatrix(), expected));
    EXPECT_TRUE(Near(child.WorldToLocalMatrix() * child.LocalToWorldMatrix(), Matrix4x4::Identity()));
    EXPECT_TRUE(Near(child.TransformPoint(Vector3(0, 0, 0)), Vector3(4, 4, 2)));
    EXPECT_TRUE(Near(parent.InverseTransformPoint(Vector3(4, 4, 2)), Vector3(1, 1, 1)));
    EXPECT_TRUE(Near(parent.TransformDirection(Vector3(0, 0, 1)), Vector3(1, 0, 0))) << "directions ignore scale";

    // World setters have to undo the parent. Its own position gives a local zero, and a world
    // rotation of none needs -90° locally, which is the 270° expected below.
    child.SetPosition(Vector3(1, 2, 3));
    EXPECT_TRUE(Near(child.LocalPosition(), Vector3(0, 0, 0)));
    child.SetRotation(Quaternion::Identity());
    EXPECT_TRUE(SameRotation(child.LocalRotation(), Quaternion::Euler(0, 270, 0)));
}

// The parent's scale is the same on all axes, so an item turned by 45° still has an exact local
// scale under it; an uneven one would shear the item.
TEST_F(Transforms, SetParentKeepsTheWorldPlacementOrTheLocalOne) {
    Transform& parent = w.Object("Parent").GetTransform();
    parent.SetLocalPosition(Vector3(10, 0, 0));
    parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale(Vector3(2, 2, 2));
    const Vector3 position(10, 0, 4);
    const Quaternion rotation = Quaternion::Euler(0, 45, 0);
    const Vector3 scale(2, 4, 6);
    auto place = [&](Transform& t) {
        // Detaching comes first, so that the local values set next are world values too, wherever
        // the previous step left the item.
        t.SetParent(nullptr);
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        t.SetLocalScale(scale);
    };
    Transform& t = w.Object("Item").GetTransform();

    place(t);
    t.SetParent(&parent, /*keepWorld=*/true);
    EXPECT_TRUE(Near(t.Position(), position));
    EXPECT_TRUE(SameRotation(t.Rotation(), rotation));
    EXPECT_TRUE(Near(t.LossyScale(), scale));
    // The offset from the parent is (0, 0, 4). Undoing the quarter turn makes it (-4, 0, 0), and
    // dividing by the scale of 2 gives (-2, 0, 0). The rotation is 45 - 90 = -45°, and the scale
    // is halved.
    EXPECT_TRUE(Near(t.LocalPosition(), Vector3(-2, 0, 0)));
    EXPECT_TRUE(SameRotation(t.LocalRotation(), Quaternion::Euler(0, -45, 0)));
    EXPECT_TRUE(Near(t.LocalScale(), Vector3(1, 2, 3)));

    t.SetParent(nullptr, /*keepWorld=*/true);
    EXPECT_TRUE(Near(t.LocalPosition(), position)) << "back at the root, local is world again";
    EXPECT_TRUE(Near(t.LocalScale(), scale));

    place(t);
    t.SetParent(&parent, /*keepWorld=*/false);
    // Compared exactly, unlike above: without keepWorld the local values are not recomputed, so no
    // rounding may creep in.
    EXPECT_EQ(t.LocalPosition(), position);
    EXPECT_EQ(t.LocalScale(), scale);
    EXPECT_TRUE(Near(t.Position(), Vector3(18, 0, -20))) << "(10, 0, 4) scaled by 2, turned right, from (10, 0, 0)";
}

TEST_F(Transforms, SiblingOrderCanBeChangedAndIsClamped) {
    Transform& parent = w.Object("Parent").GetTransform();
    for (const char* name : {"A", "B", "C"}) w.Object(name, &parent);
    Transform& a = *parent.Find("A");
    Transform& c = *parent.Find("C");

    // Moving a child shifts the others and keeps their relative order: C goes to the front, and A
    // slides from index 0 to 1.
    c.SetSiblingIndex(0);
    EXPECT_EQ(ChildNames(parent), (Calls{"C", "A", "B"}));
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    // An index past the end means the last place and a negative one the first, so callers need not
    // know the number of children.
    a.SetSiblingIndex(99);
    EXPECT_EQ(ChildNames(parent), (Calls{"C", "B", "A"}));
    a.SetSiblingIndex(-5);
    EXPECT_EQ(ChildNames(parent), (Calls{"A", "C", "B"}));
    a.SetAsLastSibling();
    EXPECT_EQ(ChildNames(parent), (Calls{"C", "B", "A"}));
    EXPECT_EQ(parent.GetChild(0), &c);

    // Roots are ordered the same way within their scene.
    w.Object("Other");
    EXPECT_EQ(RootNames(), (Calls{"Parent", "Other"}));
    parent.SetAsLastSibling();
    EXPECT_EQ(RootNames(), (Calls{"Other", "Parent"}));
    EXPECT_EQ(parent.GetSiblingIndex(), 1);
}

TEST_F(Transforms, ReparentingMovesBetweenParentsAndRootsAndRefusesCycles) {
    Transform& first = w.Object("First").GetTransform();
    Transform& second = w.Object("Second").GetTransform();
    Transform& item = w.Object("Item", &first).GetTransform();

    item.SetParent(&second);
    EXPECT_EQ(ChildNames(first), Calls{});
    EXPECT_EQ(ChildNames(second), (Calls{"Item"}));
    EXPECT_TRUE(item.IsChildOf(second));

    item.SetParent(nullptr);
    // Item was created before this but under a parent, so it joins the roots only now, behind
    // Second.
    EXPECT_EQ(RootNames(), (Calls{"First", "Second", "Item"})) << "a new root comes last in its scene";
    EXPECT_EQ(item.Root(), &item);

    second.SetParent(&item);
    item.SetParent(&second);  // would make a cycle: refused
    // Both links are checked: the refused call must leave the earlier parenting as it was, not
    // just decline the new one.
    EXPECT_EQ(second.Parent(), &item);
    EXPECT_EQ(item.Parent(), nullptr);
}

TEST_F(Transforms, RootMovedIntoAnotherScenesParentJoinsThatScene) {
    platform::Scene& other = w.world.CreateScene("Other");
    // New objects go into the active scene, so it is switched to place Holder in the other scene
    // and switched back before Item is made.
    w.world.SetActiveScene(other);
    Transform& holder = w.Object("Holder").GetTransform();
    w.world.SetActiveScene(*w.world.GetSceneByName("Main"));
    Transform& item = w.Object("Item").GetTransform();

    item.SetParent(&holder);
    EXPECT_EQ(item.GetSceneObject().GetScene(), &other);
    // Item was the only root of Main, so an empty list shows that it left its old scene's roots as
    // well as joining the new scene.
    EXPECT_TRUE(w.world.GetSceneByName("Main")->RootObjects().empty());
}

TEST_F(Transforms, MovingUnderAnInactiveParentDeactivatesAndBackReactivates) {
    auto& off = w.Object("Off");
    off.SetActive(false);
    auto& probe = w.Add<Probe>("Item");
    // Creating the probe may log calls of its own; clearing here leaves the two moves as the only
    // source of entries.
    CallLog().clear();

    probe.GetTransform().SetParent(&off.GetTransform());
    EXPECT_FALSE(probe.GetSceneObject().ActiveInHierarchy());
    probe.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(probe.GetSceneObject().ActiveInHierarchy());
    EXPECT_EQ(CallLog(), (Calls{"Item.OnDisable", "Item.OnEnable"}));
}

// The world views a transform caches equal what its chain gives when computed afresh,
// bit for bit, after changes anywhere above it.
TEST_F(Transforms, CachedWorldViewsFollowEveryChangeAbove) {
    Transform& top = TurnedParent();
    Transform& middle = w.Object("Middle", &top).GetTransform();
    Transform& leaf = w.Object("Leaf", &middle).GetTransform();
    middle.SetLocalPosition(Vector3(0, 1, 0));
    leaf.SetLocalRotation(Quaternion::Euler(10, 20, 30));
    Transform& elsewhere = w.Object("Elsewhere").GetTransform();
    // The parent's world matrix times the local one, all the way up, nothing kept.
    std::function<Matrix4x4(const Transform&)> fresh = [&](const Transform& t) {
        const Matrix4x4 local = Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
        // The grouping matters for the exact comparison: float products depend on it, so the
        // parents are multiplied together first and the local matrix comes last, as in (top *
        // middle) * leaf.
        return t.Parent() ? fresh(*t.Parent()) * local : local;
    };
    const std::function<void(Transform&)> changes[] = {
        [](Transform& t) { t.SetLocalPosition(Vector3(5, -2, 7)); },
        [](Transform& t) { t.SetLocalRotation(Quaternion::Euler(0, 45, 5)); },
        [](Transform& t) { t.SetLocalScale(Vector3(2, 2, 0.5f)); },
        [](Transform& t) { t.SetPosition(Vector3(-1, 0, 3)); },
        [](Transform& t) { t.Rotate(Vector3(0, 1, 0), 30); },
    };
    // The changes pile up, each one starting from the state the last one left. The five run on the
    // grandparent and then on the parent, which makes ten rounds.
    for (Transform* changed : {&top, &middle}) {
        for (const auto& change : changes) {
            (void)leaf.LocalToWorldMatrix();  // cached before the change
            const uint64_t before = leaf.WorldVersion();
            // An unrelated root serves as control: a version that moved on every change anywhere
            // would pass the check on the leaf but fail this one.
            const uint64_t untouched = elsewhere.WorldVersion();
            change(*changed);
            EXPECT_NE(leaf.WorldVersion(), before) << changed->GetSceneObject().Name();
            EXPECT_EQ(elsewhere.WorldVersion(), untouched);
            EXPECT_EQ(leaf.LocalToWorldMatrix(), fresh(leaf)) << changed->GetSceneObject().Name();
            EXPECT_EQ(leaf.Position(), fresh(middle).MultiplyPoint3x4(leaf.LocalPosition()));
        }
    }
    const uint64_t before = leaf.WorldVersion();
    // Middle keeps its local values under the new parent, so the leaf's world placement changes
    // although neither its own values nor middle's did.
    middle.SetParent(&elsewhere, false);
    EXPECT_NE(leaf.WorldVersion(), before) << "a new parent";
    EXPECT_EQ(leaf.LocalToWorldMatrix(), fresh(leaf));
    EXPECT_EQ(leaf.Rotation(), elsewhere.Rotation() * middle.LocalRotation() * leaf.LocalRotation());
    const uint64_t settled = leaf.WorldVersion();
    EXPECT_EQ(leaf.WorldVersion(), settled) << "reading changes nothing";
}

TEST_F(Transforms, SetLocalRotationKeepsAUnitRotationExactlyAndNormalisesOthers) {
    Transform& t = w.Object("T").GetTransform();
    const Quaternion unit = Quaternion::Euler(12.5f, 33, 71);
    // Euler's result may miss length 1 by a rounding error, so normalising it again could alter
    // its last bits. The equality below asks for the value just as it was given.
    t.SetLocalRotation(unit);
    EXPECT_EQ(t.LocalRotation(), unit);
    // This one has length 2, so it is divided by 2 before it is stored.
    t.SetLocalRotation(Quaternion(0, 2, 0, 0));
    EXPECT_EQ(t.LocalRotation(), Quaternion(0, 1, 0, 0));
}

/// Records OnTransformParentChanged.
class ParentWatcher : public platform::Behaviour {
public:
    void OnTransformParentChanged() override { Record(*this, "OnTransformParentChanged"); }
};
TRIKE_COMPONENT(ParentWatcher);

TEST_F(Transforms, ANewParentIsAnnouncedToTheAwakeComponentsOfTheMovedSubtree) {
    Transform& holder = w.Object("Holder").GetTransform();
    auto& moved = w.Add<ParentWatcher>("Moved");
    w.Add<ParentWatcher>("Child", &moved.GetTransform());
    auto& asleep = w.Object("Asleep", &moved.GetTransform());
    // Deactivated before the component is added, so that the component never wakes; the log below
    // must not name it.
    asleep.SetActive(false);
    asleep.AddComponent<ParentWatcher>();
    CallLog().clear();

    moved.GetTransform().SetParent(&holder);
    // The moved object is told before its child.
    EXPECT_EQ(CallLog(), (Calls{"Moved.OnTransformParentChanged", "Child.OnTransformParentChanged"}));
    CallLog().clear();
    moved.GetTransform().SetParent(&holder);
    EXPECT_EQ(CallLog(), Calls{}) << "the same parent again is no change";
}

}  // namespace
}  // namespace trike_test
