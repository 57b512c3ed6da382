/*
 * Converts references to scene objects, components and assets between their JSON form and live
 * pointers, for the field codecs. Reading takes two steps: ReadSceneRefText checks the form and
 * extracts path and index, then ResolveSceneRef asks the context's resolver for the object.
 * Writing goes through the context's writer. The code after a ctx.Fail call relies on it not
 * returning.
 */
#include "platform/scene/fields.h"

#include "platform/scene/object_path.h"
#include "platform/scene/scene_file.h"

namespace platform {

namespace {

constexpr const char* kRefForms = "a reference (an object path, {\"object\": path, \"index\": k} or null)";

}  // namespace

SceneRefText ReadSceneRefText(const Json& json, FieldReadContext& ctx) {
    // Tested before the JSON is looked at, so even null is refused in a context without a scene
    // resolver.
    if (!dynamic_cast<SceneRefResolver*>(ctx.refs)) ctx.Fail("references are not allowed here");
    SceneRefText ref;
    // Null and an empty string both give an empty path, so a caller that must tell them apart has
    // to test the JSON itself, as the Ref codec does.
    if (json.is_null()) return ref;
    if (json.is_string()) {
        ref.object = json.get<std::string>();
        return ref;
    }
    if (!json.is_object()) ctx.Fail(std::string("expected ") + kRefForms + ", got " + JsonTypeName(json));
    // Unknown members are reported before missing ones, so {"object": "A", "idx": 1} fails on the
    // misspelt "idx" and not on the absent "index".
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == "object" || it.key() == "index") continue;
        FieldPathPart part(ctx.path, it.key());
        ctx.Fail("unknown member " + Quoted(it.key()) + " of a reference (\"object\" and \"index\")");
    }
    const auto object = json.find("object");
    const auto index = json.find("index");
    if (object == json.end() || index == json.end())
        ctx.Fail("a reference object needs both \"object\" (a path) and \"index\" (from 0)");
    {
        // The inner block ends this path part before the one for "index" is made.
        FieldPathPart part(ctx.path, "object");
        ReadField(*object, ref.object, ctx);
    }
    FieldPathPart part(ctx.path, "index");
    ReadField(*index, ref.index, ctx);
    return ref;
}

const AssetPlace& AssetPlaceOf(const FieldReadContext& ctx) {
    const auto* resolver = dynamic_cast<const SceneRefResolver*>(ctx.refs);
    const AssetPlace* place = resolver ? resolver->Assets() : nullptr;
    // A place without a cache counts as no place, so callers may use place.cache unchecked.
    if (!place || !place->cache) ctx.Fail("asset references are not allowed here");
    return *place;
}

std::string AssetReferenceText(const void* asset, const FieldWriteContext& ctx) {
    const auto* writer = dynamic_cast<const SceneRefWriter*>(ctx.refs);
    const AssetCache* cache = writer ? writer->Assets() : nullptr;
    // An empty result covers three cases: no scene writer, a writer without a cache, and a null
    // asset.
    return cache && asset ? cache->TextOf(asset) : std::string();
}

SceneObject& ResolveSceneRef(const std::string& text, FieldReadContext& ctx) {
    auto* resolver = dynamic_cast<SceneRefResolver*>(ctx.refs);
    if (!resolver) ctx.Fail("references are not allowed here");
    std::string error;
    SceneObject* object = resolver->ResolveObject(text, error);
    // The resolver's own reason wins; the general message is used only when it left error empty.
    if (!object) ctx.Fail(error.empty() ? "no object for the reference " + Quoted(text) : error);
    return *object;
}

void FailSceneRefIndex(const SceneRefText& ref, std::size_t count, FieldReadContext& ctx) {
    ctx.Fail(Quoted(ref.object) + " has " + std::to_string(count) + (count == 1 ? " component" : " components") +
             " of the referenced type; index " + std::to_string(ref.index) + " is out of range");
}

Json WriteSceneRef(const SceneObject& target, std::size_t index, FieldWriteContext& ctx) {
    auto* writer = dynamic_cast<SceneRefWriter*>(ctx.refs);
    if (!writer) ctx.Fail("references are not allowed here");
    std::string text = writer->ObjectText(target);
    if (text.empty()) return Json(nullptr);
    // The short form matches reading, where a plain string leaves the index at 0; index 1 needs
    // the object form to survive a round trip.
    if (index == 0) return Json(std::move(text));
    Json ref = Json::object();
    ref["object"] = std::move(text);
    ref["index"] = index;
    return ref;
}

// Works without a context, so the path comes from ObjectPath and may differ from the text a writer
// would choose.
std::string PrintSceneRef(const SceneObject* target, std::size_t index) {
    if (!target) return "none";
    std::string text = Quoted(ObjectPath(*target), 200);
    if (index > 0) text += " (index " + std::to_string(index) + ")";
    return text;
}

}  // namespace platform
