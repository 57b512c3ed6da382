/*
 * Fills in a screen's text and switches its object on or off, and animates the tutorial hands.
 * Both hints record a start position in Start and compute each later position from it, so frame
 * errors do not add up.
 */
#include "ui/protoui/screen_base.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/mathf.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace QuorvikProtoUI::Core {

using platform::Mathf;
using platform::Vector3;

void ScreenBase::Show() { GetSceneObject().SetActive(true); }

void ScreenBase::Hide() { GetSceneObject().SetActive(false); }

void ScreenSuccess::Show(int level) {
    if (levelText) levelText->text = fmt::format("Level {}", level);
    ScreenBase::Show();
}

void ScreenFail::Show(const std::string& reason) {
    if (reasonText) reasonText->text = reason;
    ScreenBase::Show();
}

void ScreenTutorialSlide::Start() {
    if (target) _startPosition = target->LocalPosition();
    if (tutorialText) tutorialText->text = message;
}

void ScreenTutorialSlide::Update() {
    if (!target) return;
    const float gameTime = GetWorld().GetTime().GameTime();
    // The defaults swing x by 100 either side of the start, one cycle taking 2π / 3, about 2.1
    // seconds.
    target->SetLocalPosition(_startPosition + axis * (std::sin(gameTime * speed) * amplitude));
}

void ScreenTutorialSwipe::Start() {
    if (target) {
        // Steps back half a stroke so that the motion is centred on the placed position: x 200
        // with amplitude 100 strokes from 150 to 250.
        target->SetLocalPosition(target->LocalPosition() - direction * amplitude * 0.5f);
        _startPosition = target->LocalPosition();
    }
    _endPosition = _startPosition + direction * amplitude;
    if (tutorialText) tutorialText->text = message;
}

void ScreenTutorialSwipe::Update() {
    _countdown += GetWorld().GetTime().DeltaTime();
    // One cycle is stroke plus rest, 1.5 seconds by default. The frame that resets the clock
    // leaves the target where it is; the next one starts the stroke.
    if (_countdown >= delay + duration) {
        _countdown = 0;
        return;
    }
    if (_countdown > duration || !target) return;
    // The stroke's share done; a frame that lands exactly on the stroke's end shows the
    // end (where the hand then rests), not the start again. A stroke of no length is at
    // its end at once.
    const float u = duration > 0 ? Mathf::Clamp01(_countdown / duration) : 1.0f;
    const float t = Mathf::SmoothStep(0, 1, u);
    target->SetLocalPosition(Vector3::Lerp(_startPosition, _endPosition, t));
}

}  // namespace QuorvikProtoUI::Core

TRIKE_COMPONENT(QuorvikProtoUI::Core::ScreenBase);
TRIKE_COMPONENT(QuorvikProtoUI::Core::ScreenSuccess);
TRIKE_COMPONENT(QuorvikProtoUI::Core::ScreenFail);
TRIKE_COMPONENT(QuorvikProtoUI::Core::ScreenTutorialSlide);
TRIKE_COMPONENT(QuorvikProtoUI::Core::ScreenTutorialSwipe);
