// race: the race rules — every racer's progress and place, the finish line and the
// multiplier zones. Not for driving (vehicles/) or what the screens show (ui/).
//
// This file: MultiplierZone, one zone of the row past the finish (a trigger tagged
// "MultiplierZone" with a flat-coloured body and a world label "x2", "x3", ...), and
// MultiplierZoneOptions, the multiplier and material one zone is given.
#pragma once

#include <memory>

#include "platform/render/material.h"
#include "platform/render/text_label.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

struct MultiplierZoneOptions {
    /// The multiplier the zone grants.
    int multiplier = 1;
    /// The look of the zone's surface.
    std::shared_ptr<platform::Material> material;

    template <class V> void Fields(V& v) {
        v("multiplier", multiplier);
        v("material", material);
    }
};

class MultiplierZone : public platform::Behaviour {
public:
    // Configuration.
    /// Shows the multiplier.
    platform::Ref<platform::TextLabel> textfield;
    /// The visible body: its local x scale is the zone's width; it has a MeshRenderer.
    platform::Ref<platform::Transform> zone;

    template <class V> void Fields(V& v) {
        v("textfield", textfield);
        v("zone", zone);
    }

    int Multiplier() const { return _options.multiplier; }
    const MultiplierZoneOptions& Options() const { return _options; }
    /// Keeps the options; the label reads "x" and the multiplier; the body's renderer gets
    /// the options' material as its shared material.
    void SetMultiplier(const MultiplierZoneOptions& options);
    /// The body's local x scale becomes w (metres), y and z kept.
    void SetWidth(float w);

private:
    MultiplierZoneOptions _options;
};
