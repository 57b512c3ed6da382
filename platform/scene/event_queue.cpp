#include "platform/scene/event_queue.h"

#include <algorithm>

#include "platform/core/guarded.h"
#include "platform/scene/scene_object.h"

namespace platform {

void EventQueue::Post(SceneObject& receiver, Key key, std::function<void(Component&)> call) {
    _events.push_back({key, Ref<SceneObject>(receiver), std::move(call)});
}

void EventQueue::Deliver() {
    while (!_events.empty()) {
        std::vector<Event> batch = std::move(_events);
        _events.clear();
        // Stable: events of equal keys keep the order they were posted in.
        std::stable_sort(batch.begin(), batch.end(), [](const Event& a, const Event& b) { return a.key < b.key; });
        for (Event& e : batch) {
            // Checked before each component: a handler may deactivate its own object, or add
            // components to it (walked by index for that reason).
            for (size_t i = 0;; ++i) {
                SceneObject* receiver = e.receiver.Get();
                if (!receiver || !receiver->ActiveInHierarchy() || i >= receiver->Components().size()) break;
                Component& c = *receiver->Components()[i];
                if (!c.IsDestroyPending()) Guarded([&] { e.call(c); });
            }
        }
    }
}

}  // namespace platform
