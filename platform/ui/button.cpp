/*
 * Runs a button's click and works out its look. Click sends each configured operation to its
 * target through the world, then calls the listeners added by code. Tint combines the pressed
 * state with Interactable, which also asks the canvas groups above the button.
 */
#include "platform/ui/button.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/scene/object_path.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace platform {

TRIKE_COMPONENT(Button);

void Button::CheckFields(FieldReadContext& ctx) const {
    for (size_t i = 0; i < onClick.size(); ++i)
        if (onClick[i].operation.empty()) ctx.Fail(fmt::format("onClick[{}] names no operation", i));
}

// Otherwise a button disabled while held down would still have the pressed tint when enabled
// again.
void Button::OnDisable() { _pressed = false; }

int Button::AddListener(std::function<void()> listener) {
    // Ids count up and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    const int id = _nextListener++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void Button::RemoveListener(int id) {
    for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
        if (it->id == id) {
            _listeners.erase(it);
            // Ids are unique, so the search can end here; the erase has also invalidated the
            // iterator.
            return;
        }
    }
}

void Button::RemoveAllListeners() { _listeners.clear(); }

void Button::Click() {
    // Copies: an operation may destroy this button or change its bindings.
    const std::vector<ButtonCall> calls = onClick;
    const std::vector<Listener> listeners = _listeners;
    World& world = GetWorld();
    // Taken before the loop, as the warnings need the path and an operation may destroy the
    // button.
    const std::string where = ObjectPath(GetSceneObject());
    for (const ButtonCall& call : calls) {
        if (SceneObject* target = call.target.Get()) {
            if (world.SendMessage(*target, call.operation) > 0) continue;
            // A name no component there registered (a typo, a component left out) would
            // otherwise do nothing without a word; said once per target and operation.
            const std::string targetPath = ObjectPath(*target);
            // insert reports true only for a new pair, so repeated clicks warn once. The key is
            // the path, so two targets with the same path share one warning. A lost target, below,
            // is reported on each click.
            if (_unhandledReported.insert({targetPath, call.operation}).second)
                Log::Warning(fmt::format("Button {}: no component on {} runs {}; the click did nothing there", where,
                                         targetPath, Quoted(call.operation)));
        } else {
            Log::Warning(fmt::format("Button {}: the target of {} is gone; not run", where, Quoted(call.operation)));
        }
    }
    for (const Listener& l : listeners)
        if (l.call) l.call();
}

UIGraphic* Button::TargetGraphic() const { return GetSceneObject().GetComponent<UIGraphic>(); }

bool Button::Interactable() const {
    if (!interactable) return false;
    // Starts at the button's own object and goes up to the root. One enabled group with
    // interactable off is enough to block the button; a disabled group has no say.
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        const CanvasGroup* group = t->GetSceneObject().GetComponent<CanvasGroup>();
        if (group && group->Enabled() && !group->interactable) return false;
    }
    return true;
}

Color Button::Tint() const {
    // Tested first, so a button blocked while pressed shows the disabled colour.
    if (!Interactable()) return disabledColor;
    if (_pressed) return pressedColor;
    return Color::White();
}

}  // namespace platform
