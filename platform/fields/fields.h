// platform/fields: field reflection, the lowest room of the engine. A type lists its
// configuration fields once, with a visitor,
//
//     template <class V> void Fields(V& v) { v("speed", speed); v("NumSessions", sessions, kFieldSaveMe); }
//
// and that one list drives reading and writing files (scene files, JSON model files),
// duplication and printing. Each field type has a FieldCodec (codec.h) with Read, Write,
// Copy and Print; the visitors below use nothing else, so a room adds a field type of its
// own by declaring a codec beside the type. Built in here: bool, the integer types, float,
// double, std::string, std::vector of a field type, enumerations with names (enum_names.h)
// and structs with their own Fields. The core maths types bring their codecs with them
// (platform/core), references to scene objects theirs (platform/scene).
//
// This room knows no other room: what it cannot know (scene objects behind a reference)
// reaches a codec through the small extension points of the contexts. Not for the save
// file's binary records (platform/storage/nrbf.h).
//
// Index: flags and errors · contexts · dispatch · visitors · built-in codecs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/fields/codec.h"
#include "platform/fields/enum_names.h"
#include "platform/fields/quote.h"

namespace platform {

// ---------------------------------------------------------------- flags and errors

/// The third argument of a visit: marks that select fields for one purpose.
enum FieldFlags : unsigned {
    kFieldNone = 0,
    /// Persisted by JSON model files.
    kFieldSaveMe = 1u << 0,
};

/// A bad field value; `Path()` is the JSON path of the value ("/objects/0/components/1/speed").
class FieldError : public std::runtime_error {
public:
    FieldError(std::string path, const std::string& message)
        : std::runtime_error(path + ": " + message), _path(std::move(path)), _message(message) {}
    const std::string& Path() const { return _path; }
    /// The problem without the path.
    const std::string& Message() const { return _message; }

private:
    std::string _path;
    std::string _message;
};

// ---------------------------------------------------------------- contexts

/// What a reader does with members that name no field.
enum class UnknownMembers {
    /// An error naming the member (scene files: a misspelt field must not pass silently).
    Refuse,
    /// Skipped (model files: a member of an older or newer version of the model).
    Ignore,
};

/// Extension point of reading: a room whose fields refer to objects this room cannot know
/// derives its resolver from this and hands it to the read context; its codecs look for
/// their own kind with dynamic_cast. None means such fields cannot be read here.
class FieldRefResolver {
public:
    virtual ~FieldRefResolver() = default;
};

/// Extension point of writing, the counterpart of FieldRefResolver.
class FieldRefWriter {
public:
    virtual ~FieldRefWriter() = default;
};

/// A JSON path for a message, "/objects/0/speed" ("/" for none); a part that is not plain
/// text (a member name from a file) is quoted and cut like any outside text.
std::string FieldPathText(const std::vector<std::string>& path);

/// Where a value sits while reading (for messages) and how to read.
struct FieldReadContext {
    /// The JSON path of the value being read, one part per level.
    std::vector<std::string> path;
    UnknownMembers unknownMembers = UnknownMembers::Refuse;
    FieldRefResolver* refs = nullptr;

    /// "/objects/0/speed"; "/" at the top.
    std::string Path() const;
    /// Throws a FieldError for the value at the current path.
    [[noreturn]] void Fail(const std::string& message) const;
};

/// Where a value sits while writing (for messages) and how references are written.
struct FieldWriteContext {
    std::vector<std::string> path;
    FieldRefWriter* refs = nullptr;

    std::string Path() const;
    [[noreturn]] void Fail(const std::string& message) const;
};

/// Maps originals to copies while duplicating a subtree, so that copied references that
/// point inside it point at the copies. Keys and values are the addresses of the objects
/// as the room that fills the map and its codecs agree on them (platform/scene: objects,
/// transforms and components, each as a pointer of that type).
struct FieldCopyContext {
    std::unordered_map<const void*, void*> remap;
};

/// One more part of a context's path for the life of this object.
class FieldPathPart {
public:
    FieldPathPart(std::vector<std::string>& path, std::string part) : _path(path) { _path.push_back(std::move(part)); }
    ~FieldPathPart() { _path.pop_back(); }
    FieldPathPart(const FieldPathPart&) = delete;
    FieldPathPart& operator=(const FieldPathPart&) = delete;

private:
    std::vector<std::string>& _path;
};

// ---------------------------------------------------------------- dispatch

template <class T> void ReadField(const Json& json, T& value, FieldReadContext& ctx) {
    FieldCodec<T>::Read(json, value, ctx);
}
template <class T> Json WriteField(const T& value, FieldWriteContext& ctx) { return FieldCodec<T>::Write(value, ctx); }
template <class T> void CopyField(T& dst, const T& src, FieldCopyContext& ctx) { FieldCodec<T>::Copy(dst, src, ctx); }
/// One line of text for people (never a line break in it).
template <class T> std::string PrintField(const T& value) { return FieldCodec<T>::Print(value); }

struct FieldNoopVisitor {
    template <class T> void operator()(const char*, T&, unsigned = kFieldNone) {}
    template <class T> void operator()(const char*, T&, const FieldRange&, unsigned = kFieldNone) {}
};
/// A type that lists its fields with a visitor.
template <class T>
concept HasFields = requires(T& t, FieldNoopVisitor& v) {
    t.Fields(v);
};

// ---------------------------------------------------------------- visitors

/// Reads the members of one JSON object into a type's fields. Missing members leave their
/// fields as they are. With a flag mask, only the fields carrying every flag of it are
/// read (the others count as unknown). CheckUnknown applies the context's rule for members
/// that name no field; `reserved` names members that the caller reads itself.
class FieldReader {
public:
    FieldReader(const Json& object, FieldReadContext& ctx, unsigned requiredFlags = kFieldNone,
                std::set<std::string> reserved = {})
        : _object(object), _ctx(ctx), _required(requiredFlags), _reserved(std::move(reserved)) {}
    /// The reader keeps a reference to the object: a temporary would be gone before the visit.
    FieldReader(const Json&&, FieldReadContext&, unsigned = kFieldNone, std::set<std::string> = {}) = delete;

    template <class T> void operator()(const char* name, T& value, unsigned flags = kFieldNone) {
        if (const Json* member = Member(name, flags)) {
            FieldPathPart part(_ctx.path, name);
            ReadField(*member, value, _ctx);
        }
    }
    /// The same, then refuses a value outside range.
    template <class T>
    void operator()(const char* name, T& value, const FieldRange& range, unsigned flags = kFieldNone) {
        if (const Json* member = Member(name, flags)) {
            FieldPathPart part(_ctx.path, name);
            ReadField(*member, value, _ctx);
            CheckFieldRange(value, range, _ctx);
        }
    }
    /// Fails on the first member that is neither a field read nor reserved, unless the
    /// context ignores unknown members.
    void CheckUnknown() const;

private:
    // The member of that name if the field is read here and the file has one; notes the
    // field as seen either way.
    const Json* Member(const char* name, unsigned flags);

    const Json& _object;
    FieldReadContext& _ctx;
    unsigned _required = kFieldNone;
    std::set<std::string> _reserved;
    std::set<std::string> _seen;
};

/// Writes a type's fields into a JSON object, in visiting order; with a flag mask, only
/// the fields carrying every flag of it.
class FieldWriter {
public:
    explicit FieldWriter(FieldWriteContext& ctx, unsigned requiredFlags = kFieldNone)
        : _ctx(ctx), _required(requiredFlags) {}

    template <class T> void operator()(const char* name, T& value, unsigned flags = kFieldNone) {
        if ((flags & _required) != _required) return;
        FieldPathPart part(_ctx.path, name);
        _out[name] = WriteField(value, _ctx);
    }
    template <class T> void operator()(const char* name, T& value, const FieldRange&, unsigned flags = kFieldNone) {
        (*this)(name, value, flags);
    }
    Json& Result() { return _out; }

private:
    FieldWriteContext& _ctx;
    unsigned _required = kFieldNone;
    Json _out = Json::object();
};

/// Prints a type's fields as "name = text", one entry per field in visiting order.
class FieldPrinter {
public:
    explicit FieldPrinter(unsigned requiredFlags = kFieldNone) : _required(requiredFlags) {}

    template <class T> void operator()(const char* name, T& value, unsigned flags = kFieldNone) {
        if ((flags & _required) != _required) return;
        _lines.push_back(std::string(name) + " = " + PrintField(value));
    }
    template <class T> void operator()(const char* name, T& value, const FieldRange&, unsigned flags = kFieldNone) {
        (*this)(name, value, flags);
    }
    const std::vector<std::string>& Lines() const { return _lines; }
    /// The lines, each ended by a line break.
    std::string Text() const;

private:
    unsigned _required = kFieldNone;
    std::vector<std::string> _lines;
};

/// Records the address of each field, in visiting order (the source side of a copy).
class FieldAddressCollector {
public:
    template <class T> void operator()(const char*, T& value, unsigned = kFieldNone) { addresses.push_back(&value); }
    template <class T> void operator()(const char*, T& value, const FieldRange&, unsigned = kFieldNone) {
        addresses.push_back(&value);
    }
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
    template <class T> void operator()(const char* name, T& value, const FieldRange&, unsigned flags = kFieldNone) {
        (*this)(name, value, flags);
    }

private:
    const std::vector<const void*>& _source;
    FieldCopyContext& _ctx;
    std::size_t _index = 0;
};

/// Copies every field of src into dst (same type), remapping references.
template <class T> void CopyFields(T& dst, const T& src, FieldCopyContext& ctx) {
    FieldAddressCollector collect;
    const_cast<T&>(src).Fields(collect);
    FieldCopier copier(collect.addresses, ctx);
    dst.Fields(copier);
}

// ---------------------------------------------------------------- helpers for codecs

/// "an integer", "a string", ...: the kind of a JSON value, for messages.
std::string JsonTypeName(const Json& json);
/// A finite float from a JSON number; fails on anything else or a number past the float range.
float ReadFloat(const Json& json, FieldReadContext& ctx);
/// n floats from a JSON array of exactly n numbers; `what` describes the form for the message.
void ReadFloats(const Json& json, float* out, std::size_t n, FieldReadContext& ctx, const char* what);
/// A float as the shortest decimal that reads back as the same float (0.001f is written
/// 0.001, not 0.0010000000474974513).
double JsonFloat(float value);
/// Fails for an integer outside [min, max], naming the number as the file wrote it.
[[noreturn]] void FailIntegerRange(const Json& json, FieldReadContext& ctx, std::int64_t min, std::uint64_t max);
/// Fails for a value outside a field's range; `shown` is the value as its codec prints it.
[[noreturn]] void FailFieldRange(const std::string& shown, const FieldRange& range, FieldReadContext& ctx);

/// A number read into a field with a range (FieldRange in codec.h).
/// A float is compared with the bounds as floats, so that a bound written 0.01 admits 0.01f.
template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
void CheckFieldRange(const T& value, const FieldRange& range, FieldReadContext& ctx) {
    const bool holds = std::is_floating_point_v<T>
                           ? value >= static_cast<T>(range.min) && value <= static_cast<T>(range.max)
                           : range.Holds(static_cast<double>(value));
    if (!holds) FailFieldRange(PrintField(value), range, ctx);
}

// ---------------------------------------------------------------- built-in codecs

template <> struct FieldCodec<bool> {
    static void Read(const Json& json, bool& value, FieldReadContext& ctx);
    static Json Write(const bool& value, FieldWriteContext& ctx);
    static void Copy(bool& dst, const bool& src, FieldCopyContext&) { dst = src; }
    static std::string Print(const bool& value);
};

/// Integers are exact, 64-bit included; a value the field cannot hold is refused, never cut.
template <class T> struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& json, T& value, FieldReadContext& ctx) {
        if (!json.is_number_integer()) ctx.Fail("expected an integer, got " + JsonTypeName(json));
        // The signed value is meant, also for signed char.
        constexpr auto kMin =
            static_cast<std::int64_t>(std::numeric_limits<T>::min());  // NOLINT(bugprone-signed-char-misuse)
        constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        if (json.is_number_unsigned()) {
            const auto u = json.get<std::uint64_t>();
            if (u > kMax) FailIntegerRange(json, ctx, kMin, kMax);
            value = static_cast<T>(u);
        } else {
            const auto s = json.get<std::int64_t>();
            if (s < kMin || (s > 0 && static_cast<std::uint64_t>(s) > kMax)) FailIntegerRange(json, ctx, kMin, kMax);
            value = static_cast<T>(s);
        }
    }
    static Json Write(const T& value, FieldWriteContext&) { return Json(value); }
    static void Copy(T& dst, const T& src, FieldCopyContext&) { dst = src; }
    static std::string Print(const T& value) {
        if constexpr (std::is_signed_v<T>) return std::to_string(static_cast<long long>(value));
        else return std::to_string(static_cast<unsigned long long>(value));
    }
};

/// Finite floats only (a file cannot write infinity back); written as their shortest text.
template <> struct FieldCodec<float> {
    static void Read(const Json& json, float& value, FieldReadContext& ctx) { value = ReadFloat(json, ctx); }
    static Json Write(const float& value, FieldWriteContext& ctx);
    static void Copy(float& dst, const float& src, FieldCopyContext&) { dst = src; }
    static std::string Print(const float& value);
};

/// Any JSON number; written so that it reads back as the same double.
template <> struct FieldCodec<double> {
    static void Read(const Json& json, double& value, FieldReadContext& ctx);
    static Json Write(const double& value, FieldWriteContext& ctx);
    static void Copy(double& dst, const double& src, FieldCopyContext&) { dst = src; }
    static std::string Print(const double& value);
};

template <> struct FieldCodec<std::string> {
    static void Read(const Json& json, std::string& value, FieldReadContext& ctx);
    static Json Write(const std::string& value, FieldWriteContext& ctx);
    static void Copy(std::string& dst, const std::string& src, FieldCopyContext&) { dst = src; }
    /// Quoted and escaped (quote.h), so that it stays one line.
    static std::string Print(const std::string& value);
};

/// A JSON array of the elements' forms.
template <class T, class A> struct FieldCodec<std::vector<T, A>, void> {
    static void Read(const Json& json, std::vector<T, A>& value, FieldReadContext& ctx) {
        if (!json.is_array()) ctx.Fail("expected an array, got " + JsonTypeName(json));
        value.clear();
        value.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            FieldPathPart part(ctx.path, std::to_string(i));
            // Read into a fresh element: std::vector<bool> has no element to bind a reference to.
            T element{};
            ReadField(json[i], element, ctx);
            value.push_back(std::move(element));
        }
    }
    static Json Write(const std::vector<T, A>& value, FieldWriteContext& ctx) {
        Json array = Json::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            FieldPathPart part(ctx.path, std::to_string(i));
            array.push_back(WriteField(Element(value, i), ctx));
        }
        return array;
    }
    static void Copy(std::vector<T, A>& dst, const std::vector<T, A>& src, FieldCopyContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            dst = src;
        } else {
            dst.resize(src.size());
            for (std::size_t i = 0; i < src.size(); ++i) CopyField(dst[i], src[i], ctx);
        }
    }
    static std::string Print(const std::vector<T, A>& value) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) text += ", ";
            text += PrintField(Element(value, i));
        }
        return text + "]";
    }

private:
    // Element i as a T: std::vector<bool> hands out proxies, which no codec takes.
    static decltype(auto) Element(const std::vector<T, A>& value, std::size_t i) {
        if constexpr (std::is_same_v<T, bool>) return static_cast<bool>(value[i]);
        else return (value[i]);
    }
};

/// A struct with its own Fields: a JSON object of its fields (all of them, whatever the
/// flags of the field that holds it). Unknown members follow the context's rule.
template <class T> struct FieldCodec<T, std::enable_if_t<HasFields<T>>> {
    static void Read(const Json& json, T& value, FieldReadContext& ctx) {
        if (!json.is_object()) ctx.Fail("expected an object, got " + JsonTypeName(json));
        FieldReader reader(json, ctx);
        value.Fields(reader);
        reader.CheckUnknown();
    }
    static Json Write(const T& value, FieldWriteContext& ctx) {
        FieldWriter writer(ctx);
        const_cast<T&>(value).Fields(writer);
        return writer.Result();
    }
    static void Copy(T& dst, const T& src, FieldCopyContext& ctx) { CopyFields(dst, src, ctx); }
    static std::string Print(const T& value) {
        FieldPrinter printer;
        const_cast<T&>(value).Fields(printer);
        std::string text = "{";
        for (std::size_t i = 0; i < printer.Lines().size(); ++i) text += (i > 0 ? ", " : "") + printer.Lines()[i];
        return text + "}";
    }
};

/// Enumerations: written by name; read by name or by number. A number that is no value of
/// the enumeration, or a name that is none of its names, is refused with the valid names.
/// A value without a name (only code can make one) is written as its number.
template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(kHasEnumNames<E>,
                  "an enumeration used as a field needs names: write TRIKE_ENUM_NAMES(Type, Value, ...) "
                  "right after it (platform/fields/enum_names.h)");
    using Underlying = std::underlying_type_t<E>;

    static void Read(const Json& json, E& value, FieldReadContext& ctx) {
        const auto typeName = std::string(EnumNames<E>::kTypeName);
        if (json.is_string()) {
            const auto& name = json.get_ref<const std::string&>();
            if (const auto found = EnumFromName<E>(name)) {
                value = *found;
                return;
            }
            ctx.Fail(Quoted(name) + " is not a name of " + typeName + " (" + EnumNameList<E>() + ")");
        }
        if (!json.is_number_integer())
            ctx.Fail("expected a name of " + typeName + " (" + EnumNameList<E>() + ") or its number, got " +
                     JsonTypeName(json));
        for (std::size_t i = 0; i < EnumNames<E>::kCount; ++i) {
            if (SameNumber(json, EnumNames<E>::kValues[i])) {
                value = EnumNames<E>::kValues[i];
                return;
            }
        }
        ctx.Fail(json.dump() + " is not a value of " + typeName + " (" + EnumNameList<E>() + ")");
    }
    /// A value without a name fails the write (what the writer writes, the reader reads).
    static Json Write(const E& value, FieldWriteContext& ctx) {
        const std::string_view name = EnumName(value);
        if (name.empty()) ctx.Fail(Print(value) + ": only named values can be written");
        return Json(std::string(name));
    }
    static void Copy(E& dst, const E& src, FieldCopyContext&) { dst = src; }
    static std::string Print(const E& value) {
        const std::string_view name = EnumName(value);
        if (!name.empty()) return std::string(name);
        return FieldCodec<Underlying>::Print(static_cast<Underlying>(value)) + " (no value of " +
               std::string(EnumNames<E>::kTypeName) + ")";
    }

private:
    // The JSON integer equals the value, compared without any narrowing on either side.
    static bool SameNumber(const Json& json, E candidate) {
        const auto raw = static_cast<Underlying>(candidate);
        if constexpr (std::is_signed_v<Underlying>) {
            if (json.is_number_unsigned())
                return raw >= 0 && static_cast<std::uint64_t>(raw) == json.get<std::uint64_t>();
            return static_cast<std::int64_t>(raw) == json.get<std::int64_t>();
        } else {
            if (json.is_number_unsigned()) return static_cast<std::uint64_t>(raw) == json.get<std::uint64_t>();
            const auto s = json.get<std::int64_t>();
            return s >= 0 && static_cast<std::uint64_t>(s) == static_cast<std::uint64_t>(raw);
        }
    }
};

}  // namespace platform
