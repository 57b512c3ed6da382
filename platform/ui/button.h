// Button: a canvas element that runs operations when tapped. It takes the primary
// pointer: a press that starts on it (it is the top-most element hit, through its own
// image or any element under it that the pointer hits) makes it pressed until the
// pointer goes up; going up over it again is a click. While pressed it tints its image
// by pressedColor (and shows disabledColor when not interactable), and the canvas system
// claims the pointer each frame (Input::ClaimPointer), so the press never reaches the
// steering or any other pointer reader of the game.
//
// A click runs the bound operations first — each onClick entry sends its operation by
// name to its target object (World::SendMessage: every component there that registered
// it with TRIKE_MESSAGE) — then the listeners added by code, in the order added. A
// button that is not interactable, disabled, on an inactive object, under a group that
// is not interactable, or fully transparent takes no presses.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/color.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace platform {

class SceneObject;
class UIGraphic;

/// An operation a click runs: a message sent to an object.
struct ButtonCall {
    Ref<SceneObject> target;
    std::string operation;

    template <class V> void Fields(V& v) {
        v("target", target);
        v("operation", operation);
    }
};

class Button : public Component {
public:
    bool interactable = true;
    /// Multiplies the image's colour while pressed.
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
    /// Multiplies the image's colour while not interactable.
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
    std::vector<ButtonCall> onClick;

    template <class V> void Fields(V& v) {
        v("interactable", interactable);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("onClick", onClick);
    }
    /// Refuses an onClick entry without an operation name.
    void CheckFields(FieldReadContext& ctx) const;

    bool IsBehaviour() const override { return false; }
    void OnDisable() override;

    /// Adds a run-time listener of clicks; returns an id for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners();

    /// Runs the click: the bound operations, then the listeners. An operation whose
    /// target is gone logs one warning naming the button and the operation; one that no
    /// component of its target runs logs one warning (the first time) naming the button,
    /// the target and the operation.
    void Click();

    /// The pointer went down on this button and has not gone up.
    bool IsPressed() const { return _pressed; }
    /// The image the button tints: the UIGraphic on its own object, or nullptr.
    UIGraphic* TargetGraphic() const;
    /// Takes presses as far as settings go: interactable itself and under no enabled
    /// group that is not interactable.
    bool Interactable() const;
    /// The colour multiplier the button puts on its image now (white, pressed, or
    /// disabled when not Interactable).
    Color Tint() const;
    /// Takes the press in hand or lets it go (the canvas system calls it).
    void SetPressed(bool pressed) { _pressed = pressed; }

private:
    struct Listener {
        int id = 0;
        std::function<void()> call;
    };
    std::vector<Listener> _listeners;
    int _nextListener = 1;
    bool _pressed = false;
    // Target paths and operations already reported as run by no component.
    std::set<std::pair<std::string, std::string>> _unhandledReported;
};

}  // namespace platform
