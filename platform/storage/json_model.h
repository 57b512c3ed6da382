// platform/storage: JSON model files, small designer-made data objects kept as one JSON
// object of their persisted members, e.g. {"NumSessions": 3, "SessionStartTime": 6384...}.
//
// A model lists its fields with the visitor of the field reflection (platform/fields),
//     template <class V> void Fields(V& v) { v("NumSessions", NumSessions, kFieldSaveMe); }
// and the members of its file are the fields whose flags include a mask, read and written
// by the same codecs as scene files: integers exact (64-bit included), doubles and floats
// so that they read back the same, enumerations by name (numbers still read), strings,
// lists, structs and the core maths types. References to scene objects are refused: a
// model file cannot name them. Missing members leave their fields as they are; unknown
// members are ignored (an older or newer model); a bad member fails the whole read with a
// message naming it. Files are written whole through WriteFileAtomic and read with a size
// limit. Not for scene files (platform/scene) or the save record (nrbf.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/fields/fields.h"
#include "platform/storage/file_io.h"

namespace platform {

/// Largest model file the reader accepts, in bytes (a model is a few hundred).
inline constexpr std::size_t kJsonModelMaxBytes = 1024 * 1024;

/// Members kept in the order the model lists them.
using JsonModelObject = Json;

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

/// Overwrites the fields that `visit` lists and that carry every flag of `requiredFlags`
/// from the members of the same name. Returns empty, or the first problem, naming its
/// member ("member 'count': expected an integer, got a string"); fields read before it keep
/// their new values, so a caller that needs all or nothing resets the model after a failure.
std::string ReadJsonModel(const JsonModelObject& object, unsigned requiredFlags,
                          const std::function<void(FieldReader&)>& visit);
/// The same for a type with its own Fields.
template <class Model> std::string ReadJsonModel(const JsonModelObject& object, Model& model, unsigned requiredFlags) {
    return ReadJsonModel(object, requiredFlags, [&](FieldReader& reader) { model.Fields(reader); });
}

/// The members of a model: the object, or the problem naming the field that cannot be written.
struct JsonModelWriteResult {
    JsonModelObject object = JsonModelObject::object();
    std::string error;

    bool Ok() const { return error.empty(); }
};

/// The fields that `visit` lists and that carry every flag of `requiredFlags`, as one object.
JsonModelWriteResult WriteJsonModel(unsigned requiredFlags, const std::function<void(FieldWriter&)>& visit);
/// The same for a type with its own Fields.
template <class Model> JsonModelWriteResult WriteJsonModel(Model& model, unsigned requiredFlags) {
    return WriteJsonModel(requiredFlags, [&](FieldWriter& writer) { model.Fields(writer); });
}

}  // namespace platform
