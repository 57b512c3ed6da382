// ui/protoui: the studio's prototype UI kit (namespace QuorvikProtoUI::Core): the result
// screens, the tutorial hint screens, the coin counter, the level progress, the confetti
// and the message line, with small reusable widgets (bump, multi-image bar, safe area).
//
// This file: ProtoUIManager, the kit's one manager in the game scene. It finds its
// screens and widgets among its children (inactive ones included) when it is created,
// hides the screens, and offers what the race controller and the player control call:
// the result screens, the counter and the progress, and the message line. The result
// screens' buttons call NextButtonHit and RestartButtonHit (messages by name), which
// raise onNextLevelEvent and onRestartLevelEvent: the scene binds those to the race
// controller's NextLevelReload and RestartLevel.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/ui/button.h"
#include "ui/protoui/coin_counter.h"
#include "ui/protoui/level_progress.h"
#include "ui/protoui/screen_base.h"
#include "ui/protoui/simple_message.h"

namespace QuorvikProtoUI::Core {

/// An event without arguments: the operations the scene binds (each sent by name to its
/// target object, as a button's click is) and the listeners code adds, in that order.
struct KitEvent {
    std::vector<platform::ButtonCall> calls;

    template <class V> void Fields(V& v) { v("calls", calls); }

    void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    /// Runs the bound operations, then the listeners. An operation whose target is gone,
    /// or that nothing on its target runs, is one warning naming the event (`name`) and it.
    void Invoke(platform::World& world, const std::string& name) const;

private:
    std::vector<std::function<void()>> _listeners;
};

class ProtoUIManager : public platform::Behaviour {
public:
    /// The cached manager, or the first one in the loaded scenes when there is none (or
    /// it was destroyed). Throws std::runtime_error "You need to place 'ProtoUIManager'
    /// prefab into scene" when the scenes hold none.
    static ProtoUIManager& Instance();

    // Configuration.
    /// Given to every particle system under the confetti when the manager is created.
    std::shared_ptr<platform::Material> confettiMaterial;
    KitEvent onNextLevelEvent;
    KitEvent onRestartLevelEvent;
    /// Whether the coin counter, the level progress and the confetti are used at all.
    bool useCoins = true;
    bool useProgress = true;
    bool useConfetti = true;

    template <class V> void Fields(V& v) {
        v("confettiMaterial", confettiMaterial);
        v("onNextLevelEvent", onNextLevelEvent);
        v("onRestartLevelEvent", onRestartLevelEvent);
        v("useCoins", useCoins);
        v("useProgress", useProgress);
        v("useConfetti", useConfetti);
    }

    void Awake() override;

    /// The coin counter and the level progress among the children (inactive ones included);
    /// null when the manager has none.
    CoinCounter* Coins() const { return _coinCounter.Get(); }
    LevelProgress* Progress() const { return _levelProgress.Get(); }

    /// Hides both result screens, shows the success screen with "Level {level}" and, with
    /// useConfetti, moves the confetti under the main camera (keeping its local placement,
    /// so it plays in front of the camera) and plays it.
    virtual void ShowLevelCompletedScreen(int level);
    /// Hides both result screens and shows the fail screen with the reason.
    virtual void ShowLevelFailedScreen(const std::string& reason);
    /// Hides the fail screen, then the success screen.
    virtual void HideLevelResultScreen();
    /// The result screens' buttons: hide both screens, then raise the event.
    void NextButtonHit();
    void RestartButtonHit();

    /// Hides both hint screens, then shows one.
    void ShowSlideTutorial();
    void ShowSwipeTutorial();
    /// Hides the slide hint, then the swipe hint.
    void HideTutorial();

    /// The message line: shown for duration seconds of game time (−1, or any duration not
    /// above 0: until hidden), its pivot at the vertical position verticalAlignment (see
    /// simple_message.h), with the options' font size where given.
    void ShowMessage(const std::string& message);
    void ShowMessage(const std::string& message, float duration);
    virtual void ShowMessage(const std::string& message, float duration, float verticalAlignment);
    void ShowMessage(const std::string& message, float duration, float verticalAlignment,
                     const ProtoUIFontOptions& options);
    void ShowMessage(const std::string& message, const ProtoUIFontOptions& options);
    void ShowMessage(const std::string& message, float verticalAlignment, const ProtoUIFontOptions& options);
    void HideMessage();

    /// What the manager found among its children (nullptr where it has none).
    ScreenSuccess* SuccessScreen() const { return _successScreen.Get(); }
    ScreenFail* FailScreen() const { return _failScreen.Get(); }
    ScreenTutorialSlide* SlideTutorial() const { return _slideTutorial.Get(); }
    ScreenTutorialSwipe* SwipeTutorial() const { return _swipeTutorial.Get(); }
    platform::ParticleSystem* Confetti() const { return _confetti.Get(); }
    SimpleMessage* Message() const { return _message.Get(); }

private:
    // The message line, or nullptr after one error naming the manager.
    SimpleMessage* MessageLine();

    static inline platform::Ref<ProtoUIManager> _instance;

    platform::Ref<ScreenFail> _failScreen;
    platform::Ref<ScreenSuccess> _successScreen;
    platform::Ref<ScreenTutorialSlide> _slideTutorial;
    platform::Ref<ScreenTutorialSwipe> _swipeTutorial;
    platform::Ref<CoinCounter> _coinCounter;
    platform::Ref<LevelProgress> _levelProgress;
    platform::Ref<platform::ParticleSystem> _confetti;
    platform::Ref<SimpleMessage> _message;
    bool _missingMessageReported = false;
};

}  // namespace QuorvikProtoUI::Core
