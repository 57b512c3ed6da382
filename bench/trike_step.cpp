// Cost of driving eight trikes on a long road of triangles (a straight 5.2 km track with
// walls; the road alone is 20,800 triangles), throttle held and steering gently from side
// to side:
//
//   BM_TrikePhysicsStepAgainstBaseline  one physics step of the game (every trike's
//       FixedUpdate with its three rays and velocity rewrite, then the physics room's step)
//       against Bullet alone stepping eight spheres of the same size and mass on the same
//       triangles, pushed by the same accelerations, with the same speed cap and no game
//       code. Counter "ratio" = game time / baseline time. A second baseline does on plain
//       Bullet what the game's step does beyond that: the trike's grip, the 24 rays per
//       step (a ground ray and two wheel rays per trike, as long as the trike's) and
//       Bullet's internal-edge correction, so its spheres roll on the road as the trikes
//       do: "ratio_rays" = game time / that time, like against like. All three are measured
//       in every iteration; "*_on_road" count the spheres rolling on the road at the end
//       (centre 0.5 to 1.6 m above it).
//   BM_TrikeFrame  one 60 Hz frame of the game world (the frame loop stepped by 1/60 s:
//       the fixed steps due, every Update, skid marks, the rest of the frame).
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/world.h"
#include "track/racetrack.h"
#include "track/racetrack_road_strip.h"
#include "vehicles/trike_vehicle.h"

namespace {

using platform::Vector3;
using Clock = std::chrono::steady_clock;

constexpr int kTrikes = 8;
constexpr float kTrackLength = 5200;
// A trike past this distance is put back by kWrap metres, so a long run stays on the road.
constexpr float kWrapAt = 5000;
constexpr float kWrap = 4900;
constexpr float kStep = platform::Time::kFixedDeltaTime;

std::string AssetDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../assets";
}

// Where trike i starts: two rows of four across the road.
Vector3 StartOf(int i) {
    const int column = i % 4;
    const int row = i / 4;
    return {-4.5f + 3.0f * static_cast<float>(column), 0, 5.0f + 6.0f * static_cast<float>(row)};
}

// Gentle steering: each trike weaves by at most a fifth of full steer.
float SteerOf(int i, int step) { return 0.2f * std::sin(0.02f * static_cast<float>(step) + static_cast<float>(i)); }

class TrikeRace {
public:
    TrikeRace() {
        platform::SceneObject& object = world.CreateObject("Track");
        object.SetActive(false);
        track = &object.AddComponent<Racetrack>();
        auto& curve = world.CreateObject("Curve 0", &object.GetTransform()).AddComponent<RacetrackCurve>();
        curve.Length = kTrackLength;
        object.SetActive(true);
        RacetrackRoadStrip::Options options;
        options.WallHeight = 1;
        for (platform::SceneObject* piece : RacetrackRoadStrip::Build(*track, options)) {
            AddCollider(*piece);
            for (platform::Transform* child : piece->GetTransform().Children()) AddCollider(child->GetSceneObject());
        }
        platform::SceneObject& trikeTemplate = world.LoadTemplate(AssetDir() + "/templates/test_trike.json");
        for (int i = 0; i < kTrikes; ++i)
            trikes.push_back(world.Instantiate(trikeTemplate, StartOf(i), platform::Quaternion::Identity())
                                 .GetComponent<TrikeVehicle>());
        for (int i = 0; i < 30; ++i) engine.Loop().Step(1.0f / 60.0f);  // started and settled on the road
    }

    void Drive() {
        for (int i = 0; i < kTrikes; ++i) {
            TrikeVehicle& t = *trikes[static_cast<size_t>(i)];
            t.Throttle(1);
            t.Steer(SteerOf(i, _steps));
            const Vector3 p = t.Sphere->Position();
            if (p.z > kWrapAt) {
                t.Sphere->SetPosition(p - Vector3(0, 0, kWrap));
                t.Vehicle->SetPosition(t.Vehicle->Position() - Vector3(0, 0, kWrap));
            }
        }
        ++_steps;
    }

    void PhysicsStep() {
        Drive();
        world.RunFixedUpdate();
        world.StepSystems(platform::FramePhase::Physics, kStep);
        world.DeliverEvents();
    }

    void Frame() {
        Drive();
        engine.Loop().Step(1.0f / 60.0f);
    }

    // Every static triangle in world space, for the baseline.
    std::vector<Vector3> Triangles() const {
        std::vector<Vector3> out;
        for (platform::MeshCollider* c : world.FindObjectsOfType<platform::MeshCollider>()) {
            const platform::Matrix4x4 m = c->GetTransform().LocalToWorldMatrix();
            const auto& v = c->sharedMesh->Vertices();
            for (int32_t index : c->sharedMesh->AllTriangles())
                out.push_back(m.MultiplyPoint3x4(v[static_cast<size_t>(index)]));
        }
        return out;
    }

    platform::ScriptedInput input;
    platform::Engine engine{{.assetDirectory = AssetDir(), .playing = true, .seed = 7u, .input = &input}};
    platform::World& world = engine.GetWorld();
    Racetrack* track = nullptr;
    std::vector<TrikeVehicle*> trikes;

private:
    static void AddCollider(platform::SceneObject& object) {
        auto* filter = object.GetComponent<platform::MeshFilter>();
        if (filter == nullptr || object.GetComponent<platform::MeshCollider>() != nullptr) return;
        object.AddComponent<platform::MeshCollider>().sharedMesh = filter->mesh;
    }
    int _steps = 0;
};

// Whether a sphere's centre is on the road: over the road's 12 m, about a radius above it.
bool OnRoad(Vector3 centre) { return std::fabs(centre.x) < 6 && centre.y > 0.5f && centre.y < 1.6f; }

// Bullet alone: the same triangles as one static mesh, eight dynamic spheres (radius 1,
// 100 kg) pushed by the drive and the extra gravity as accelerations, engine gravity on.
// likeTheGame adds what the game's step does on top, done straight on Bullet: the trike's
// grip (a tenth of the sideways speed lost per step) and speed cap in the heading's frame,
// lane keeping, its three rays per sphere (against the road only), and Bullet's own
// internal-edge correction. Without that the plain spheres hop over the triangles' edges
// at speed (up to 10 m/s upwards) and spend much of the time in the air, touching nothing.
class BulletBaseline {
public:
    explicit BulletBaseline(const std::vector<Vector3>& triangles, bool likeTheGame = false) : _like(likeTheGame) {
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
            _mesh.addTriangle(ToBt(triangles[i]), ToBt(triangles[i + 1]), ToBt(triangles[i + 2]), false);
        _roadShape = std::make_unique<btBvhTriangleMeshShape>(&_mesh, true);
        _road = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, _roadShape.get()));
        if (_like) {
            btGenerateInternalEdgeInfo(_roadShape.get(), &_edges);
            _road->setCollisionFlags(_road->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        }
        _world.setGravity(btVector3(0, -9.81f, 0));
        _world.addRigidBody(_road.get());
        btVector3 inertia;
        _sphere.calculateLocalInertia(100, inertia);
        for (int i = 0; i < kTrikes; ++i) {
            btTransform start;
            start.setIdentity();
            start.setOrigin(ToBt(StartOf(i) + Vector3(0, 1, 0)));
            _states.push_back(std::make_unique<btDefaultMotionState>(start));
            btRigidBody::btRigidBodyConstructionInfo info(100, _states.back().get(), &_sphere, inertia);
            _bodies.push_back(std::make_unique<btRigidBody>(info));
            _bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            _world.addRigidBody(_bodies.back().get());
        }
    }
    ~BulletBaseline() {
        for (auto& b : _bodies) _world.removeRigidBody(b.get());
        _world.removeRigidBody(_road.get());
    }

    void Step() {
        for (int i = 0; i < kTrikes; ++i) {
            btRigidBody& b = *_bodies[static_cast<size_t>(i)];
            // The same pushes as a trike's: drive along a weaving heading, extra gravity (like
            // the game: about the sphere's own lane, as the trikes keep theirs).
            const float offLane = b.getWorldTransform().getOrigin().x() - StartOf(i).x;
            const float yaw =
                _like ? std::clamp(SteerOf(i, _steps) * 0.5f - 0.1f * offLane, -0.3f, 0.3f) : SteerOf(i, _steps) * 0.5f;
            const btVector3 drive(20 * std::sin(yaw), -20, 20 * std::cos(yaw));
            b.applyCentralForce(drive * 100);
            btTransform t = b.getWorldTransform();
            if (t.getOrigin().z() > kWrapAt) {
                t.setOrigin(t.getOrigin() - btVector3(0, 0, kWrap));
                b.setWorldTransform(t);
            }
            const btVector3 forward(std::sin(yaw), 0, std::cos(yaw));
            const btVector3 right(std::cos(yaw), 0, -std::sin(yaw));
            btVector3 v = b.getLinearVelocity();
            if (_like) {
                // The trike's grip and speed cap in its heading's frame.
                const float side = v.dot(right) * 0.9f;
                const float ahead = std::min(std::max(v.dot(forward), btScalar(0)), btScalar(30));
                v = right * side + btVector3(0, v.y(), 0) + forward * ahead;
                CastRays(t.getOrigin(), forward, right);
            } else if (v.z() > 30) {
                // The trike's speed cap, so both drive at the same speeds.
                v.setZ(30);
            }
            b.setLinearVelocity(v);
        }
        // Bullet's own internal-edge correction for this world's mesh only, while it steps.
        ContactAddedCallback saved = gContactAddedCallback;
        if (_like) gContactAddedCallback = &AdjustInternalEdges;
        _world.stepSimulation(kStep, 0);
        gContactAddedCallback = saved;
        ++_steps;
    }

    int OnRoadCount() const {
        int n = 0;
        for (const auto& b : _bodies) {
            const btVector3& p = b->getWorldTransform().getOrigin();
            n += OnRoad({p.x(), p.y(), p.z()}) ? 1 : 0;
        }
        return n;
    }
    int RayHits() const { return _rayHits; }

private:
    static btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }

    // The trike's rays from a sphere's centre: the ground ray from 0.5 m below it, 0.8 m
    // long, and the rear wheel rays from (±0.45, −0.9, −0.75) in the heading's frame,
    // 0.5 m long (the test trike's placements); they see the road, not the spheres.
    void CastRays(const btVector3& centre, const btVector3& forward, const btVector3& right) {
        const btVector3 down(0, -1, 0);
        const btVector3 origins[3] = {centre + btVector3(0, -0.5f, 0),
                                      centre + right * -0.45f + btVector3(0, -0.9f, 0) + forward * -0.75f,
                                      centre + right * 0.45f + btVector3(0, -0.9f, 0) + forward * -0.75f};
        const float lengths[3] = {0.8f, 0.5f, 0.5f};
        for (int r = 0; r < 3; ++r) {
            btCollisionWorld::ClosestRayResultCallback hit(origins[r], origins[r] + down * lengths[r]);
            hit.m_collisionFilterMask = btBroadphaseProxy::StaticFilter;
            hit.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
            _world.rayTest(hit.m_rayFromWorld, hit.m_rayToWorld, hit);
            _rayHits += hit.hasHit() ? 1 : 0;
        }
    }

    static bool AdjustInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                    const btCollisionObjectWrapper* w1, int, int) {
        if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
            btAdjustInternalEdgeContacts(cp, w1, w0, w1->m_partId, w1->m_index);
        else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
            btAdjustInternalEdgeContacts(cp, w0, w1, w0->m_partId, w0->m_index);
        return true;
    }

    bool _like = false;
    int _rayHits = 0;
    btTriangleInfoMap _edges;

    btDefaultCollisionConfiguration _config;
    btCollisionDispatcher _dispatcher{&_config};
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world{&_dispatcher, &_broadphase, &_solver, &_config};
    btTriangleMesh _mesh;
    std::unique_ptr<btBvhTriangleMeshShape> _roadShape;
    std::unique_ptr<btRigidBody> _road;
    btSphereShape _sphere{1};
    std::vector<std::unique_ptr<btDefaultMotionState>> _states;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    int _steps = 0;
};

void BM_TrikePhysicsStepAgainstBaseline(benchmark::State& state) {
    TrikeRace race;
    const std::vector<Vector3> triangles = race.Triangles();
    BulletBaseline baseline(triangles);
    BulletBaseline withRays(triangles, true);
    Clock::duration gameTime{}, baselineTime{}, withRaysTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        race.PhysicsStep();
        const auto t1 = Clock::now();
        baseline.Step();
        const auto t2 = Clock::now();
        withRays.Step();
        const auto t3 = Clock::now();
        gameTime += t1 - t0;
        baselineTime += t2 - t1;
        withRaysTime += t3 - t2;
    }
    const double n = static_cast<double>(state.iterations());
    auto us = [n](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / n; };
    int gameOnRoad = 0;
    for (TrikeVehicle* t : race.trikes) gameOnRoad += OnRoad(t->Sphere->Position()) ? 1 : 0;
    // Three corners per triangle.
    state.counters["triangles"] = static_cast<double>(triangles.size()) / 3.0;
    state.counters["game_us"] = us(gameTime);
    state.counters["baseline_us"] = us(baselineTime);
    state.counters["baseline_rays_us"] = us(withRaysTime);
    state.counters["game_steps_per_s"] = n / std::chrono::duration<double>(gameTime).count();
    state.counters["ratio"] = static_cast<double>(gameTime.count()) / static_cast<double>(baselineTime.count());
    state.counters["ratio_rays"] = static_cast<double>(gameTime.count()) / static_cast<double>(withRaysTime.count());
    state.counters["game_on_road"] = gameOnRoad;
    state.counters["baseline_on_road"] = baseline.OnRoadCount();
    state.counters["baseline_rays_on_road"] = withRays.OnRoadCount();
    state.counters["baseline_ray_hits"] = withRays.RayHits() / (n * 24);
}
BENCHMARK(BM_TrikePhysicsStepAgainstBaseline)->Unit(benchmark::kMicrosecond);

void BM_TrikeFrame(benchmark::State& state) {
    TrikeRace race;
    for (auto _ : state) race.Frame();
    state.counters["trikes"] = kTrikes;
}
BENCHMARK(BM_TrikeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
