// Colours: `Color` with float channels (nominally 0..1, not clamped by arithmetic)
// and `Color32` with 8-bit channels (vertex colours, images).
//
// Defaults: a default-constructed Color is (0, 0, 0, 0), transparent black, the same
// as Color::Clear() and as a colour field the scene data leaves unset; the 3-argument
// constructor makes an opaque colour. A default Color32 is (0, 0, 0, 0) too.
//
// Conversions are explicit both ways: Color32(Color) clamps each channel to [0, 1] and
// rounds channel·255 to the nearest integer (half to even; NaN gives 0); Color(Color32)
// divides each channel by 255.
#pragma once

#include <cmath>
#include <cstdint>
#include <iosfwd>
#include "platform/fields/codec.h"

#include "platform/core/mathf.h"
#include "platform/core/vector4.h"

namespace platform {

struct Color32;

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color(Color32 c);

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    /// A warm yellow, (1, 0.92, 0.016, 1): exactly Color32(255, 235, 4, 255).
    static constexpr Color Yellow() { return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}; }
    static constexpr Color Cyan() { return {0, 1, 1, 1}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    /// Transparent black (0, 0, 0, 0).
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    /// The same colour with another alpha.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    /// Channel-wise a + (b − a)·t with t clamped to [0, 1].
    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static constexpr Color LerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    /// Channel-wise product (tinting).
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    Color& operator+=(Color o) { return *this = *this + o; }
    Color& operator-=(Color o) { return *this = *this - o; }
    Color& operator*=(Color o) { return *this = *this * o; }
    Color& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Color&) const = default;
};

constexpr Color operator*(float s, Color c) { return c * s; }

struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    /// Each channel clamped to [0, 1], times 255, rounded half to even (NaN → 0).
    explicit Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    /// Channel-wise a + (b − a)·t with t clamped to [0, 1], rounded half to even.
    static Color32 Lerp(Color32 x, Color32 y, float t) {
        t = Mathf::Clamp01(t);
        auto ch = [t](uint8_t p, uint8_t q) {
            return static_cast<uint8_t>(std::nearbyint(static_cast<float>(p) + (static_cast<float>(q) - p) * t));
        };
        return {ch(x.r, y.r), ch(x.g, y.g), ch(x.b, y.b), ch(x.a, y.a)};
    }

    /// The conversion of one channel: clamp to [0, 1], × 255, round half to even; NaN → 0.
    static uint8_t ToByte(float v) {
        if (!(v > 0.0f)) return 0;  // also NaN
        if (v >= 1.0f) return 255;
        return static_cast<uint8_t>(std::nearbyint(v * 255.0f));
    }

    constexpr bool operator==(const Color32&) const = default;
};

constexpr Color::Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

/// Prints "RGBA(r, g, b, a)".
std::ostream& operator<<(std::ostream& os, const Color& c);
std::ostream& operator<<(std::ostream& os, const Color32& c);

}  // namespace platform

/// As a field (scene and model files): "#RRGGBB", "#RRGGBBAA", [r, g, b] (opaque) or
/// [r, g, b, a]. Written as [r, g, b, a].
TRIKE_FIELD_CODEC(platform::Color);
