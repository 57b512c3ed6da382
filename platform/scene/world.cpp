#include "platform/scene/world.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "platform/core/guarded.h"
#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/scene/object_path.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"

namespace platform {
namespace {
// Worlds alive, oldest first: Current() is the newest.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}
}  // namespace

World::World() {
    _persistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad", Scene::Kind::Persistent);
    _templates = std::make_unique<Scene>(*this, "Templates", Scene::Kind::Templates);
    _active = &CreateScene("Main");
    LiveWorlds().push_back(this);
}

World::~World() {
    TearDown();
    _events.Clear();
    _teardown = true;
    for (auto& r : _routines) DestroyRoutine(r.handle);
    _routines.clear();
    // Last registered first; each is no longer found once its destruction begins.
    while (!_systems.empty()) {
        const System& last = *_systems.back();
        _systemsByType.erase(typeid(last));
        _systems.pop_back();
    }
    auto& worlds = LiveWorlds();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
}

void World::TearDown() {
    // The same teardown as an unload, scene by scene. An OnDestroy may make objects
    // (in the active scene, or detached): they go in the next round.
    while (!_objects.empty()) {
        for (Scene* s : LoadedScenes()) UnloadNow(*s);
        for (Scene* s : {_persistent.get(), _templates.get()})
            while (!s->_roots.empty()) DestroyNow(*s->_roots.front());
        // Detached objects (a loader's unfinished tree) and anything made meanwhile.
        std::vector<uint64_t> rest;
        for (auto& [id, o] : _objects)
            if (!o->GetTransform().Parent()) rest.push_back(id);
        std::sort(rest.begin(), rest.end());
        for (uint64_t id : rest)
            if (auto it = _objects.find(id); it != _objects.end()) DestroyNow(*it->second);
        CompactRoutines();
    }
}

World& World::Current() {
    if (LiveWorlds().empty()) throw std::logic_error("there is no world");
    return *LiveWorlds().back();
}

World* World::CurrentOrNull() { return LiveWorlds().empty() ? nullptr : LiveWorlds().back(); }

void World::StepSystems(FramePhase phase, float dt) {
    // By index: a system's step may register another system.
    for (size_t i = 0; i < _systems.size(); ++i)
        if (_systems[i]->RunsIn(phase)) _systems[i]->Step(*this, phase, dt);
}

// ---------------------------------------------------------------- lookup sets

World::TypeSet& World::TypeSetFor(std::type_index type, bool (*isA)(const Component&)) const {
    auto it = _typeSets.find(type);
    if (it != _typeSets.end()) return *it->second;
    auto made = std::make_unique<TypeSet>();
    made->isA = isA;
    TypeSet& set = *made;
    _typeSets.emplace(type, std::move(made));
    // Filled once from every component of the active objects (also those that joined
    // during a walk still running); kept up to date from now on.
    _live.ForEachMember([&](Component& c) {
        if (isA(c)) set.members.Add(c);
    });
    _setsByDynamicType.clear();  // every dynamic type is matched against the new set on its next join
    return set;
}

const std::vector<World::TypeSet*>& World::SetsOf(const Component& c) const {
    auto it = _setsByDynamicType.find(typeid(c));
    if (it != _setsByDynamicType.end()) return it->second;
    std::vector<TypeSet*> sets;
    // c's dynamic type decides membership, so any component of that type stands for all of them.
    for (auto& [type, set] : _typeSets)
        if (set->isA(c)) sets.push_back(set.get());
    return _setsByDynamicType.emplace(typeid(c), std::move(sets)).first->second;
}

void World::JoinLive(Component& c) {
    if (_live.Contains(c)) return;
    _live.Add(c);
    for (TypeSet* set : SetsOf(c)) set->members.Add(c);
}

void World::LeaveLive(Component& c) {
    if (!_live.Contains(c)) return;
    _live.Remove(c);
    for (TypeSet* set : SetsOf(c)) set->members.Remove(c);
}

// ---------------------------------------------------------------- objects

SceneObject& World::NewObject(const std::string& name) {
    auto o = std::make_unique<SceneObject>(*this, name);
    SceneObject& ref = *o;
    _objects.emplace(o->InstanceId(), std::move(o));
    RegisterComponent(ref.GetTransform());
    return ref;
}

bool World::IsLiveRoot(const SceneObject& root) const {
    return root._scene && root._scene->GetKind() != Scene::Kind::Templates && !root._destroyPending;
}

void World::AddRoot(Scene& scene, SceneObject& object) {
    object._scene = &scene;
    scene._roots.push_back(&object);
}

void World::RemoveRoot(SceneObject& object) {
    if (!object._scene) return;
    auto& roots = object._scene->_roots;
    roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
    object._scene = nullptr;
}

SceneObject& World::CreateObject(const std::string& name, Transform* parent) {
    SceneObject& o = NewObject(name);
    if (parent) o.GetTransform().SetParent(parent, false);
    else PlaceRoots(*_active, {&o});
    return o;
}

SceneObject& World::CreateDetachedObject(const std::string& name) { return NewObject(name); }

void World::PlaceRoots(Scene& scene, const std::vector<SceneObject*>& roots) {
    for (SceneObject* r : roots) {
        assert(!r->GetTransform().Parent() && !r->_scene && "PlaceRoots takes detached roots");
        AddRoot(scene, *r);
    }
    // Every root is in the scene before the first Awake, so any of them can find the others.
    for (SceneObject* r : roots) r->RefreshActive(IsLiveRoot(*r));
}

void World::RegisterComponent(Component& c) {
    if (c.IsBehaviour()) _behaviours.Add(c);
}

void World::OnObjectActivated(SceneObject& o) {
    // Into the lookups first, all of them: an Awake finds the object's other components.
    for (auto& c : o._components)
        if (!c->_destroyPending) JoinLive(*c);
    // Index loop: Awake may add components to this object.
    for (size_t i = 0; i < o._components.size(); ++i) {
        Component& c = *o._components[i];
        if (c._destroyPending) continue;
        if (!c._awoken) {
            c._awoken = true;
            Guarded([&] { c.Awake(); });
            if (!o._activeInHierarchy) return;
        }
        if (c._enabled && !c._enabledCalled) {
            c._enabledCalled = true;
            Guarded([&] { c.OnEnable(); });
            if (!c._started && c.IsBehaviour()) _startQueue.push_back(&c);
            if (!o._activeInHierarchy) return;
        }
    }
}

void World::OnObjectDeactivated(SceneObject& o) {
    // Out of the lookups first: an OnDisable no longer finds its own object.
    for (auto& c : o._components) LeaveLive(*c);
    for (size_t i = 0; i < o._components.size(); ++i) {
        Component& c = *o._components[i];
        if (c._enabledCalled) {
            c._enabledCalled = false;
            Guarded([&] { c.OnDisable(); });
        }
    }
    KillRoutinesOf(o);
}

void World::Destroy(SceneObject& object) {
    if (object._destroyPending) return;
    if (!IsPlaying()) {
        DestroyImmediate(object);
        return;
    }
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o._destroyPending = true;
        for (Transform* c : o._transform->Children()) mark(c->GetSceneObject());
    };
    mark(object);
    _destroyQueue.push_back(object.InstanceId());
}

void World::Destroy(Component& component) {
    if (component._destroyPending || dynamic_cast<Transform*>(&component)) return;
    component._destroyPending = true;
    LeaveLive(component);  // no lookup finds a component on its way out
    _componentDestroyQueue.push_back(&component);
}

void World::DestroyImmediate(SceneObject& object) { DestroyNow(object); }

void World::DestroyImmediate(Component& component) {
    if (dynamic_cast<Transform*>(&component))
        throw std::invalid_argument("the Transform of " + Quoted(component.Name()) +
                                    " is destroyed only with its object");
    // Its object is on its way already: the component goes with it, in the object's order.
    if (component._object->_destroying) return;
    _componentDestroyQueue.erase(std::remove(_componentDestroyQueue.begin(), _componentDestroyQueue.end(), &component),
                                 _componentDestroyQueue.end());
    component._destroyPending = true;
    DestroyComponentNow(component);
}

void World::DestroyNow(SceneObject& object) {
    // Once: a child's OnDestroy that destroys its parent at once (a tool's world) finds it
    // already on its way.
    if (object._destroying) return;
    object._destroying = true;
    // Children first, so a parent's OnDestroy still sees a consistent subtree above it.
    while (!object._transform->_children.empty()) DestroyNow(object._transform->_children.back()->GetSceneObject());
    if (object._activeInHierarchy) {
        object._activeInHierarchy = false;
        OnObjectDeactivated(object);
    }
    KillRoutinesOf(object);
    // By index: an OnDestroy may add components to its object (they go with it, never awake).
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (c._awoken) Guarded([&] { c.OnDestroy(); });
        LeaveLive(c);  // an OnDestroy may have reactivated the object
        _behaviours.Remove(c);
    }
    // A component queued for removal (also from an OnDestroy just above) goes with its object.
    for (auto& c : object._components)
        _componentDestroyQueue.erase(std::remove(_componentDestroyQueue.begin(), _componentDestroyQueue.end(), c.get()),
                                     _componentDestroyQueue.end());
    if (Transform* parent = object._transform->_parent) {
        auto& s = parent->_children;
        s.erase(std::remove(s.begin(), s.end(), object._transform), s.end());
    } else {
        RemoveRoot(object);
    }
    _objects.erase(object.InstanceId());
}

void World::DestroyComponentNow(Component& c) {
    SceneObject& o = *c._object;
    if (c._enabledCalled) {
        c._enabledCalled = false;
        Guarded([&] { c.OnDisable(); });
    }
    StopRoutinesOf(c);
    if (c._awoken) Guarded([&] { c.OnDestroy(); });
    LeaveLive(c);
    _behaviours.Remove(c);
    auto& list = o._components;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; }), list.end());
}

void World::DontDestroyOnLoad(SceneObject& object) {
    Transform* root = object._transform->Root();
    SceneObject& r = root->GetSceneObject();
    if (r._scene == _persistent.get()) return;
    RemoveRoot(r);
    AddRoot(*_persistent, r);
}

SceneObject& World::CloneDetached(const SceneObject& original) {
    FieldCopyContext ctx;
    // Pass 1: the object tree and empty components, mapping every original to its copy.
    // Built detached, so nothing of it wakes before its fields are copied.
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::function<SceneObject&(const SceneObject&, Transform*)> build = [&](const SceneObject& src,
                                                                            Transform* into) -> SceneObject& {
        SceneObject& copy = CreateDetachedObject(src.Name());
        copy.SetTag(src.Tag());
        copy.SetLayer(src.Layer());
        copy.SetStatic(src.IsStatic());
        copy.SetActive(src.ActiveSelf());
        const Transform& from = src.GetTransform();
        Transform& to = copy.GetTransform();
        to.SetLocalPosition(from.LocalPosition());
        to.SetLocalRotation(from.LocalRotation());
        to.SetLocalScale(from.LocalScale());
        if (into) to.SetParent(into, false);
        ctx.remap[&src] = &copy;
        ctx.remap[&from] = &to;
        for (auto& c : src.Components()) {
            if (c.get() == &from || c->IsDestroyPending()) continue;
            const Component& component = *c;
            const ComponentType* type = ComponentRegistry::Instance().Find(std::type_index(typeid(component)));
            if (!type) {
                Log::Error("Cannot duplicate unregistered component on " + Quoted(src.Name()));
                continue;
            }
            Component& made = copy.AttachComponent(type->create());
            made.SetEnabled(c->Enabled());
            ctx.remap[c.get()] = &made;
            pairs.emplace_back(c.get(), &made);
        }
        for (Transform* child : from.Children()) build(child->GetSceneObject(), &to);
        return copy;
    };
    SceneObject& root = build(original, nullptr);
    // Pass 2: configuration fields, with references into the subtree remapped.
    for (auto& [src, dst] : pairs)
        ComponentRegistry::Instance().Find(std::type_index(typeid(*src)))->copyFields(*dst, *src, ctx);
    return root;
}

SceneObject& World::Instantiate(const SceneObject& original, Transform* parent) {
    SceneObject& copy = CloneDetached(original);
    PlaceCopy(copy, parent);
    return copy;
}

void World::PlaceCopy(SceneObject& copy, Transform* parent) {
    if (parent) copy.GetTransform().SetParent(parent, false);
    else PlaceRoots(*_active, {&copy});
}

SceneObject& World::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    SceneObject& copy = CloneDetached(original);
    Transform& t = copy.GetTransform();
    // The world pose as a local one under parent, set before the copy wakes.
    t.SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
    t.SetLocalRotation(parent ? Quaternion::Inverse(parent->Rotation()) * rotation : rotation);
    PlaceCopy(copy, parent);
    return copy;
}

// ---------------------------------------------------------------- scenes

Scene& World::CreateScene(const std::string& name, const std::string& path) {
    auto s = std::make_unique<Scene>(*this, name, Scene::Kind::Regular);
    s->_path = path;
    Scene& ref = *s;
    _scenes.push_back(std::move(s));
    return ref;
}

Scene* World::GetSceneByName(const std::string& name) const {
    for (auto& s : _scenes)
        if (s->_name == name) return s.get();
    return nullptr;
}

bool World::IsSceneLoaded(const std::string& name) const { return GetSceneByName(name) != nullptr; }

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : _scenes) out.push_back(s.get());
    return out;
}

std::string World::ScenePath(const std::string& name) const {
    return (_assetDir.empty() ? std::string() : _assetDir + "/") + "scenes/" + name + ".json";
}

void World::UnloadNow(Scene& scene) {
    // Until empty: an OnDestroy may make objects in this scene while it is being unloaded.
    while (!scene._roots.empty()) DestroyNow(*scene._roots.front());
    if (_active == &scene) _active = nullptr;
    _scenes.erase(std::remove_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == &scene; }),
                  _scenes.end());
    if (!_active) _active = _scenes.empty() ? &CreateScene("Main") : _scenes.front().get();
}

Scene& World::LoadSceneFile(const std::string& path, LoadSceneMode mode) {
    // Parse and build everything first: a broken file leaves the world untouched.
    SceneFileLoader loader(*this);
    PreparedScene prepared = loader.Prepare(path);
    if (mode == LoadSceneMode::Single) {
        auto scenes = LoadedScenes();
        for (Scene* s : scenes) UnloadNow(*s);
        // The fresh "Main" scene made by UnloadNow is replaced by the loaded one.
        Scene* placeholder = _active;
        Scene& loaded = loader.Commit(prepared);
        _active = &loaded;
        if (placeholder && placeholder != &loaded && placeholder->_roots.empty()) {
            _scenes.erase(
                std::remove_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == placeholder; }),
                _scenes.end());
        }
        return loaded;
    }
    return loader.Commit(prepared);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    _sceneOps.push_back({name, mode, false, op});
    return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    _sceneOps.push_back({name, LoadSceneMode::Additive, true, op});
    return op;
}

// ---------------------------------------------------------------- finding

SceneObject* World::FindWithTag(const std::string& tag) const {
    // Every object has one transform: the transforms of active objects are the active objects.
    SceneObject* found = nullptr;
    TypeSetFor(typeid(Transform), &IsA<Transform>).members.ForEachComponent([&](Component& c) {
        if (!found && c.GetSceneObject().Tag() == tag) found = &c.GetSceneObject();
    });
    return found;  // like every lookup, also an object destroyed in this frame, until its end
}

SceneObject* World::FindByPath(const Scene& scene, const std::string& path) const {
    return FindObjectByPath(scene.RootObjects(), path);
}

// ---------------------------------------------------------------- messages

int World::SendMessage(SceneObject& object, const std::string& message) {
    auto& registry = ComponentRegistry::Instance();
    int ran = 0;
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (const auto* handler = registry.FindMessage(c, message)) {
            ++ran;
            Guarded([&] { (*handler)(c); });
        }
    }
    return ran;
}

// ---------------------------------------------------------------- routines

namespace {
// Counts routine code on the stack (a routine pass, or a routine's first run inside
// StartRoutine), so that stopped routines are freed only once none of them runs.
class RoutineDepthGuard {
public:
    explicit RoutineDepthGuard(int& depth) : _depth(&depth) { ++*_depth; }
    ~RoutineDepthGuard() { --*_depth; }
    RoutineDepthGuard(const RoutineDepthGuard&) = delete;
    RoutineDepthGuard& operator=(const RoutineDepthGuard&) = delete;

private:
    int* _depth;
};
}  // namespace

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    RoutineHandle handle;
    if (!routine.Valid()) return handle;
    Routine::Handle h = routine.Release();
    SceneObject& object = owner.GetSceneObject();
    if (!object.ActiveInHierarchy()) {
        Log::Error("Routine couldn't be started because the object " + Quoted(object.Name()) + " is inactive");
        DestroyRoutine(h);
        return handle;
    }
    handle._state = std::make_shared<RoutineHandle::State>();
    _routines.push_back({h, &object, &owner, handle._state});
    auto state = handle._state;
    {
        RoutineDepthGuard running(_routineDepth);
        BeginRoutine(h, _time);  // may stop itself, or deactivate its object, while running
    }
    if (h.promise().done || !state->running) {
        state->running = false;
        CompactRoutines();
    }
    return handle;
}

void World::StopRoutine(const RoutineHandle& handle) {
    if (handle._state) handle._state->running = false;
}

void World::StopRoutinesOf(const Component& starter) {
    for (auto& r : _routines)
        if (r.starter == &starter) r.state->running = false;
}

void World::KillRoutinesOf(const SceneObject& owner) {
    for (auto& r : _routines)
        if (r.owner == &owner) r.state->running = false;
}

int World::RunningRoutineCount() const {
    int n = 0;
    for (auto& r : _routines) n += r.state->running ? 1 : 0;
    return n;
}

void World::CompactRoutines() {
    // Stopped routines are destroyed here, never while routine code is running: a
    // routine that stopped itself (or whose object went inactive) is still on the
    // stack until its next wait, also when it starts a routine that ends at once.
    if (_routineDepth > 0) return;
    for (auto& r : _routines) {
        if (!r.state->running && r.handle) {
            DestroyRoutine(r.handle);
            r.handle = nullptr;
        }
    }
    _routines.erase(std::remove_if(_routines.begin(), _routines.end(), [](auto& r) { return !r.handle; }),
                    _routines.end());
}

void World::StepRoutines(bool endOfFrame) {
    {
        RoutineDepthGuard running(_routineDepth);
        size_t n = _routines.size();  // routines started during the pass wait for the next one
        for (size_t i = 0; i < n && i < _routines.size(); ++i) {
            auto state = _routines[i].state;
            Routine::Handle h = _routines[i].handle;
            if (!state->running || !h) continue;
            if (StepRoutine(h, endOfFrame, _time)) state->running = false;
        }
    }
    CompactRoutines();
}

void World::RunRoutines() { StepRoutines(false); }

void World::RunEndOfFrameRoutines() { StepRoutines(true); }

// ---------------------------------------------------------------- frame passes

void World::RunStartPass() {
    // Start may enable or create more behaviours; they are started in the same pass.
    for (size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i].Get();
        if (!c || c->_started || !c->IsActiveAndEnabled() || c->_destroyPending) continue;
        c->_started = true;
        Guarded([&] { c->Start(); });
    }
    _startQueue.clear();
}

void World::RunFixedUpdate() {
    // Behaviours made during the pass wait for their Start (they join the list after it).
    _behaviours.ForEach([](Component& c) {
        if (c._started && c.IsActiveAndEnabled()) Guarded([&] { c.FixedUpdate(); });
    });
}

void World::RunUpdate() {
    _behaviours.ForEach([](Component& c) {
        if (c._started && c.IsActiveAndEnabled()) Guarded([&] { c.Update(); });
    });
}

void World::RunLateUpdate() {
    _behaviours.ForEach([](Component& c) {
        if (c._started && c.IsActiveAndEnabled()) Guarded([&] { c.LateUpdate(); });
    });
}

void World::RunDestroyAndLoads() {
    // Destruction may queue more (OnDestroy destroying others): drain until empty.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        auto components = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        for (Component* c : components) DestroyComponentNow(*c);
        auto objects = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (uint64_t id : objects) {
            // Objects already gone with a destroyed ancestor are no longer in the table.
            auto it = _objects.find(id);
            if (it != _objects.end()) DestroyNow(*it->second);
        }
    }
    CompactRoutines();

    auto ops = std::move(_sceneOps);
    _sceneOps.clear();
    for (auto& op : ops) {
        if (op.unload) {
            if (Scene* s = GetSceneByName(op.name)) UnloadNow(*s);
            else op.op->error = "scene '" + op.name + "' is not loaded";
        } else {
            try {
                LoadSceneFile(ScenePath(op.name), op.mode);
            } catch (const std::exception& e) {
                op.op->error = e.what();
                if (op.op->logError) Log::Error(e.what());
            }
        }
        op.op->done = true;
    }
}

void World::Broadcast(const std::function<void(Component&)>& call) {
    _live.ForEachComponent([&](Component& c) {
        if (c.GetSceneObject().ActiveInHierarchy()) Guarded([&] { call(c); });
    });
}

void World::BroadcastApplicationPause(bool paused) {
    Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::BroadcastApplicationFocus(bool focused) {
    Broadcast([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void World::BroadcastApplicationQuit() {
    Broadcast([](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace platform
