/*
 * Switches a component on or off and passes its routine calls on to the world of its object.
 */
#include "platform/scene/component.h"

#include "platform/core/guarded.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace platform {

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Without an active object only the flag changes and no hook runs here.
    if (!_object || !_object->ActiveInHierarchy()) return;
    if (enabled) _object->GetWorld().OnObjectActivated(*_object);
    else if (_enabledCalled) {
        // Cleared before the hook runs, so code reached from OnDisable already finds this OnEnable
        // paired off.
        _enabledCalled = false;
        Guarded([this] { OnDisable(); });
    }
}

bool Component::IsActiveAndEnabled() const { return _enabled && _object && _object->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    return _object->GetWorld().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { _object->GetWorld().StopRoutine(handle); }

void Component::StopAllRoutines() { _object->GetWorld().StopRoutinesOf(*this); }

}  // namespace platform
