#include "platform/scene/scene_file.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/scene/layers.h"
#include "platform/scene/object_path.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/storage/file_io.h"

namespace platform {
namespace {

constexpr size_t kMaxSceneFileBytes = 64u << 20;  // far above any real scene
// Longest part of a JSON parser's message a message shows.
constexpr size_t kMaxParserMessageChars = 300;

std::string StemOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string DirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

Json ReadJsonFile(const std::string& path) {
    // Bounded and non-blocking: a named pipe, a device or a directory is refused at once.
    const ReadResult read = ReadFile(path, kMaxSceneFileBytes);
    if (!read.Ok())
        throw SceneFileError(ShownPath(path) + ": " + (read.missing ? "cannot open the file" : read.problem));
    try {
        return Json::parse(read.bytes->begin(), read.bytes->end());
    } catch (const Json::exception& e) {
        // Not only parse_error: a number too large for a double is an out_of_range. The
        // parser's message repeats what it last read, which can be anything, of any length.
        throw SceneFileError(ShownPath(path) + ": invalid JSON: " + Sanitized(e.what(), kMaxParserMessageChars));
    }
}

// Levels of the tree under and including root.
size_t TreeHeight(const SceneObject& root) {
    size_t below = 0;
    for (const Transform* child : root.GetTransform().Children())
        below = std::max(below, TreeHeight(child->GetSceneObject()));
    return below + 1;
}

const std::set<std::string> kObjectKeys = {"name",     "id",       "tag",   "layer",      "active",   "static",
                                           "position", "rotation", "scale", "components", "children", "template"};

// The references of a file being loaded resolve through its loader.
class LoaderRefs : public SceneRefResolver {
public:
    LoaderRefs(std::function<SceneObject*(const std::string&, std::string&)> resolve, AssetPlace assets)
        : _resolve(std::move(resolve)), _assets(std::move(assets)) {}
    SceneObject* ResolveObject(const std::string& text, std::string& error) override { return _resolve(text, error); }
    const AssetPlace* Assets() const override { return &_assets; }

private:
    std::function<SceneObject*(const std::string&, std::string&)> _resolve;
    AssetPlace _assets;
};

}  // namespace

void SceneFileLoader::Fail(const std::vector<std::string>& path, const std::string& message) const {
    throw SceneFileError(ShownPath(_path) + ": " + FieldPathText(path) + ": " + message);
}

PreparedScene SceneFileLoader::Prepare(const std::string& path) { return Prepare(ReadJsonFile(path), path); }

PreparedScene SceneFileLoader::Prepare(const Json& doc, const std::string& path) {
    _path = path;
    std::vector<std::string> jp;
    try {
        if (!doc.is_object()) Fail(jp, "a scene file holds one JSON object");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "scene" && it.key() != "objects") Fail({it.key()}, "unknown member " + Quoted(it.key()));
        PreparedScene prepared;
        prepared.path = path;
        prepared.name = StemOf(path);
        if (auto it = doc.find("scene"); it != doc.end()) {
            if (!it->is_string()) Fail({"scene"}, "expected a string, got " + JsonTypeName(*it));
            prepared.name = it->get<std::string>();
        }
        auto objects = doc.find("objects");
        if (objects != doc.end()) {
            if (!objects->is_array()) Fail({"objects"}, "expected an array, got " + JsonTypeName(*objects));
            jp.push_back("objects");
            for (size_t i = 0; i < objects->size(); ++i) {
                jp.push_back(std::to_string(i));
                _roots.push_back(&Build((*objects)[i], nullptr, jp));
                jp.pop_back();
            }
        }
        // Fields last: every object of the file exists, so references resolve in any order.
        LoaderRefs refs([this](const std::string& ref, std::string& error) { return Resolve(ref, error); },
                        AssetPlace{&_world.Assets(), AssetBase()});
        for (auto& p : _pending) {
            FieldReadContext ctx;
            ctx.path = p.path;
            ctx.refs = &refs;
            const ComponentType* type = ComponentRegistry::Instance().Find(std::type_index(typeid(*p.component)));
            try {
                type->readFields(*p.component, *p.fields, ctx);
            } catch (const FieldError& e) {
                throw SceneFileError(ShownPath(_path) + ": " + e.what());
            }
        }
        prepared.roots = _roots;
        return prepared;
    } catch (...) {
        // Refused whole: nothing of the file stays in the world.
        for (SceneObject* r : _built) _world.DestroyImmediate(*r);
        throw;
    }
}

SceneObject& SceneFileLoader::Build(const Json& entry, Transform* parent, std::vector<std::string>& path) {
    if (!entry.is_object()) Fail(path, "expected an object, got " + JsonTypeName(entry));
    // The path holds "objects", i, then "children", j for each level below the roots.
    const size_t depth = path.size() / 2;
    if (depth > kMaxSceneDepth) Fail(path, "objects nest more than " + std::to_string(kMaxSceneDepth) + " levels deep");
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (!kObjectKeys.count(it.key())) {
            path.push_back(it.key());
            Fail(path, "unknown member " + Quoted(it.key()));
        }
    auto member = [&](const char* key) -> const Json* {
        auto it = entry.find(key);
        return it == entry.end() ? nullptr : &*it;
    };
    FieldReadContext ctx;
    auto readMember = [&](const char* key, auto& value) {
        if (const Json* j = member(key)) {
            ctx.path = path;
            ctx.path.push_back(key);
            try {
                ReadField(*j, value, ctx);
            } catch (const FieldError& e) {
                throw SceneFileError(ShownPath(_path) + ": " + e.what());
            }
        }
    };

    SceneObject* object = nullptr;
    std::string templatePath;
    readMember("template", templatePath);
    if (!templatePath.empty()) {
        SceneObject* templateRoot = nullptr;
        std::string error;
        templateRoot = Resolve("@" + templatePath, error);
        if (!templateRoot) {
            path.push_back("template");
            Fail(path, error);
        }
        if (depth - 1 + TreeHeight(*templateRoot) > kMaxSceneDepth) {
            path.push_back("template");
            Fail(path, "with the template's own levels, objects nest more than " + std::to_string(kMaxSceneDepth) +
                           " levels deep");
        }
        object = &_world.CloneDetached(*templateRoot);
        if (parent) object->GetTransform().SetParent(parent, false);
    } else {
        std::string name;
        if (!member("name")) Fail(path, "an object needs a \"name\"");
        readMember("name", name);
        // Detached, like its parent: nothing wakes before the whole file is read.
        object = &_world.CreateDetachedObject(name);
        if (parent) object->GetTransform().SetParent(parent, false);
    }
    if (!parent) _built.push_back(object);
    // Each member starts from the object's own value: a template instance keeps what the
    // file does not override.
    // Each member is read over the object's own value and set back through the object's
    // setter: a template instance keeps what the file leaves out.
    auto update = [&](const char* key, auto value, auto set) {
        readMember(key, value);
        set(value);
    };
    update("name", object->Name(), [&](const std::string& v) { object->SetName(v); });
    update("tag", object->Tag(), [&](const std::string& v) { object->SetTag(v); });
    // A layer is written as its number or, for a named layer, its name.
    if (const Json* layer = member("layer")) {
        int v = -1;
        path.push_back("layer");
        if (layer->is_string()) {
            v = LayerFromName(layer->get<std::string>());
            if (v < 0) Fail(path, "unknown layer name " + Quoted(layer->get<std::string>()));
        } else {
            path.pop_back();
            readMember("layer", v);
            path.push_back("layer");
            if (v < 0 || v > 31) Fail(path, "layer must be 0 to 31 or a layer's name");
        }
        path.pop_back();
        object->SetLayer(v);
    }
    update("active", object->ActiveSelf(), [&](bool v) { object->SetActive(v); });
    update("static", object->IsStatic(), [&](bool v) { object->SetStatic(v); });
    Transform& t = object->GetTransform();
    update("position", t.LocalPosition(), [&](Vector3 v) { t.SetLocalPosition(v); });
    update("scale", t.LocalScale(), [&](Vector3 v) { t.SetLocalScale(v); });
    update("rotation", t.LocalRotation(), [&](Quaternion v) { t.SetLocalRotation(v); });
    if (const Json* id = member("id")) {
        std::string text;
        readMember("id", text);
        if (_ids.count(text)) {
            path.push_back("id");
            Fail(path, "duplicate id " + Quoted(text));
        }
        _ids[text] = object;
        (void)id;
    }
    if (const Json* comps = member("components")) {
        path.push_back("components");
        if (!comps->is_array()) Fail(path, "expected an array, got " + JsonTypeName(*comps));
        for (size_t i = 0; i < comps->size(); ++i) {
            const Json& c = (*comps)[i];
            path.push_back(std::to_string(i));
            if (!c.is_object()) Fail(path, "expected an object, got " + JsonTypeName(c));
            auto typeIt = c.find("type");
            if (typeIt == c.end() || !typeIt->is_string()) Fail(path, "a component needs a \"type\" string");
            std::string typeName = typeIt->get<std::string>();
            const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
            if (!type) {
                path.push_back("type");
                Fail(path, "unknown component type " + Quoted(typeName));
            }
            Component* target = nullptr;
            if (!templatePath.empty()) {
                // On a template instance, a listed type overrides the fields of the copy's own component.
                for (auto& existing : object->Components())
                    if (const Component& e = *existing; std::type_index(typeid(e)) == type->type) {
                        target = existing.get();
                        break;
                    }
            }
            if (!target) target = &object->AttachComponent(type->create());
            if (auto enabled = c.find("enabled"); enabled != c.end()) {
                if (!enabled->is_boolean()) {
                    path.push_back("enabled");
                    Fail(path, "expected true or false, got " + JsonTypeName(*enabled));
                }
                target->SetEnabled(enabled->get<bool>());
            }
            _pending.push_back({target, &c, path});
            path.pop_back();
        }
        path.pop_back();
    }
    if (const Json* children = member("children")) {
        path.push_back("children");
        if (!children->is_array()) Fail(path, "expected an array, got " + JsonTypeName(*children));
        for (size_t i = 0; i < children->size(); ++i) {
            path.push_back(std::to_string(i));
            Build((*children)[i], &t, path);
            path.pop_back();
        }
        path.pop_back();
    }
    return *object;
}

std::string SceneFileLoader::AssetBase() const {
    return _world.AssetDirectory().empty() ? DirOf(_path) : _world.AssetDirectory();
}

SceneObject* SceneFileLoader::Resolve(const std::string& ref, std::string& error) {
    if (ref.empty()) {
        error = "empty reference";
        return nullptr;
    }
    if (ref[0] == '#') {
        auto it = _ids.find(ref.substr(1));
        if (it == _ids.end()) error = "no object with id " + Quoted(ref.substr(1));
        return it == _ids.end() ? nullptr : it->second;
    }
    if (ref[0] == '@') {
        const std::string name = ref.substr(1);
        if (!AssetPathStaysBelow(name)) {
            error = "template path " + Quoted(name) + " leaves the asset directory";
            return nullptr;
        }
        std::string file = AssetBase() + "/" + name;
        try {
            return &_world.LoadTemplate(file);
        } catch (const SceneFileError& e) {
            error = std::string("template could not be loaded: ") + e.what();
            return nullptr;
        }
    }
    SceneObject* found = FindObjectByPath(_roots, ref);
    if (!found) error = "no object at path " + Quoted(ref);
    return found;
}

Scene& SceneFileLoader::Commit(const PreparedScene& prepared) {
    Scene& scene = _world.CreateScene(prepared.name, prepared.path);
    // Awake and OnEnable for the whole file, roots in file order.
    _world.PlaceRoots(scene, prepared.roots);
    return scene;
}

SceneObject& World::LoadTemplate(const std::string& path) {
    auto it = _templateCache.find(path);
    if (it != _templateCache.end() && it->second) return *it->second;
    // A template that names itself, directly or through others, would load forever.
    if (std::find(_templatesLoading.begin(), _templatesLoading.end(), path) != _templatesLoading.end())
        throw SceneFileError(ShownPath(path) + ": the template refers to itself (refer to its root by path instead)");
    SceneFileLoader loader(*this);
    _templatesLoading.push_back(path);
    PreparedScene prepared;
    try {
        prepared = loader.Prepare(path);
    } catch (...) {
        _templatesLoading.pop_back();
        throw;
    }
    _templatesLoading.pop_back();
    if (prepared.roots.size() != 1) {
        for (SceneObject* r : prepared.roots) DestroyImmediate(*r);
        throw SceneFileError(ShownPath(path) + ": /objects: a template file holds exactly one root object");
    }
    SceneObject& root = *prepared.roots.front();
    PlaceRoots(*_templates, {&root});  // templates never become active: they are only copied
    _templateCache[path] = &root;
    return root;
}

std::string World::TemplatePathOf(const SceneObject& templateRoot) const {
    for (auto& [path, ref] : _templateCache)
        if (ref.Get() == &templateRoot) return path;
    return {};
}

// ---------------------------------------------------------------- writing

namespace {

// Objects the writer gives an id, because no path from the roots reads back as them.
using WrittenIds = std::unordered_map<const SceneObject*, std::string>;

// Names the targets of references while a scene is written: paths from the roots where a
// path reads back as the same object, ids where none does, "@file" for template roots.
class WriterRefs : public SceneRefWriter {
public:
    WriterRefs(const Scene& scene, World& world) : _scene(scene), _world(world) {}

    const AssetCache* Assets() const override { return &_world.Assets(); }

    std::string ObjectText(const SceneObject& target) override {
        Scene* s = target.GetScene();
        if (s && s->GetKind() == Scene::Kind::Templates) {
            std::string file = _world.TemplatePathOf(target);
            if (file.empty()) return {};
            const std::string& base = _world.AssetDirectory();
            if (!base.empty() && file.rfind(base + "/", 0) == 0) file = file.substr(base.size() + 1);
            return "@" + file;
        }
        if (s != &_scene) {
            if (_outside.insert(&target).second)
                Log::Warning("Scene " + Quoted(_scene.Name()) + ": references to " + Quoted(target.Name()) +
                             ", which is not in the scene, are written as none");
            return {};
        }
        // A name with a slash or brackets, or starting with '#' or '@', makes a path that reads
        // back as another object or none: such a target is referred to by an id instead.
        std::string path = ObjectPath(target);
        if (!path.empty() && path[0] != '#' && path[0] != '@' &&
            FindObjectByPath(_scene.RootObjects(), path) == &target)
            return path;
        auto [it, added] = ids.emplace(&target, std::string());
        if (added) it->second = "ref-" + std::to_string(ids.size());
        return "#" + it->second;
    }

    WrittenIds ids;

private:
    const Scene& _scene;
    World& _world;
    std::unordered_set<const SceneObject*> _outside;  // targets already warned about
};

// The object's entry; ctx.path holds the entry's place ("/objects/0/children/2").
Json ObjectToJson(const SceneObject& o, FieldWriteContext& ctx, const WrittenIds& ids) {
    Json j = Json::object();
    j["name"] = o.Name();
    if (auto it = ids.find(&o); it != ids.end()) j["id"] = it->second;
    if (o.Tag() != "Untagged") j["tag"] = o.Tag();
    if (o.Layer() != 0) j["layer"] = o.Layer();
    if (!o.ActiveSelf()) j["active"] = false;
    if (o.IsStatic()) j["static"] = true;
    const Transform& t = o.GetTransform();
    auto member = [&](const char* key, const auto& value) {
        FieldPathPart part(ctx.path, key);
        j[key] = WriteField(value, ctx);
    };
    if (t.LocalPosition() != Vector3::Zero()) member("position", t.LocalPosition());
    if (t.LocalRotation() != Quaternion::Identity()) member("rotation", t.LocalRotation());
    if (t.LocalScale() != Vector3::One()) member("scale", t.LocalScale());
    Json comps = Json::array();
    for (auto& c : o.Components()) {
        if (c.get() == &t) continue;
        const Component& component = *c;
        const ComponentType* type = ComponentRegistry::Instance().Find(std::type_index(typeid(component)));
        if (!type) continue;
        Json cj = Json::object();
        cj["type"] = type->name;
        if (!c->Enabled()) cj["enabled"] = false;
        FieldPathPart list(ctx.path, "components");
        FieldPathPart entry(ctx.path, std::to_string(comps.size()));
        // Held in a local: a range-for over items() of a temporary would read it after its end.
        const Json fields = type->writeFields(*c, ctx);
        for (auto& [k, v] : fields.items()) cj[k] = v;
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    Json children = Json::array();
    for (Transform* child : t.Children()) {
        FieldPathPart list(ctx.path, "children");
        FieldPathPart entry(ctx.path, std::to_string(children.size()));
        children.push_back(ObjectToJson(child->GetSceneObject(), ctx, ids));
    }
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

}  // namespace

Json SceneToJson(const Scene& scene) {
    WriterRefs refs(scene, scene.GetWorld());
    FieldWriteContext ctx;
    ctx.refs = &refs;
    auto objects = [&] {
        Json list = Json::array();
        FieldPathPart part(ctx.path, "objects");
        for (SceneObject* r : scene.RootObjects()) {
            FieldPathPart entry(ctx.path, std::to_string(list.size()));
            list.push_back(ObjectToJson(*r, ctx, refs.ids));
        }
        return list;
    };
    Json doc = Json::object();
    doc["scene"] = scene.Name();
    try {
        doc["objects"] = objects();
        // An id found on the way may belong to an object written before it: once more, with every id.
        if (!refs.ids.empty()) doc["objects"] = objects();
    } catch (const FieldError& e) {
        throw SceneFileError("scene " + Quoted(scene.Name()) + ": " + e.what());
    }
    return doc;
}

void WriteSceneFile(const Scene& scene, const std::string& path) {
    std::string text;
    try {
        text = SceneToJson(scene).dump(2) + "\n";
    } catch (const SceneFileError& e) {
        throw SceneFileError(ShownPath(path) + ": cannot write the " + e.what());
    } catch (const Json::exception& e) {
        // A name or text that is not UTF-8 (only code can make one; files are checked).
        throw SceneFileError(ShownPath(path) + ": cannot write the scene: " + e.what());
    }
    // Replaced whole, never left half-written: a temporary file in the same directory,
    // synced, then renamed over the target.
    const WriteResult written = WriteFileAtomic(path, std::string_view(text));
    if (!written.Ok()) throw SceneFileError(written.error);
}

}  // namespace platform
