// Materials: how a surface is drawn. A material is shared by std::shared_ptr between
// renderers; two renderers that point at one material object use "the same material"
// (the track mesh builder picks faces by material identity). A renderer that needs its
// own copy (a pulsing alpha) copies the object.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/core/color.h"
#include "platform/fields/codec.h"

namespace platform {

class Material {
public:
    std::string name;
    /// Main colour, multiplied with the texture and the vertex colours; alpha is used when
    /// the material is transparent.
    Color color = Color::White();
    /// Path of the main texture under the asset directory; empty for none.
    std::string texture;
    /// Drawn after the opaque surfaces, blended by alpha, without writing depth.
    bool transparent = false;
    /// Multiplies the colour by the mesh's vertex colours.
    bool vertexColors = false;
    /// Lit by the sun and the ambient light; unlit materials show their colour as it is.
    bool lit = true;

    template <class V> void Fields(V& v) {
        v("name", name);
        v("color", color);
        v("texture", texture);
        v("transparent", transparent);
        v("vertexColors", vertexColors);
        v("lit", lit);
    }
};

struct AssetPlace;

/// Largest material file read (bytes).
inline constexpr size_t kMaxMaterialFileBytes = size_t{1} << 20;

/// The material a material file names ("materials/road.json": one JSON object with the
/// fields above, every member a field), read once per place's cache. Throws
/// std::runtime_error saying what is wrong, naming the material file where it is at fault.
std::shared_ptr<Material> LoadMaterialAsset(const AssetPlace& place, const std::string& text);

}  // namespace platform

// A material field in a scene file: the path of a material file under the asset
// directory ("materials/road.json"; every field naming one path holds the same Material,
// and it is written back as that path), an inline object with the fields above, or null.
TRIKE_FIELD_CODEC(std::shared_ptr<platform::Material>);
