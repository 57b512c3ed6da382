// The world: every scene object, the loaded scenes, the routine scheduler and the
// deferred destruction queue, with the per-frame passes the frame loop calls in order
// (see platform/app/frame_loop.h). One world is current at a time; game code reaches
// it through World::Current() or the SceneService helpers. Not thread-safe: the whole
// game runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace platform {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world; there must be one.
    static World& Current();
    static World* CurrentOrNull();

    // ---- Objects ----
    /// A new active object in the active scene, or under parent (keeping a local identity placement).
    SceneObject& CreateObject(const std::string& name, Transform* parent = nullptr);
    /// Destroys the object and its subtree at the end of the frame.
    void Destroy(SceneObject& object);
    /// Removes the component at the end of the frame.
    void Destroy(Component& component);
    /// Destroys at once (tools only; never during play).
    void DestroyImmediate(SceneObject& object);
    /// Duplicates a subtree with every configuration field; references that point into
    /// the subtree are remapped to the copies. The copy keeps the original's names and
    /// local placement and goes under parent (or becomes a root of the active scene).
    /// Awake and OnEnable run inside the call; Start before the copy's next step.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    /// Same, placed at a world position and rotation.
    SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    /// Moves a root object into the pseudo-scene that survives scene loads.
    void DontDestroyOnLoad(SceneObject& object);

    // ---- Scenes ----
    Scene* ActiveScene() const { return _active; }
    void SetActiveScene(Scene& scene) { _active = &scene; }
    /// An empty regular scene made in code (tests, tools).
    Scene& CreateScene(const std::string& name);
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
    /// Directory of the shipped data; "@x" references in scene files name files under it.
    void SetAssetDirectory(std::string dir) { _assetDir = std::move(dir); }
    const std::string& AssetDirectory() const { return _assetDir; }

    // ---- Finding ----
    /// Every component of type T on objects active in the hierarchy, in loaded scenes
    /// and the persistent scene; disabled components included. Stable order: scenes
    /// in load order (persistent last), objects depth-first in hierarchy order.
    template <class T> std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        ForEachLiveObject([&](SceneObject& o) {
            for (auto& c : o.Components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyPending) out.push_back(t);
            return false;
        });
        return out;
    }
    template <class T> T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachLiveObject([&](SceneObject& o) {
            found = o.GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    /// The first active object with the tag, or nullptr.
    SceneObject* FindWithTag(const std::string& tag) const;
    /// An object by path from a scene's roots ("Track/Curve 3"), active or not.
    SceneObject* FindByPath(const Scene& scene, const std::string& path) const;

    // ---- Messages ----
    /// Runs the operation registered under that name on every component of the object
    /// (at once; nothing happens where no component registered one).
    void SendMessage(SceneObject& object, const std::string& message);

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
    friend class SceneFileLoader;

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

    // Runs call on every component of every live object, each guarded.
    void Broadcast(const std::function<void(Component&)>& call);
    // Visits live objects (active in hierarchy) depth-first; stops when fn returns true.
    void ForEachLiveObject(const std::function<bool(SceneObject&)>& fn) const;
    SceneObject& NewObject(const std::string& name);
    // A root takes part in play when it sits in a regular or the persistent scene.
    bool IsLiveRoot(const SceneObject& root) const;
    void AddRoot(Scene& scene, SceneObject& object);
    void RemoveRoot(SceneObject& object);
    void RegisterComponent(Component& c);
    void ReleaseBehaviourSlot(Component& c);
    void CompactBehaviours();
    void OnObjectActivated(SceneObject& o);
    void OnObjectDeactivated(SceneObject& o);
    void KillRoutinesOf(const SceneObject& owner);
    void CompactRoutines();
    // One routine pass: the frame's (endOfFrame false) or the end-of-frame one.
    void StepRoutines(bool endOfFrame);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void UnloadNow(Scene& scene);
    SceneObject& Clone(const SceneObject& original, Transform* parent);
    friend class SceneFileWriter;

    std::unordered_map<uint64_t, std::unique_ptr<SceneObject>> _objects;
    std::vector<std::unique_ptr<Scene>> _scenes;  // regular scenes in load order
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<Scene> _templates;
    Scene* _active = nullptr;
    std::string _assetDir;

    std::vector<Component*> _behaviours;  // creation order; nullptr once destroyed
    std::vector<Component*> _startQueue;
    std::vector<uint64_t> _destroyQueue;                               // instance ids
    std::unordered_map<std::string, Ref<SceneObject>> _templateCache;  // file path -> template root
    std::vector<std::string> _templatesLoading;                        // files being loaded, outermost first
    std::vector<Component*> _componentDestroyQueue;
    std::vector<RoutineEntry> _routines;
    int _routineDepth = 0;  // > 0 while routine code runs: stopped frames are freed only at 0
    std::vector<PendingSceneOp> _sceneOps;
    bool _teardown = false;
};

/// Whether the process runs as the game (true) or as a tool editing scenes (false).
/// Tools destroy objects immediately and never cache data the game caches.
bool IsPlaying();
void SetPlaying(bool playing);

}  // namespace platform
