// The world: every scene object, the loaded scenes, the world's clock and engine
// systems, the routine scheduler, the queue of contact events and the deferred
// destruction queue, with the per-frame passes the frame loop calls in order (see
// platform/app/frame_loop.h). Components reach their world through GetWorld(); code
// without an object (static helpers of the game) uses World::Current(), the most recent
// world still alive. Two worlds alive at once share nothing but the process (the shared
// random generator, the service stand-ins). Not thread-safe: the whole game runs on the
// main thread.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/time.h"
#include "platform/scene/asset_cache.h"
#include "platform/scene/component_list.h"
#include "platform/scene/event_queue.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/system.h"

namespace platform {

class World {
public:
    World();
    /// Tears down like an unload of every scene (OnDisable, OnDestroy, children first),
    /// then destroys the systems, last registered first.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The most recently made world that is still alive; there must be one.
    static World& Current();
    static World* CurrentOrNull();

    // ---- Settings ----
    /// Whether this world runs the game (true) or serves a tool editing scenes (false).
    /// A tool's world destroys objects at once and never caches what the game caches.
    bool IsPlaying() const { return _playing; }
    void SetPlaying(bool playing) { _playing = playing; }
    /// Directory of the shipped data; "@x" references in scene files name files under it.
    void SetAssetDirectory(std::string dir) { _assetDir = std::move(dir); }
    const std::string& AssetDirectory() const { return _assetDir; }
    /// The assets scene files of this world named by path, each loaded once (asset_cache.h).
    AssetCache& Assets() { return _assets; }
    const AssetCache& Assets() const { return _assets; }

    // ---- Clock and systems ----
    /// The world's clock (advanced by its frame loop).
    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }

    /// Registers a system of type S, made from args; a second one of the same type is a
    /// programming error (std::logic_error).
    template <class S, class... Args> S& AddSystem(Args&&... args) {
        static_assert(std::is_base_of_v<System, S>, "a world's systems derive from platform::System");
        if (_systemsByType.count(typeid(S))) throw std::logic_error(std::string("a second system ") + typeid(S).name());
        auto made = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *made;
        _systemsByType.emplace(typeid(S), made.get());
        _systems.push_back(std::move(made));
        return ref;
    }
    /// The system of type S, or nullptr when none is registered.
    template <class S> S* FindSystem() const {
        auto it = _systemsByType.find(typeid(S));
        return it == _systemsByType.end() ? nullptr : static_cast<S*>(it->second);
    }
    /// The system of type S; its absence is a programming error (std::logic_error).
    template <class S> S& GetSystem() const {
        if (S* s = FindSystem<S>()) return *s;
        throw std::logic_error(std::string("this world has no system ") + typeid(S).name() +
                               " (platform/app/engine.h registers the engine's systems)");
    }
    /// Steps every system that runs in the phase, in registration order.
    void StepSystems(FramePhase phase, float dt);
    /// Contact events collected during a physics step; DeliverEvents hands them out.
    EventQueue& Events() { return _events; }
    void DeliverEvents() { _events.Deliver(); }

    // ---- Objects ----
    /// A new active object in the active scene, or under parent (keeping a local identity placement).
    SceneObject& CreateObject(const std::string& name, Transform* parent = nullptr);
    /// A new object in no scene: inactive in the hierarchy, so none of its components'
    /// callbacks run, until PlaceRoots puts it (or its root) into a scene. Scene files and
    /// duplication build their trees this way and place them whole.
    SceneObject& CreateDetachedObject(const std::string& name);
    /// Makes detached objects roots of scene, in order, then activates them: Awake and
    /// OnEnable of the whole set, roots in order. Objects of the template scene stay
    /// inactive for ever.
    void PlaceRoots(Scene& scene, const std::vector<SceneObject*>& roots);
    /// Destroys the object and its subtree at the end of the frame (at once in a tool's world).
    void Destroy(SceneObject& object);
    /// Removes the component at the end of the frame.
    void Destroy(Component& component);
    /// Removes the component at once: OnDisable and OnDestroy run inside the call (tools,
    /// which destroy outside any frame). One already queued for the end of the frame leaves
    /// the queue. A Transform goes only with its object: std::invalid_argument.
    void DestroyImmediate(Component& component);
    /// Destroys at once: OnDisable and OnDestroy, children first (tools, and objects a
    /// loader built but never placed).
    void DestroyImmediate(SceneObject& object);
    /// Duplicates a subtree with every configuration field; references that point into
    /// the subtree are remapped to the copies. The copy keeps the original's names and
    /// local placement and goes under parent (or becomes a root of the active scene).
    /// Awake and OnEnable run inside the call; Start before the copy's next step.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    /// The same copy, detached (see CreateDetachedObject): nothing of it is awake until
    /// it is placed. Scene files make their template instances with it.
    SceneObject& CloneDetached(const SceneObject& original);
    /// Same as Instantiate, placed at a world position and rotation.
    SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    /// Moves a root object into the pseudo-scene that survives scene loads.
    void DontDestroyOnLoad(SceneObject& object);

    // ---- Scenes ----
    Scene* ActiveScene() const { return _active; }
    void SetActiveScene(Scene& scene) { _active = &scene; }
    /// An empty regular scene made in code (tests, tools), or for a loaded file (path).
    Scene& CreateScene(const std::string& name, const std::string& path = {});
    Scene* GetSceneByName(const std::string& name) const;
    bool IsSceneLoaded(const std::string& name) const;
    /// All loaded regular scenes in load order.
    std::vector<Scene*> LoadedScenes() const;
    Scene& PersistentScene() { return *_persistent; }
    Scene& TemplateScene() { return *_templates; }

    /// A scene name maps to ASSETS/scenes/NAME.json.
    std::string ScenePath(const std::string& name) const;

    /// Loads a scene file now (tests, tools, the headless runner). Throws SceneFileError.
    Scene& LoadSceneFile(const std::string& path, LoadSceneMode mode = LoadSceneMode::Additive);
    /// Queues a load by scene name; carried out in the scene-load step at the end of this frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    /// The root of a template file, loaded once into the hidden template scene and
    /// kept for the world's life. Templates never run; Instantiate makes live copies.
    /// Throws SceneFileError for a broken file.
    SceneObject& LoadTemplate(const std::string& path);
    /// The file a template root was loaded from (empty for other objects).
    std::string TemplatePathOf(const SceneObject& templateRoot) const;

    // ---- Finding ----
    /// Every component of type T on objects active in the hierarchy, in loaded scenes
    /// and the persistent scene; disabled components included, components being removed
    /// not. In creation order (file order for a loaded scene). The world keeps these sets
    /// up to date as objects activate and deactivate, so a lookup walks no tree.
    template <class T> std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        TypeSetFor(typeid(T), &IsA<T>).members.ForEachComponent([&](Component& c) { out.push_back(As<T>(c)); });
        return out;
    }
    /// The first of FindObjectsOfType<T>(), or nullptr.
    template <class T> T* FindObjectOfType() const {
        Component* first = TypeSetFor(typeid(T), &IsA<T>).members.FirstComponent();
        return first ? As<T>(*first) : nullptr;
    }
    /// The first active object with the tag (in creation order), or nullptr.
    SceneObject* FindWithTag(const std::string& tag) const;
    /// An object by path from a scene's roots ("Track/Curve 3", "Row/Zone[2]"), active or not.
    SceneObject* FindByPath(const Scene& scene, const std::string& path) const;

    // ---- Messages ----
    /// Runs the operation registered under that name on every component of the object
    /// (at once; nothing happens where no component registered one). Returns how many
    /// handlers ran (one that threw counts: it ran, and was logged).
    int SendMessage(SceneObject& object, const std::string& message);

    // ---- Routines ----
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutinesOf(const Component& starter);
    int RunningRoutineCount() const;

    // ---- Frame passes, called by the frame loop in this order ----
    void RunStartPass();
    void RunFixedUpdate();
    void RunUpdate();
    void RunRoutines();
    void RunLateUpdate();
    void RunEndOfFrameRoutines();
    /// Deferred destruction, then queued scene unloads and loads.
    void RunDestroyAndLoads();
    /// Application events, delivered to every component of live objects.
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationFocus(bool focused);
    void BroadcastApplicationQuit();

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct RoutineEntry {
        Routine::Handle handle;
        SceneObject* owner = nullptr;
        const Component* starter = nullptr;
        std::shared_ptr<RoutineHandle::State> state;
    };
    struct PendingSceneOp {
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Additive;
        bool unload = false;
        std::shared_ptr<AsyncOperation> op;
    };
    // The components of active objects that are of one looked-up type.
    struct TypeSet {
        bool (*isA)(const Component&) = nullptr;
        ComponentListBase members;
    };

    template <class T> static bool IsA(const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }
    template <class T> static T* As(Component& c) {
        // Interfaces that are not components (a game's small interface types) need the cross-cast.
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(&c);
        else return dynamic_cast<T*>(&c);
    }
    // The set of a type, made on first use from the components of active objects.
    TypeSet& TypeSetFor(std::type_index type, bool (*isA)(const Component&)) const;
    // The sets a component's dynamic type belongs to.
    const std::vector<TypeSet*>& SetsOf(const Component& c) const;
    // A component of an active object joins (or leaves) the lookup sets.
    void JoinLive(Component& c);
    void LeaveLive(Component& c);

    // Runs call on every component of every live object, each guarded.
    void Broadcast(const std::function<void(Component&)>& call);
    SceneObject& NewObject(const std::string& name);
    // A root takes part in play when it sits in a regular or the persistent scene.
    bool IsLiveRoot(const SceneObject& root) const;
    void AddRoot(Scene& scene, SceneObject& object);
    void RemoveRoot(SceneObject& object);
    void RegisterComponent(Component& c);
    void OnObjectActivated(SceneObject& o);
    void OnObjectDeactivated(SceneObject& o);
    void KillRoutinesOf(const SceneObject& owner);
    void CompactRoutines();
    // One routine pass: the frame's (endOfFrame false) or the end-of-frame one.
    void StepRoutines(bool endOfFrame);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void UnloadNow(Scene& scene);
    // Puts a detached copy under parent, or makes it a root of the active scene; it wakes there.
    void PlaceCopy(SceneObject& copy, Transform* parent);
    // Destroys every object (scenes in load order, then survivors, templates and
    // detached objects), children first, until none is left.
    void TearDown();

    Time _time;
    bool _playing = true;
    std::string _assetDir;
    AssetCache _assets;
    std::vector<std::unique_ptr<System>> _systems;  // registration order
    std::unordered_map<std::type_index, System*> _systemsByType;
    EventQueue _events;

    std::unordered_map<uint64_t, std::unique_ptr<SceneObject>> _objects;
    std::vector<std::unique_ptr<Scene>> _scenes;  // regular scenes in load order
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<Scene> _templates;
    Scene* _active = nullptr;

    // Lookup sets. Mutable: a set is made by the first lookup of its type.
    mutable ComponentListBase _live;  // every component of active objects, not being removed
    mutable std::unordered_map<std::type_index, std::unique_ptr<TypeSet>> _typeSets;
    mutable std::unordered_map<std::type_index, std::vector<TypeSet*>> _setsByDynamicType;

    ComponentList<Component> _behaviours;  // every behaviour, for the frame passes
    // By weak handle: a behaviour destroyed before its start pass (at once, in a tool, also
    // from inside the pass) reads as none, with no search of the queue on every destruction.
    std::vector<Ref<Component>> _startQueue;
    std::vector<uint64_t> _destroyQueue;                               // instance ids
    std::unordered_map<std::string, Ref<SceneObject>> _templateCache;  // file path -> template root
    std::vector<std::string> _templatesLoading;                        // files being loaded, outermost first
    std::vector<Component*> _componentDestroyQueue;
    std::vector<RoutineEntry> _routines;
    int _routineDepth = 0;  // > 0 while routine code runs: stopped frames are freed only at 0
    std::vector<PendingSceneOp> _sceneOps;
    bool _teardown = false;
};

}  // namespace platform
