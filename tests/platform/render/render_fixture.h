// Small scenes for the render room's tests: a main camera, a sun, unit quads with their
// own or shared materials, stepped with the null backend.
#pragma once

#include <memory>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "tests/support/test_world.h"

namespace render_test {

/// A unit quad in the local x–y plane facing −z (towards a camera looking along +z).
inline std::shared_ptr<platform::Mesh> Quad() {
    auto m = std::make_shared<platform::Mesh>("Quad");
    m->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    m->RecalculateNormals();
    return m;
}

inline std::shared_ptr<platform::Material> MakeMaterial(const std::string& name, bool transparent = false) {
    auto m = std::make_shared<platform::Material>();
    m->name = name;
    m->transparent = transparent;
    return m;
}

struct RenderScene {
    trike_test::TestWorld w;

    platform::RenderSystem& System() { return w.world.GetSystem<platform::RenderSystem>(); }

    /// A main camera at the origin looking along +z.
    platform::Camera& AddCamera(const std::string& name = "Main Camera", bool mainTag = true) {
        platform::SceneObject& o = w.Object(name);
        if (mainTag) o.SetTag(platform::Camera::kMainCameraTag);
        return o.AddComponent<platform::Camera>();
    }

    /// A quad renderer at the position with the material (shared when the same pointer).
    platform::MeshRenderer& AddQuad(const std::string& name, platform::Vector3 position,
                                    std::shared_ptr<platform::Material> material) {
        platform::SceneObject& o = w.Object(name);
        o.GetTransform().SetPosition(position);
        o.AddComponent<platform::MeshFilter>().mesh = Quad();
        auto& r = o.AddComponent<platform::MeshRenderer>();
        r.materials = {std::move(material)};
        return r;
    }

    /// Steps one frame and gives the main view's frame.
    const platform::RenderFrame& Frame() {
        w.Step();
        return System().LastFrame();
    }
};

/// Names of the objects of a list of items, in order ("" for batches).
template <class Items> std::string Names(const Items& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ",";
        out += item.renderer ? item.renderer->Name() : std::string("batch");
    }
    return out;
}

}  // namespace render_test
