/*
 * Turns material fields in JSON into shared Material objects and back. A string goes through
 * ReadAssetReference to LoadMaterialAsset, which returns the object cached under the file's path,
 * or reads, parses and records it. An inline object is read straight into a Material. Both ways
 * end in ReadMaterialObject, so files and inline objects obey the same field rules. Writing gives
 * the asset reference when there is one and the fields otherwise.
 */
#include "platform/render/material.h"

#include <fmt/format.h>

#include "platform/fields/fields.h"
#include "platform/scene/fields.h"
#include "platform/storage/file_io.h"

namespace platform {
namespace {

// Read the way scene files read an inline material: every member must name a field.
std::shared_ptr<Material> ReadMaterialObject(const Json& json, FieldReadContext& ctx) {
    // Fields has to run before CheckUnknown, which can tell a stray member only once the known
    // ones have been named.
    auto material = std::make_shared<Material>();
    FieldReader r(json, ctx);
    material->Fields(r);
    r.CheckUnknown();
    return material;
}

}  // namespace

std::shared_ptr<Material> LoadMaterialAsset(const AssetPlace& place, const std::string& text) {
    if (!AssetPathStaysBelow(text))
        throw std::runtime_error("the material path must be relative and stay below the asset directory");
    const std::string path = place.FileOf(text);
    // Keyed by the resolved file path: fields naming one file share one object, which matters
    // where materials are compared by identity.
    if (auto cached = place.cache->Find<Material>(path)) return cached;
    const ReadResult read = ReadFile(path, kMaxMaterialFileBytes);
    if (!read.Ok())
        throw std::runtime_error(ShownPath(path) + ": " + (read.missing ? "cannot open the file" : read.problem));
    Json json;
    try {
        json = Json::parse(read.bytes->begin(), read.bytes->end());
    } catch (const Json::exception& e) {
        throw std::runtime_error(ShownPath(path) + ": invalid JSON: " + Sanitized(e.what(), 300));
    }
    if (!json.is_object()) throw std::runtime_error(ShownPath(path) + ": a material file holds one JSON object");
    std::shared_ptr<Material> material;
    try {
        // No resolver: a material file names no objects and no other assets.
        FieldReadContext fileCtx;
        material = ReadMaterialObject(json, fileCtx);
    } catch (const FieldError& e) {
        throw std::runtime_error(ShownPath(path) + ": " + e.what());
    }
    // Recorded only after the whole object has been read, so a file that fails is not cached.
    place.cache->Add(path, text, material);
    return material;
}

}  // namespace platform

void platform::FieldCodec<std::shared_ptr<platform::Material>>::Read(const Json& json, std::shared_ptr<Material>& value,
                                                                     FieldReadContext& ctx) {
    if (json.is_null()) {
        value.reset();
        return;
    }
    if (json.is_string()) {
        value = ReadAssetReference<Material>(json.get<std::string>(), "material", ctx, LoadMaterialAsset);
        return;
    }
    if (!json.is_object())
        ctx.Fail(
            "a material is a path to a material file (\"materials/road.json\"), an inline object (name, color, ...) "
            "or null");
    // Each inline object makes a new Material: two fields with equal inline text hold two
    // different materials.
    value = ReadMaterialObject(json, ctx);
}

platform::Json platform::FieldCodec<std::shared_ptr<platform::Material>>::Write(const std::shared_ptr<Material>& value,
                                                                                FieldWriteContext& ctx) {
    if (!value) return nullptr;
    if (std::string text = AssetReferenceText(value.get(), ctx); !text.empty()) return text;
    FieldWriter w(ctx);
    value->Fields(w);
    return w.Result();
}

std::string platform::FieldCodec<std::shared_ptr<platform::Material>>::Print(const std::shared_ptr<Material>& value) {
    return value ? DoubleQuoted(value->name) : std::string("none");
}
