// The services through which the track model and the mesh builder create, change and
// destroy scene objects, so that an editing host can record the changes (for undo) and
// a running game simply applies them. RacetrackHostServices::Instance() is the one in use.
#pragma once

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
    /// At once in tools, at the end of the frame while the game runs.
    void DestroyObject(platform::Object& o) override;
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
