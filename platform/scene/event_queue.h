// EventQueue: events that a system collects while it steps and the world hands out after
// the step, outside the system's own code — the trigger and collision events of the
// physics step. Handlers then may destroy objects, add components or start routines
// without reaching into the library that found the contact.
//
// Delivery order is deterministic: ascending key, then posting order. A system gives a
// key that does not depend on its library's internal order (physics: the instance ids of
// the pair), so the same race delivers the same events in the same order every run.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/scene/object.h"

namespace platform {

class Component;
class SceneObject;

class EventQueue {
public:
    /// Orders events: smaller keys first.
    struct Key {
        uint64_t first = 0;
        uint64_t second = 0;
        /// Tells apart events of one pair (enter before stay, say).
        uint32_t kind = 0;
        auto operator<=>(const Key&) const = default;  // NOLINT(modernize-use-nullptr): the defaulted comparison
    };

    /// Queues an event for every component of receiver, enabled or not.
    void Post(SceneObject& receiver, Key key, std::function<void(Component&)> call);
    /// Delivers the queued events in order. Each one runs, guarded, on every component of
    /// its receiver that is not being removed, if the receiver still exists and is active
    /// in the hierarchy (a deactivated object gets no contact events). Events posted by
    /// handlers are delivered in the same call, after the ones already queued.
    void Deliver();
    /// Drops every queued event (a world's teardown).
    void Clear() { _events.clear(); }
    size_t PendingCount() const { return _events.size(); }

private:
    struct Event {
        Key key;
        Ref<SceneObject> receiver;
        std::function<void(Component&)> call;
    };
    std::vector<Event> _events;  // in posting order
};

}  // namespace platform
