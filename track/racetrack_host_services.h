// The services through which the track model and the mesh builder create, change and
// destroy scene objects, so that an editing host can record the changes (for undo) and
// a running game simply applies them. RacetrackHostServices::Instance() is the one in use.
#pragma once

#include <memory>

#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace platform {
class Mesh;
}

class IRacetrackHostServices {
public:
    virtual ~IRacetrackHostServices() = default;
    /// A scene object was just created by the toolkit.
    virtual void ObjectCreated(platform::SceneObject& o) = 0;
    /// Destroy a scene object or a component.
    virtual void DestroyObject(platform::Object& o) = 0;
    /// Destroy a mesh asset and let go of the handle. Meshes are shared, so by default the
    /// handle is released and the mesh goes with its last holder.
    virtual void DestroyObject(std::shared_ptr<platform::Mesh>& mesh) { mesh.reset(); }
    /// o (a component, transform or scene object) is about to be changed.
    virtual void ObjectChanging(platform::Object& o) = 0;
    /// Make parent the parent of transform.
    virtual void SetTransformParent(platform::Transform& transform, platform::Transform* parent) = 0;
    /// Give a generated mesh its secondary texture coordinates.
    virtual void GenerateSecondaryUVSet(platform::Mesh& mesh) = 0;
};

/// Applies changes directly and ignores notifications: the services of a running game.
class RuntimeRacetrackHostServices final : public IRacetrackHostServices {
public:
    /// The one shared instance.
    static RuntimeRacetrackHostServices& Instance();

    void ObjectCreated(platform::SceneObject&) override {}
    /// At once in tools (a world that is not playing), at the end of the frame while the
    /// game runs. A scene object goes with its subtree; a Transform, which cannot go
    /// without its object, is refused (std::invalid_argument).
    void DestroyObject(platform::Object& o) override;
    /// In tools the mesh is emptied at once, so a holder still pointing at it draws and
    /// collides with nothing, as with a destroyed asset; while the game runs only the handle
    /// is released and the mesh goes with its last holder.
    void DestroyObject(std::shared_ptr<platform::Mesh>& mesh) override;
    void ObjectChanging(platform::Object&) override {}
    /// Keeps the world placement, as re-parenting does everywhere in the game.
    void SetTransformParent(platform::Transform& transform, platform::Transform* parent) override;
    void GenerateSecondaryUVSet(platform::Mesh&) override {}

private:
    RuntimeRacetrackHostServices() = default;
};

class RacetrackHostServices {
public:
    /// The services in use; RuntimeRacetrackHostServices::Instance() unless a host installed its own.
    static IRacetrackHostServices& Instance();
    /// Installs services; they must outlive their installation (put the previous ones back before destroying them).
    static void SetInstance(IRacetrackHostServices& services);
};
