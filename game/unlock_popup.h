// game: UnlockPopup, the screen that announces one unlocked item: its picture and its
// name, shown with the entrance animations set on the popup's object. Its close button
// (bound in the scene to the operation "ClosePopup") hides it and tells the listeners of
// onPopupClosed, so the unlock manager can show the next item.
#pragma once

#include <functional>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class ItemData;

/// An event without arguments: listeners added by code, run in the order added.
class PopupEvent {
public:
    void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    /// Runs every listener; one added meanwhile first runs at the next Invoke.
    void Invoke() const {
        const std::vector<std::function<void()>> listeners = _listeners;
        for (const std::function<void()>& listener : listeners) listener();
    }

private:
    std::vector<std::function<void()>> _listeners;
};

class UnlockPopup : public platform::Behaviour {
public:
    /// Shows the item's picture.
    platform::Ref<platform::UIImage> icon;
    /// Shows the item's name.
    platform::Ref<platform::UIText> nameTextfield;
    /// Raised after the popup is hidden by ClosePopup.
    PopupEvent onPopupClosed;

    template <class V> void Fields(V& v) {
        v("icon", icon);
        v("nameTextfield", nameTextfield);
    }

    /// The item's name and picture, the popup's object activated, every tween animation
    /// on that object played from its beginning.
    void Show(const ItemData& itemData);
    /// Hides the popup, then raises onPopupClosed.
    void ClosePopup();
};
