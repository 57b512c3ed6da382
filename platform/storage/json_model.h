// platform/storage: JSON model files, small designer-made data objects kept as one JSON
// object of their persisted members, e.g. {"NumSessions": 3, "SessionStartTime": 6384...}.
//
// A model lists its fields with the visitor shape of the field reflection,
//     template <class V> void Fields(V& v) { v("NumSessions", NumSessions, flags); }
// and the two visitors below turn the fields whose flags include a mask into JSON and
// back. They only rely on that calling shape, so this room stays below the scene layer.
// Members are scalars: bool, integers (exact, 64-bit included), floats, strings, enums
// (as integers). Reading is all or nothing: a wrong type, an integer out of range or a
// field of a kind a model file cannot hold makes the whole read fail with a message.
// Files are written whole through WriteFileAtomic and read with a size limit.
// Not for scene files (platform/scene) or the save record (nrbf.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/storage/file_io.h"

namespace platform {

/// Largest model file the reader accepts, in bytes (a model is a few hundred).
inline constexpr std::size_t kJsonModelMaxBytes = 1024 * 1024;

/// Members kept in the order the model lists them.
using JsonModelObject = nlohmann::ordered_json;

/// The parsed object of a model file, or none with the reason in `error`.
struct JsonModelReadResult {
    std::optional<JsonModelObject> object;
    std::string error;
    /// True when no file exists at the path (not an error for a model: it keeps its defaults).
    bool missing = false;

    bool Ok() const { return object.has_value(); }
};

/// Reads the file at `path` (at most kJsonModelMaxBytes) and parses it as one JSON object.
/// Text that is not JSON, or JSON whose top level is not an object, is an error naming the file.
JsonModelReadResult ReadJsonModelFile(const std::filesystem::path& path);
/// Writes `object` as UTF-8 JSON text, replacing the file whole (see file_io.h).
WriteResult WriteJsonModelFile(const std::filesystem::path& path, const JsonModelObject& object);

template <class T> inline constexpr bool kIsJsonModelScalar =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;

/// Collects the fields carrying every flag of `requiredFlags` into one JSON object.
class JsonModelWriter {
public:
    explicit JsonModelWriter(unsigned requiredFlags) : _required(requiredFlags) {}

    template <class T> void operator()(const char* name, T& value, unsigned flags = 0) {
        if ((flags & _required) != _required) return;
        if constexpr (std::is_enum_v<T>) {
            _object[name] = static_cast<std::int64_t>(value);
        } else if constexpr (kIsJsonModelScalar<T>) {
            _object[name] = value;
        } else if (_error.empty()) {
            _error = std::string("field '") + name + "' is of a kind a model file cannot hold";
        }
    }

    const JsonModelObject& Result() const { return _object; }
    /// Empty unless a marked field could not be written.
    const std::string& Error() const { return _error; }

private:
    unsigned _required;
    JsonModelObject _object = JsonModelObject::object();
    std::string _error;
};

/// Overwrites the fields carrying every flag of `requiredFlags` from the members of the
/// same name; missing members leave their fields as they are, unknown members are ignored.
/// Stops at the first bad member; Error() then names it and some fields may be written,
/// so a caller that needs all or nothing resets the model after a failure.
class JsonModelReader {
public:
    JsonModelReader(const JsonModelObject& object, unsigned requiredFlags)
        : _object(object), _required(requiredFlags) {}

    template <class T> void operator()(const char* name, T& value, unsigned flags = 0) {
        if (!_error.empty() || (flags & _required) != _required) return;
        if constexpr (kIsJsonModelScalar<T>) {
            const auto it = _object.find(name);
            if (it == _object.end()) return;
            std::string problem = ReadValue(*it, value);
            if (!problem.empty()) _error = std::string("member '") + name + "': " + problem;
        } else {
            _error = std::string("field '") + name + "' is of a kind a model file cannot hold";
        }
    }

    /// Empty unless a member could not be read.
    const std::string& Error() const { return _error; }

private:
    template <class T> static std::string ReadValue(const JsonModelObject& j, T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return "expected true or false";
            value = j.get<bool>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return "expected a string";
            value = j.get<std::string>();
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return "expected a number";
            value = j.get<T>();
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> raw{};
            std::string problem = ReadValue(j, raw);
            if (problem.empty()) value = static_cast<T>(raw);
            return problem;
        } else {
            return ReadInteger(j, value);
        }
        return {};
    }

    // Integers must be JSON integers that fit the field exactly: 2.5 or 1e20 are refused.
    template <class T> static std::string ReadInteger(const JsonModelObject& j, T& value) {
        if (!j.is_number_integer()) return "expected an integer";
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return "integer out of range";
            value = static_cast<T>(u);
            return {};
        }
        const auto s = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                s > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                return "integer out of range";
        } else {
            if (s < 0 || static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return "integer out of range";
        }
        value = static_cast<T>(s);
        return {};
    }

    const JsonModelObject& _object;
    unsigned _required;
    std::string _error;
};

}  // namespace platform
