// Field reflection: a type lists its configuration fields once, with a visitor,
//
//     template <class V> void Fields(V& v) { v("speed", speed); v("target", target); }
//
// and that one list drives reading and writing scene files, duplication and printing.
// Supported field types: bool, integers, floats, std::string, enums (as integers),
// Vector2/3/4, Quaternion, Color, Curve, Ref<T>, std::vector of any of these, and
// structs that have their own Fields. A third argument carries flags (FieldFlags::SaveMe
// marks the members a JSON model file persists). State fields stay out of the list.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/curve.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector2.h"
#include "platform/core/vector4.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// JSON with members kept in file order (scene files round-trip without reordering).
using Json = nlohmann::ordered_json;

enum FieldFlags : unsigned {
    kFieldNone = 0,
    /// Persisted by JSON model files.
    kFieldSaveMe = 1u << 0,
};

/// A bad field value; `path` is the JSON path of the value ("/objects/0/components/1/speed").
class FieldError : public std::runtime_error {
public:
    FieldError(std::string path, const std::string& message)
        : std::runtime_error(path + ": " + message), _path(std::move(path)) {}
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

/// Where a value sits while reading: builds JSON paths for error messages and
/// resolves references.
struct FieldReadContext {
    std::vector<std::string> path;
    /// Resolves a reference text (object path, "#id" or "@asset") to an object; nullptr
    /// with error set when it cannot.
    std::function<SceneObject*(const std::string& ref, std::string& error)> resolve;

    std::string Path() const;
    [[noreturn]] void Fail(const std::string& message) const { throw FieldError(Path(), message); }
};

/// Turns references into text while writing.
struct FieldWriteContext {
    /// The text a reference to target is written as; empty when the file cannot name it
    /// (the reference is then written as none).
    std::function<std::string(const SceneObject& target)> refText;
};

/// Maps originals to copies while duplicating a subtree.
struct FieldCopyContext {
    std::unordered_map<const Object*, Object*> remap;
};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };

struct FieldNoopVisitor {
    template <class T> void operator()(const char*, T&, unsigned = 0) {}
};
template <class T>
concept HasFields = requires(T& t, FieldNoopVisitor& v) {
    t.Fields(v);
};

/// The scene object a reference target belongs to (the object itself, or a component's object).
template <class T> SceneObject* RefTargetObject(T* target) {
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) return target;
    else return &target->GetSceneObject();
}

template <class T> Json WriteField(const T& value, FieldWriteContext& ctx);
template <class T> void ReadField(const Json& j, T& value, FieldReadContext& ctx);
template <class T> void CopyField(T& dst, const T& src, FieldCopyContext& ctx);

/// Reads the members of one JSON object into a type's fields; unknown members are an error.
class FieldReader {
public:
    FieldReader(const Json& object, FieldReadContext& ctx, std::set<std::string> reserved = {})
        : _object(object), _ctx(ctx), _reserved(std::move(reserved)) {}

    template <class T> void operator()(const char* name, T& value, unsigned = kFieldNone) {
        _seen.insert(name);
        auto it = _object.find(name);
        if (it == _object.end()) return;
        _ctx.path.push_back(name);
        ReadField(*it, value, _ctx);
        _ctx.path.pop_back();
    }
    /// Fails on the first member that is neither a field nor reserved.
    void CheckUnknown() const {
        for (auto it = _object.begin(); it != _object.end(); ++it) {
            if (!_seen.count(it.key()) && !_reserved.count(it.key())) {
                _ctx.path.push_back(it.key());
                _ctx.Fail("unknown field '" + it.key() + "'");
            }
        }
    }

private:
    const Json& _object;
    FieldReadContext& _ctx;
    std::set<std::string> _reserved;
    std::set<std::string> _seen;
};

/// Writes a type's fields into a JSON object; with a flag mask, only fields carrying it.
class FieldWriter {
public:
    explicit FieldWriter(FieldWriteContext& ctx, unsigned requiredFlags = kFieldNone)
        : _ctx(ctx), _required(requiredFlags) {}

    template <class T> void operator()(const char* name, T& value, unsigned flags = kFieldNone) {
        if ((flags & _required) != _required) return;
        _out[name] = WriteField(value, _ctx);
    }
    Json& Result() { return _out; }

private:
    FieldWriteContext& _ctx;
    unsigned _required;
    Json _out = Json::object();
};

/// Records the address of each field, in visiting order (the source side of a copy).
class FieldAddressCollector {
public:
    template <class T> void operator()(const char*, T& value, unsigned = kFieldNone) { addresses.push_back(&value); }
    std::vector<const void*> addresses;
};

/// Copies fields from a source whose addresses were collected by FieldAddressCollector
/// (the same type visits its fields in the same order, so position i matches).
class FieldCopier {
public:
    FieldCopier(const std::vector<const void*>& source, FieldCopyContext& ctx) : _source(source), _ctx(ctx) {}
    template <class T> void operator()(const char*, T& value, unsigned = kFieldNone) {
        CopyField(value, *static_cast<const T*>(_source.at(_index++)), _ctx);
    }

private:
    const std::vector<const void*>& _source;
    FieldCopyContext& _ctx;
    size_t _index = 0;
};

/// Copies every field of src into dst (same type), remapping references.
template <class T> void CopyFields(T& dst, const T& src, FieldCopyContext& ctx) {
    FieldAddressCollector collect;
    const_cast<T&>(src).Fields(collect);
    FieldCopier copier(collect.addresses, ctx);
    dst.Fields(copier);
}

// ---- Value codecs ----

std::string JsonTypeName(const Json& j);
float ReadFloat(const Json& j, FieldReadContext& ctx);
void ReadFloats(const Json& j, float* out, size_t n, FieldReadContext& ctx, const char* what);
Json WriteColor(const Color& c);
void ReadColor(const Json& j, Color& c, FieldReadContext& ctx);
Json WriteCurve(const Curve& c);
void ReadCurve(const Json& j, Curve& c, FieldReadContext& ctx);
Json WriteQuaternion(const Quaternion& q);
void ReadQuaternion(const Json& j, Quaternion& q, FieldReadContext& ctx);

/// A float as the shortest decimal that reads back as the same float (0.001f is written
/// 0.001, not 0.0010000000474974513).
double JsonFloat(float f);

template <class T> Json WriteField(const T& v, FieldWriteContext& ctx) {
    if constexpr (std::is_same_v<T, float>) {
        return Json(JsonFloat(v));
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return Json(v);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<int64_t>(v));
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return Json::array({JsonFloat(v.x), JsonFloat(v.y)});
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return Json::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z)});
    } else if constexpr (std::is_same_v<T, Vector4>) {
        return Json::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z), JsonFloat(v.w)});
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return WriteQuaternion(v);
    } else if constexpr (std::is_same_v<T, Color>) {
        return WriteColor(v);
    } else if constexpr (std::is_same_v<T, Curve>) {
        return WriteCurve(v);
    } else if constexpr (IsRef<T>::value) {
        SceneObject* target = RefTargetObject(v.Get());
        if (!target || !ctx.refText) return Json(nullptr);
        std::string text = ctx.refText(*target);
        return text.empty() ? Json(nullptr) : Json(std::move(text));
    } else if constexpr (IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(WriteField(e, ctx));
        return a;
    } else if constexpr (HasFields<T>) {
        FieldWriter w(ctx);
        const_cast<T&>(v).Fields(w);
        return w.Result();
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the scene file format");
    }
}

template <class T> void ReadField(const Json& j, T& v, FieldReadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) ctx.Fail("expected true or false, got " + JsonTypeName(j));
        v = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) ctx.Fail("expected an integer, got " + JsonTypeName(j));
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) ctx.Fail("integer out of range");
            v = static_cast<T>(u);
        } else {
            auto s = j.get<int64_t>();
            if (s < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (s > 0 && static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                ctx.Fail("integer out of range");
            v = static_cast<T>(s);
        }
    } else if constexpr (std::is_same_v<T, float>) {
        v = ReadFloat(j, ctx);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) ctx.Fail("expected a number, got " + JsonTypeName(j));
        v = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) ctx.Fail("expected a string, got " + JsonTypeName(j));
        v = j.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
        if (!j.is_number_integer()) ctx.Fail("expected an integer (enum value), got " + JsonTypeName(j));
        v = static_cast<T>(j.get<int64_t>());
    } else if constexpr (std::is_same_v<T, Vector2>) {
        ReadFloats(j, &v.x, 2, ctx, "[x, y]");
    } else if constexpr (std::is_same_v<T, Vector3>) {
        float f[3];
        ReadFloats(j, f, 3, ctx, "[x, y, z]");
        v = Vector3(f[0], f[1], f[2]);
    } else if constexpr (std::is_same_v<T, Vector4>) {
        float f[4];
        ReadFloats(j, f, 4, ctx, "[x, y, z, w]");
        v = Vector4(f[0], f[1], f[2], f[3]);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        ReadQuaternion(j, v, ctx);
    } else if constexpr (std::is_same_v<T, Color>) {
        ReadColor(j, v, ctx);
    } else if constexpr (std::is_same_v<T, Curve>) {
        ReadCurve(j, v, ctx);
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expected a reference (object path or null), got " + JsonTypeName(j));
        std::string error;
        SceneObject* object = ctx.resolve ? ctx.resolve(j.get<std::string>(), error) : nullptr;
        if (!object) ctx.Fail(error.empty() ? "references are not allowed here" : error);
        Target* picked = nullptr;
        if constexpr (std::is_same_v<Target, SceneObject>) picked = object;
        else picked = object->template GetComponent<Target>();
        if (!picked) ctx.Fail("'" + j.get<std::string>() + "' has no component of the referenced type");
        v = picked;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) ctx.Fail("expected an array, got " + JsonTypeName(j));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.path.push_back(std::to_string(i));
            ReadField(j[i], v[i], ctx);
            ctx.path.pop_back();
        }
    } else if constexpr (HasFields<T>) {
        if (!j.is_object()) ctx.Fail("expected an object, got " + JsonTypeName(j));
        FieldReader r(j, ctx);
        v.Fields(r);
        r.CheckUnknown();
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the scene file format");
    }
}

template <class T> void CopyField(T& dst, const T& src, FieldCopyContext& ctx) {
    if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        Target* target = src.Get();
        auto it = target ? ctx.remap.find(target) : ctx.remap.end();
        dst = it != ctx.remap.end() ? static_cast<Target*>(it->second) : target;
    } else if constexpr (IsVector<T>::value) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) CopyField(dst[i], src[i], ctx);
    } else if constexpr (HasFields<T>) {
        CopyFields(dst, src, ctx);
    } else {
        dst = src;
    }
}

}  // namespace platform
