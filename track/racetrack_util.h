// Small helpers shared by the path generator, the path queries and the mesh builder:
// angle wrapping (degrees), rounding to a grid, vector conversion, component search up
// the scene hierarchy, a relative transform matrix and index search.
#pragma once

#include <cmath>
#include <concepts>
#include <vector>

#include "platform/core/matrix4x4.h"
#include "platform/core/vector3.h"
#include "platform/core/vector4.h"
#include "platform/scene/scene_object.h"

class RacetrackUtil {
public:
    /// The grid values are rounded to before hashing: 1/8192, so float noise hashes alike.
    static constexpr float kHashGrid = 0.0001220703125f;

    /// The angle in degrees wrapped into (−180, 180].
    static float LocalAngle(float angle);
    static platform::Vector3 ToVector3(platform::Vector4 v) { return {v.x, v.y, v.z}; }
    static platform::Vector4 ToVector4(platform::Vector3 v, float w) { return {v.x, v.y, v.z, w}; }

    /// The first component of type T found walking from searchFrom's object up through
    /// its ancestors, stopping after searchTo's object (or after the root). Components
    /// are looked at whether or not their object is active.
    template <class T>
    static T* FindEffectiveComponent(const platform::Component& searchFrom, const platform::Component& searchTo) {
        const platform::SceneObject& stop = searchTo.GetSceneObject();
        for (const platform::Transform* t = &searchFrom.GetTransform(); t; t = t->Parent()) {
            const platform::SceneObject& node = t->GetSceneObject();
            if (T* found = node.GetComponent<T>()) return found;
            if (&node == &stop) break;
        }
        return nullptr;
    }

    /// The same as RoundToNearest.
    static float SnapToNearest(float value, float snap) { return RoundToNearest(value, snap); }
    /// value rounded to a multiple of granularity; an exact half goes to the even multiple.
    static float RoundToNearest(float value, float granularity);
    /// value rounded to the hash grid of 1/8192.
    static float RoundedFloat(float value) { return RoundToNearest(value, kHashGrid); }

    /// Maps the descendant's local coordinates into the ancestor's local coordinates:
    /// inverse(ancestor's local-to-world) × descendant's local-to-world.
    static platform::Matrix4x4 GetAncestorFromDescendentMatrix(const platform::Component& ancestor,
                                                               const platform::Component& descendent);

    /// Index of the first element equal to item (the same object for pointers and Refs), −1 if none.
    template <class T> static int FindIndex(const std::vector<T>& items, const T& item) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == item) return static_cast<int>(i);
        return -1;
    }
    /// Index of the first element for which predicate holds, −1 if none.
    template <class T, std::predicate<const T&> Predicate>
    static int FindIndex(const std::vector<T>& items, Predicate predicate) {
        for (size_t i = 0; i < items.size(); ++i)
            if (predicate(items[i])) return static_cast<int>(i);
        return -1;
    }

    /// |a − b| ≤ tolerance.
    static bool AreSame(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }
    /// AreSame for x, y and z.
    static bool AreSame(platform::Vector3 a, platform::Vector3 b, float tolerance) {
        return AreSame(a.x, b.x, tolerance) && AreSame(a.y, b.y, tolerance) && AreSame(a.z, b.z, tolerance);
    }
};
