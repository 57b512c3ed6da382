// A tween of a plain number: from one value to another, each step handing the value to a
// callback (a colour's alpha, a material's brightness). With an owner component, held
// weakly, it ends silently once the owner is destroyed, so a callback that reaches into
// the owner never runs after it; with none it runs until it completes or is killed.
// relative and from do not apply: both ends are given (the handle refuses them).
#pragma once

#include <functional>

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/tween/tween.h"

namespace platform {

class FloatTween : public Tween {
public:
    FloatTween(float start, float end, std::function<void(float)> onValue, Component* owner = nullptr)
        : _start(start), _end(end), _onValue(std::move(onValue)), _owner(owner), _owned(owner != nullptr) {}

    const void* Target() const override { return _owner.Get(); }
    bool TakesRelativeAndFrom() const override { return false; }
    const char* KindName() const override { return "number"; }

protected:
    bool TargetAlive() const override { return !_owned || static_cast<bool>(_owner); }
    void Begin() override {}
    void Apply(float p) override {
        if (_onValue) _onValue(_start + (_end - _start) * p);
    }

private:
    float _start = 0;
    float _end = 0;
    std::function<void(float)> _onValue;
    Ref<Component> _owner;
    bool _owned = false;
};

}  // namespace platform
