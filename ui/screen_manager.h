// ui: ScreenManager, a queue of screens that shows one at a time: Show(name) queues the
// screen of that name and shows it at once when none is up; hiding the current one shows
// the next in the queue. ScreenBase is the base of the screens it shows, with events
// raised after each show and hide.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"

/// An event without arguments that code subscribes to at run time; handlers run in the
/// order they were added.
class ScreenEvent {
public:
    void AddListener(std::function<void()> handler) { _handlers.push_back(std::move(handler)); }
    /// Runs every handler, also those a handler adds while it runs (after the others).
    void Invoke() {
        for (size_t i = 0; i < _handlers.size(); ++i) {
            const std::function<void()> handler = _handlers[i];
            handler();
        }
    }
    int ListenerCount() const { return static_cast<int>(_handlers.size()); }

private:
    // Starts with one handler that does nothing, so raising an event never needs a test.
    std::vector<std::function<void()>> _handlers{[] {}};
};

class ScreenBase : public platform::Behaviour {
public:
    /// Raised after the screen was shown and after it was hidden.
    ScreenEvent OnShow;
    ScreenEvent OnHide;
    static constexpr int kDefaultPriority = 100;

    std::string screenName = "defaultName";
    /// Read from scene files but used by nothing: the queue shows screens in the order
    /// they were asked for. A scene that sets another value is warned at its read.
    int priority = kDefaultPriority;

    template <class V> void Fields(V& v) {
        v("screenName", screenName);
        v("priority", priority);
    }
    /// Warns, naming the place in the file, when a priority other than the default was
    /// read, so a scene does not count on an order it will not get.
    void CheckFields(platform::FieldReadContext& ctx) const;

    /// Activates the screen's object, then raises OnShow.
    virtual void Show();
    /// Deactivates the screen's object, then raises OnHide.
    virtual void Hide();
};

class ScreenManager : public platform::Behaviour {
public:
    /// The screens it can show; Show finds them by their objects' names.
    std::vector<platform::Ref<ScreenBase>> screens;

    template <class V> void Fields(V& v) { v("screens", screens); }

    void Awake() override;

    /// Queues the first screen whose object is named screenName, and shows it at once if
    /// no screen is current. A name no screen has is a warning naming it and the manager's
    /// object; nothing changes.
    void Show(const std::string& screenName);
    /// Hides the current screen; the next queued one, if any, becomes current and shows.
    void HideCurrent();

    /// The screen shown, or nullptr.
    ScreenBase* Current() const { return _current.Get(); }
    /// Screens waiting, in order.
    int QueuedCount() const { return static_cast<int>(_queue.size()); }

private:
    // The first queued screen becomes current and shows; nothing when the queue is empty.
    void ProceedQueue();
    // A screen of the list was hidden, by HideCurrent or by anyone else.
    void OnScreenHidden(ScreenBase& screen);

    std::vector<platform::Ref<ScreenBase>> _queue;
    platform::Ref<ScreenBase> _current;
    // The screens whose OnHide this manager listens to (each once).
    std::vector<platform::Ref<ScreenBase>> _subscribed;
};
