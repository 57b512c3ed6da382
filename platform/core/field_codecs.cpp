// The field codecs of the core maths types (declared beside each type).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/curve.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/core/vector4.h"
#include "platform/fields/fields.h"

namespace platform {

namespace {

// n floats as a JSON array; a value that is not finite fails the write (fields.h).
Json WriteFloats(const float* values, std::size_t n, FieldWriteContext& ctx) {
    Json array = Json::array();
    for (std::size_t i = 0; i < n; ++i) {
        // Scoped to one pass, so the part for index i is alive while that element is written and
        // gone before the next.
        FieldPathPart part(ctx.path, std::to_string(i));
        array.push_back(WriteField(values[i], ctx));
    }
    return array;
}

// "[1, 0.5, 2]": the floats as their shortest text.
std::string PrintFloats(const float* values, std::size_t n) {
    std::string text = "[";
    // The separator goes before each element but the first, so n = 0 gives "[]".
    for (std::size_t i = 0; i < n; ++i) text += (i > 0 ? ", " : "") + PrintField(values[i]);
    return text + "]";
}

// The components of each type in the order files list them.
std::array<float, 2> Floats(const Vector2& v) { return {v.x, v.y}; }
std::array<float, 3> Floats(const Vector3& v) { return {v.x, v.y, v.z}; }
std::array<float, 4> Floats(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
// Must stay in the order in which Read takes its four numbers, or a saved rotation would load as a
// different one.
std::array<float, 4> Floats(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
std::array<float, 4> Floats(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The type of value picks the Floats overload, and the array it returns carries the count. A new
// type needs its own overload above this template, because the unnamed namespace is not searched
// again when the template is instantiated.
template <class T> Json WriteComponents(const T& value, FieldWriteContext& ctx) {
    const auto f = Floats(value);
    return WriteFloats(f.data(), f.size(), ctx);
}
template <class T> std::string PrintComponents(const T& value) {
    const auto f = Floats(value);
    return PrintFloats(f.data(), f.size());
}

}  // namespace

// ---------------------------------------------------------------- vectors

void FieldCodec<Vector2>::Read(const Json& json, Vector2& value, FieldReadContext& ctx) {
    float f[2];
    // f has no initial values, so ReadFloats has to fill both entries or not return. The target is
    // assigned last, so an exception on the way leaves it unchanged. The other component readers
    // follow the same pattern.
    ReadFloats(json, f, 2, ctx, "[x, y]");
    value = Vector2(f[0], f[1]);
}

Json FieldCodec<Vector2>::Write(const Vector2& value, FieldWriteContext& ctx) { return WriteComponents(value, ctx); }

std::string FieldCodec<Vector2>::Print(const Vector2& value) { return PrintComponents(value); }

void FieldCodec<Vector3>::Read(const Json& json, Vector3& value, FieldReadContext& ctx) {
    float f[3];
    ReadFloats(json, f, 3, ctx, "[x, y, z]");
    value = Vector3(f[0], f[1], f[2]);
}

Json FieldCodec<Vector3>::Write(const Vector3& value, FieldWriteContext& ctx) { return WriteComponents(value, ctx); }

std::string FieldCodec<Vector3>::Print(const Vector3& value) { return PrintComponents(value); }

void FieldCodec<Vector4>::Read(const Json& json, Vector4& value, FieldReadContext& ctx) {
    float f[4];
    ReadFloats(json, f, 4, ctx, "[x, y, z, w]");
    value = Vector4(f[0], f[1], f[2], f[3]);
}

Json FieldCodec<Vector4>::Write(const Vector4& value, FieldWriteContext& ctx) { return WriteComponents(value, ctx); }

std::string FieldCodec<Vector4>::Print(const Vector4& value) { return PrintComponents(value); }

// ---------------------------------------------------------------- quaternion

void FieldCodec<Quaternion>::Read(const Json& json, Quaternion& value, FieldReadContext& ctx) {
    // The element count alone picks the form: three numbers are Euler angles in degrees, and
    // everything else goes to the quaternion path.
    if (json.is_array() && json.size() == 3) {
        float e[3];
        ReadFloats(json, e, 3, ctx, "Euler degrees [x, y, z]");
        value = Quaternion::Euler(e[0], e[1], e[2]);
        return;
    }
    float f[4];
    // Input that is no array, or has another length, also arrives here, which is why the
    // description names both accepted forms.
    ReadFloats(json, f, 4, ctx, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
    Quaternion raw(f[0], f[1], f[2], f[3]);
    // The squared length can overflow although each component is finite: [1e20, 0, 0, 0] would
    // need 1e40, beyond the largest float of about 3.4e38.
    float norm2 = Quaternion::Dot(raw, raw);
    if (std::isinf(norm2)) {
        // Components near the float limit: the squared length overflows and normalising
        // would give zero. Scaling by the largest component first keeps the rotation.
        float largest = 0;
        // For [1e20, 0, 0, 0] the largest magnitude is 1e20 and the scaled quaternion is (1, 0, 0,
        // 0). With finite components the new squared length lies between 1 and 4, so it cannot
        // overflow again.
        for (float c : f) largest = std::max(largest, std::fabs(c));
        raw = Quaternion(f[0] / largest, f[1] / largest, f[2] / largest, f[3] / largest);
        norm2 = Quaternion::Dot(raw, raw);
    }
    // The limit applies to the squared length, so it refuses lengths below about 1e-6. [0, 0, 0,
    // 0.001] has a squared length of 1e-6 and passes, while [0, 0, 0, 1e-7] has 1e-14 and fails.
    if (norm2 < 1e-12f) ctx.Fail("a rotation quaternion cannot be zero");
    // A quaternion we wrote is unit to float precision already: keep its exact bits, or
    // every read and write of a scene would move its rotations by an ulp or two.
    value = raw.NormalizedKeepingUnit();
}

// Writes the four-number form in all cases, so a rotation given as Euler degrees is saved back as
// a quaternion.
Json FieldCodec<Quaternion>::Write(const Quaternion& value, FieldWriteContext& ctx) {
    return WriteComponents(value, ctx);
}

std::string FieldCodec<Quaternion>::Print(const Quaternion& value) { return PrintComponents(value); }

// ---------------------------------------------------------------- colour

void FieldCodec<Color>::Read(const Json& json, Color& value, FieldReadContext& ctx) {
    // Text is accepted on reading only: Write gives four floats, so a hex colour changes form when
    // it is saved.
    if (json.is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        const std::string& s = json.get_ref<const std::string&>();
        // Takes both letter cases; −1 marks a character that is no hex digit, and the loop below
        // tests for it.
        auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9') return ch - '0';
            if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
            return -1;
        };
        // The length is tested first, so s[0] is read only when it exists. The loop below relies
        // on a length of 7 or 9 and therefore on Fail not returning.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + Quoted(s));
        // Alpha starts at 255, so the six-digit form, which fills three bytes, gives an opaque
        // colour.
        uint8_t bytes[4] = {0, 0, 0, 255};
        // i walks the digit pairs after the '#' and b the bytes. Seven characters make (7 − 1) / 2
        // = 3 passes and nine make 4, so b stays below 4 and i + 1 stays inside the text.
        for (size_t i = 1, b = 0; b < (s.size() - 1) / 2; i += 2, ++b) {
            const int hi = hex(s[i]);
            const int lo = hex(s[i + 1]);
            if (hi < 0 || lo < 0) ctx.Fail("bad hex digit in colour " + Quoted(s));
            // In "#FF8000" the second pair has hi = 8 and lo = 0, which gives 8 · 16 + 0 = 128.
            bytes[b] = static_cast<uint8_t>(hi * 16 + lo);
        }
        value = Color(Color32(bytes[0], bytes[1], bytes[2], bytes[3]));
        return;
    }
    if (json.is_array() && json.size() == 3) {
        float f[3];
        ReadFloats(json, f, 3, ctx, "[r, g, b]");
        // Three numbers carry no alpha, so the colour becomes opaque, as with the six-digit text.
        value = Color(f[0], f[1], f[2], 1.0f);
        return;
    }
    float f[4];
    ReadFloats(json, f, 4, ctx, "[r, g, b, a], [r, g, b] or \"#RRGGBBAA\"");
    value = Color(f[0], f[1], f[2], f[3]);
}

Json FieldCodec<Color>::Write(const Color& value, FieldWriteContext& ctx) { return WriteComponents(value, ctx); }

std::string FieldCodec<Color>::Print(const Color& value) { return PrintComponents(value); }

// ---------------------------------------------------------------- curve

void FieldCodec<Curve>::Read(const Json& json, Curve& value, FieldReadContext& ctx) {
    // An array of keys, each [time, value] or [time, value, inTangent, outTangent];
    // a tangent of "inf" makes a step.
    if (!json.is_array()) ctx.Fail("expected a curve (an array of [time, value, inTangent, outTangent] keys)");
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < json.size(); ++i) {
        FieldPathPart key(ctx.path, std::to_string(i));
        const Json& k = json[i];
        // Guarantees that the indices handed to num below exist: 0 and 1 for each key, 2 and 3
        // only when there are four elements.
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            ctx.Fail("expected a key [time, value] or [time, value, inTangent, outTangent]");
        // Reads number n of the current key. The two infinity texts are matched exactly, including
        // case; other text goes on to ReadFloat like an ordinary number.
        auto num = [&](size_t n) -> float {
            if (k[n].is_string()) {
                const std::string& s = k[n].get_ref<const std::string&>();
                if (s == "inf") return INFINITY;
                if (s == "-inf") return -INFINITY;
            }
            FieldPathPart part(ctx.path, std::to_string(n));
            return ReadFloat(k[n], ctx);
        };
        Keyframe keyframe(num(0), num(1));
        // A key of two numbers keeps both tangents at 0, so [[0, 0], [1, 1]] reads as the same
        // curve that EaseInOut(0, 0, 1, 1) builds.
        if (k.size() == 4) {
            keyframe.inTangent = num(2);
            keyframe.outTangent = num(3);
        }
        keys.push_back(keyframe);
    }
    // The constructor sorts, so keys may be listed in any order. Keys with equal times keep their
    // order in the array, and the later one wins from that time on.
    value = Curve(std::move(keys));
}

namespace {

// A number of a key: a finite one, or "inf"/"-inf" (a tangent that makes a step; the
// reader takes the text for every number of a key, so the writer gives it back the same).
Json WriteKeyNumber(float t, FieldWriteContext& ctx) {
    // JSON has no number for infinity, hence the text. NaN does not match this test and goes on to
    // WriteField with the finite values.
    if (std::isinf(t)) return Json(t > 0 ? "inf" : "-inf");
    return WriteField(t, ctx);
}

}  // namespace

// Keys go out in sorted order and Read sorts stably, so keys with equal times keep their order
// through a save and a load, and the jump they make survives.
Json FieldCodec<Curve>::Write(const Curve& value, FieldWriteContext& ctx) {
    Json keys = Json::array();
    for (size_t i = 0; i < value.Keys().size(); ++i) {
        const Keyframe& k = value.Keys()[i];
        FieldPathPart key(ctx.path, std::to_string(i));
        // Writes four numbers for each key, even for one that was read from the two-number form.
        keys.push_back(Json::array({WriteKeyNumber(k.time, ctx), WriteKeyNumber(k.value, ctx),
                                    WriteKeyNumber(k.inTangent, ctx), WriteKeyNumber(k.outTangent, ctx)}));
    }
    return keys;
}

// Builds nested lists for display: a curve with the single key (0, 1) prints as "[[0, 1, 0, 0]]"
// and an empty one as "[]". Infinite tangents go through PrintField here, not through the text
// chosen by WriteKeyNumber.
std::string FieldCodec<Curve>::Print(const Curve& value) {
    std::string text = "[";
    for (size_t i = 0; i < value.Keys().size(); ++i) {
        const Keyframe& k = value.Keys()[i];
        const float f[4] = {k.time, k.value, k.inTangent, k.outTangent};
        text += (i > 0 ? ", " : "") + PrintFloats(f, 4);
    }
    return text + "]";
}

namespace {

// Applies the range to each component by itself, not to the vector's length: with an upper bound
// of 1, (1, 1, 1) fits although its length is about 1.73. The index joins the path while its
// component is checked.
template <class T> void CheckComponents(const T& value, const FieldRange& range, FieldReadContext& ctx) {
    const auto f = Floats(value);
    for (std::size_t i = 0; i < f.size(); ++i) {
        FieldPathPart part(ctx.path, std::to_string(i));
        CheckFieldRange(f[i], range, ctx);
    }
}

}  // namespace

// The template above is local to this file, so these plain overloads are what other code can call.
void CheckFieldRange(const Vector2& value, const FieldRange& range, FieldReadContext& ctx) {
    CheckComponents(value, range, ctx);
}

void CheckFieldRange(const Vector3& value, const FieldRange& range, FieldReadContext& ctx) {
    CheckComponents(value, range, ctx);
}

void CheckFieldRange(const Vector4& value, const FieldRange& range, FieldReadContext& ctx) {
    CheckComponents(value, range, ctx);
}

}  // namespace platform
