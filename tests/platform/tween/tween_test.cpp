// Tweens: timing of loops (yoyo and restart), delay, eases, completion, killing, lost
// targets, and stepping from the frame loop on game or real time.
#include <gtest/gtest.h>

#include <utility>

#include "platform/core/time.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"
#include "tests/support/test_world.h"

namespace platform {
namespace {

// Gives each test a fresh world holding one object, whose scale the tweens drive from its starting
// value of 1. Most tests call Advance, which updates the tween system directly and runs no frame.
// Tests about destruction or the frame loop call w.Step instead, because those effects need a
// whole frame.
class TweenTest : public ::testing::Test {
protected:
    TweenTest() : target(w.Object("Target").GetTransform()) {}

    // Advances game-time tweens by dt seconds.
    void Advance(float dt) { tweens.Update(dt, dt); }
    float ScaleX() const { return target.LocalScale().x; }

    // Members are built in the order they are declared, so the world must stay first: the tweens
    // reference and the constructor's target both come from it.
    trike_test::TestWorld w;
    Tweens& tweens = w.Tweens();
    Transform& target;
};

TEST_F(TweenTest, YoyoGoesOutAndBackThenCompletesOnce) {
    int completed = 0;
    TweenHandle h =
        tweens.ScaleTo(target, {3, 3, 3}, 1.0f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear).OnComplete([&] {
            ++completed;
        });
    // The steps add up to 0.5, 1.0, 1.25 and 2.0 seconds, which is two loops of one second. Going
    // linearly from 1 to 3, the first step gives 1 + 2 · 0.5 = 2, and a quarter of the way back
    // gives 3 − 2 · 0.25 = 2.5.
    struct Step {
        float dt;
        float scale;
        bool active;
    } steps[] = {
        {0.5f, 2.0f, true},    // half way out
        {0.5f, 3.0f, true},    // at the end value, turning
        {0.25f, 2.5f, true},   // a quarter of the way back
        {0.75f, 1.0f, false},  // back at the start: done
    };
    for (const Step& s : steps) {
        Advance(s.dt);
        EXPECT_FLOAT_EQ(ScaleX(), s.scale);
        EXPECT_EQ(h.IsActive(), s.active);
    }
    // The exact comparison requires the end of the way back to be the start value itself, with no
    // rounding error left over.
    EXPECT_EQ(target.LocalScale(), Vector3(1, 1, 1));
    EXPECT_EQ(completed, 1);
    // A further update after the end must neither run the callback again nor find a tween still
    // listed.
    Advance(1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, TimeLeftOverCarriesIntoTheNextLoop) {
    tweens.ScaleTo(target, {3, 3, 3}, 1.0f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
    // A single update crosses the turn: 1.0 s finishes the way out and the remaining 0.25 s is
    // spent on the way back, so 3 − 2 · 0.25 = 2.5. If the remainder were dropped, the scale would
    // still be 3.
    Advance(1.25f);
    EXPECT_FLOAT_EQ(ScaleX(), 2.5f);
}

TEST_F(TweenTest, YoyoBackwardsPlaysTheEasedMotionInReverse) {
    // Default ease, out-quadratic: 1 − (1 − u)² of the way.
    tweens.ScaleTo(target, {5, 5, 5}, 1.0f).SetLoops(2, LoopType::Yoyo);
    // Half way in time is 1 − 0.5² = 0.75 of the way in value, so the scale is 4.
    Advance(0.5f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f + 4.0f * 0.75f);
    Advance(0.75f);  // a quarter into the way back: the point at 0.75 of the way out
    // The mirrored point is 1 − 0.25² = 0.9375 of the way, a scale of 4.75. Easing the return
    // afresh from the far end would give 3.25 instead, which is how the test tells the two apart.
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f + 4.0f * (1.0f - 0.25f * 0.25f));
}

TEST_F(TweenTest, RestartLoopsBeginAgainAndInfiniteNeverComplete) {
    bool completed = false;
    TweenHandle h = tweens.ScaleTo(target, {3, 1, 1}, 1.0f)
                        .SetLoops(kInfiniteLoops, LoopType::Restart)
                        .SetEase(Ease::Linear)
                        .OnComplete([&] { completed = true; });
    // Ten whole loops pass inside one update, and the eleventh is half done: 1 + 2 · 0.5 = 2.
    Advance(10.5f);
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, DelayHoldsTheValueAndReadsTheStartWhenOver) {
    TweenHandle h = tweens.ScaleTo(target, {3, 3, 3}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    // 0.4 s is still inside the 0.5 s delay, so the target must be untouched.
    Advance(0.4f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    target.SetLocalScale({2, 2, 2});  // changed during the delay: the tween starts from here
    Advance(0.6f);                    // 0.5 s into playing
    // Of the 0.6 s, 0.1 s ends the delay and 0.5 s plays. Half way from 2 to 3 is 2.5; a start
    // value taken when the tween was made would give 2.
    EXPECT_FLOAT_EQ(ScaleX(), 2.5f);
    Advance(0.5f);
    EXPECT_FLOAT_EQ(ScaleX(), 3.0f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheFirstStep) {
    int completed = 0;
    tweens.ScaleTo(target, {2, 2, 2}, 0.0f).OnComplete([&] { ++completed; });
    // Even an update of zero seconds must finish a tween of zero length, so progress can't rest on
    // dividing by the duration.
    Advance(0.0f);
    EXPECT_EQ(target.LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    int completed = 0;
    TweenHandle h = tweens.ScaleTo(target, {2, 2, 2}, 1.0f).OnComplete([&] { ++completed; });
    Advance(0.5f);
    w.world.Destroy(target.GetSceneObject());
    // From here on the target reference dangles, so the rest of the test asks only the handle, the
    // counter and the tween list, and never reads the scale.
    w.Step();  // destruction happens at the end of the frame
    Advance(1.0f);
    EXPECT_FALSE(h.IsActive());
    // Losing the target is not completion: the tween is dropped and its callback never runs.
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCallback) {
    bool completed = false;
    TweenHandle h = tweens.ScaleTo(target, {3, 3, 3}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Advance(0.5f);
    h.Kill();
    Advance(1.0f);
    // The scale stays at the half-way value, neither jumping to 3 nor returning to 1.
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(h.IsActive());
    h.SetLoops(3).SetDelay(1.0f);  // harmless on an ended tween
}

TEST_F(TweenTest, CallbacksMayStartTweensWhichAdvanceFromTheNextUpdate) {
    tweens.ScaleTo(target, {2, 2, 2}, 1.0f).SetEase(Ease::Linear).OnComplete([this] {
        // This runs inside Update, so the tween list grows while it is being stepped. The new
        // tween must not be given any of the running update's time.
        tweens.ScaleTo(target, {4, 4, 4}, 1.0f).SetEase(Ease::Linear);
    });
    Advance(1.0f);
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
    // The first tween has gone and the one from its callback has taken its place, still at its
    // start value of 2.
    EXPECT_EQ(tweens.ActiveCount(), 1);
    Advance(0.5f);
    // Half way from 2 to 4, counted from the update after the callback.
    EXPECT_FLOAT_EQ(ScaleX(), 3.0f);
}

TEST_F(TweenTest, FrameLoopStepsGameTimeAndRealTimeTweens) {
    Transform& other = w.Object("Other").GetTransform();
    tweens.ScaleTo(target, {2, 2, 2}, 1.0f).SetEase(Ease::Linear);
    // Both tweens are the same except for the clock they follow, so any difference between the two
    // objects comes from the time scale.
    tweens.ScaleTo(other, {2, 2, 2}, 1.0f).SetEase(Ease::Linear).SetRealTime();
    w.Time().SetTimeScale(0.0f);
    w.Step(1, 0.25f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f) << "game time stands still at time scale 0";
    EXPECT_FLOAT_EQ(other.LocalScale().x, 1.25f) << "real time runs on";
    w.Time().SetTimeScale(2.0f);
    w.Step(1, 0.25f);
    // At time scale 2 the 0.25 s frame is worth 0.5 s of game time, taking the target from 1 to
    // 1.5. The other object has had two real frames of 0.25 s and arrives at the same value.
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(other.LocalScale().x, 1.5f);
}

TEST_F(TweenTest, EachWorldStepsOnlyItsOwnTweens) {
    trike_test::TestWorld tool;
    Transform& elsewhere = tool.Object("Elsewhere").GetTransform();
    tool.Tweens().ScaleTo(elsewhere, {2, 2, 2}, 1.0f).SetEase(Ease::Linear);
    tweens.ScaleTo(target, {3, 3, 3}, 1.0f).SetEase(Ease::Linear);
    w.Step(1, 0.25f);
    // A quarter of the way from 1 to 3.
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
    EXPECT_EQ(elsewhere.LocalScale().x, 1.0f) << "the other world's frame has not run";
    tool.Step(2, 0.25f);
    EXPECT_FLOAT_EQ(elsewhere.LocalScale().x, 1.5f);
    // The two frames of the other world must leave this one where it was.
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
}

TEST(Ease, EndsAndMidpoints) {
    // Every ease with a name, the whole standard set: seven families of three and the
    // polynomial ones.
    using Names = EnumNames<Ease>;
    // The seven families make 21 and the remaining eases 10. Adding an ease breaks this check, a
    // reminder to extend the tables below.
    EXPECT_EQ(Names::kCount, 31u);
    for (Ease e : Names::kValues) {
        // The ends are compared exactly, so that a finished tween can land on its end value
        // without a rounding error.
        EXPECT_EQ(ApplyEase(e, 0.0f), 0.0f) << EnumName(e);
        EXPECT_EQ(ApplyEase(e, 1.0f), 1.0f) << EnumName(e);
        EXPECT_EQ(ApplyEase(e, -1.0f), 0.0f) << EnumName(e) << ": clamped";
        EXPECT_EQ(ApplyEase(e, 2.0f), 1.0f) << EnumName(e) << ": clamped";
        EXPECT_EQ(EnumFromName<Ease>(EnumName(e)), e) << EnumName(e) << ": read back by its name";
    }
    // Each in-out ease is at its middle halfway; each in-ease is its out-ease turned
    // about the centre (in(t) = 1 − out(1 − t)).
    const Ease inOut[] = {Ease::InOutSine, Ease::InOutQuint,   Ease::InOutExpo,  Ease::InOutCirc,
                          Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce};
    for (Ease e : inOut) EXPECT_NEAR(ApplyEase(e, 0.5f), 0.5f, 1e-6f) << EnumName(e);
    const std::pair<Ease, Ease> mirrored[] = {{Ease::InSine, Ease::OutSine},    {Ease::InQuint, Ease::OutQuint},
                                              {Ease::InExpo, Ease::OutExpo},    {Ease::InCirc, Ease::OutCirc},
                                              {Ease::InBack, Ease::OutBack},    {Ease::InElastic, Ease::OutElastic},
                                              {Ease::InBounce, Ease::OutBounce}};
    for (const auto& [in, out] : mirrored)
        for (float t : {0.1f, 0.3f, 0.6f, 0.85f})
            EXPECT_NEAR(ApplyEase(in, t), 1.0f - ApplyEase(out, 1.0f - t), 1e-5f) << EnumName(in) << " at " << t;
    // Values within the range may leave 0 to 1: InBack dips to about −0.088 and OutBack rises to
    // about 1.088 at the middle. The clamp checked above applies to the time, not to the result.
    struct Near {
        Ease ease;
        float t;
        float expected;
    } known[] = {
        {Ease::InQuint, 0.5f, 0.03125f},        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},   {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},     {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InExpo, 0.5f, 0.03125f},         {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},    {Ease::InCirc, 0.5f, 0.13397460f},
        {Ease::OutCirc, 0.5f, 0.86602540f},     {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},      {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},    {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Near& c : known) EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expected, 1e-5f) << EnumName(c.ease);
    // Polynomial eases whose values can be worked by hand: InOutQuad at 0.25 is 2 · 0.25² = 0.125,
    // and at 0.75 it is 1 − 2 · 0.25² = 0.875.
    struct Case {
        Ease ease;
        float t;
        float expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.5f, 0.5f},   {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutCubic, 0.5f, 0.875f},   {Ease::OutQuart, 0.5f, 0.9375f}, {Ease::InOutCubic, 0.25f, 0.0625f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ApplyEase(c.ease, c.t), c.expected) << static_cast<int>(c.ease);
    // The yoyo test on eased motion sets no ease and computes with this one.
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(MoveYTween, DrivesOnlyTheWorldHeightAndKeepsOtherMotion) {
    trike_test::TestWorld w;
    Tweens& tweens = w.Tweens();
    Transform& parent = w.Object("Parent").GetTransform();
    // With the parent at height 10, world and local heights differ, so a tween that wrote the
    // local height would miss the expected 4.
    parent.SetPosition({0, 10, 0});
    Transform& t = w.Object("Screen", &parent).GetTransform();
    tweens.MoveY(t, 4.0f, 1.0f).SetEase(Ease::Linear);
    tweens.Update(0.5f, 0.5f);
    t.SetPosition({7, t.Position().y, -2});  // something else moves it sideways meanwhile
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(t.Position().y, 4.0f);
    // A tween that wrote back the whole position it started from would lose the sideways move made
    // between the two updates.
    EXPECT_FLOAT_EQ(t.Position().x, 7.0f);
    EXPECT_FLOAT_EQ(t.Position().z, -2.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace platform
