/*
 * Keeps each transform's local placement and child links, and derives world matrix, rotation and
 * scale from them on demand. Setters write local values only; world setters first convert into the
 * parent's space, then call the local ones. Each such write marks the subtree stale through
 * Invalidate, and a later read calls Refresh, which climbs to the nearest fresh ancestor and
 * recomputes downward. SetParent ties this to the world's root lists, activation and component
 * notifications.
 */
#include "platform/scene/transform.h"

#include <algorithm>

#include "platform/core/guarded.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace platform {
void Transform::Invalidate() {
    // A stale transform's subtree is stale already: the walk stops there.
    if (_stale) return;
    _stale = true;
    // Counts changes from fresh to stale, not writes: two SetLocalPosition calls with no world
    // read between them raise it by one.
    ++_worldVersion;
    for (Transform* c : _children) c->Invalidate();
}

void Transform::Refresh() const {
    if (!_stale) return;
    const Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    if (_parent) {
        // Refreshing the parent first also keeps the rule Invalidate relies on: a fresh transform
        // never sits under a stale one, or a later change above would stop short of it.
        _parent->Refresh();
        _localToWorld = _parent->_localToWorld * local;
        _worldRotation = _parent->_worldRotation * _localRotation;
        _lossyScale = Vector3::Scale(_parent->_lossyScale, _localScale);
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
        _lossyScale = _localScale;
    }
    _stale = false;
}

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    Invalidate();
}

void Transform::SetLocalRotation(Quaternion r) {
    _localRotation = r.NormalizedKeepingUnit();
    Invalidate();
}

void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    Invalidate();
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Refresh();
    return _localToWorld;
}

uint64_t Transform::WorldVersion() const {
    // Clears the stale mark, so that the next change gets past Invalidate's early return and
    // raises the number again.
    Refresh();
    return _worldVersion;
}

Vector3 Transform::Position() const {
    // Needs only the parent's matrix, so this transform's own cache may stay stale.
    return _parent ? _parent->LocalToWorldMatrix().MultiplyPoint3x4(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(_parent ? _parent->LocalToWorldMatrix().Inverse().MultiplyPoint3x4(p) : p);
}

Quaternion Transform::Rotation() const {
    Refresh();
    return _worldRotation;
}

void Transform::SetRotation(Quaternion r) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->Rotation()) * r : r);
}

Vector3 Transform::LossyScale() const {
    Refresh();
    return _lossyScale;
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
    // A point at the transform's own position gives no direction, so the rotation is kept.
    if (d.SqrMagnitude() > 0.0f) SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
    SceneObject& self = GetSceneObject();
    World& world = self.GetWorld();
    // The world pose is read while the old parent is still linked. These reads also leave the
    // transform fresh, so the Invalidate below really walks the subtree.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    // Taken before RemoveRoot, which clears the object's scene.
    Scene* scene = self.GetScene();

    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        world.RemoveRoot(self);
    }
    _parent = parent;
    // With neither parent nor scene, the object stays detached and in no root list.
    if (parent) parent->_children.push_back(this);
    else if (scene) world.AddRoot(*scene, self);
    Invalidate();

    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // World scale 6 under a parent scale of 2 gives local 3; under a parent scale of 0 it
        // stays 6.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale(Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)));
    }
    // Comes after the pose is set, so components woken here see the final placement.
    self.RefreshActive(parent ? parent->GetSceneObject().ActiveInHierarchy() : world.IsLiveRoot(self));
    if (self.ActiveInHierarchy()) NotifyParentChanged();
}

// Goes top down: an object's own components hear before those of its children.
void Transform::NotifyParentChanged() {
    SceneObject& o = GetSceneObject();
    // By index: a handler may add components, or move children about.
    for (size_t i = 0; i < o.Components().size(); ++i) {
        Component& c = *o.Components()[i];
        if (c._awoken && !c.IsDestroyPending()) Guarded([&] { c.OnTransformParentChanged(); });
    }
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->NotifyParentChanged();
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        auto& s = _parent->_children;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    Scene* scene = GetSceneObject().GetScene();
    // A detached object has no sibling list.
    if (!scene) return 0;
    auto& roots = scene->_roots;
    return static_cast<int>(std::find(roots.begin(), roots.end(), &GetSceneObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    // The index counts positions after the item is taken out: in A, B, C, moving A to 1 gives B,
    // A, C, and moving it to 9 clamps to 2, the end.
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

// A transform counts as a child of itself.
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
