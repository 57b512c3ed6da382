// Scene-object helpers: the world box around what an object and its active
// descendants draw, single components of the world position and local scale, planar
// parts of a 3-vector, and the distance between two components' objects.
#pragma once

#include "platform/core/bounds.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

struct GameObjectEx {
    /// Starts as a box of zero size at g's world position and grows to enclose the
    /// world bounds of every renderer on g and on its descendants that are active in
    /// the hierarchy (disabled renderers included). The starting point stays inside.
    static platform::Bounds GetBounds(const platform::SceneObject& g);

    /// A component of g's world position.
    static float x(const platform::SceneObject& g);
    static float y(const platform::SceneObject& g);
    static float z(const platform::SceneObject& g);
    /// Sets one component of g's world position, keeping the other two.
    static void x(platform::SceneObject& g, float value);
    static void y(platform::SceneObject& g, float value);
    static void z(platform::SceneObject& g, float value);

    /// A component of g's local scale.
    static float lsx(const platform::SceneObject& g);
    static float lsy(const platform::SceneObject& g);
    static float lsz(const platform::SceneObject& g);
    /// Sets one component of g's local scale, keeping the other two.
    static void lsx(platform::SceneObject& g, float value);
    static void lsy(platform::SceneObject& g, float value);
    static void lsz(platform::SceneObject& g, float value);

    static platform::Vector2 xy(platform::Vector3 v) { return {v.x, v.y}; }
    static platform::Vector2 xz(platform::Vector3 v) { return {v.x, v.z}; }
    static platform::Vector2 yz(platform::Vector3 v) { return {v.y, v.z}; }

    /// Distance in metres between the world positions of two components' objects.
    static float Distance(const platform::Component& a, const platform::Component& b);
};
