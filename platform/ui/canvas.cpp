/*
 * Ties a canvas to the canvas system while it is enabled, and turns a screen size into a scale
 * factor, a rectangle and a Transform. Resolve has to run before the children are laid out,
 * because they take the rectangle it stores and scale through the Transform it sets.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/quaternion.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas_system.h"

namespace platform {

TRIKE_COMPONENT(Canvas);

void Canvas::CheckFields(FieldReadContext& ctx) const {
    // Written as !(x > 0) so that NaN is refused as well.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f))
        ctx.Fail(fmt::format("referenceResolution {}×{} must be above 0 on both axes", referenceResolution.x,
                             referenceResolution.y));
    if (!(matchWidthOrHeight >= 0.0f && matchWidthOrHeight <= 1.0f))
        ctx.Fail(fmt::format("matchWidthOrHeight {} is outside [0, 1]", matchWidthOrHeight));
}

void Canvas::OnEnable() {
    if (CanvasSystem* s = GetWorld().FindSystem<CanvasSystem>()) s->AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (CanvasSystem* s = GetWorld().FindSystem<CanvasSystem>()) s->RemoveCanvas(*this);
}

float Canvas::ScaleFactorFor(Vector2 screen, CanvasScaleMode mode, Vector2 reference, float match) {
    // A reference set by code may not have passed CheckFields, so a bad one gives 1 here instead
    // of reaching the division.
    if (mode == CanvasScaleMode::ConstantPixelSize || !(reference.x > 0.0f) || !(reference.y > 0.0f)) return 1.0f;
    const float m = match < 0.0f ? 0.0f : (match > 1.0f ? 1.0f : match);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // A 1080×960 screen on a 540×960 reference has logs 1 and 0: match 0 gives 2, match 1 gives 1,
    // and 0.5 gives about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

void Canvas::Resolve(Vector2 screen) {
    _scaleFactor = ScaleFactorFor(screen, scaleMode, referenceResolution, matchWidthOrHeight);
    const Vector2 size(screen.x / _scaleFactor, screen.y / _scaleFactor);
    _rect = UIRect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    Transform& t = GetTransform();
    // World scale = the factor: divide out whatever the parents scale by.
    Vector3 parentScale = Vector3::One();
    if (const Transform* parent = t.Parent()) parentScale = parent->LossyScale();
    // A parent axis scaled to 0 leaves the value undivided, which avoids an infinite scale.
    const auto safeDivide = [](float a, float b) { return b != 0.0f ? a / b : a; };
    const Vector3 local(safeDivide(_scaleFactor, parentScale.x), safeDivide(_scaleFactor, parentScale.y),
                        safeDivide(1.0f, parentScale.z));
    const Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
    // Each value is written only when it differs, so resolving again for the same screen leaves a
    // settled Transform alone.
    if (!(t.LocalScale() == local)) t.SetLocalScale(local);
    if (!(t.Position() == centre)) t.SetPosition(centre);
    if (!(t.Rotation() == Quaternion::Identity())) t.SetRotation(Quaternion::Identity());
}

}  // namespace platform
