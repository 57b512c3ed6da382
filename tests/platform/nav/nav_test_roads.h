// Road pieces for the navigation tests, as world-space triangles: a flat strip, a ramp, a
// banked quarter circle, and a road with a gap in it.
#pragma once

#include <cmath>

#include "platform/nav/nav_mesh.h"

namespace nav_test {

/// Appends a grid of quads between four corner functions of (u, v) in [0, 1]²: across
/// (u) in `across` steps, along (v) in `along` steps.
template <class At> void AddGrid(platform::NavTriangles& out, int across, int along, At at) {
    const int first = static_cast<int>(out.vertices.size());
    for (int j = 0; j <= along; ++j)
        for (int i = 0; i <= across; ++i)
            out.vertices.push_back(at(static_cast<float>(i) / static_cast<float>(across),
                                      static_cast<float>(j) / static_cast<float>(along)));
    const auto index = [&](int i, int j) { return first + j * (across + 1) + i; };
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < across; ++i) {
            out.indices.insert(out.indices.end(), {index(i, j), index(i, j + 1), index(i + 1, j)});
            out.indices.insert(out.indices.end(), {index(i + 1, j), index(i, j + 1), index(i + 1, j + 1)});
        }
}

/// A flat road along +Z from z0 to z1, `width` wide about x = 0, at height y; a vertex
/// row every 2 m along it.
inline void AddStrip(platform::NavTriangles& out, float z0, float z1, float width = 8.0f, float y = 0.0f) {
    const int rows = static_cast<int>(std::ceil((z1 - z0) / 2.0f));
    AddGrid(out, 4, rows,
            [&](float u, float v) { return platform::Vector3(-width / 2 + u * width, y, z0 + v * (z1 - z0)); });
}

inline platform::NavTriangles Strip(float length, float width = 8.0f) {
    platform::NavTriangles t;
    AddStrip(t, 0, length, width);
    return t;
}

/// A flat run-up of 20 m, then a straight ramp climbing at `degrees` for 20 m along Z.
inline platform::NavTriangles Ramp(float degrees) {
    platform::NavTriangles t;
    AddStrip(t, -20, 0);
    const float rise = 20.0f * std::tan(degrees * 3.14159265f / 180.0f);
    AddGrid(t, 4, 10, [&](float u, float v) { return platform::Vector3(-4 + u * 8, v * rise, v * 20); });
    return t;
}

/// A quarter circle about the origin from +X towards +Z, centre line radius 40 m, 10 m
/// wide, banked by `bankDegrees` (the outer edge higher).
inline constexpr float kCurveRadius = 40.0f;
inline constexpr float kCurveWidth = 10.0f;
inline float CurveHeightAt(float radius, float bankDegrees) {
    return (radius - kCurveRadius) * std::tan(bankDegrees * 3.14159265f / 180.0f);
}
inline platform::NavTriangles BankedCurve(float bankDegrees) {
    platform::NavTriangles t;
    AddGrid(t, 5, 32, [&](float u, float v) {
        const float r = kCurveRadius - kCurveWidth / 2 + u * kCurveWidth;
        const float a = v * 3.14159265f / 2;
        return platform::Vector3(r * std::cos(a), CurveHeightAt(r, bankDegrees), r * std::sin(a));
    });
    return t;
}

/// Two strips, z 0 to 40 and 50 to 90, with a 10 m gap between them.
inline platform::NavTriangles RoadWithGap() {
    platform::NavTriangles t;
    AddStrip(t, 0, 40);
    AddStrip(t, 50, 90);
    return t;
}

}  // namespace nav_test
