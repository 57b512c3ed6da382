// ui/protoui: SimpleMessage, the kit's transient message line ("KNOCKED OUT"): a text
// label shown for a number of seconds of game time, or until hidden, at a chosen height.
//
// The height is the pivot of the label's rectangle: Show sets it to (0.5, alignment).
// The game's layout makes that rectangle as tall as the reference screen and centres it
// on the screen, so raising the pivot lowers the text: with the text centred in its
// rectangle, alignment a puts the line at (1 − a) of the screen's height, 0.2 in the
// upper part, clear of the trike.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/ui/ui_text.h"

/// Options of a message: its font size (canvas units).
struct ProtoUIFontOptions {
    float size = 36.0f;

    explicit ProtoUIFontOptions(float fontSize) : size(fontSize) {}
};

class SimpleMessage : public platform::Behaviour {
public:
    /// Shows message for duration seconds of game time (duration ≤ 0: until hidden) with
    /// the label's pivot at (0.5, verticalAlignment). A second message replaces the first
    /// and starts its own time.
    void Show(const std::string& message, float duration, float verticalAlignment);
    /// The same with the options' font size.
    void Show(const std::string& message, float duration, float verticalAlignment, const ProtoUIFontOptions& options);
    /// Ends the message; the label goes off.
    void Hide();

    void Awake() override;
    void Update() override;

    /// Seconds of display left (the largest float while shown until hidden).
    float TimeLeft() const { return _elapsedTime; }
    /// The label on the message's object (nullptr when it has none).
    platform::UIText* Label();

private:
    // Turns the label on exactly while time is left.
    void Refresh();

    platform::Ref<platform::UIText> _textfield;
    bool _looked = false;
    float _elapsedTime = 0.0f;
};
