#include "ui/screen_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

void ScreenBase::CheckFields(platform::FieldReadContext& ctx) const {
    if (priority == kDefaultPriority) return;
    platform::Log::Warning(
        fmt::format("ScreenBase on '{}' ({}): priority {} has no effect; screens show in the order they are asked for",
                    Name(), ctx.Path(), priority));
}

void ScreenBase::Show() {
    GetSceneObject().SetActive(true);
    OnShow.Invoke();
}

void ScreenBase::Hide() {
    GetSceneObject().SetActive(false);
    OnHide.Invoke();
}

void ScreenManager::Awake() {
    // Subscribed at creation rather than before the first frame, so a screen shown and
    // hidden in the frame the manager was made still lets the queue move on.
    _queue.clear();
    for (const platform::Ref<ScreenBase>& ref : screens) {
        ScreenBase* screen = ref.Get();
        if (!screen) continue;
        const bool seen = std::any_of(_subscribed.begin(), _subscribed.end(),
                                      [screen](const platform::Ref<ScreenBase>& s) { return s.Get() == screen; });
        if (seen) continue;
        _subscribed.emplace_back(screen);
        const platform::Ref<ScreenManager> self(this);
        const platform::Ref<ScreenBase> hidden(screen);
        screen->OnHide.AddListener([self, hidden] {
            if (self && hidden) self->OnScreenHidden(*hidden);
        });
    }
}

void ScreenManager::Show(const std::string& screenName) {
    auto it = std::find_if(screens.begin(), screens.end(), [&](const platform::Ref<ScreenBase>& s) {
        return s && s->GetSceneObject().Name() == screenName;
    });
    if (it == screens.end()) {
        platform::Log::Warning("ScreenManager on '" + Name() + "' has no screen named '" + screenName + "'");
        return;
    }
    _queue.push_back(*it);
    if (!_current) ProceedQueue();
}

void ScreenManager::HideCurrent() {
    ScreenBase* previous = _current.Get();
    _current = nullptr;
    // Hiding raises OnHide, which moves the queue on; a current screen that is gone
    // (destroyed with its object) lets the next one show all the same.
    if (previous) previous->Hide();
    else ProceedQueue();
}

void ScreenManager::OnScreenHidden(ScreenBase& screen) {
    // Only the current screen's hide (or one while none is current) lets the next one in:
    // a screen hidden while another is up must not bring a second screen up beside it.
    if (_current.Get() == &screen) _current = nullptr;
    if (!_current) ProceedQueue();
}

void ScreenManager::ProceedQueue() {
    while (!_queue.empty()) {
        ScreenBase* next = _queue.front().Get();
        _queue.erase(_queue.begin());
        if (!next) continue;  // destroyed while it waited
        _current = next;
        next->Show();
        return;
    }
}

TRIKE_COMPONENT(ScreenBase);
TRIKE_COMPONENT(ScreenManager);
