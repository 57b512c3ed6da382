/*
 * Turns the race's numbers into label text and shows or hides the objects that carry them.
 * SetScore and Update share the score label's scale: one enlarges it, the other eases it back to 1
 * frame by frame. FinishLevel sets isGameOver, after which SetScore only hides the label and
 * leaves the total as it is. Widget references may be empty, so they are checked before use.
 */
#include "ui/in_game_ui.h"

#include <fmt/format.h>

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_animation.h"
#include "platform/tween/tweens.h"
#include "ui/general_format.h"
#include "util/vector3_ex.h"

using platform::Vector3;

TRIKE_COMPONENT(InGameUI);

void InGameUI::Update() {
    if (!scoreText) return;
    platform::Transform& label = scoreText->GetTransform();
    const float dt = GetWorld().GetTime().DeltaTime();
    label.SetLocalScale(Vector3Ex::SmoothStep(label.LocalScale(), Vector3::One(), dt * kScorePopEase));
}

void InGameUI::StartLevel() {
    SetObjectActive(scoreText.Get(), false);
    SetObjectActive(timeText.Get(), showTime);
    SetObjectActive(multiplierText.Get(), false);
    SetObjectActive(coinSource.Get(), false);
}

void InGameUI::FinishLevel() {
    isGameOver = true;
    SetObjectActive(scoreText.Get(), false);
}

void InGameUI::SetTime(float seconds) {
    if (timeText) timeText->text = FormatRaceTime(seconds);
}

// The score is added as it comes, not scaled by the frame time, so a second call in one frame
// would count it twice. While time runs, scores of 2, 2 and 3 bring a total of 0 to 2, 4 and 7,
// and the label pops on the first and third, where the score differs from the last one.
void InGameUI::SetScore(float score) {
    if (!showScore) return;
    if (isGameOver) {
        SetObjectActive(scoreText.Get(), false);
        return;
    }
    if (score > 0) hideScoreTimeLeft = 1;
    SetObjectActive(scoreText.Get(), score > 0);
    const platform::Time& time = GetWorld().GetTime();
    if (time.TimeScale() > 0) totalScore += score;
    if (scoreText) {
        scoreText->text = FormatGeneral7(totalScore);
        if (score != lastScore) scoreText->GetTransform().SetLocalScale(Vector3(kScorePop, kScorePop, kScorePop));
    }
    hideScoreTimeLeft -= time.DeltaTime();
    lastScore = score;
}

void InGameUI::SetCoinMultiplier(int multiplier) {
    if (multiplier < 2) return;
    SetObjectActive(multiplierText.Get(), true);
    SetObjectActive(coinSource.Get(), true);
    if (multiplierText) multiplierText->text = fmt::format("x{}", multiplier);
    if (!coinSource) return;
    platform::TweenAnimation::PlayAll(coinSource->GetSceneObject());
    if (!coinPrefab || !coinTarget) return;

    platform::World& world = GetWorld();
    auto& tweens = world.GetSystem<platform::Tweens>();
    const Vector3 from = coinSource->WorldPosition();
    const Vector3 to = coinTarget->WorldPosition();
    const int count = kCoinsPerMultiplier * multiplier;
    // The coins are all created in this call and wait at the source: for a multiplier of 3 the
    // delays run from 0 to 1.4 s, and the last coin lands after about 1.7 s.
    for (int i = 0; i < count; ++i) {
        platform::SceneObject& coin = world.Instantiate(coinPrefab->GetSceneObject(), &coinSource->GetTransform());
        coin.SetActive(true);
        coin.GetTransform().SetPosition(from);
        // The callback runs later, so it holds a Ref it can test and skips a coin that is already
        // gone.
        const platform::Ref<platform::SceneObject> flying(coin);
        tweens.MoveTo(coin.GetTransform(), to, kCoinFlightSeconds)
            .SetDelay(static_cast<float>(i) * kCoinInterval)
            .OnComplete([flying] {
                if (flying) flying->GetWorld().Destroy(*flying);
            });
    }
}
