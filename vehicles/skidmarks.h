// vehicles: the trike driving model, the player's control, the opponents' steering, the
// kick trigger and the rider's pose. Not for race rules (race/) or cameras (ui/).
//
// This file: Skidmarks, a renderer that draws strips of flat quads on the ground behind a
// wheel. Sections live in one fixed ring of MAX_MARKS shared by every strip of the renderer;
// the oldest are overwritten. Each section remembers the two corners of the section it was
// joined to when it was written, so its quad stays whole even after that older section is
// overwritten. Adding a mark writes into the ring and allocates nothing; the one mesh is
// rebuilt at most once per frame (in LateUpdate, or on UpdateMesh) after marks were added.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/color.h"
#include "platform/core/vector3.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

class Skidmarks : public platform::Renderer {
public:
    /// Sections in the ring.
    static constexpr int MAX_MARKS = 128;
    /// Width of a strip across its direction, metres.
    static constexpr float MARK_WIDTH = 0.2f;
    /// A section lies this far along the normal given with it, metres.
    static constexpr float GROUND_OFFSET = 0.02f;
    /// A new section closer than this to the one it would join is not written, metres.
    static constexpr float MIN_DISTANCE = 0.15f;
    static constexpr float MIN_SQR_DISTANCE = MIN_DISTANCE * MIN_DISTANCE;
    /// Factor on the alpha of every mark's colour.
    static constexpr float MAX_OPACITY = 1.0f;

    /// The material the strips are drawn with (a trike fills it with its trail material).
    std::shared_ptr<platform::Material> skidmarksMaterial;

    template <class V> void Fields(V& v) { v("skidmarksMaterial", skidmarksMaterial); }

    Skidmarks();

    /// Takes part in the frame for its LateUpdate (the mesh rebuild), unlike plain renderers.
    bool IsBehaviour() const override { return true; }
    void Awake() override;
    void LateUpdate() override;

    /// Adds one section at position + normal × GROUND_OFFSET and joins it to the section
    /// lastIndex (−1, or any index outside the ring, starts a new strip). Returns the index
    /// of the section written; writes nothing and returns lastIndex when the new section
    /// would lie closer than MIN_DISTANCE to section lastIndex, and writes nothing and
    /// returns −1 when the colour is fully transparent.
    int AddSkidMark(platform::Vector3 position, platform::Vector3 normal, platform::Color colour, int lastIndex);

    /// Rebuilds the mesh when marks were added since the last rebuild.
    void UpdateMesh();
    /// The strips' mesh in world space (the renderer stays at the world origin); it holds
    /// four vertices per section of the ring and the quads of the sections joined to another.
    const std::shared_ptr<platform::Mesh>& GetMesh() const { return _mesh; }
    /// Number of sections written since the start (the ring keeps the last MAX_MARKS).
    int64_t MarksWritten() const { return _marksWritten; }

    /// The world box around the mesh.
    platform::Bounds WorldBounds() const override;

private:
    struct Section {
        /// Where the section lies, world space, metres.
        platform::Vector3 position;
        platform::Vector3 normal;
        /// Its left and right corners (the same point until the strip has a direction).
        platform::Vector3 left;
        platform::Vector3 right;
        platform::Color colour;
        /// The corners and colour of the section it was joined to, copied when written.
        platform::Vector3 previousLeft;
        platform::Vector3 previousRight;
        platform::Color previousColour;
        /// The section it was joined to, or −1 for the first of a strip.
        int lastIndex = -1;
        /// False until the slot is written.
        bool used = false;
    };

    // Keeps the renderer's transform at the world origin, so its mesh is in world space.
    void KeepAtOrigin();

    std::array<Section, MAX_MARKS> _sections{};
    // The slot the next section goes to.
    int _nextIndex = 0;
    int64_t _marksWritten = 0;
    bool _dirty = false;
    std::shared_ptr<platform::Mesh> _mesh = std::make_shared<platform::Mesh>("Skidmarks");
};
