// A scene: a named set of root objects loaded from one scene file (or made in code).
// The world holds several at once: the active scene, additively loaded ones, the
// pseudo-scene of objects that survive scene loads, and the hidden template scene.
#pragma once

#include <string>
#include <vector>

namespace platform {

class SceneObject;
class World;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    enum class Kind { Regular, Persistent, Templates };

    Scene(World& world, std::string name, Kind kind) : _world(&world), _name(std::move(name)), _kind(kind) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& GetWorld() const { return *_world; }
    const std::string& Name() const { return _name; }
    /// The file it was loaded from, empty for scenes made in code.
    const std::string& Path() const { return _path; }
    Kind GetKind() const { return _kind; }
    bool IsLoaded() const { return _loaded; }
    const std::vector<SceneObject*>& RootObjects() const { return _roots; }

private:
    friend class World;
    friend class SceneObject;
    friend class Transform;
    World* _world = nullptr;
    std::string _name;
    std::string _path;
    Kind _kind = Kind::Regular;
    bool _loaded = true;
    std::vector<SceneObject*> _roots;
};

/// Progress of an asynchronous scene load or unload; Done() once the frame that
/// carried it out has ended its scene-load step.
struct AsyncOperation {
    bool done = false;
    /// Empty on success; the reason otherwise (the operation is done either way).
    std::string error;
    /// A failed load is logged as an error unless this is cleared before the load is
    /// carried out, by a caller that reports the failure in its own words.
    bool logError = true;
    bool Done() const { return done; }
};

}  // namespace platform
