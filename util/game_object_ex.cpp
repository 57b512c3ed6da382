/*
 * Reads and edits scene objects through their transforms. The position helpers work in world space
 * and the scale helpers in local space, and the setters share two functions that rewrite a single
 * axis. GetBounds collects the object's own renderers first and then those of each child's
 * subtree.
 */
#include "util/game_object_ex.h"

#include "platform/render/renderer.h"

using platform::SceneObject;
using platform::Vector3;

namespace {

// Writes one component (0 x, 1 y, 2 z) of the world position or of the local scale.
void SetPositionComponent(SceneObject& g, int axis, float value) {
    // The whole vector is read, changed at one axis and written back: x(g, 5) on an object at (1,
    // 2, 3) moves it to (5, 2, 3).
    Vector3 p = g.GetTransform().Position();
    p[axis] = value;
    g.GetTransform().SetPosition(p);
}

void SetScaleComponent(SceneObject& g, int axis, float value) {
    Vector3 s = g.GetTransform().LocalScale();
    s[axis] = value;
    g.GetTransform().SetLocalScale(s);
}

}  // namespace

platform::Bounds GameObjectEx::GetBounds(const SceneObject& g) {
    // An object without renderers gets this zero-size box. With the object at x = 0 and a renderer
    // spanning x from 4 to 6, the result spans 0 to 6.
    platform::Bounds bounds(g.GetTransform().Position(), Vector3::Zero());
    // The object's own renderers need this separate pass because the loop below starts at its
    // children.
    for (const platform::Renderer* r : g.GetComponents<platform::Renderer>()) bounds.Encapsulate(r->WorldBounds());
    for (const platform::Transform* child : g.GetTransform().Children())
        for (const platform::Renderer* r : child->GetSceneObject().GetComponentsInChildren<platform::Renderer>())
            bounds.Encapsulate(r->WorldBounds());
    return bounds;
}

// Getter and setter share a name; the extra value argument selects the setter.
float GameObjectEx::x(const SceneObject& g) { return g.GetTransform().Position().x; }
float GameObjectEx::y(const SceneObject& g) { return g.GetTransform().Position().y; }
float GameObjectEx::z(const SceneObject& g) { return g.GetTransform().Position().z; }
void GameObjectEx::x(SceneObject& g, float value) { SetPositionComponent(g, 0, value); }
void GameObjectEx::y(SceneObject& g, float value) { SetPositionComponent(g, 1, value); }
void GameObjectEx::z(SceneObject& g, float value) { SetPositionComponent(g, 2, value); }

float GameObjectEx::lsx(const SceneObject& g) { return g.GetTransform().LocalScale().x; }
float GameObjectEx::lsy(const SceneObject& g) { return g.GetTransform().LocalScale().y; }
float GameObjectEx::lsz(const SceneObject& g) { return g.GetTransform().LocalScale().z; }
void GameObjectEx::lsx(SceneObject& g, float value) { SetScaleComponent(g, 0, value); }
void GameObjectEx::lsy(SceneObject& g, float value) { SetScaleComponent(g, 1, value); }
void GameObjectEx::lsz(SceneObject& g, float value) { SetScaleComponent(g, 2, value); }

float GameObjectEx::Distance(const platform::Component& a, const platform::Component& b) {
    return Vector3::Distance(a.GetTransform().Position(), b.GetTransform().Position());
}
