// Small meshes and templates for the mesh builder's tests: a flat strip of road with a
// vertex row every `step` metres, and a world with a straight or curved track.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/test_world.h"
#include "tests/track/track_fixture.h"
#include "track_mesh/racetrack_builder_mesh.h"

namespace mesh_test {

/// A flat strip from x0 to x1 across and z0 to z1 along, facing up (+Y), one vertex row
/// every step metres, normals up, every texture coordinate (7, 7).
inline std::shared_ptr<platform::Mesh> Strip(float x0, float x1, float z0, float z1, float step = 0.5f) {
    auto mesh = std::make_shared<platform::Mesh>("Strip");
    std::vector<platform::Vector3> v;
    std::vector<int32_t> tris;
    const int rows = static_cast<int>(std::lround((z1 - z0) / step)) + 1;
    for (int r = 0; r < rows; ++r) {
        const float z = r + 1 == rows ? z1 : z0 + step * static_cast<float>(r);
        v.push_back({x0, 0, z});
        v.push_back({x1, 0, z});
        if (r > 0) {
            const int a = 2 * (r - 1);
            tris.insert(tris.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
        }
    }
    const size_t n = v.size();
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::vector<platform::Vector3>(n, platform::Vector3(0, 1, 0)));
    mesh->SetUV(0, std::vector<platform::Vector2>(n, platform::Vector2(7, 7)));
    mesh->SetTriangles(tris, 0);
    return mesh;
}

/// A section of path from startZ to endZ.
inline RacetrackPathSection Section(std::shared_ptr<const RacetrackPath> path, float startZ, float endZ) {
    RacetrackPathSection s;
    s.Path = std::move(path);
    s.StartZ = startZ;
    s.EndZ = endZ;
    return s;
}

inline RacetrackMeshInfoCache::VertexInfo InfoOf(const platform::Mesh& mesh) {
    return {mesh.Vertices(), mesh.Normals(), mesh.UV(0)};
}

}  // namespace mesh_test
