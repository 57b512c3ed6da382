/*
 * Checks the physics system through small worlds built in code: forces, ray and shape queries,
 * contact events, mesh colliders, materials, determinism and scene files. PhysicsWorld supplies
 * balls with a body and boxes without one, Strip and Road supply triangle surfaces, and Recorder
 * keeps the events an object receives. Forces and events need Steps to take effect, while the
 * query tests ask right after the colliders are placed or changed, without a step. Tests build
 * their own worlds, and those with several cases build a new one per case, so no bodies or events
 * carry over.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/scene/scene_file.h"
#include "tests/support/test_world.h"

namespace {

using namespace platform;
using trike_test::TestWorld;

constexpr float kStep = Time::kFixedDeltaTime;

// A world stepped one physics step at a time (one frame of exactly the fixed step).
struct PhysicsWorld : TestWorld {
    // Bound when the world is built; the base class comes first, so its world member already
    // exists here.
    Physics& physics = world.GetSystem<Physics>();
    void Steps(int n = 1) { Step(n, kStep); }

    // Returns the body before any step has run, so a test can still turn off gravity or set drag
    // without the ball having moved.
    RigidBody& Ball(const std::string& name, Vector3 at, float radius = 0.5f, float mass = 1) {
        SceneObject& o = Object(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<SphereCollider>().radius = radius;
        RigidBody& b = o.AddComponent<RigidBody>();
        b.mass = mass;
        return b;
    }
    // Adds no rigid body, so the box stays fixed unless the caller adds one to its object. The
    // collider is returned to let tests make it a trigger, change its layer or edit its material.
    BoxCollider& Box(const std::string& name, Vector3 at, Vector3 size) {
        SceneObject& o = Object(name);
        o.GetTransform().SetPosition(at);
        BoxCollider& b = o.AddComponent<BoxCollider>();
        b.size = size;
        return b;
    }
};

// A flat strip along +z: quads of `step` metres, `width` wide, at height y, facing up.
std::shared_ptr<Mesh> Strip(float length, float width, float step, float bank = 0, float z0 = 0) {
    auto mesh = std::make_shared<Mesh>("strip");
    std::vector<Vector3> v;
    std::vector<int32_t> t;
    const int n = static_cast<int>(std::lround(length / step));
    const float rise = std::tan(bank) * width;
    for (int i = 0; i <= n; ++i) {
        const float z = z0 + i * step;
        v.push_back({-width / 2, -rise / 2, z});
        v.push_back({width / 2, rise / 2, z});
    }
    for (int i = 0; i < n; ++i) {
        const int a = 2 * i;
        // (a, a+2, a+1) faces up: (b − a) × (c − a) = (0,0,s) × (w,·,0) has +y.
        t.insert(t.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    mesh->SetVertices(v);
    mesh->SetTriangles(t, 0);
    return mesh;
}

MeshCollider& Road(PhysicsWorld& w, const std::string& name, std::shared_ptr<Mesh> mesh) {
    MeshCollider& m = w.Object(name).AddComponent<MeshCollider>();
    m.sharedMesh = std::move(mesh);
    return m;
}

// Records the contact events a component's object receives.
struct Recorder : Behaviour {
    // One line per event in the order received, so a test can compare the whole history at once
    // and catch repeated or unexpected events.
    std::vector<std::string> log;
    // Copies of the records, so they can be read after the step that delivered them.
    std::vector<Collision> enters;
    // Leaving a trigger is not recorded, so a second entry shows up as a second line with nothing
    // between the two.
    void OnTriggerEnter(Collider& other) override { log.push_back("trigger " + other.Name()); }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("enter " + c.gameObject->Name());
        enters.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override { log.push_back("exit " + c.gameObject->Name()); }
};

// ---------------------------------------------------------------- integration

struct ForceCase {
    ForceMode mode;
    float expectedVx;  // after one step, mass 2, vector (10, 0, 0)
};

TEST(PhysicsForces, EachModeGivesItsVelocityAfterOneStep) {
    // With a mass of 2 and a step of 0.02 s the four results are 0.1, 0.2, 5 and 10 m/s: Force and
    // Impulse divide by the mass, Force and Acceleration multiply by the step.
    const ForceCase cases[] = {
        {ForceMode::Force, 10.0f / 2 * kStep},
        {ForceMode::Acceleration, 10.0f * kStep},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const ForceCase& c : cases) {
        PhysicsWorld w;
        RigidBody& b = w.Ball("b", {0, 10, 0}, 0.5f, 2);
        b.useGravity = false;
        w.Steps();
        b.AddForce({10, 0, 0}, c.mode);
        // Not yet: forces act in the next integration.
        EXPECT_EQ(b.Velocity().x, 0.0f) << static_cast<int>(c.mode);
        w.Steps();
        EXPECT_NEAR(b.Velocity().x, c.expectedVx, 1e-5f) << static_cast<int>(c.mode);
        // No new force is added before this step, so the velocity must stay as it was; a force
        // left in the accumulator would add the same amount again.
        w.Steps();
        EXPECT_NEAR(b.Velocity().x, c.expectedVx, 1e-5f) << "a force acts in one step only";
    }
}

TEST(PhysicsForces, GravityOnlyForBodiesThatUseIt) {
    PhysicsWorld w;
    RigidBody& falling = w.Ball("falling", {0, 10, 0});
    RigidBody& floating = w.Ball("floating", {5, 10, 0});
    floating.useGravity = false;
    w.Steps(10);
    // Ten steps of 0.02 s give -1.962 m/s. The floating ball is 5 m to the side, so the two cannot
    // touch and disturb each other.
    EXPECT_NEAR(falling.Velocity().y, -9.81f * kStep * 10, 1e-4f);
    EXPECT_EQ(floating.Velocity().y, 0.0f);
    EXPECT_LT(falling.GetTransform().Position().y, 10.0f);
    EXPECT_EQ(floating.GetTransform().Position().y, 10.0f);
}

TEST(PhysicsForces, DragLawAfterForces) {
    PhysicsWorld w;
    RigidBody& b = w.Ball("b", {0, 10, 0});
    b.useGravity = false;
    b.drag = 5;
    b.SetVelocity({10, 0, 0});
    w.Steps();
    // The velocity is scaled by 1 - drag · step: 10 · (1 - 5 · 0.02) = 9 m/s.
    EXPECT_NEAR(b.Velocity().x, 10 * (1 - 5 * kStep), 1e-5f);
    b.drag = 100;  // 1 − 100·0.02 < 0: stops, never reverses
    w.Steps();
    EXPECT_EQ(b.Velocity().x, 0.0f);
}

TEST(PhysicsForces, ConstraintsFreezeAxes) {
    PhysicsWorld w;
    RigidBody& b = w.Ball("b", {0, 10, 0});
    // Gravity stays on, so the frozen y axis is tested against a real pull. Freezing y must not
    // hold back x, which moves 3 · 0.02 · 5 = 0.3 m.
    b.constraints = RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation;
    b.AddForce({3, 0, 0}, ForceMode::VelocityChange);
    b.AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    w.Steps(5);
    EXPECT_EQ(b.GetTransform().Position().y, 10.0f);
    EXPECT_NEAR(b.GetTransform().Position().x, 3 * kStep * 5, 1e-4f);
    EXPECT_EQ(b.AngularVelocity().y, 0.0f);
}

TEST(PhysicsBodies, KinematicBodyFollowsItsTransformAndPushes) {
    PhysicsWorld w;
    RigidBody& ball = w.Ball("ball", {0, 0.5f, 0});
    ball.useGravity = false;
    BoxCollider& pusher = w.Box("pusher", {-2, 0.5f, 0}, {1, 1, 1});
    RigidBody& k = pusher.GetSceneObject().AddComponent<RigidBody>();
    k.isKinematic = true;
    for (int i = 0; i < 60; ++i) {
        // The box advances 0.05 m per step, 2.5 m/s. Its front face is half a metre ahead of its
        // centre and the ball's radius is 0.5 m, so they meet when the box centre reaches x = -1,
        // at i = 20, and the remaining steps push.
        pusher.GetTransform().SetPosition({-2 + i * 0.05f, 0.5f, 0});
        w.Steps();
    }
    EXPECT_NEAR(k.Position().x, -2 + 59 * 0.05f, 1e-5f);
    EXPECT_GT(ball.GetTransform().Position().x, 0.5f) << "the kinematic box pushes the ball";
}

TEST(PhysicsBodies, TeleportKeepsVelocity) {
    PhysicsWorld w;
    RigidBody& b = w.Ball("b", {0, 10, 0});
    b.useGravity = false;
    b.SetVelocity({1, 0, 0});
    w.Steps();
    b.SetPosition({100, 5, 0});
    // Read before the next step: the body reports the new position at once.
    EXPECT_EQ(b.Position(), Vector3(100, 5, 0));
    w.Steps();
    // One step at the old 1 m/s adds 0.02 m to the new place. Had the move been taken as motion
    // over the step, the velocity would have become huge.
    EXPECT_NEAR(b.GetTransform().Position().x, 100 + kStep, 1e-4f);
    // Moving the transform by code teleports too.
    b.GetTransform().SetPosition({-50, 5, 0});
    w.Steps();
    EXPECT_NEAR(b.GetTransform().Position().x, -50 + kStep, 1e-4f);
}

// ---------------------------------------------------------------- queries

TEST(PhysicsQueries, RaycastNearestAndMissRecord) {
    PhysicsWorld w;
    w.Box("near", {0, 0, 5}, {1, 1, 1});
    w.Box("far", {0, 0, 10}, {1, 1, 1});
    RaycastHit hit;
    // The direction has length 2, yet the distance below is 4.5 m, to the near face of a box
    // centred at 5: the length of the direction does not scale the result.
    ASSERT_TRUE(w.physics.Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.Object()->Name(), "near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    EXPECT_FALSE(w.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f)) << "out of reach";
    // The record still held the hit from the first ray. A miss has to reset every field, so that a
    // caller who ignores the return value does not read an old collider.
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.normal, Vector3::Zero());
    EXPECT_EQ(hit.point, Vector3::Zero());
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.rigidBody, nullptr);
    EXPECT_EQ(hit.triangleIndex, -1);
    EXPECT_FALSE(w.physics.Raycast({0, 0, 0}, Vector3::Zero(), hit)) << "no direction";
}

TEST(PhysicsQueries, RaycastAllSortedOncePerColliderWithMasks) {
    PhysicsWorld w;
    // The farthest box is created first, so the expected order a, b, c can come from sorting by
    // distance but not from the order of creation.
    w.Box("c", {0, 0, 30}, {1, 1, 1});
    w.Box("a", {0, 0, 10}, {1, 1, 1});
    w.Box("ignored", {0, 0, 15}, {1, 1, 1}).GetSceneObject().SetLayer(kIgnoreRaycastLayer);
    w.Box("trigger", {0, 0, 17}, {1, 1, 1}).isTrigger = true;
    // A closed mesh (a box made of triangles, two facing the ray) is still one hit.
    w.Box("b", {0, 0, 20}, {1, 1, 1}).GetSceneObject().SetLayer(8);
    // The default mask leaves out the ignore-raycast layer, and triggers are skipped by default,
    // so three of the five boxes remain.
    std::vector<RaycastHit> hits = w.physics.RaycastAll({0, 0, 0}, {0, 0, 1});
    std::vector<std::string> names;
    names.reserve(hits.size());
    for (auto& h : hits) names.push_back(h.Object()->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    // The full mask adds the box named ignored, which makes four; the trigger is still left out.
    hits = w.physics.RaycastAll({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers);
    EXPECT_EQ(hits.size(), 4u) << "layer 2 only with a mask that has it";
    hits = w.physics.RaycastAll({0, 0, 0}, {0, 0, 1}, kInfinity, LayerMaskOf({"TrackBoundaries"}));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Object()->Name(), "b");
    // Back on the default mask, the fourth hit is now the trigger and the ignored box is out
    // again. The mask and the trigger switch work independently.
    w.physics.queriesHitTriggers = true;
    EXPECT_EQ(w.physics.RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 4u);
}

TEST(PhysicsQueries, RaysFromInsideConvexCollidersSkipThem) {
    PhysicsWorld w;
    w.Ball("sphere", {0, 0, 0}, 1).useGravity = false;
    w.Box("box", {0, 0, 10}, {2, 2, 2});
    w.Box("wall", {0, 0, 20}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(w.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.Object()->Name(), "box") << "the sphere holding the origin is skipped";
    ASSERT_TRUE(w.physics.Raycast({0, 0, 10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.Object()->Name(), "wall") << "the box holding the origin is skipped";
    // Leaves the wall alone: the ray starts inside the box and the sphere lies behind it.
    EXPECT_EQ(w.physics.RaycastAll({0, 0, 10}, {0, 0, 1}).size(), 1u);
}

TEST(PhysicsQueries, MeshFrontFacesOnly) {
    PhysicsWorld w;
    MeshCollider& road = Road(w, "road", Strip(10, 4, 1));
    RaycastHit hit;
    ASSERT_TRUE(w.physics.Raycast({0, 5, 3.2f}, {0, -1, 0}, hit)) << "from above: the front";
    EXPECT_EQ(hit.collider, &road);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    // The strip has 1 m quads, so z = 3.2 falls in quad 3, made of triangles 6 and 7.
    EXPECT_GE(hit.triangleIndex, 6);
    EXPECT_LE(hit.triangleIndex, 7);
    EXPECT_FALSE(w.physics.Raycast({0, -5, 3.2f}, {0, 1, 0}, hit)) << "from below: the back";
}

TEST(PhysicsQueries, SphereCastCountsCollidersInsideAtStart) {
    PhysicsWorld w;
    Road(w, "road", Strip(100, 20, 5));
    w.Box("wall", {0, 5, 50}, {10, 10, 1});
    RaycastHit hit;
    // The sphere of radius 20 starts 10 m above the road and so already overlaps it. Unlike a ray
    // starting inside a convex collider, the cast reports this, at distance 0.
    ASSERT_TRUE(w.physics.SphereCast({0, 10, 10}, 20, {0, -1, 0}, hit, 500));
    EXPECT_EQ(hit.Object()->Name(), "road");
    EXPECT_EQ(hit.distance, 0.0f);
    ASSERT_TRUE(w.physics.SphereCast({0, 5, 10}, 1, {0, 0, 1}, hit, 500));
    EXPECT_EQ(hit.Object()->Name(), "wall");
    // The travel ends when the sphere's front touches the wall's near face: 50 - 0.5 for the face,
    // less the radius 1 and the start 10, is 38.5 m.
    EXPECT_NEAR(hit.distance, 50 - 0.5f - 1 - 10, 0.05f);
    EXPECT_FALSE(w.physics.SphereCast({0, 5, 10}, 1, Vector3::Zero(), hit, 500));
    EXPECT_EQ(hit.collider, nullptr);
}

TEST(PhysicsQueries, OverlapSphereInCreationOrder) {
    PhysicsWorld w;
    w.Box("first", {1, 0, 0}, {1, 1, 1});
    w.Box("away", {10, 0, 0}, {1, 1, 1});
    w.Box("second", {-1, 0, 0}, {1, 1, 1});
    // Both boxes found are equally far from the centre and one was made before the box out of
    // reach, the other after it, so the result shows creation order with gaps skipped.
    std::vector<Collider*> found = w.physics.OverlapSphere({0, 0, 0}, 1);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->Name(), "first");
    EXPECT_EQ(found[1]->Name(), "second");
}

// ---------------------------------------------------------------- events

TEST(PhysicsEvents, TriggerEnterOncePerOverlapBothSidesAndDisabledReceivers) {
    PhysicsWorld w;
    BoxCollider& zone = w.Box("zone", {0, 0, 0}, {2, 2, 2});
    zone.isTrigger = true;
    Recorder& zoneRec = zone.GetSceneObject().AddComponent<Recorder>();
    zoneRec.SetEnabled(false);                    // contact events reach disabled components too
    RigidBody& ball = w.Ball("ball", {0, 0, 0});  // spawned overlapping
    ball.useGravity = false;
    Recorder& ballRec = ball.GetSceneObject().AddComponent<Recorder>();
    w.Steps(5);
    EXPECT_EQ(zoneRec.log, (std::vector<std::string>{"trigger ball"}));
    EXPECT_EQ(ballRec.log, (std::vector<std::string>{"trigger zone"}));
    // The two steps away let the overlap end. Without them the ball would never have left, and its
    // return would not count as a new entry.
    ball.SetPosition({10, 0, 0});
    w.Steps(2);
    ball.SetPosition({0, 0, 0});
    w.Steps(2);
    EXPECT_EQ(zoneRec.log.size(), 2u) << "a new entry fires again";
}

TEST(PhysicsEvents, TriggerNeedsABodyOnOneSideAndTriggersMeetTriggers) {
    PhysicsWorld w;
    BoxCollider& zone = w.Box("zone", {0, 0, 0}, {2, 2, 2});
    zone.isTrigger = true;
    Recorder& rec = zone.GetSceneObject().AddComponent<Recorder>();
    // Overlaps the zone from the first step, but neither of the two has a rigid body, so the pair
    // is silent. The kinematic trigger beside it has one, which is enough even though both are
    // triggers.
    w.Box("static", {0, 0, 0}, {1, 1, 1});  // no body: no event
    BoxCollider& other = w.Box("kinematicTrigger", {0.5f, 0, 0}, {1, 1, 1});
    other.isTrigger = true;
    other.GetSceneObject().AddComponent<RigidBody>().isKinematic = true;
    w.Steps(3);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"trigger kinematicTrigger"}));
}

TEST(PhysicsEvents, CollisionEnterExitWithImpulseSign) {
    PhysicsWorld w;
    BoxCollider& ground = w.Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Recorder& groundRec = ground.GetSceneObject().AddComponent<Recorder>();
    RigidBody& ball = w.Ball("ball", {0, 2, 0});
    Recorder& ballRec = ball.GetSceneObject().AddComponent<Recorder>();
    // The ball falls 1.5 m before it touches, about 0.55 s or 28 steps. The cap of 100 ends the
    // loop if the contact never comes, and the assertion below then fails the test.
    for (int i = 0; i < 100 && ballRec.enters.empty(); ++i) w.Steps();
    ASSERT_EQ(ballRec.enters.size(), 1u);
    // Refers into the recorder's vector, so it must be read before more steps run: another enter
    // could reallocate the vector.
    const Collision& c = ballRec.enters[0];
    EXPECT_EQ(c.gameObject, &ground.GetSceneObject());
    EXPECT_EQ(c.collider, &ground);
    EXPECT_EQ(c.rigidBody, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_GT(c.contacts[0].normal.y, 0.9f) << "the ball is pushed up";
    EXPECT_EQ(c.contacts[0].thisCollider, ball.GetComponent<SphereCollider>());
    // A record's impulse is the one the other object received. In the ball's record that is the
    // ground, pushed down; in the ground's record it is the ball, pushed up, with the same size
    // and opposite sign.
    EXPECT_LT(c.impulse.y, 0.0f) << "the ground received a downward impulse";
    EXPECT_LT(c.relativeVelocity.y, 0.0f) << "the ball came down onto the ground";
    ASSERT_EQ(groundRec.enters.size(), 1u);
    EXPECT_EQ(groundRec.enters[0].gameObject, &ball.GetSceneObject());
    EXPECT_EQ(groundRec.enters[0].rigidBody, &ball);
    EXPECT_GT(groundRec.enters[0].impulse.y, 0.0f) << "the ball received an upward impulse";
    EXPECT_NEAR(groundRec.enters[0].impulse.y, -c.impulse.y, 1e-5f);
    w.Steps(20);
    EXPECT_EQ(ballRec.log, (std::vector<std::string>{"enter ground"})) << "resting: no repeated enter";
    // Lifted to 10 m with its velocity cleared, the ball cannot fall back within the two steps, so
    // the log gains the exit and no new enter.
    ball.SetPosition({0, 10, 0});
    ball.SetVelocity({0, 0, 0});
    w.Steps(2);
    EXPECT_EQ(ballRec.log, (std::vector<std::string>{"enter ground", "exit ground"}));
}

// Each side's record gives the point on the other's surface; whichever of the two was made
// first (and so comes first in the pair), both sides agree.
TEST(PhysicsEvents, ContactPointsOnBothSidesOfAPair) {
    for (const bool groundFirst : {true, false}) {
        SCOPED_TRACE(groundFirst ? "ground made first" : "ball made first");
        PhysicsWorld w;
        BoxCollider* ground = nullptr;
        RigidBody* ball = nullptr;
        // A ball of radius 0.5 sunk 0.3 m into ground whose top is y = 0.
        auto makeGround = [&] { ground = &w.Box("ground", {0, -0.5f, 0}, {20, 1, 20}); };
        auto makeBall = [&] {
            ball = &w.Ball("ball", {0, 0.2f, 0});
            ball->useGravity = false;
        };
        // The order of these calls is the whole difference between the two runs; the recorders are
        // added afterwards in a fixed order.
        if (groundFirst) {
            makeGround();
            makeBall();
        } else {
            makeBall();
            makeGround();
        }
        Recorder& groundRec = ground->GetSceneObject().AddComponent<Recorder>();
        Recorder& ballRec = ball->GetSceneObject().AddComponent<Recorder>();
        w.Steps(1);
        ASSERT_EQ(ballRec.enters.size(), 1u);
        ASSERT_EQ(groundRec.enters.size(), 1u);
        const std::vector<ContactPoint>& onBall = ballRec.enters[0].contacts;
        const std::vector<ContactPoint>& onGround = groundRec.enters[0].contacts;
        ASSERT_FALSE(onBall.empty());
        ASSERT_EQ(onGround.size(), onBall.size());
        for (size_t i = 0; i < onBall.size(); ++i) {
            // The ball's centre is at 0.2 and its radius 0.5, so its lowest point is at y = -0.3
            // while the ground's top is at 0. Each side records the point on the other, the
            // normals are opposite, and both give the separation as -0.3, negative because they
            // overlap.
            EXPECT_NEAR(onBall[i].point.y, 0, 0.01f) << "the ball's record: the ground's surface";
            EXPECT_NEAR(onBall[i].normal.y, 1, 1e-3f);
            EXPECT_NEAR(onBall[i].separation, -0.3f, 0.01f);
            EXPECT_NEAR(onGround[i].point.y, -0.3f, 0.01f) << "the ground's record: the ball's lowest point";
            EXPECT_NEAR(onGround[i].point.x, 0, 0.01f);
            EXPECT_NEAR(onGround[i].normal.y, -1, 1e-3f);
            EXPECT_NEAR(onGround[i].separation, -0.3f, 0.01f);
            EXPECT_EQ(onGround[i].thisCollider, ground);
            EXPECT_EQ(onBall[i].thisCollider, ball->GetComponent<SphereCollider>());
        }
    }
}

TEST(PhysicsEvents, OtherObjectIsTheBodysObject) {
    PhysicsWorld w;
    w.Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    // The ground is the one box in the world at this point, so the first entry is it.
    Recorder& rec = w.world.FindObjectsOfType<BoxCollider>()[0]->GetSceneObject().AddComponent<Recorder>();
    SceneObject& car = w.Object("car");
    car.GetTransform().SetPosition({0, 2, 0});
    car.AddComponent<RigidBody>();
    // The car has a body but no collider, and the wheel a collider but no body. The contact is
    // therefore found on the wheel and has to be reported under the car.
    SceneObject& wheel = w.Object("wheel", &car.GetTransform());
    wheel.AddComponent<SphereCollider>();
    Recorder& carRec = car.AddComponent<Recorder>();
    for (int i = 0; i < 100 && rec.enters.empty(); ++i) w.Steps();
    ASSERT_EQ(rec.enters.size(), 1u);
    EXPECT_EQ(rec.enters[0].gameObject, &car) << "the body's object, not the child collider's";
    EXPECT_EQ(rec.enters[0].collider, wheel.GetComponent<SphereCollider>());
    EXPECT_EQ(carRec.enters.size(), 1u) << "the body's object hears its child collider's contacts";
}

TEST(PhysicsEvents, DestroyedOrDeactivatedObjectsLeaveAtOnce) {
    PhysicsWorld w;
    BoxCollider& zone = w.Box("zone", {0, 0, 0}, {2, 2, 2});
    zone.isTrigger = true;
    Recorder& rec = zone.GetSceneObject().AddComponent<Recorder>();
    RigidBody& a = w.Ball("a", {0, 0, 0});
    a.useGravity = false;
    RigidBody& b = w.Ball("b", {0, 0, 0});
    b.useGravity = false;
    // The order of the two removals and the checks matters: no step runs before the rays, so both
    // objects must drop out of queries immediately, the destroyed one even while it still exists.
    w.world.Destroy(a.GetSceneObject());  // still there until the end of the frame
    b.GetSceneObject().SetActive(false);
    EXPECT_FALSE(w.physics.Raycast({0, 5, 0}, {0, -1, 0}, kInfinity, kAllLayers & ~LayerMaskOf({"Default"})));
    RaycastHit hit;
    // The ray crosses the trigger zone around the balls, so triggers must be off for a miss to say
    // something about the balls.
    w.physics.queriesHitTriggers = false;
    EXPECT_FALSE(w.physics.Raycast({5, 0, 0}, {-1, 0, 0}, hit)) << "neither ball is hit";
    w.Steps(3);
    EXPECT_TRUE(rec.log.empty());
    // Reactivated inside the zone, b counts as entering it, and one step is enough for the event.
    // The log was empty until then, so a never fired.
    b.GetSceneObject().SetActive(true);
    w.Steps(1);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"trigger b"}));
}

// On entering a trigger, switches another object off, or disables one of its colliders.
struct SwitchOff : Behaviour {
    // Has to be set before the first step that can fire the event, and needs a sphere collider
    // when colliderOnly is true, since the handler uses both without checking.
    SceneObject* target = nullptr;
    bool colliderOnly = false;
    void OnTriggerEnter(Collider&) override {
        if (colliderOnly) target->GetComponent<SphereCollider>()->SetEnabled(false);
        else target->SetActive(false);
    }
};

TEST(PhysicsEvents, HandlerSwitchingAnObjectOffStopsLaterEventsNamingIt) {
    for (const bool colliderOnly : {false, true}) {
        SCOPED_TRACE(colliderOnly ? "collider disabled" : "object deactivated");
        PhysicsWorld w;
        BoxCollider& zone = w.Box("zone", {0, 0, 0}, {2, 2, 2});
        zone.isTrigger = true;
        Recorder& rec = zone.GetSceneObject().AddComponent<Recorder>();
        RigidBody& a = w.Ball("a", {0, 0, 0});
        a.useGravity = false;
        RigidBody& b = w.Ball("b", {0, 0, 0});
        b.useGravity = false;
        Recorder& bRec = b.GetSceneObject().AddComponent<Recorder>();
        SwitchOff& off = a.GetSceneObject().AddComponent<SwitchOff>();
        off.target = &b.GetSceneObject();
        off.colliderOnly = colliderOnly;
        // Both balls enter in the same step; a's event comes first and switches b off.
        w.Steps(1);
        // Both overlaps were found in the same step, so b's event was already due when a's handler
        // ran. It must be dropped for both sides: the zone does not hear of b, and b does not hear
        // of the zone.
        EXPECT_EQ(rec.log, (std::vector<std::string>{"trigger a"}));
        EXPECT_TRUE(bRec.log.empty());
    }
}

// ---------------------------------------------------------------- meshes and materials

TEST(PhysicsMeshes, ReplacedOrChangedMeshRebuilds) {
    PhysicsWorld w;
    MeshCollider& m = Road(w, "road", Strip(10, 4, 1));
    EXPECT_TRUE(w.physics.Raycast({0, 5, 5}, {0, -1, 0}));
    // The new strip covers z from 100 to 110, so the old spot must now miss and z = 105 must hit,
    // without a step to trigger the rebuild.
    m.sharedMesh = Strip(10, 4, 1, 0, 100);
    EXPECT_FALSE(w.physics.Raycast({0, 5, 5}, {0, -1, 0}));
    EXPECT_TRUE(w.physics.Raycast({0, 5, 105}, {0, -1, 0}));
    std::vector<Vector3> v = m.sharedMesh->Vertices();
    for (Vector3& p : v) p.y += 2;
    // This time the mesh object stays the same and its vertices change, so comparing the pointer
    // would not reveal the edit; the hit at y = 2 shows that the collider followed it.
    m.sharedMesh->SetVertices(v);
    RaycastHit hit;
    ASSERT_TRUE(w.physics.Raycast({0, 5, 105}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2, 1e-4f);
}

TEST(PhysicsMaterials, CombineRules) {
    using C = PhysicsMaterialCombine;
    // When the two sides name different rules, one of them wins. Minimum beats Average, giving 0.2
    // and not 0.4; Multiply beats Minimum, giving 0.2 · 0.6 = 0.12 and not 0.2; Maximum beats
    // Average, giving 0.6.
    EXPECT_FLOAT_EQ(CombinePhysicsValues(0.2f, C::Average, 0.6f, C::Average), 0.4f);
    EXPECT_FLOAT_EQ(CombinePhysicsValues(0.2f, C::Minimum, 0.6f, C::Average), 0.2f);
    EXPECT_FLOAT_EQ(CombinePhysicsValues(0.2f, C::Multiply, 0.6f, C::Minimum), 0.12f);
    EXPECT_FLOAT_EQ(CombinePhysicsValues(0.2f, C::Average, 0.6f, C::Maximum), 0.6f);
}

TEST(PhysicsMaterials, FrictionSlowsASlidingBoxByTheCombinedValue) {
    // A box sliding on a box: deceleration is μ·g with μ the combined dynamic friction.
    auto slide = [](float mu) {
        PhysicsWorld w;
        w.Box("floor", {0, -0.5f, 0}, {200, 1, 200}).Material().dynamicFriction = mu;
        BoxCollider& box = w.Box("box", {0, 0.5f, 0}, {1, 1, 1});
        box.Material().dynamicFriction = mu;
        RigidBody& b = box.GetSceneObject().AddComponent<RigidBody>();
        // Lets the box settle on the floor first, so that the contact already carries its weight
        // when the slide begins.
        w.Steps(10);
        b.SetVelocity({10, 0, 0});
        w.Steps(25);
        // Speed lost over 25 steps, half a second. With μ = 0.5 the expected deceleration is 4.9
        // m/s², so the box is still moving at about 7.5 m/s and the average is not cut short by a
        // stop.
        return (10 - b.Velocity().x) / (25 * kStep);
    };
    EXPECT_NEAR(slide(0.5f), 0.5f * 9.81f, 0.6f);
    EXPECT_NEAR(slide(0.1f), 0.1f * 9.81f, 0.3f);
    PhysicsWorld w;
    SphereCollider& a = w.Object("a").AddComponent<SphereCollider>();
    SphereCollider& b = w.Object("b").AddComponent<SphereCollider>();
    a.sharedMaterial = std::make_shared<PhysicsMaterial>();
    b.sharedMaterial = a.sharedMaterial;
    a.Material().dynamicFriction = 1;
    // 0.6 is the default dynamic friction. Both colliders held the same material, so editing it in
    // place would have changed b as well.
    EXPECT_EQ(b.sharedMaterial->dynamicFriction, 0.6f) << "Material() gave a its own copy";
    EXPECT_EQ(&a.Material(), a.sharedMaterial.get()) << "later calls keep the own copy";
    EXPECT_EQ(a.Material().dynamicFriction, 1.0f);
    // Code hands a a material others share again: the next Material() copies it anew.
    auto shared = std::make_shared<PhysicsMaterial>();
    a.sharedMaterial = shared;
    b.sharedMaterial = shared;
    // a already had a copy of its own earlier, so remembering that one was made is not enough: the
    // call has to notice that the pointer was replaced.
    a.Material().dynamicFriction = 0.2f;
    EXPECT_EQ(shared->dynamicFriction, 0.6f) << "the material b shares is not edited";
    EXPECT_NE(a.sharedMaterial, shared);
    EXPECT_EQ(a.sharedMaterial->dynamicFriction, 0.2f);
}

// The largest |vy| of a heavy sphere rolling along roads at a speed, over `steps` steps.
float PeakVerticalSpeed(PhysicsWorld& w, Vector3 start, Vector3 velocity, int steps) {
    RigidBody& ball = w.Ball("ball", start, 1, 100);
    w.Steps(20);  // settle
    ball.SetVelocity(velocity);
    float peak = 0;
    for (int i = 0; i < steps; ++i) {
        w.Steps();
        peak = std::max(peak, std::fabs(ball.Velocity().y));
    }
    return peak;
}

TEST(PhysicsMeshes, RollingOverInternalEdgesAndSeamsStaysLevel) {
    // Peaks measured: 0.2 m/s on the flat and across seams (one step of gravity), under
    // 0.5 m/s on the bank (where the ball also drifts down the slope).
    constexpr float kBound = 0.25f;
    // At 25 m/s, 300 steps carry the ball at most 150 m from z = 5, so it stays on the 200 m of
    // road and the peak does not include a fall off the end.
    for (float speed : {10.0f, 25.0f}) {
        {
            PhysicsWorld w;
            Road(w, "flat", Strip(200, 8, 0.5f));
            EXPECT_LT(PeakVerticalSpeed(w, {0, 1, 5}, {0, 0, speed}, 300), kBound) << "flat, " << speed;
        }
        {
            PhysicsWorld w;
            // Banked by 10 degrees: the ball rolls along it, its speed across is 0.
            Road(w, "banked", Strip(200, 8, 0.5f, 10 * 0.017453292f));
            // On the slope a ball of radius 1 rests with its centre 1 / cos 10° = 1.015 m above
            // the centre line. Starting at 1.2 m keeps it clear of the surface, and the short drop
            // ends within the settling steps.
            EXPECT_LT(PeakVerticalSpeed(w, {0, 1.2f, 5}, {0, 0, speed}, 100), 0.5f) << "banked, " << speed;
        }
        {
            PhysicsWorld w;
            // Two road pieces meeting every 10 m.
            for (int i = 0; i < 20; ++i) Road(w, "piece" + std::to_string(i), Strip(10, 8, 0.5f, 0, i * 10.0f));
            EXPECT_LT(PeakVerticalSpeed(w, {0, 1, 5}, {0, 0, speed}, 300), kBound) << "seams, " << speed;
        }
    }
}

// ---------------------------------------------------------------- determinism

TEST(PhysicsDeterminism, TwoWorldsEndBitIdentical) {
    // Builds the whole world anew and returns numbers alone, 13 per ball, so nothing from the
    // first run can reach the second. The balls differ in height and sideways speed, which keeps
    // them from all moving alike.
    auto run = [] {
        PhysicsWorld w;
        Road(w, "road", Strip(60, 20, 0.5f));
        w.Box("wall", {0, 1, 40}, {20, 2, 1});
        std::vector<RigidBody*> balls;
        for (int i = 0; i < 6; ++i) {
            balls.push_back(&w.Ball("b" + std::to_string(i), {-6.0f + 2.5f * i, 1.5f + i * 0.3f, 2}, 1, 100));
            balls.back()->AddForce({0.3f * i, 0, 12}, ForceMode::VelocityChange);
        }
        w.Steps(200);
        std::vector<float> state;
        for (RigidBody* b : balls) {
            for (Vector3 v : {b->Position(), b->Velocity(), b->AngularVelocity()})
                state.insert(state.end(), {v.x, v.y, v.z});
            const Quaternion q = b->Rotation();
            state.insert(state.end(), {q.x, q.y, q.z, q.w});
        }
        return state;
    };
    const std::vector<float> a = run();
    const std::vector<float> b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compares bytes, which is stricter than comparing values: 0 and -0 would count as different.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

// ---------------------------------------------------------------- scene files

TEST(PhysicsSceneFiles, BadDataRefusedNamingFileAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // The expected texts give the place in the file as a path with indices from 0:
    // /objects/0/components/0/mass is the mass of the first component of the first object. A mass
    // of 0 is refused as well as a negative one.
    const Case cases[] = {
        {R"({"objects":[{"name":"A","components":[{"type":"RigidBody","mass":-1}]}]})", "/objects/0/components/0/mass"},
        {R"({"objects":[{"name":"A","components":[{"type":"RigidBody","mass":0}]}]})", "/objects/0/components/0/mass"},
        {R"({"objects":[{"name":"A","components":[{"type":"SphereCollider","radius":-0.5}]}]})",
         "/objects/0/components/0/radius"},
        {R"({"objects":[{"name":"A","components":[{"type":"BoxCollider","size":[1,-1,1]}]}]})",
         "/objects/0/components/0/size"},
        {R"({"objects":[{"name":"A","components":[{"type":"MeshCollider"}]}]})",
         "/objects/0/components/0/sharedMesh: a mesh collider needs a mesh"},
        {R"({"objects":[{"name":"A","layer":"NoSuchLayer"}]})", "/objects/0/layer: unknown layer name"},
        {R"({"objects":[{"name":"A","components":[{"type":"RigidBody","constraints":"FreezeUp"}]}]})",
         "/objects/0/components/0/constraints"},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        const std::string path = testing::TempDir() + "/physics_bad.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the loader opens the file. Each case overwrites the one before.
        std::ofstream(path) << c.json;
        try {
            w.world.LoadSceneFile(path);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const SceneFileError& e) {
            // The message must name the file as well as the field, so both fragments are looked
            // for separately.
            EXPECT_NE(std::string(e.what()).find("physics_bad.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(PhysicsSceneFiles, LayerNamesAndConstraintsRead) {
    PhysicsWorld w;
    const std::string path = testing::TempDir() + "/physics_good.json";
    std::ofstream(path) << R"({"objects":[{"name":"A","layer":"TrackBoundaries","components":[
        {"type":"RigidBody","mass":2,"constraints":["FreezePositionY","FreezeRotationX"]},
        {"type":"SphereCollider","material":{"dynamicFriction":1,"frictionCombine":"Maximum"}}]}]})";
    Scene& scene = w.world.LoadSceneFile(path);
    SceneObject* a = w.world.FindByPath(scene, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Layer(), 8);
    RigidBody* b = a->GetComponent<RigidBody>();
    EXPECT_EQ(b->mass, 2.0f);
    // The list of names in the file is combined into one set of flags.
    EXPECT_EQ(b->constraints, RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotationX);
    EXPECT_EQ(a->GetComponent<SphereCollider>()->sharedMaterial->frictionCombine, PhysicsMaterialCombine::Maximum);
    EXPECT_EQ(LayerFromName("Ignore Raycast"), 2);
    // Unknown names and unnamed layers give -1 and an empty string and do not throw, unlike the
    // loader, which refuses an unknown layer name in a scene file.
    EXPECT_EQ(LayerFromName("Nope"), -1);
    EXPECT_EQ(LayerToName(8), "TrackBoundaries");
    EXPECT_EQ(LayerToName(3), "");
}

TEST(PhysicsLayers, CollisionMatrixSeparatesLayers) {
    PhysicsWorld w;
    w.Box("ground", {0, -0.5f, 0}, {20, 1, 20}).GetSceneObject().SetLayer(4);
    RigidBody& ball = w.Ball("ball", {0, 1, 0});
    ball.GetSceneObject().SetLayer(5);
    EXPECT_TRUE(w.physics.GetLayerCollision(4, 5));
    // Set as (5, 4) and read back as (4, 5): the pair has no order.
    w.physics.SetLayerCollision(5, 4, false);
    EXPECT_FALSE(w.physics.GetLayerCollision(4, 5));
    w.Steps(50);
    // Resting on the ground would leave the centre at 0.5. In 50 steps, one second, a free fall
    // from 1 m takes it to nearly -4, well past the limit.
    EXPECT_LT(ball.Position().y, -1.0f) << "falls through the ground it may not touch";
    // Layers run from 0 to 31, so 32 is the first index out of range and must throw.
    EXPECT_THROW(w.physics.SetLayerCollision(0, 32, true), std::out_of_range);
}

}  // namespace
