// Rectangle transforms: where a canvas element sits and how big it is, relative to the
// rectangle of its parent (the canvas, or the parent element).
//
//  - anchorMin / anchorMax are points of the parent's rectangle in shares of its size
//    ((0, 0) its bottom-left corner, (1, 1) its top-right). Equal anchors pin the element
//    to one point; apart, they stretch it with the parent.
//  - The element's size is (anchorMax − anchorMin) × parent size + sizeDelta.
//  - pivot is the element's own point, in shares of its size, that sits at the anchors'
//    reference point (anchorMin + (anchorMax − anchorMin) × pivot of the parent) plus
//    anchoredPosition; it is also the point the element scales and turns about.
//
// Units are canvas units: screen pixels divided by the canvas's scale factor (canvas.h),
// so sizes follow the screen and the reference resolution. The canvas system resolves
// every element each frame, top down, and writes the result into the object's Transform
// (local position = reference point + anchored position, z kept). The Transform stays
// the element's placement: its world position is in screen pixels, origin bottom-left,
// y up, and world-space setters (Transform::SetPosition, position tweens) move the
// element — the next resolve keeps the move by folding it into the anchored position.
//
// An element read before its canvas first resolved it (made by a scene load or by code
// during the frame) resolves itself and its parents on that read, so its size, corners
// and world position are right from its Awake on; until the canvas's pass reaches it,
// every read resolves it again (its anchors or parents may still be set up). It also
// resolves in Awake and OnEnable, which run inside Instantiate, so a world-space move
// made right after it (a flying coin put at its source) is kept by the first layout.
#pragma once

#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"

namespace platform {

/// An axis-aligned rectangle: the corner with the smallest coordinates and the size.
struct UIRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// p lies inside or on the border.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    friend bool operator==(const UIRect&, const UIRect&) = default;
};

class RectTransform : public Component {
public:
    Vector2 anchorMin = Vector2(0.5f, 0.5f);
    Vector2 anchorMax = Vector2(0.5f, 0.5f);
    Vector2 pivot = Vector2(0.5f, 0.5f);
    /// Canvas units added to the width and height the anchors give.
    Vector2 sizeDelta = Vector2(100.0f, 100.0f);

    template <class V> void Fields(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", _anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    bool IsBehaviour() const override { return false; }
    void Awake() override { EnsureResolved(); }
    void OnEnable() override { EnsureResolved(); }

    /// Offset of the pivot from the anchors' reference point, canvas units. Reads the
    /// Transform, so a move made through it is seen at once.
    Vector2 AnchoredPosition() const;
    /// Moves the element (its Transform too, at once).
    void SetAnchoredPosition(Vector2 position);

    /// The rectangle in the element's own space (pivot at the origin), canvas units, as
    /// of the last resolve.
    UIRect Rect() const {
        EnsureResolved();
        return _rect;
    }
    /// Width and height in canvas units as of the last resolve.
    Vector2 Size() const { return Rect().Size(); }
    /// Makes the size `size` with the current anchors (changes sizeDelta; needs the
    /// parent's size, known after the first resolve).
    void SetSize(Vector2 size);
    /// Makes the width `width` with the current anchors (as SetSize, one axis).
    void SetWidth(float width);
    void SetHeight(float height);

    /// World position in screen pixels (origin bottom-left), the Transform's (resolved
    /// first when the canvas has not laid the element out yet).
    Vector3 WorldPosition() const;
    /// Puts the pivot at a world position in screen pixels; the next layouts keep it.
    void SetWorldPosition(Vector3 pixels);
    /// The four corners in world space (screen pixels): bottom-left, top-left, top-right,
    /// bottom-right.
    void WorldCorners(Vector3 (&corners)[4]) const;
    /// Axis-aligned bounds of the corners on screen, pixels.
    UIRect ScreenRect() const;

    /// Resolves the element inside a parent rectangle given in the parent's local space;
    /// the canvas system calls it top down. Writes the Transform's local x and y.
    void Resolve(const UIRect& parentRect);
    /// Resolved at least once.
    bool Resolved() const { return _resolved; }

private:
    // A read before the canvas's pass laid the element out: resolves it inside its
    // parents as they are now (parent elements first, up to the canvas).
    void EnsureResolved() const;
    // Resolve without marking the element laid out by the canvas.
    void ResolveIn(const UIRect& parentRect);
    // The anchors' reference point in the parent's space at the last resolve.
    Vector2 ReferencePoint(const UIRect& parentRect) const;

    Vector2 _anchoredPosition;
    UIRect _rect;
    Vector2 _parentSize;     // size of the parent rectangle at the last resolve
    Vector2 _reference;      // the anchors' reference point at the last resolve
    bool _resolved = false;  // _reference is valid: the Transform's local x, y follow it
    bool _laidOut = false;   // the canvas's pass resolved it (reads use the cached result)
};

}  // namespace platform
