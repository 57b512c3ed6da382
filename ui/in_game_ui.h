// ui: the screens and widgets of a race: the studio's UI kit (ui/protoui), the in-race
// display, the tutorial overlay, the screen queue and the cameras. Not for game rules:
// the race controller tells these what to show.
//
// This file: InGameUI, the display laid over the race: the elapsed time, the running
// drift score (which pops when it changes and eases back), and at the end of a completed
// race the coin multiplier ("x3") with a flight of coin images into the coin counter.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

class InGameUI : public platform::Behaviour {
public:
    /// Seconds between two coins of the flight, and the seconds each coin flies.
    static constexpr float kCoinInterval = 0.1f;
    static constexpr float kCoinFlightSeconds = 0.3f;
    /// Coins sent per step of the multiplier (multiplier 3 sends 15).
    static constexpr int kCoinsPerMultiplier = 5;
    /// Scale of the score label when its value changes; it eases back to 1 at
    /// kScorePopEase × the frame time per frame.
    static constexpr float kScorePop = 1.5f;
    static constexpr float kScorePopEase = 10.0f;

    // Configuration.
    bool showScore = true;
    bool showTime = true;
    platform::Ref<platform::UIText> scoreText;
    platform::Ref<platform::UIText> timeText;
    platform::Ref<platform::UIText> multiplierText;
    /// Where the flying coins start; it also carries the tween animations played with the
    /// multiplier.
    platform::Ref<platform::RectTransform> coinSource;
    /// Where the flying coins go (the coin counter).
    platform::Ref<platform::RectTransform> coinTarget;
    /// One flying coin: copied under coinSource for each coin, active or not.
    platform::Ref<platform::RectTransform> coinPrefab;

    // State.
    bool isGameOver = false;
    /// Set to 1 on each positive score and reduced by the frame time on each score call.
    float hideScoreTimeLeft = 0.0f;
    /// The score of the previous call, and the total shown.
    float lastScore = 0.0f;
    float totalScore = 0.0f;

    template <class V> void Fields(V& v) {
        v("showScore", showScore);
        v("showTime", showTime);
        v("scoreText", scoreText);
        v("timeText", timeText);
        v("multiplierText", multiplierText);
        v("coinSource", coinSource);
        v("coinTarget", coinTarget);
        v("coinPrefab", coinPrefab);
    }

    void Update() override;

    /// A race begins: the score, the multiplier and the coin source hidden; the time shown
    /// when showTime.
    virtual void StartLevel();
    /// Seconds of game time since the race began, shown as "SS:mmm".
    virtual void SetTime(float seconds);
    /// The drift score of this frame: added to the total while the time scale is above 0;
    /// the label shows while the score is positive and pops when it changes.
    virtual void SetScore(float score);
    /// The coin multiplier earned at the finish: "x3" for 3 with 15 coins flying to the
    /// counter; nothing below 2.
    virtual void SetCoinMultiplier(int multiplier);
    /// The race is over (completed or failed): the score stays hidden.
    virtual void FinishLevel();

private:
    static void SetObjectActive(platform::Component* c, bool active) {
        if (c) c->GetSceneObject().SetActive(active);
    }
};
