#include "platform/tween/position_tween.h"

namespace platform {

Vector3 PositionTween::Read() const {
    return _space == TweenSpace::World ? _target->Position() : _target->LocalPosition();
}

void PositionTween::Write(Vector3 value) {
    // Axes left out keep the value they have now, whoever set it.
    Vector3 p = Read();
    if (Drives(TweenAxes::X)) p.x = value.x;
    if (Drives(TweenAxes::Y)) p.y = value.y;
    if (Drives(TweenAxes::Z)) p.z = value.z;
    if (_space == TweenSpace::World) _target->SetPosition(p);
    else _target->SetLocalPosition(p);
}

void LocalJumpTween::Begin() {
    const Vector3 now = _target->LocalPosition();
    const Vector3 given = relative ? now + _end : _end;
    _start = from ? given : now;
    _finish = from ? now : given;
}

void LocalJumpTween::Apply(float p) {
    Vector3 position = Vector3::LerpUnclamped(_start, _finish, p);
    // Each jump is the parabola 4·h·s·(1 − s) over its share s of the eased progress.
    const float scaled = p * static_cast<float>(_jumps);
    float s = scaled - static_cast<float>(static_cast<int>(scaled));
    if (p >= 1.0f || p <= 0.0f) s = 0.0f;
    position.y += 4.0f * _height * s * (1.0f - s);
    _target->SetLocalPosition(position);
}

}  // namespace platform
