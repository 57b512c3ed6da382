// Opacity tweens: anything with an opacity in [0, 1] a tween can drive — the canvas's
// groups, images and texts implement OpacityTarget — and the tween of it.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/tween/value_tween.h"

namespace platform {

/// A component whose opacity can be tweened (0 transparent, 1 opaque).
class OpacityTarget {
public:
    virtual ~OpacityTarget() = default;
    virtual float Opacity() const = 0;
    virtual void SetOpacity(float opacity) = 0;
};

class OpacityTween : public ValueTween<float> {
public:
    /// owner: the component that is the target (its lifetime ends the tween).
    OpacityTween(Component& owner, OpacityTarget& target, float value)
        : ValueTween<float>(value), _owner(owner), _target(&target) {}

    const void* Target() const override { return _owner.Get(); }

protected:
    bool TargetAlive() const override { return static_cast<bool>(_owner); }
    float Read() const override { return _target->Opacity(); }
    void Write(float value) override { _target->SetOpacity(value); }

private:
    Ref<Component> _owner;
    OpacityTarget* _target = nullptr;  // the owner itself, seen through its interface
};

}  // namespace platform
