// Shared pieces of the physics benchmarks: the road mesh and the plain-Bullet baseline
// that our Physics system is measured against in the same run.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/render/mesh.h"

namespace trike_bench {

// A flat grid of quads (2 triangles each), n × n cells of `cell` metres, facing up.
inline std::shared_ptr<platform::Mesh> GridMesh(int n, float cell) {
    auto mesh = std::make_shared<platform::Mesh>("grid");
    std::vector<platform::Vector3> v;
    std::vector<int32_t> t;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) v.push_back({(x - n / 2.0f) * cell, 0, (z - n / 2.0f) * cell});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const int a = z * (n + 1) + x;
            const int b = a + n + 1;
            t.insert(t.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    mesh->SetIndexFormat(platform::IndexFormat::UInt32);
    mesh->SetVertices(v);
    mesh->SetTriangles(t, 0);
    return mesh;
}

// Bullet alone: the same mesh as one static BVH shape and the same spheres.
struct BulletBaseline {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    btCollisionObject ground;
    btSphereShape sphere{1};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BulletBaseline(const platform::Mesh& mesh, int spheres) {
        for (const platform::Vector3& p : mesh.Vertices()) vertices.insert(vertices.end(), {p.x, p.y, p.z});
        for (int32_t i : mesh.Triangles(0)) indices.push_back(i);
        array =
            std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(), 12,
                                                         static_cast<int>(vertices.size() / 3), vertices.data(), 12);
        shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        ground.setCollisionShape(shape.get());
        world.addCollisionObject(&ground);
        btVector3 inertia;
        sphere.calculateLocalInertia(100, inertia);
        for (int i = 0; i < spheres; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(100, nullptr, &sphere, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(-14.0f + 4.0f * i, 1, 0));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            bodies.back()->setLinearVelocity(btVector3(0, 0, 15));
            world.addRigidBody(bodies.back().get());
        }
    }
    void Step() { world.stepSimulation(0.02f, 0, 0.02f); }
};

}  // namespace trike_bench
