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
    /// scale) × the local matrices from below the root down to subtree (what
    /// inverse(root's local-to-world) × subtree's local-to-world is, without its float noise).
    platform::Matrix4x4 GetTemplateFromSubtreeMatrix(const platform::Component& subtree) const;

    /// Maps the local coordinates of descendant into template space, where descendant is
    /// subtreeCopy's object or one below it and subtreeCopy is subtree itself or a
    /// duplicate of it: GetTemplateFromSubtreeMatrix(subtree) × SubtreeFromDescendantMatrix.
    /// Below the subtree only local matrices are multiplied, so a template object and its
    /// counterpart in any duplicate, however far from the origin the duplicate stands, give
    /// the same matrix to the bit (a product through world matrices and their inverses
    /// would drift with the distance).
    platform::Matrix4x4 GetTemplateFromDescendantMatrix(const platform::Component& subtree,
                                                        const platform::Component& subtreeCopy,
                                                        const platform::Component& descendant) const;

    /// The product of the local matrices from the child of ancestor's object on the way
    /// down to descendant's object, descendant's included (the identity when both are on
    /// one object): descendant's local coordinates in ancestor's. descendant must lie at
    /// or below ancestor.
    static platform::Matrix4x4 SubtreeFromDescendantMatrix(const platform::Component& ancestor,
                                                           const platform::Component& descendant);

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
