/*
 * Start gives the renderer a private, blended copy of its first material and runs an endless tween
 * that writes the copy's alpha; OnDestroy ends that tween. With the default duration of 1, a full
 * pulse out and back takes 2 seconds.
 */
#include "ui/protoui/alpha_pulse.h"

#include <memory>

#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/tween/tweens.h"

void AlphaPulse::Start() {
    auto* renderer = GetComponent<platform::MeshRenderer>();
    if (!renderer || renderer->materials.empty() || !renderer->materials.front()) {
        platform::Log::Error("AlphaPulse on '" + Name() + "' has no mesh renderer with a material to fade");
        return;
    }
    // The renderer's own copy: the material file is shared by every object naming it.
    auto own = std::make_shared<platform::Material>(*renderer->materials.front());
    // Alpha shows only on a blended material.
    own->transparent = true;
    renderer->materials.front() = own;
    _color = own->color;
    // Held weakly so that the endless tween does not keep the material alive once the renderer
    // lets go of it.
    const std::weak_ptr<platform::Material> material = own;
    const platform::Color color = _color;
    _tween = GetWorld()
                 .GetSystem<platform::Tweens>()
                 .Float(
                     start, end, duration,
                     [material, color](float alpha) {
                         // Red, green and blue are those read in Start, so a later change to them
                         // on this material is overwritten at the next step.
                         if (auto m = material.lock()) m->color = platform::Color(color.r, color.g, color.b, alpha);
                     },
                     this)
                 .SetEase(ease)
                 .SetLoops(platform::kInfiniteLoops, platform::LoopType::Yoyo);
}

// The loop has no end of its own, so it has to be stopped here.
void AlphaPulse::OnDestroy() { _tween.Kill(); }

TRIKE_COMPONENT(AlphaPulse);
