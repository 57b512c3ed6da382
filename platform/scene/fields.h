// Scene fields: the field reflection of platform/fields (visitors, contexts, codecs of the
// plain and core types) plus the codec of Ref<T>, the fields that refer to scene objects,
// transforms and components. Components include this header for their Fields lists.
//
// A reference is written as the text that names the target's object (an object path
// "Track/Curve 3", "#id", or "@templates/coin.json" for a template's root), which refers
// to the first component of the referenced type on that object, or as
//     {"object": "Track/Curve 3", "index": 1}
// for the component of that type at that index (from 0) among the object's components of
// the type. The writer uses the second form exactly when the target is not the first.
// Fields holding assets (meshes, materials) may name a file instead, through the asset
// cache the resolver and writer hand out (asset_cache.h).
// Texts are resolved by the SceneRefResolver of the read context and made by the
// SceneRefWriter of the write context; without one, a reference is refused ("references are
// not allowed here": JSON model files, for instance). Duplication remaps every reference
// into the copied subtree.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/curve.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/core/vector4.h"
#include "platform/fields/fields.h"
#include "platform/scene/asset_cache.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// Turns the reference texts of a file into objects (the scene file loader derives from it).
class SceneRefResolver : public FieldRefResolver {
public:
    /// The object a reference text names, or nullptr with `error` set to why not.
    virtual SceneObject* ResolveObject(const std::string& text, std::string& error) = 0;
    /// Where the asset paths of the file lead (asset_cache.h); nullptr when the file cannot
    /// name assets by path.
    virtual const AssetPlace* Assets() const { return nullptr; }
};

/// Turns objects into reference texts (the scene file writer derives from it).
class SceneRefWriter : public FieldRefWriter {
public:
    /// The text a reference to target is written as; empty when the file cannot name it
    /// (the reference is then written as none).
    virtual std::string ObjectText(const SceneObject& target) = 0;
    /// The cache whose assets are written as their reference texts; nullptr when every
    /// asset is written inline.
    virtual const AssetCache* Assets() const { return nullptr; }
};

/// Where the asset paths of the file being read lead; fails ("asset references are not
/// allowed here") when the context has no asset place (a model file, for instance).
const AssetPlace& AssetPlaceOf(const FieldReadContext& ctx);
/// The text a field holding asset is written as: its reference when it came from a file
/// of the writer's cache, else empty (the codec then writes it inline).
std::string AssetReferenceText(const void* asset, const FieldWriteContext& ctx);
/// Reads an asset reference with load(place, text), which throws std::runtime_error saying
/// what is wrong; fails naming the kind of asset (`what`) and the text.
template <class T, class Load>
std::shared_ptr<T> ReadAssetReference(const std::string& text, const char* what, FieldReadContext& ctx, Load load) {
    const AssetPlace& place = AssetPlaceOf(ctx);
    try {
        return load(place, text);
    } catch (const std::runtime_error& e) {
        ctx.Fail(std::string(what) + " " + Quoted(text) + ": " + e.what());
    }
}

/// The scene object a reference target belongs to (the object itself, or a component's object).
template <class T> SceneObject* RefTargetObject(T* target) {
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) return target;
    else return &target->GetSceneObject();
}

/// A reference as read from JSON: the object's text and the index among its components
/// of the referenced type. Fails on any other form.
struct SceneRefText {
    std::string object;
    std::size_t index = 0;
};
SceneRefText ReadSceneRefText(const Json& json, FieldReadContext& ctx);
/// The object the text names, through the context's resolver; fails when there is none
/// or the text names nothing.
SceneObject& ResolveSceneRef(const std::string& text, FieldReadContext& ctx);
/// The JSON of a reference to the index-th component of its type on target, or to target.
Json WriteSceneRef(const SceneObject& target, std::size_t index, FieldWriteContext& ctx);
/// "'Track/Curve 3'", "'Track/Curve 3' (index 1)", or "none".
std::string PrintSceneRef(const SceneObject* target, std::size_t index);
/// Fails naming the object and the index when the object has too few components of the type.
[[noreturn]] void FailSceneRefIndex(const SceneRefText& ref, std::size_t count, FieldReadContext& ctx);

template <class T> struct FieldCodec<Ref<T>, void> {
    static void Read(const Json& json, Ref<T>& value, FieldReadContext& ctx) {
        const SceneRefText ref = ReadSceneRefText(json, ctx);
        if (json.is_null()) {
            value = nullptr;
            return;
        }
        SceneObject& object = ResolveSceneRef(ref.object, ctx);
        if constexpr (std::is_same_v<T, SceneObject>) {
            if (ref.index != 0) ctx.Fail("a reference to an object has no index but 0");
            value = &object;
        } else {
            const std::vector<T*> candidates = object.GetComponents<T>();
            if (candidates.empty()) ctx.Fail(Quoted(ref.object) + " has no component of the referenced type");
            if (ref.index >= candidates.size()) FailSceneRefIndex(ref, candidates.size(), ctx);
            value = candidates[ref.index];
        }
    }

    static Json Write(const Ref<T>& value, FieldWriteContext& ctx) {
        if (!dynamic_cast<SceneRefWriter*>(ctx.refs)) ctx.Fail("references are not allowed here");
        T* target = value.Get();
        if (!target) return Json(nullptr);
        std::size_t index = 0;
        if (!IndexOnObject(*target, index)) return Json(nullptr);
        return WriteSceneRef(*RefTargetObject(target), index, ctx);
    }

    static void Copy(Ref<T>& dst, const Ref<T>& src, FieldCopyContext& ctx) {
        T* target = src.Get();
        if (!target) {
            dst = nullptr;
            return;
        }
        const auto it = ctx.remap.find(Key(target));
        dst = it == ctx.remap.end() ? target : FromKey(it->second);
    }

    static std::string Print(const Ref<T>& value) {
        T* target = value.Get();
        std::size_t index = 0;
        if (!target || !IndexOnObject(*target, index)) return PrintSceneRef(nullptr, 0);
        return PrintSceneRef(RefTargetObject(target), index);
    }

private:
    // The target's index among its object's components of type T; false when it is not
    // among them any more (its removal is pending).
    static bool IndexOnObject(T& target, std::size_t& index) {
        index = 0;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return true;
        } else {
            const std::vector<T*> all = target.GetSceneObject().template GetComponents<T>();
            for (std::size_t i = 0; i < all.size(); ++i)
                if (all[i] == &target) {
                    index = i;
                    return true;
                }
            return false;
        }
    }
    // The remap keys duplication uses: objects, transforms and components each as a
    // pointer of their own kind (an address of another base would not match).
    static const void* Key(T* target) {
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Transform>) return target;
        else return static_cast<const Component*>(target);
    }
    static T* FromKey(void* copy) {
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Transform>) return static_cast<T*>(copy);
        else return static_cast<T*>(static_cast<Component*>(copy));
    }
};

}  // namespace platform
