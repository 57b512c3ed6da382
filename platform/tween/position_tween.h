// Position tweens: a transform's world or local position, all three axes or some of
// them. An axis left out keeps whatever value it has at each step, so other motion of the
// object on that axis goes on (a slide in y only leaves x alone). Canvas elements have
// their world position in screen pixels, so the same tween moves them in pixels.
#pragma once

#include <cstdint>

#include "platform/core/vector3.h"
#include "platform/fields/enum_names.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "platform/tween/value_tween.h"

namespace platform {

/// Which space a position tween works in.
enum class TweenSpace { World = 0, Local = 1 };

/// The axes a position tween drives.
enum class TweenAxes : uint8_t { X = 1, Y = 2, Z = 4, XY = 3, All = 7 };

class PositionTween : public ValueTween<Vector3> {
public:
    /// value: the end position (or the offset, or the start; see tween.h), in metres, or
    /// pixels for canvas elements in world space. Components of axes left out are unused.
    PositionTween(Transform& target, Vector3 value, TweenSpace space = TweenSpace::World,
                  TweenAxes axes = TweenAxes::All)
        : ValueTween<Vector3>(value), _target(target), _space(space), _axes(axes) {}

    const void* Target() const override { return _target.Get(); }

protected:
    bool TargetAlive() const override { return static_cast<bool>(_target); }
    Vector3 Read() const override;
    void Write(Vector3 value) override;

private:
    bool Drives(TweenAxes axis) const { return (static_cast<uint8_t>(_axes) & static_cast<uint8_t>(axis)) != 0; }

    Ref<Transform> _target;  // weak: the tween ends silently once the object is destroyed
    TweenSpace _space = TweenSpace::World;
    TweenAxes _axes = TweenAxes::All;
};

/// A jump of a transform's local position to an end point: the horizontal motion (x, z)
/// and the straight-line rise or fall in y follow the eased progress; on top of y rides an
/// arc of `height` metres per jump, `jumps` arcs over the whole tween, each a parabola
/// that is 0 at both ends of its jump. With `relative` the end point is an offset from the
/// start; with `from` the jump is played the other way, from the end point (or start +
/// offset) back to where the transform is.
class LocalJumpTween : public Tween {
public:
    LocalJumpTween(Transform& target, Vector3 end, float height, int jumps)
        : _target(target), _end(end), _height(height), _jumps(jumps < 1 ? 1 : jumps) {}

    const void* Target() const override { return _target.Get(); }

protected:
    bool TargetAlive() const override { return static_cast<bool>(_target); }
    void Begin() override;
    void Apply(float p) override;

private:
    Ref<Transform> _target;
    Vector3 _end;       // the end point, or the offset when relative
    float _height = 0;  // metres
    int _jumps = 1;
    Vector3 _start;  // the two ends worked out at the first step
    Vector3 _finish;
};

}  // namespace platform

TRIKE_ENUM_NAMES(platform::TweenSpace, World, Local);
TRIKE_ENUM_NAMES(platform::TweenAxes, X, Y, Z, XY, All);
