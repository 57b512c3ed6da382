// Placement of a scene object: local position, rotation and scale relative to its
// parent, the ordered list of children, and the world-space views derived from them.
// Every scene object has exactly one Transform; re-parenting goes through SetParent.
//
// World views (matrix, rotation, lossy scale) are cached: a change of a local placement
// marks the transform and its subtree stale, and the next read recomputes them from the
// parent's — the same arithmetic as computing them afresh, so results do not depend on
// caching. WorldVersion() changes whenever the world placement may have changed, so a
// system (physics pushing kinematic bodies, the renderer) can tell cheaply which of
// thousands of transforms moved since it last looked.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/matrix4x4.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"

namespace platform {

class Transform final : public Component {
public:
    bool IsBehaviour() const override { return false; }

    // Local placement (relative to the parent; world placement for a root).
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return _localRotation; }
    /// Sets the local rotation, normalised; a rotation already unit to float precision
    /// keeps its exact value (so copies and reloaded scenes keep their bits).
    void SetLocalRotation(Quaternion r);
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s);
    /// Local rotation as Euler angles in degrees, each in [0, 360).
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // World placement.
    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion r);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    /// World scale as the product of local scales (exact without rotated non-uniform parents).
    Vector3 LossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion r);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    /// A number that changes whenever this transform's world placement may have changed
    /// (its own local placement, an ancestor's, or its parent). Reading it brings the
    /// cached world views up to date.
    uint64_t WorldVersion() const;
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }

    /// Rotates about the object's own axes by Euler degrees (applied after the current rotation).
    void Rotate(Vector3 eulerDegrees);
    /// Rotates by degrees about an axis given in the object's own space.
    void Rotate(Vector3 axis, float degrees);
    /// Turns forward toward a world point, with up as close to worldUp as possible.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up());

    // Hierarchy.
    Transform* Parent() const { return _parent; }
    /// Moves under a new parent (nullptr for a root). keepWorld keeps the world placement;
    /// otherwise the local placement is kept. An object that leaves a parent becomes a
    /// root of the scene it was in. Activation follows the new parent, and every component
    /// of the moved subtree that is awake hears OnTransformParentChanged. This is the one
    /// way a transform changes parent.
    void SetParent(Transform* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return _children; }
    int GetSiblingIndex() const;
    /// Moves this transform to position index among its siblings (clamped).
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;
    /// The first direct child of that name, or nullptr.
    Transform* Find(const std::string& name) const;

private:
    friend class World;
    friend class SceneObject;

    // Marks this transform's world views, and its subtree's, stale.
    void Invalidate();
    // Recomputes the world views when stale (the parent's first).
    void Refresh() const;
    void NotifyParentChanged();

    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;

    // Cached world views; valid while _stale is false. A stale transform's subtree is stale too.
    mutable Matrix4x4 _localToWorld;
    mutable Quaternion _worldRotation;
    mutable Vector3 _lossyScale = Vector3::One();
    mutable bool _stale = false;
    uint64_t _worldVersion = 0;
};

}  // namespace platform
