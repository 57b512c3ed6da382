// Components: the pieces of behaviour and data attached to a scene object.
// Every game behaviour derives from Behaviour and overrides the lifecycle hooks it
// needs. The world calls them in the documented frame order (docs/architecture.md):
//   Awake      once, when the object is first active (also for objects made at run time)
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, before the component's first FixedUpdate or Update
//   FixedUpdate / Update / LateUpdate   each fixed step / frame, while enabled and active
//   OnDisable  when disabled or its object deactivated; OnDestroy when destroyed (also
//              when its world ends: every teardown runs OnDisable and OnDestroy)
//   OnTransformParentChanged   after its object, or an ancestor, moved to a new parent
// Trigger and collision events are delivered to disabled components too.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/routine.h"

namespace platform {

class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& GetSceneObject() const { return *_object; }
    Transform& GetTransform() const;
    /// The world of this component's object: its clock, systems and lookups.
    World& GetWorld() const;
    /// The object's name.
    const std::string& Name() const;

    /// Disabled components get no Update, FixedUpdate or LateUpdate; their routines run on.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    /// Set once World::Destroy was called on this component; it goes at the end of the frame.
    bool IsDestroyPending() const { return _destroyPending; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Starts a routine owned by this component's object; it runs at once up to its
    /// first wait. It stops when the object is deactivated or destroyed, not when this
    /// component is disabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    /// Stops every routine this component started.
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    /// True for components whose frame hooks matter (behaviours); plain data components
    /// such as Transform are skipped by the per-frame passes.
    virtual bool IsBehaviour() const { return true; }

private:
    friend class SceneObject;
    friend class World;
    friend class Transform;

    SceneObject* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable delivered and OnDisable not yet
    bool _destroyPending = false;
};

/// The base of game behaviours; the same as Component, named for readability.
class Behaviour : public Component {};

}  // namespace platform
