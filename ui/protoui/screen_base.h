// ui/protoui: the kit's screens. ScreenBase shows and hides a screen by activating and
// deactivating its object; the success screen names the level completed, the fail screen
// the reason, and the two tutorial hint screens move a hand (or icon) to show the player
// what to do: to and fro along an axis (slide) or in a repeated stroke (swipe).
#pragma once

#include <string>

#include "platform/core/vector3.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/ui/ui_text.h"

namespace QuorvikProtoUI::Core {

class ScreenBase : public platform::Behaviour {
public:
    /// Activates the screen's own object.
    virtual void Show();
    /// Deactivates it.
    virtual void Hide();
};

class ScreenSuccess : public ScreenBase {
public:
    platform::Ref<platform::UIText> levelText;

    template <class V> void Fields(V& v) { v("levelText", levelText); }

    using ScreenBase::Show;
    /// "Level {level}" in levelText, then shows the screen.
    virtual void Show(int level);
};

class ScreenFail : public ScreenBase {
public:
    platform::Ref<platform::UIText> reasonText;

    template <class V> void Fields(V& v) { v("reasonText", reasonText); }

    using ScreenBase::Show;
    /// The reason in reasonText, then shows the screen.
    virtual void Show(const std::string& reason);
};

/// Moves target to and fro along axis: amplitude canvas units each way, speed radians of
/// the sine per second of game time.
class ScreenTutorialSlide : public ScreenBase {
public:
    platform::Ref<platform::UIText> tutorialText;
    std::string message = "Slide to MOVE";
    platform::Ref<platform::Transform> target;
    platform::Vector3 axis = platform::Vector3(1, 0, 0);
    float speed = 3.0f;
    float amplitude = 100.0f;

    template <class V> void Fields(V& v) {
        v("tutorialText", tutorialText);
        v("message", message);
        v("target", target);
        v("axis", axis);
        v("speed", speed);
        v("amplitude", amplitude);
    }

    void Start() override;
    void Update() override;

private:
    platform::Vector3 _startPosition;
    platform::Vector3 _endPosition;
};

/// Strokes target along direction over amplitude canvas units in duration seconds (eased
/// in and out), rests at the end for delay seconds, then strokes again from the start.
class ScreenTutorialSwipe : public ScreenBase {
public:
    platform::Ref<platform::UIText> tutorialText;
    std::string message = "Swipe to MOVE";
    platform::Ref<platform::Transform> target;
    platform::Vector3 direction = platform::Vector3(1, 0, 0);
    float amplitude = 100.0f;
    /// Seconds of one stroke.
    float duration = 0.5f;
    /// Seconds of rest at the end of a stroke.
    float delay = 1.0f;

    template <class V> void Fields(V& v) {
        v("tutorialText", tutorialText);
        v("message", message);
        v("target", target);
        v("direction", direction);
        v("amplitude", amplitude);
        v("duration", duration);
        v("delay", delay);
    }

    void Start() override;
    void Update() override;

private:
    platform::Vector3 _startPosition;
    platform::Vector3 _endPosition;
    float _countdown = 0.0f;
};

}  // namespace QuorvikProtoUI::Core
