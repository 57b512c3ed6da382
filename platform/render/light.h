// Lights and the scene's render settings. The renderer uses one directional light, the
// sun: the first enabled Light on an active object (creation order). It shines along its
// object's forward (+z). Surfaces of lit materials get the ambient colour plus the sun's
// colour × intensity × a soft (half-Lambert) term; unlit materials ignore both.
//
// RenderSettings is a component on any object of a scene (the first enabled one on an
// active object is used): ambient light, the sky colour that Skybox cameras clear to, and
// distance fog that blends surfaces toward the fog colour between fogStartDistance and
// fogEndDistance (metres from the camera, linear).
#pragma once

#include "platform/core/color.h"
#include "platform/fields/enum_names.h"
#include "platform/scene/component.h"

namespace platform {

enum class LightType { Directional = 1 };

enum class LightShadows {
    /// Casts no shadow.
    None = 0,
    /// Shadows of the renderers that carry a BlobShadow.
    Blob = 1,
};

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    /// Multiplies the colour; 1 is full sun.
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Blob;

    template <class V> void Fields(V& v) {
        // Named lightType in files: "type" is the component entry's own key there.
        v("lightType", type);
        v("color", color);
        v("intensity", intensity);
        v("shadows", shadows);
    }

    bool IsBehaviour() const override { return false; }

    /// The sun of a world: the first enabled Light on an active object, or nullptr.
    static Light* Sun(World& world);
};

class RenderSettings : public Component {
public:
    /// Light every lit surface gets from all around, added to the sun's.
    Color ambientLight = Color(0.45f, 0.47f, 0.52f, 1.0f);
    /// What cameras with CameraClearFlags::Skybox clear to; also the default fog colour.
    Color skyColor = Color(0.53f, 0.74f, 0.92f, 1.0f);
    bool fog = false;
    Color fogColor = Color(0.53f, 0.74f, 0.92f, 1.0f);
    /// Distances from the camera where fog begins and where it is complete, metres.
    float fogStartDistance = 60.0f;
    float fogEndDistance = 300.0f;

    template <class V> void Fields(V& v) {
        v("ambientLight", ambientLight);
        v("skyColor", skyColor);
        v("fog", fog);
        v("fogColor", fogColor);
        v("fogStartDistance", fogStartDistance);
        v("fogEndDistance", fogEndDistance);
    }

    bool IsBehaviour() const override { return false; }

    /// The settings of a world: the first enabled RenderSettings on an active object, or
    /// nullptr (the render system then uses the defaults above).
    static RenderSettings* Current(World& world);
};

}  // namespace platform

TRIKE_ENUM_NAMES(platform::LightType, Directional);
TRIKE_ENUM_NAMES(platform::LightShadows, None, Blob);
