// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: IDestroyable, a component that must stop its own behaviour when the object
// it sits on is broken (a pickup on a breakable obstacle stops bobbing). A component
// that also derives from platform::Component gets the same call when it is destroyed.
#pragma once

class IDestroyable {
public:
    virtual ~IDestroyable() = default;
    virtual void OnDestroy() = 0;
};
