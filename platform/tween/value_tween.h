// A tween of one value of a target (a float or a Vector3) read and written through the
// kind's Read and Write: it works out its two ends from the current value, the given
// value and the relative / from settings (tween.h), and writes start + (end − start) × p.
#pragma once

#include "platform/tween/tween.h"

namespace platform {

template <class V> class ValueTween : public Tween {
public:
    explicit ValueTween(V value) : _value(value) {}

    /// The two ends worked out at the tween's first value step.
    V StartValue() const { return _start; }
    V EndValue() const { return _end; }

protected:
    /// The target's current value.
    virtual V Read() const = 0;
    /// Writes a value to the target.
    virtual void Write(V value) = 0;

    void Begin() override {
        const V now = Read();
        const V given = relative ? now + _value : _value;
        _start = from ? given : now;
        _end = from ? now : given;
    }
    void Apply(float p) override { Write(_start + (_end - _start) * p); }

private:
    V _value;  // the value given: an end (or start for from-tweens), or an offset when relative
    V _start = V();
    V _end = V();
};

}  // namespace platform
