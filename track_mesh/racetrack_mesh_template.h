// Mesh templates: a tree of scene objects under a root with a RacetrackMeshTemplate,
// modelled once, straight along +Z, that the mesh builder bends along each curve that
// names it. Template space is the root's local space scaled by the root's world scale
// (its position and rotation drop out), so lengths in template space are world metres.
#pragma once

#include <vector>

#include "platform/core/matrix4x4.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

class RacetrackMeshTemplate : public platform::Behaviour {
public:
    template <class V> void Fields(V&) {}

    /// The marked subtrees of this template, see FindSubtrees(o).
    template <class T> std::vector<T*> FindSubtrees() const { return FindSubtrees<T>(GetSceneObject()); }

    /// Depth first in sibling order: an object with a T (enabled or not) is yielded and
    /// not searched further; otherwise its children are searched in order, inactive ones
    /// included. A marker inside a marked subtree of the same kind is thus part of it.
    template <class T> static std::vector<T*> FindSubtrees(const platform::SceneObject& o) {
        std::vector<T*> found;
        CollectSubtrees<T>(o, found);
        return found;
    }

    /// True when o and each of its ancestors up to this template's root have their own
    /// active flag set. Templates loaded from files live in a scene that never runs, so
    /// "active" inside a template means this, not active in the hierarchy.
    bool IsActiveInTemplate(const platform::SceneObject& o) const;

    /// Maps the subtree's local coordinates into template space: Scale(root's world
    /// scale) × inverse(root's local-to-world) × subtree's local-to-world.
    platform::Matrix4x4 GetTemplateFromSubtreeMatrix(const platform::Component& subtree) const;

private:
    template <class T> static void CollectSubtrees(const platform::SceneObject& o, std::vector<T*>& found) {
        if (T* marker = o.GetComponent<T>()) {
            found.push_back(marker);
            return;
        }
        for (platform::Transform* child : o.GetTransform().Children())
            CollectSubtrees<T>(child->GetSceneObject(), found);
    }
};
