// The in-race display on the shipped screens: the time label, the drift score with its
// pop (and the time scale's pause of the total), the end of the race, and the coin
// multiplier's flight of coins into the counter.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/game_ui_fixture.h"

using platform::Vector3;

namespace ui_test {
namespace {

class InGameUITest : public GameUiTest {
protected:
    InGameUITest() { display->StartLevel(); }
    bool Shown(const platform::Component* c) const { return c && c->GetSceneObject().ActiveSelf(); }
    float ScoreScale() const { return display->scoreText->GetTransform().LocalScale().x; }
    // The flying coins under the coin source now.
    int FlyingCoins() const {
        int n = 0;
        for (platform::Transform* t : display->coinSource->GetTransform().Children())
            if (t->GetSceneObject().Name() == "Flying Coin" && !t->GetSceneObject().IsDestroyPending()) ++n;
        return n;
    }
};

TEST_F(InGameUITest, StartLevelShowsOnlyTheTime) {
    EXPECT_TRUE(Shown(display->timeText.Get()));
    EXPECT_FALSE(Shown(display->scoreText.Get()));
    EXPECT_FALSE(Shown(display->multiplierText.Get()));
    EXPECT_FALSE(Shown(display->coinSource.Get()));
    display->showTime = false;
    display->StartLevel();
    EXPECT_FALSE(Shown(display->timeText.Get()));
}

TEST_F(InGameUITest, TheTimeLabelShowsSecondsAndMilliseconds) {
    for (const auto& [t, shown] : std::vector<std::pair<float, std::string>>{
             {7.25f, "07:250"}, {75.5f, "75:500"}, {59.9996f, "60:000"}, {0.0f, "00:000"}}) {
        display->SetTime(t);
        EXPECT_EQ(display->timeText->text, shown) << t;
    }
}

TEST_F(InGameUITest, TheScoreShowsWhilePositiveAndPopsOnlyWhenItChanges) {
    display->SetScore(0);
    EXPECT_FALSE(Shown(display->scoreText.Get()));
    display->SetScore(5);
    EXPECT_TRUE(Shown(display->scoreText.Get()));
    EXPECT_EQ(display->scoreText->text, "5");
    EXPECT_FLOAT_EQ(ScoreScale(), 1.5f);
    EXPECT_FLOAT_EQ(display->hideScoreTimeLeft, 1 - w.Time().DeltaTime());
    w.Step();
    const float eased = ScoreScale();
    EXPECT_LT(eased, 1.5f);
    EXPECT_GT(eased, 1.0f);
    // The same value again: added to the total, no new pop.
    display->SetScore(5);
    EXPECT_EQ(display->scoreText->text, "10");
    EXPECT_FLOAT_EQ(ScoreScale(), eased);
    // Eased back to normal size: each frame of 1/60 s takes 7 % of the way.
    w.Step(90);
    EXPECT_NEAR(ScoreScale(), 1.0f, 1e-3f);
    // Back to 0 hides it; the next positive value shows and pops again.
    display->SetScore(0);
    EXPECT_FALSE(Shown(display->scoreText.Get()));
    display->SetScore(2.5f);
    EXPECT_TRUE(Shown(display->scoreText.Get()));
    EXPECT_EQ(display->scoreText->text, "12.5");
    EXPECT_FLOAT_EQ(ScoreScale(), 1.5f);
}

TEST_F(InGameUITest, WithTheTimeScaleAtZeroTheScoreShowsAndPopsButTheTotalStays) {
    display->SetScore(3);
    w.Time().SetTimeScale(0);
    w.Step();
    display->SetScore(5);
    EXPECT_TRUE(Shown(display->scoreText.Get()));
    EXPECT_FLOAT_EQ(ScoreScale(), 1.5f);
    EXPECT_FLOAT_EQ(display->totalScore, 3);
    EXPECT_EQ(display->scoreText->text, "3");
    // No frame time: the pop holds until time moves again.
    w.Step(10);
    EXPECT_FLOAT_EQ(ScoreScale(), 1.5f);
}

TEST_F(InGameUITest, AfterTheRaceTheScoreOnlyHides) {
    display->SetScore(4);
    display->FinishLevel();
    EXPECT_TRUE(display->isGameOver);
    EXPECT_FALSE(Shown(display->scoreText.Get()));
    for (float score : {7.0f, 0.0f, 4.0f}) {
        display->SetScore(score);
        EXPECT_FALSE(Shown(display->scoreText.Get()));
        EXPECT_FLOAT_EQ(display->totalScore, 4);
    }
}

TEST_F(InGameUITest, ScoreIsIgnoredWhenNotShown) {
    display->showScore = false;
    display->SetScore(9);
    EXPECT_FALSE(Shown(display->scoreText.Get()));
    EXPECT_FLOAT_EQ(display->totalScore, 0);
}

TEST_F(InGameUITest, AMultiplierBelowTwoChangesNothing) {
    for (int m : {1, 0, -3}) {
        display->SetCoinMultiplier(m);
        EXPECT_FALSE(Shown(display->multiplierText.Get())) << m;
        EXPECT_FALSE(Shown(display->coinSource.Get())) << m;
        EXPECT_EQ(FlyingCoins(), 0) << m;
    }
}

TEST_F(InGameUITest, MultiplierTwoSendsTenCoins) {
    display->SetCoinMultiplier(2);
    EXPECT_EQ(display->multiplierText->text, "x2");
    EXPECT_EQ(FlyingCoins(), 10);
}

TEST_F(InGameUITest, MultiplierThreeSendsFifteenCoinsOneEveryTenthOfASecondIntoTheCounter) {
    w.Step();  // laid out
    const Vector3 target = display->coinTarget->WorldPosition();
    const Vector3 source = display->coinSource->WorldPosition();
    display->SetCoinMultiplier(3);
    EXPECT_TRUE(Shown(display->multiplierText.Get()));
    EXPECT_TRUE(Shown(display->coinSource.Get()));
    EXPECT_EQ(display->multiplierText->text, "x3");
    ASSERT_EQ(FlyingCoins(), 15);
    // Each coin starts at the source, shown.
    for (platform::Transform* t : display->coinSource->GetTransform().Children()) {
        if (t->GetSceneObject().Name() != "Flying Coin") continue;
        EXPECT_TRUE(t->GetSceneObject().ActiveInHierarchy());
        EXPECT_LT(Vector3::Distance(t->Position(), source), 0.5f);
    }
    // Frames of 1/40 s (exact in binary): the first coin lands at 0.3 s, one more every 0.1 s.
    const float dt = 0.025f;
    w.Step(11, dt);  // 0.275 s
    EXPECT_EQ(FlyingCoins(), 15);
    platform::Transform* first = nullptr;
    for (platform::Transform* t : display->coinSource->GetTransform().Children())
        if (t->GetSceneObject().Name() == "Flying Coin") {
            first = t;
            break;
        }
    ASSERT_NE(first, nullptr);
    EXPECT_LT(Vector3::Distance(first->Position(), target), Vector3::Distance(source, target) * 0.05f);
    w.Step(2, dt);  // 0.325 s: the first has arrived and gone
    EXPECT_EQ(FlyingCoins(), 14);
    w.Step(55, dt);  // 1.7 s: the last arrives
    EXPECT_EQ(FlyingCoins(), 0);
}

TEST_F(InGameUITest, ASceneReloadDuringTheFlightEndsItSilently) {
    display->SetCoinMultiplier(3);
    w.Step(3);
    w.world.Destroy(*root);
    w.Step(120);
    EXPECT_TRUE(w.log.Messages(platform::LogLevel::Error).empty());
    EXPECT_EQ(w.Tweens().ActiveCount(), 0);
}

}  // namespace
}  // namespace ui_test
