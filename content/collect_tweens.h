// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects (beacons, falling platforms,
// near-miss labels). Not for the race rules (race/) or the display (ui/).
//
// This file: the two tween kinds a collected coin's copy needs besides scaling: a move of
// its local position (the flight to the coin counter, in the camera's space) and a local
// jump (the hop into the trike). Both hold their target weakly and end silently once it
// is destroyed.
#pragma once

#include "platform/core/vector3.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

/// Moves a transform's local position to an end point.
class LocalMoveTween : public platform::Tween {
public:
    LocalMoveTween(platform::Transform& target, platform::Vector3 endValue) : _target(target), _end(endValue) {}

protected:
    bool TargetAlive() const override { return static_cast<bool>(_target); }
    void Begin() override { _start = _target->LocalPosition(); }
    void Apply(float p) override { _target->SetLocalPosition(platform::Vector3::LerpUnclamped(_start, _end, p)); }

private:
    platform::Ref<platform::Transform> _target;
    platform::Vector3 _start;
    platform::Vector3 _end;
};

/// Moves a transform's local position to an end point along an arc: the straight line at
/// the eased progress p, lifted by height × 4p(1 − p) along the local up axis, so the
/// arc's top is `height` metres above the line halfway and it lands exactly on the end.
class LocalJumpTween : public platform::Tween {
public:
    LocalJumpTween(platform::Transform& target, platform::Vector3 endValue, float height)
        : _target(target), _end(endValue), _height(height) {}

protected:
    bool TargetAlive() const override { return static_cast<bool>(_target); }
    void Begin() override { _start = _target->LocalPosition(); }
    void Apply(float p) override {
        const platform::Vector3 line = platform::Vector3::LerpUnclamped(_start, _end, p);
        _target->SetLocalPosition(line + platform::Vector3(0, _height * 4.0f * p * (1.0f - p), 0));
    }

private:
    platform::Ref<platform::Transform> _target;
    platform::Vector3 _start;
    platform::Vector3 _end;
    // Metres above the straight line at the arc's top.
    float _height = 0;
};
