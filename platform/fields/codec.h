// platform/fields: the declaration of a field type's codec, light enough for the header of
// any value type (no JSON parser, no formatting library). A room that owns a type which
// components may list as a field declares its codec beside the type, at global scope:
//
//     TRIKE_FIELD_CODEC(platform::Vector3);   // in vector3.h, after the type
//
// and defines Read, Write and Print in a .cpp that includes platform/fields/fields.h.
// Copy is plain assignment; a type that refers to other objects (and must be remapped when
// a subtree is duplicated) writes the whole specialisation itself instead of using the macro.
// Everything else about fields (visitors, contexts, the built-in codecs) is in fields.h.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace platform {

/// JSON with members kept in file order (files round-trip without reordering).
using Json = nlohmann::ordered_json;

struct FieldReadContext;
struct FieldWriteContext;
struct FieldCopyContext;

template <class T> inline constexpr bool kFieldCodecMissing = false;

/// A closed range [min, max] that a number read from a file must lie in, with what the
/// value is and its unit for the message ("a segment length", "m"). A visit names it after
/// the field, v("SegmentLength", SegmentLength, kSegmentLength); readers refuse a value
/// outside it, naming the field's JSON path, and every other visitor ignores it. Values set
/// by code are not checked. A field type takes a range when it has a CheckFieldRange
/// overload: numbers do (fields.h); vectors check each component (platform/core).
struct FieldRange {
    double min = 0;
    double max = 0;
    const char* what = "";
    const char* unit = "";

    constexpr bool Holds(double value) const { return value >= min && value <= max; }
};

/// The codec of a field type, with four static operations:
///   void Read(const Json&, T&, FieldReadContext&)      throws FieldError (ctx.Fail) on a bad value
///   Json Write(const T&, FieldWriteContext&)
///   void Copy(T& dst, const T& src, FieldCopyContext&)  duplication, remapping references
///   std::string Print(const T&)                         one line of text for people
/// The second parameter lets a codec cover a family of types (enable_if).
template <class T, class = void> struct FieldCodec {
    static_assert(kFieldCodecMissing<T>,
                  "this type cannot be a field: it has no FieldCodec. Declare one beside the type "
                  "(TRIKE_FIELD_CODEC), give an enumeration names (TRIKE_ENUM_NAMES), or give a struct "
                  "its own Fields visitor");
};

}  // namespace platform

/// Declares the codec of Type with Read, Write and Print defined elsewhere and Copy by
/// assignment. Use at global scope with the qualified type name. (Type is a type name, which
/// cannot take parentheses.)
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TRIKE_FIELD_CODEC(Type)                                                                         \
    template <> struct platform::FieldCodec<Type> {                                                     \
        static void Read(const ::platform::Json& json, Type& value, ::platform::FieldReadContext& ctx); \
        static ::platform::Json Write(const Type& value, ::platform::FieldWriteContext& ctx);           \
        static void Copy(Type& dst, const Type& src, ::platform::FieldCopyContext&) { dst = src; }      \
        static std::string Print(const Type& value);                                                    \
    }
// NOLINTEND(bugprone-macro-parentheses)
