// Object paths: how scene files, lookups and messages name an object by where it sits.
// A path runs from a scene's roots through children, names between slashes
// ("Track/Curve 3"); "Name[k]" picks the k-th sibling of that name, counting from 0
// ("Row/Zone[2]"); a part whose brackets hold no index is a plain name. The one walker
// below serves scene files (references) and World::FindByPath alike.
#pragma once

#include <string>
#include <vector>

namespace platform {

class SceneObject;

/// The object the path names from these roots, or nullptr.
SceneObject* FindObjectByPath(const std::vector<SceneObject*>& roots, const std::string& path);
/// The path of target from its scene's roots, with "[k]" wherever siblings share its name,
/// so that FindObjectByPath reads it back as target (unless a name itself holds a slash or
/// ends in "[digits]").
std::string ObjectPath(const SceneObject& target);

}  // namespace platform
