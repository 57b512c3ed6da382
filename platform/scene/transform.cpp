#include "platform/scene/transform.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace platform {

void Transform::SetLocalPosition(Vector3 p) { _localPosition = p; }
void Transform::SetLocalRotation(Quaternion r) { _localRotation = r.Normalized(); }
void Transform::SetLocalScale(Vector3 s) { _localScale = s; }

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    return _parent ? _parent->LocalToWorldMatrix() * local : local;
}

Vector3 Transform::Position() const {
    return _parent ? _parent->LocalToWorldMatrix().MultiplyPoint3x4(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 p) {
    _localPosition = _parent ? _parent->LocalToWorldMatrix().Inverse().MultiplyPoint3x4(p) : p;
}

Quaternion Transform::Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }

void Transform::SetRotation(Quaternion r) {
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->Rotation()) * r : r);
}

Vector3 Transform::LossyScale() const {
    return _parent ? Vector3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    SetPosition(p);
    SetRotation(r);
}

void Transform::Rotate(Vector3 eulerDegrees) { SetLocalRotation(_localRotation * Quaternion::Euler(eulerDegrees)); }

void Transform::Rotate(Vector3 axis, float degrees) {
    SetLocalRotation(_localRotation * Quaternion::AngleAxis(degrees, axis));
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - Position();
    if (d.SqrMagnitude() > 0.0f) SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
    World& world = GetSceneObject().GetWorld();
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    Scene* scene = GetSceneObject().GetScene();

    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        world.RemoveRoot(GetSceneObject());
    }
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    else if (scene) world.AddRoot(*scene, GetSceneObject());

    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        _localScale = Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z));
    }
    SceneObject& self = GetSceneObject();
    self.RefreshActive(parent ? parent->GetSceneObject().ActiveInHierarchy() : world.IsLiveRoot(self));
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        auto& s = _parent->_children;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    Scene* scene = GetSceneObject().GetScene();
    if (!scene) return 0;
    auto& roots = scene->_roots;
    return static_cast<int>(std::find(roots.begin(), roots.end(), &GetSceneObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        int i = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + i, item);
    };
    if (_parent) move(_parent->_children, this);
    else if (Scene* scene = GetSceneObject().GetScene()) move(scene->_roots, &GetSceneObject());
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(const std::string& name) const {
    for (Transform* c : _children)
        if (c->GetSceneObject().Name() == name) return c;
    return nullptr;
}

}  // namespace platform
