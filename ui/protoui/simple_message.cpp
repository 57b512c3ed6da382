/*
 * Keeps one countdown that decides whether the label is visible: Show sets it, Update runs it
 * down, Hide zeroes it, and Refresh applies the result to the label.
 */
#include "ui/protoui/simple_message.h"

#include <limits>

#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/rect_transform.h"

platform::UIText* SimpleMessage::Label() {
    // Looks only once, even when nothing is found, so Update does not log the error every frame.
    if (!_looked) {
        _looked = true;
        _textfield = GetComponent<platform::UIText>();
        if (!_textfield) platform::Log::Error("SimpleMessage on '" + Name() + "' has no UIText to show messages in");
    }
    return _textfield.Get();
}

void SimpleMessage::Awake() { Refresh(); }

void SimpleMessage::Show(const std::string& message, float duration, float verticalAlignment) {
    platform::UIText* label = Label();
    if (label) label->text = message;
    if (auto* rect = GetComponent<platform::RectTransform>()) rect->pivot = platform::Vector2(0.5f, verticalAlignment);
    // Subtracting a frame's time from the largest float rounds back to the same value, so such a
    // message never runs out.
    _elapsedTime = duration > 0 ? duration : std::numeric_limits<float>::max();
    // On at once, so the line shows in the frame it was asked for.
    Refresh();
}

void SimpleMessage::Show(const std::string& message, float duration, float verticalAlignment,
                         const ProtoUIFontOptions& options) {
    // The size stays on the label, so later messages shown without options keep it.
    if (platform::UIText* label = Label()) label->fontSize = options.size;
    Show(message, duration, verticalAlignment);
}

void SimpleMessage::Hide() {
    _elapsedTime = 0;
    Refresh();
}

void SimpleMessage::Update() {
    if (_elapsedTime > 0) _elapsedTime -= GetWorld().GetTime().DeltaTime();
    Refresh();
}

void SimpleMessage::Refresh() {
    if (platform::UIText* label = Label()) label->SetEnabled(_elapsedTime > 0);
}

TRIKE_COMPONENT(SimpleMessage);
