// Scene files: JSON trees of objects with their components and field values.
//
//   { "scene": "Level 1",                       // optional; defaults to the file name
//     "objects": [
//       { "name": "Track", "id": "track",        // id: optional, for "#track" references
//         "tag": "Untagged", "layer": 0, "active": true, "static": false,
//         "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "type": "Racetrack", "SegmentLength": 0.25 },
//                         { "type": "Marker", "enabled": false } ],   // starts disabled
//         "children": [ ... ] },
//       { "template": "templates/coin.json",     // an instance of a template file
//         "name": "Coin", "position": [0, 1, 20],
//         "components": [ { "type": "Coin", "value": 2 } ] } ] }   // field overrides by type
//
// "rotation" is Euler degrees [x, y, z] or a quaternion [x, y, z, w]. References are
// object paths from the file's roots ("Track/Curve 3", "Row/Zone[2]" for the third
// child named Zone), "#id", or "@file" for the root of a template file under the asset
// directory; they refer to the first component of the field's type on that object, and
// {"object": "Track/Curve 3", "index": 1} to a later one (fields.h). Fields holding
// assets may name a file under the same directory instead (a mesh "meshes/road.mesh#Road",
// a material "materials/road.json"): each is loaded once per world and shared
// (asset_cache.h; the codecs of the asset types say their forms). Enumerations are
// written by name and read by name or number. A broken file is refused whole, with its
// path and the JSON path of the bad value; nothing of it is left in the world. Text from
// the file is quoted in messages (platform/fields/quote.h). Objects nest at most
// kMaxSceneDepth levels deep, counting the levels a template instance brings with it.
// Files are read with a size limit and only when they are regular files, and written
// whole through platform/storage (a temporary file, synced, renamed over the target).
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/fields.h"
#include "platform/scene/scene.h"

namespace platform {

class World;
class SceneObject;
class Component;

/// Deepest nesting of objects a scene or template file may build (roots are level 1);
/// far beyond any real scene, and shallow enough for the recursive passes over a tree.
inline constexpr size_t kMaxSceneDepth = 128;

class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A parsed and built scene whose objects are not yet in the world.
struct PreparedScene {
    std::string name;
    std::string path;
    std::vector<SceneObject*> roots;
};

class SceneFileLoader {
public:
    explicit SceneFileLoader(World& world) : _world(world) {}
    /// Reads, parses and builds the objects of a file; throws SceneFileError.
    PreparedScene Prepare(const std::string& path);
    /// Builds from JSON already in memory (path names it in errors).
    PreparedScene Prepare(const Json& document, const std::string& path);
    /// Puts the prepared objects into a new loaded scene and activates them.
    Scene& Commit(const PreparedScene& prepared);

private:
    struct Pending {
        Component* component;
        const Json* fields;
        std::vector<std::string> path;
    };
    SceneObject& Build(const Json& entry, Transform* parent, std::vector<std::string>& path);
    SceneObject* Resolve(const std::string& ref, std::string& error);
    // The directory "@file" and asset paths of this file are under: the world's asset
    // directory, else the file's own directory.
    std::string AssetBase() const;
    [[noreturn]] void Fail(const std::vector<std::string>& path, const std::string& message) const;

    World& _world;
    std::string _path;
    std::vector<SceneObject*> _roots;
    std::vector<SceneObject*> _built;
    std::unordered_map<std::string, SceneObject*> _ids;
    std::vector<Pending> _pending;
};

/// Writes a scene back as a scene file (tools). References become paths. Throws
/// SceneFileError naming the field when a value cannot be written (a number that is not finite).
Json SceneToJson(const Scene& scene);
/// Writes the JSON text to path, replacing the file whole; throws SceneFileError when the
/// scene or the file cannot be written (the previous file is then left as it was).
void WriteSceneFile(const Scene& scene, const std::string& path);

}  // namespace platform
