// game: Singleton<T>, the base of a component type of which the process keeps one
// instance (Globals, SaveManager). The instance is the first such component found in the
// loaded scenes, or a new object "<type name> (Singleton)" made to survive scene loads.
// It is held as a Ref, so once its object is destroyed (a test's world ends, a scene that
// held it unloads) the next request finds or makes a fresh one instead of a dangling one.
#pragma once

#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

template <class T> class Singleton : public platform::Behaviour {
public:
    /// The one instance, found or made on first use; never none.
    static T& Instance() {
        // Reentrant: T's Awake runs inside this call and may ask for the instance again.
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (T* existing = m_Instance.Get()) return *existing;
        platform::World& world = platform::World::Current();
        if (T* found = world.FindObjectOfType<T>()) {
            m_Instance = found;
            return *found;
        }
        platform::SceneObject& object = world.CreateObject(TypeName() + " (Singleton)");
        T& made = object.template AddComponent<T>();
        m_Instance = &made;
        world.DontDestroyOnLoad(object);
        return made;
    }

protected:
    /// Per component type: made on first use, around the whole lookup and creation.
    static inline std::recursive_mutex m_Lock;
    static inline platform::Ref<T> m_Instance;

private:
    // The name the type is registered under ("Globals"), as the scene files name it.
    static std::string TypeName() {
        const platform::ComponentType* type = platform::ComponentRegistry::Instance().Find(typeid(T));
        return type ? type->name : typeid(T).name();
    }
};
