#include "platform/scene/fields.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

std::string JsonTypeName(const Json& j) {
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_boolean()) return "a boolean";
    if (j.is_null()) return "null";
    if (j.is_array()) return "an array";
    if (j.is_object()) return "an object";
    return j.type_name();
}

float ReadFloat(const Json& j, FieldReadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + JsonTypeName(j));
    const float f = j.get<float>();
    // Past the float range the value would be infinite, which a scene file cannot write back.
    if (!std::isfinite(f)) ctx.Fail(fmt::format("number {} is out of the float range", j.dump()));
    return f;
}

void ReadFloats(const Json& j, float* out, size_t n, FieldReadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n) ctx.Fail(std::string("expected ") + what + ", got " + JsonTypeName(j));
    for (size_t i = 0; i < n; ++i) {
        ctx.path.push_back(std::to_string(i));
        out[i] = ReadFloat(j[i], ctx);
        ctx.path.pop_back();
    }
}

double JsonFloat(float f) {
    if (!std::isfinite(f)) return f;
    // fmt prints the shortest text that parses back to the same float.
    return std::strtod(fmt::format("{}", f).c_str(), nullptr);
}

Json WriteQuaternion(const Quaternion& q) {
    return Json::array({JsonFloat(q.x), JsonFloat(q.y), JsonFloat(q.z), JsonFloat(q.w)});
}

void ReadQuaternion(const Json& j, Quaternion& q, FieldReadContext& ctx) {
    if (j.is_array() && j.size() == 3) {
        float e[3];
        ReadFloats(j, e, 3, ctx, "Euler degrees [x, y, z]");
        q = Quaternion::Euler(e[0], e[1], e[2]);
        return;
    }
    float f[4];
    ReadFloats(j, f, 4, ctx, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
    Quaternion raw(f[0], f[1], f[2], f[3]);
    float norm2 = Quaternion::Dot(raw, raw);
    if (std::isinf(norm2)) {
        // Components near the float limit: the squared length overflows and normalising
        // would give zero. Scaling by the largest component first keeps the rotation.
        float largest = 0;
        for (float c : f) largest = std::max(largest, std::fabs(c));
        raw = Quaternion(f[0] / largest, f[1] / largest, f[2] / largest, f[3] / largest);
        norm2 = Quaternion::Dot(raw, raw);
    }
    if (norm2 < 1e-12f) ctx.Fail("a rotation quaternion cannot be zero");
    // A quaternion we wrote is unit to float precision already: keep its exact bits, or
    // every read and write of a scene would move its rotations by an ulp or two.
    constexpr float kUnitTolerance = 1e-6f;
    q = std::fabs(norm2 - 1.0f) <= kUnitTolerance ? raw : raw.Normalized();
}

Json WriteColor(const Color& c) {
    return Json::array({JsonFloat(c.r), JsonFloat(c.g), JsonFloat(c.b), JsonFloat(c.a)});
}

void ReadColor(const Json& j, Color& c, FieldReadContext& ctx) {
    if (j.is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        std::string s = j.get<std::string>();
        auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9') return ch - '0';
            if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
            return -1;
        };
        if (s.size() != 7 && s.size() != 9) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        if (s[0] != '#') ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        uint8_t bytes[4] = {0, 0, 0, 255};
        for (size_t i = 1, b = 0; i + 1 < s.size() + 1 && b < (s.size() - 1) / 2; i += 2, ++b) {
            int hi = hex(s[i]), lo = hex(s[i + 1]);
            if (hi < 0 || lo < 0) ctx.Fail("bad hex digit in colour '" + s + "'");
            bytes[b] = static_cast<uint8_t>(hi * 16 + lo);
        }
        c = Color(Color32(bytes[0], bytes[1], bytes[2], bytes[3]));
        return;
    }
    if (j.is_array() && j.size() == 3) {
        float f[3];
        ReadFloats(j, f, 3, ctx, "[r, g, b]");
        c = Color(f[0], f[1], f[2], 1.0f);
        return;
    }
    float f[4];
    ReadFloats(j, f, 4, ctx, "[r, g, b, a], [r, g, b] or \"#RRGGBBAA\"");
    c = Color(f[0], f[1], f[2], f[3]);
}

Json WriteCurve(const Curve& curve) {
    Json keys = Json::array();
    for (const Keyframe& k : curve.Keys()) {
        auto tangent = [](float t) { return std::isinf(t) ? Json(t > 0 ? "inf" : "-inf") : Json(JsonFloat(t)); };
        keys.push_back(
            Json::array({JsonFloat(k.time), JsonFloat(k.value), tangent(k.inTangent), tangent(k.outTangent)}));
    }
    return keys;
}

void ReadCurve(const Json& j, Curve& curve, FieldReadContext& ctx) {
    // An array of keys, each [time, value] or [time, value, inTangent, outTangent];
    // a tangent of "inf" makes a step.
    if (!j.is_array()) ctx.Fail("expected a curve (an array of [time, value, inTangent, outTangent] keys)");
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.path.push_back(std::to_string(i));
        const Json& k = j[i];
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            ctx.Fail("expected a key [time, value] or [time, value, inTangent, outTangent]");
        auto num = [&](size_t n) -> float {
            if (k[n].is_string()) {
                std::string s = k[n].get<std::string>();
                if (s == "inf") return INFINITY;
                if (s == "-inf") return -INFINITY;
            }
            ctx.path.push_back(std::to_string(n));
            float v = ReadFloat(k[n], ctx);
            ctx.path.pop_back();
            return v;
        };
        Keyframe key(num(0), num(1));
        if (k.size() == 4) {
            key.inTangent = num(2);
            key.outTangent = num(3);
        }
        keys.push_back(key);
        ctx.path.pop_back();
    }
    curve = Curve(std::move(keys));
}

}  // namespace platform
