// Scene objects: named nodes of a scene with a transform, components, a tag, a
// layer, an active flag and the static-batching marker. Objects are owned by the
// World; hold Ref<SceneObject> (not raw pointers) where a reference may outlive one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace platform {

class Scene;
class World;

class SceneObject final : public Object {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    /// Physics layer, 0 to 31.
    int Layer() const { return _layer; }
    /// Sets the layer; a value outside 0 to 31 is a programming error (std::out_of_range).
    void SetLayer(int layer);
    /// Marks geometry that never moves (copied by duplication; the renderer may batch it).
    bool IsStatic() const { return _isStatic; }
    void SetStatic(bool isStatic) { _isStatic = isStatic; }

    /// Own active flag.
    bool ActiveSelf() const { return _activeSelf; }
    /// Active and every ancestor active.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() { return *_transform; }
    const Transform& GetTransform() const { return *_transform; }
    World& GetWorld() const { return *_world; }
    /// The scene this object belongs to (the scene of its root).
    Scene* GetScene() const;
    /// Set once Destroy was called; the object lives on until the end of the frame.
    bool IsDestroyPending() const { return _destroyPending; }

    /// Adds a component; Awake and OnEnable run at once when the object is active.
    template <class T> T& AddComponent() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    /// Adds an already made component (scene files and duplication make them through the
    /// registry); Awake and OnEnable run at once when the object is active.
    Component& AttachComponent(std::unique_ptr<Component> component);
    /// Components in the order they were added; the Transform is first.
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <class T> T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyPending) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyPending) out.push_back(t);
        return out;
    }
    /// Self first, then the nearest ancestor that has one.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = _transform; t; t = t->Parent()) {
            const SceneObject& o = t->GetSceneObject();
            if (!includeInactive && !o.ActiveInHierarchy()) continue;
            if (T* c = o.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    /// Depth-first pre-order over self and descendants, self first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* c = GetComponent<T>()) return c;
        for (Transform* child : _transform->Children())
            if (T* c = child->GetSceneObject().GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyPending) out.push_back(t);
        for (Transform* child : _transform->Children())
            child->GetSceneObject().CollectInChildren<T>(out, includeInactive);
    }
    // Recomputes the active-in-hierarchy flag of this subtree and runs the
    // activation or deactivation callbacks where it changed.
    void RefreshActive(bool parentActive);

    World* _world = nullptr;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _isStatic = false;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;  // true once placed in the world and active
    bool _destroyPending = false;
    bool _destroying = false;  // its destruction has begun (OnDisable and OnDestroy are running)
    Scene* _scene = nullptr;   // for roots; children take their root's scene
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
};

// Component helpers that need the full SceneObject.
inline Transform& Component::GetTransform() const { return _object->GetTransform(); }
inline World& Component::GetWorld() const { return _object->GetWorld(); }
inline const std::string& Component::Name() const { return _object->Name(); }
template <class T> T* Component::GetComponent() const { return _object->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return _object->GetComponentInParent<T>(includeInactive);
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _object->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _object->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace platform
