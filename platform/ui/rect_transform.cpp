/*
 * Turns anchors, pivot, size delta and anchored position into a cached rectangle and the
 * Transform's local x and y, and reads moves of the Transform back as anchored positions. Resolve
 * is handed the parent's rectangle; until it has run once, reads go through EnsureResolved, which
 * climbs to the nearest canvas or parent element to find that rectangle itself. Both end in
 * ResolveIn, which measures moves against the reference point stored by the previous resolve.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/safe_area.h"

namespace platform {

TRIKE_COMPONENT(RectTransform);

// Interpolates between the two anchor points by the pivot. With a parent at x = -200 and 400 wide,
// anchors 0.25 and 0.75 give -100 and 100, so pivot 0.5 yields 0 and pivot 0 yields -100.
Vector2 RectTransform::ReferencePoint(const UIRect& parentRect) const {
    const Vector2 size = parentRect.Size();
    const Vector2 lo(parentRect.x + anchorMin.x * size.x, parentRect.y + anchorMin.y * size.y);
    const Vector2 hi(parentRect.x + anchorMax.x * size.x, parentRect.y + anchorMax.y * size.y);
    return {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
}

Vector2 RectTransform::AnchoredPosition() const {
    if (!_resolved) return _anchoredPosition;
    const Vector3 local = GetTransform().LocalPosition();
    return {local.x - _reference.x, local.y - _reference.y};
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    _anchoredPosition = position;
    // Without a reference point yet, storing is enough: the first ResolveIn reads the value back
    // and places the Transform.
    if (!_resolved) return;
    Transform& t = GetTransform();
    const Vector3 local = t.LocalPosition();
    t.SetLocalPosition({_reference.x + position.x, _reference.y + position.y, local.z});
}

void RectTransform::EnsureResolved() const {
    if (_laidOut) return;
    // A lazy first layout: the element is still the one the caller holds, only its cached
    // rectangle and its Transform's x, y are written, as the canvas's next pass would.
    auto& self = const_cast<RectTransform&>(*this);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    CanvasSystem* system = GetWorld().FindSystem<CanvasSystem>();
    if (system) {
        if (const Input* input = GetWorld().FindSystem<Input>())
            system->SetScreenSize(input->ScreenWidth(), input->ScreenHeight());
    }
    const Vector2 screen =
        system ? Vector2(static_cast<float>(system->ScreenWidth()), static_cast<float>(system->ScreenHeight()))
               : Vector2(540.0f, 960.0f);
    UIRect parentRect;
    // Objects with neither component are skipped. A parent element's Rect() may resolve that
    // parent first, so the climb recurses; with nothing found, parentRect stays empty at the
    // origin.
    for (Transform* p = GetTransform().Parent(); p; p = p->Parent()) {
        SceneObject& o = p->GetSceneObject();
        if (Canvas* canvas = o.GetComponent<Canvas>()) {
            canvas->Resolve(screen);
            parentRect = canvas->Rect();
            break;
        }
        if (const RectTransform* parent = o.GetComponent<RectTransform>()) {
            parentRect = parent->Rect();
            break;
        }
    }
    if (system) {
        if (SafeArea* safe = GetSceneObject().GetComponent<SafeArea>(); safe && safe->Enabled())
            safe->Refit(self, system->SafeArea(), screen);
    }
    // ResolveIn, unlike Resolve, leaves _laidOut false, so the next read computes everything
    // again.
    self.ResolveIn(parentRect);
}

void RectTransform::SetSize(Vector2 size) {
    EnsureResolved();
    // The size formula solved for sizeDelta: a parent 400 wide, anchors 0 and 1 and a wanted width
    // of 300 give -100. _rect is set too, since a laid-out element would otherwise report the old
    // size until its next resolve.
    sizeDelta = Vector2(size.x - (anchorMax.x - anchorMin.x) * _parentSize.x,
                        size.y - (anchorMax.y - anchorMin.y) * _parentSize.y);
    _rect = UIRect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetWidth(float width) { SetSize({width, Size().y}); }

void RectTransform::SetHeight(float height) { SetSize({Size().x, height}); }

Vector3 RectTransform::WorldPosition() const {
    EnsureResolved();
    return GetTransform().Position();
}

void RectTransform::SetWorldPosition(Vector3 pixels) {
    // Resolved first, so the layout that follows reads the move as an anchored position.
    EnsureResolved();
    GetTransform().SetPosition(pixels);
}

void RectTransform::WorldCorners(Vector3 (&corners)[4]) const {
    // The rectangle first: resolving may move the Transform the matrix comes from.
    const UIRect r = Rect();
    const Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    const Vector2 lo = r.Min();
    const Vector2 hi = r.Max();
    corners[0] = m.MultiplyPoint3x4({lo.x, lo.y, 0.0f});
    corners[1] = m.MultiplyPoint3x4({lo.x, hi.y, 0.0f});
    corners[2] = m.MultiplyPoint3x4({hi.x, hi.y, 0.0f});
    corners[3] = m.MultiplyPoint3x4({hi.x, lo.y, 0.0f});
}

// A turned element gets the box around its corners: 100 by 100 at 45 degrees, unscaled, spans
// about 141 each way.
UIRect RectTransform::ScreenRect() const {
    Vector3 c[4];
    WorldCorners(c);
    float x0 = c[0].x;
    float y0 = c[0].y;
    float x1 = c[0].x;
    float y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::Resolve(const UIRect& parentRect) {
    ResolveIn(parentRect);
    _laidOut = true;
}

void RectTransform::ResolveIn(const UIRect& parentRect) {
    // A move made through the Transform since the last resolve (a tween, a world-space
    // setter) becomes the new anchored position, so layout keeps it.
    _anchoredPosition = AnchoredPosition();
    _parentSize = parentRect.Size();
    // Replaced only after the anchored position was read against the old value. With reference 100
    // and local x 150 the offset is 50; a new reference of 200 then puts the element at 250.
    _reference = ReferencePoint(parentRect);
    const Vector2 size((anchorMax.x - anchorMin.x) * _parentSize.x + sizeDelta.x,
                       (anchorMax.y - anchorMin.y) * _parentSize.y + sizeDelta.y);
    _rect = UIRect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    Transform& t = GetTransform();
    const Vector3 local = t.LocalPosition();
    const Vector3 next(_reference.x + _anchoredPosition.x, _reference.y + _anchoredPosition.y, local.z);
    // Only a real change is written: an unchanged Transform keeps its cached world views.
    if (!(next.x == local.x && next.y == local.y)) t.SetLocalPosition(next);
    _resolved = true;
}

}  // namespace platform
