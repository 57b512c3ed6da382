// Placement of a scene object: local position, rotation and scale relative to its
// parent, the ordered list of children, and the world-space views derived from them.
// Every scene object has exactly one Transform; re-parenting goes through it.
#pragma once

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
    /// otherwise the local placement is kept. A root moved into a parent joins its scene.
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
    friend class SceneFileLoader;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

}  // namespace platform
