/*
 * Drives the kit's screens, counters, confetti and message line through references looked up once
 * in Awake, which has to run before the other calls can have any effect. A reference that found
 * nothing stays null and its feature is skipped. Result screens and tutorial hints each hide their
 * whole group before showing one. Button hits go through KitEvent::Invoke, which sends the bound
 * operations by name and then runs the code listeners.
 */
#include "ui/protoui/proto_ui_manager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/render/camera.h"
#include "platform/scene/object_path.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace QuorvikProtoUI::Core {

namespace {

// The message line's height when a message gives none: the middle of the screen.
constexpr float kMiddle = 0.5f;
// The duration that shows a message until it is hidden.
constexpr float kUntilHidden = -1.0f;

// Some component on the object runs the operation.
bool Handles(const platform::SceneObject& object, const std::string& operation) {
    const auto& registry = platform::ComponentRegistry::Instance();
    for (const auto& c : object.Components())
        if (registry.FindMessage(*c, operation)) return true;
    return false;
}

}  // namespace

void KitEvent::Invoke(platform::World& world, const std::string& name) const {
    // Copies: an operation may reload the scene or change the bindings.
    const std::vector<platform::ButtonCall> bound = calls;
    const std::vector<std::function<void()>> listeners = _listeners;
    for (const platform::ButtonCall& call : bound) {
        // The target is resolved on its own turn, so an object destroyed by an earlier call in
        // this loop is reported here instead of being used.
        platform::SceneObject* target = call.target.Get();
        if (!target) {
            platform::Log::Warning(
                fmt::format("{}: the target of {} is gone; not run", name, platform::Quoted(call.operation)));
            continue;
        }
        if (!Handles(*target, call.operation)) {
            platform::Log::Warning(fmt::format("{}: nothing on {} runs {}", name, platform::ObjectPath(*target),
                                               platform::Quoted(call.operation)));
            continue;
        }
        world.SendMessage(*target, call.operation);
    }
    // Listeners run even when every bound operation was skipped. An empty std::function would
    // throw when called, hence the test.
    for (const auto& listener : listeners)
        if (listener) listener();
}

ProtoUIManager& ProtoUIManager::Instance() {
    // The cache is static and outlives a scene, so a manager destroyed by a reload is looked up
    // again on the next call.
    if (!_instance) _instance = platform::World::Current().FindObjectOfType<ProtoUIManager>();
    if (!_instance) throw std::runtime_error("You need to place 'ProtoUIManager' prefab into scene");
    return *_instance;
}

void ProtoUIManager::Awake() {
    _failScreen = GetComponentInChildren<ScreenFail>(true);
    _successScreen = GetComponentInChildren<ScreenSuccess>(true);
    _slideTutorial = GetComponentInChildren<ScreenTutorialSlide>(true);
    _swipeTutorial = GetComponentInChildren<ScreenTutorialSwipe>(true);
    _coinCounter = GetComponentInChildren<CoinCounter>(true);
    _levelProgress = GetComponentInChildren<LevelProgress>(true);
    _confetti = GetComponentInChildren<platform::ParticleSystem>(true);
    _message = GetComponentInChildren<SimpleMessage>(true);

    // Both hide calls work through the references found above, so they must come after the
    // lookups.
    HideTutorial();
    HideLevelResultScreen();
    // Sets the state both ways: a counter saved inactive in the scene is turned on when useCoins
    // is true.
    if (_coinCounter) _coinCounter->GetSceneObject().SetActive(useCoins);
    if (_levelProgress) _levelProgress->GetSceneObject().SetActive(useProgress);
    // With no material configured, the particle systems keep their own.
    if (_confetti && confettiMaterial)
        for (platform::ParticleSystem* p : _confetti->GetComponentsInChildren<platform::ParticleSystem>(true))
            p->material = confettiMaterial;
}

void ProtoUIManager::ShowLevelCompletedScreen(int level) {
    HideLevelResultScreen();
    if (_successScreen) _successScreen->Show(level);
    if (!useConfetti || !_confetti) return;
    // Under the main camera with its local placement kept: it plays in front of the
    // camera, wherever the race ended. Without a main camera it plays where it is.
    platform::Transform& confetti = _confetti->GetTransform();
    // Once moved, the confetti is no longer among the manager's children; the reference cached in
    // Awake still reaches it for the next level.
    if (platform::Camera* camera = platform::Camera::Main(GetWorld()))
        confetti.SetParent(&camera->GetTransform(), /*keepWorld=*/false);
    for (platform::ParticleSystem* p : _confetti->GetComponentsInChildren<platform::ParticleSystem>(true)) p->Play();
}

void ProtoUIManager::ShowLevelFailedScreen(const std::string& reason) {
    HideLevelResultScreen();
    if (_failScreen) _failScreen->Show(reason);
}

void ProtoUIManager::HideLevelResultScreen() {
    if (_failScreen) _failScreen->Hide();
    if (_successScreen) _successScreen->Hide();
}

void ProtoUIManager::NextButtonHit() {
    // Hide before raising the event: a bound operation may show another screen or reload the
    // scene, and hiding afterwards would close that screen or touch a manager that is gone.
    HideLevelResultScreen();
    onNextLevelEvent.Invoke(GetWorld(), "ProtoUIManager.onNextLevelEvent");
}

void ProtoUIManager::RestartButtonHit() {
    HideLevelResultScreen();
    onRestartLevelEvent.Invoke(GetWorld(), "ProtoUIManager.onRestartLevelEvent");
}

void ProtoUIManager::ShowSlideTutorial() {
    HideTutorial();
    if (_slideTutorial) _slideTutorial->Show();
}

void ProtoUIManager::ShowSwipeTutorial() {
    HideTutorial();
    if (_swipeTutorial) _swipeTutorial->Show();
}

void ProtoUIManager::HideTutorial() {
    if (_slideTutorial) _slideTutorial->Hide();
    if (_swipeTutorial) _swipeTutorial->Hide();
}

SimpleMessage* ProtoUIManager::MessageLine() {
    // The flag limits the error to one per manager, since messages may be requested often; later
    // calls just get nullptr.
    if (!_message && !_missingMessageReported) {
        _missingMessageReported = true;
        platform::Log::Error("ProtoUIManager on '" + Name() + "' has no SimpleMessage among its children");
    }
    return _message.Get();
}

void ProtoUIManager::ShowMessage(const std::string& message) { ShowMessage(message, kUntilHidden, kMiddle); }

void ProtoUIManager::ShowMessage(const std::string& message, float duration) {
    ShowMessage(message, duration, kMiddle);
}

// The two shorter overloads without font options end up here, so an override of this one also
// changes them. The overloads with options go to the non-virtual four-argument version and bypass
// it.
void ProtoUIManager::ShowMessage(const std::string& message, float duration, float verticalAlignment) {
    if (SimpleMessage* line = MessageLine()) line->Show(message, duration, verticalAlignment);
}

void ProtoUIManager::ShowMessage(const std::string& message, float duration, float verticalAlignment,
                                 const ProtoUIFontOptions& options) {
    if (SimpleMessage* line = MessageLine()) line->Show(message, duration, verticalAlignment, options);
}

void ProtoUIManager::ShowMessage(const std::string& message, const ProtoUIFontOptions& options) {
    ShowMessage(message, kUntilHidden, kMiddle, options);
}

// With options, a lone float is the height, not the duration: ("GO", 0.2f, options) shows at
// alignment 0.2 until hidden, while ("GO", 0.2f) shows for 0.2 seconds at the middle.
void ProtoUIManager::ShowMessage(const std::string& message, float verticalAlignment,
                                 const ProtoUIFontOptions& options) {
    ShowMessage(message, kUntilHidden, verticalAlignment, options);
}

void ProtoUIManager::HideMessage() {
    if (SimpleMessage* line = MessageLine()) line->Hide();
}

}  // namespace QuorvikProtoUI::Core

TRIKE_COMPONENT(QuorvikProtoUI::Core::ProtoUIManager);
// The result screens' buttons reach these two by name, so the spelling here must match the scene's
// bindings.
TRIKE_MESSAGE(QuorvikProtoUI::Core::ProtoUIManager, NextButtonHit);
TRIKE_MESSAGE(QuorvikProtoUI::Core::ProtoUIManager, RestartButtonHit);
