#include "platform/fields/fields.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace platform {

std::string FieldPathText(const std::vector<std::string>& path) {
    std::string text;
    for (const std::string& part : path) {
        // A part can be a member name from the file: shown quoted when it is not plain.
        const bool plain =
            part.size() <= kQuotedMaxChars && !NeedsEscaping(part) && part.find_first_of("/'") == std::string::npos;
        text += "/" + (plain ? part : Quoted(part));
    }
    return text.empty() ? "/" : text;
}

std::string FieldReadContext::Path() const { return FieldPathText(path); }

void FieldReadContext::Fail(const std::string& message) const { throw FieldError(Path(), message); }

std::string FieldWriteContext::Path() const { return FieldPathText(path); }

void FieldWriteContext::Fail(const std::string& message) const { throw FieldError(Path(), message); }

const Json* FieldReader::Member(const char* name, unsigned flags) {
    if ((flags & _required) != _required) return nullptr;
    _seen.insert(name);
    const auto it = _object.find(name);
    return it == _object.end() ? nullptr : &*it;
}

void FieldReader::CheckUnknown() const {
    if (_ctx.unknownMembers == UnknownMembers::Ignore) return;
    for (auto it = _object.begin(); it != _object.end(); ++it) {
        if (_seen.count(it.key()) || _reserved.count(it.key())) continue;
        FieldPathPart part(_ctx.path, it.key());
        _ctx.Fail("unknown field " + Quoted(it.key()));
    }
}

std::string FieldPrinter::Text() const {
    std::string text;
    for (const std::string& line : _lines) text += line + "\n";
    return text;
}

std::string JsonTypeName(const Json& json) {
    if (json.is_number_integer()) return "an integer";
    if (json.is_number()) return "a number";
    if (json.is_string()) return "a string";
    if (json.is_boolean()) return "a boolean";
    if (json.is_null()) return "null";
    if (json.is_array()) return "an array";
    if (json.is_object()) return "an object";
    return json.type_name();
}

float ReadFloat(const Json& json, FieldReadContext& ctx) {
    if (!json.is_number()) ctx.Fail("expected a number, got " + JsonTypeName(json));
    const float f = json.get<float>();
    // Past the float range the value would be infinite, which a file cannot write back.
    if (!std::isfinite(f)) ctx.Fail(fmt::format("number {} is out of the float range", json.dump()));
    return f;
}

void ReadFloats(const Json& json, float* out, std::size_t n, FieldReadContext& ctx, const char* what) {
    if (!json.is_array() || json.size() != n) ctx.Fail(std::string("expected ") + what + ", got " + JsonTypeName(json));
    for (std::size_t i = 0; i < n; ++i) {
        FieldPathPart part(ctx.path, std::to_string(i));
        out[i] = ReadFloat(json[i], ctx);
    }
}

double JsonFloat(float value) {
    if (!std::isfinite(value)) return value;
    // fmt prints the shortest text that parses back to the same float.
    return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

void FailIntegerRange(const Json& json, FieldReadContext& ctx, std::int64_t min, std::uint64_t max) {
    // The number as parsed: 64-bit integers are held exactly, so this is the text of the file.
    ctx.Fail(fmt::format("integer out of range: {} is not in {} to {}", json.dump(), min, max));
}

void FieldCodec<bool>::Read(const Json& json, bool& value, FieldReadContext& ctx) {
    if (!json.is_boolean()) ctx.Fail("expected true or false, got " + JsonTypeName(json));
    value = json.get<bool>();
}

void FailFieldRange(const std::string& shown, const FieldRange& range, FieldReadContext& ctx) {
    ctx.Fail(fmt::format("{} is out of range for {}, which lies between {} and {} {}", shown, range.what, range.min,
                         range.max, range.unit));
}

Json FieldCodec<bool>::Write(const bool& value, FieldWriteContext&) { return Json(value); }

std::string FieldCodec<bool>::Print(const bool& value) { return value ? "true" : "false"; }

// JSON has no infinity or NaN: written, they would come out as null, and the file would no
// longer read. Such a value fails the write instead, so the previous file stays.
Json FieldCodec<float>::Write(const float& value, FieldWriteContext& ctx) {
    if (!std::isfinite(value))
        ctx.Fail(fmt::format("cannot write the number {}: a file holds finite numbers only", value));
    return Json(JsonFloat(value));
}

std::string FieldCodec<float>::Print(const float& value) { return fmt::format("{}", value); }

void FieldCodec<double>::Read(const Json& json, double& value, FieldReadContext& ctx) {
    if (!json.is_number()) ctx.Fail("expected a number, got " + JsonTypeName(json));
    value = json.get<double>();
}

Json FieldCodec<double>::Write(const double& value, FieldWriteContext& ctx) {
    if (!std::isfinite(value))
        ctx.Fail(fmt::format("cannot write the number {}: a file holds finite numbers only", value));
    return Json(value);
}

std::string FieldCodec<double>::Print(const double& value) { return fmt::format("{}", value); }

void FieldCodec<std::string>::Read(const Json& json, std::string& value, FieldReadContext& ctx) {
    if (!json.is_string()) ctx.Fail("expected a string, got " + JsonTypeName(json));
    value = json.get<std::string>();
}

Json FieldCodec<std::string>::Write(const std::string& value, FieldWriteContext&) { return Json(value); }

// Longer than in messages: printing a component is for reading its values.
constexpr std::size_t kPrintedStringChars = 200;

std::string FieldCodec<std::string>::Print(const std::string& value) { return Quoted(value, kPrintedStringChars); }

}  // namespace platform
