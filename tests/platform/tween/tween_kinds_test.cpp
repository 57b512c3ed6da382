// The tween kinds and options: world and local position on some axes, relative and from
// (with the start shown during the delay), scale, opacity, a plain number, a local jump,
// update callbacks, shaped eases, real time under a time scale of 0, killing by target,
// and tween animations configured on objects.
#include <gtest/gtest.h>

#include "platform/scene/scene_file.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/opacity.h"
#include "platform/tween/tween_animation.h"
#include "platform/tween/tweens.h"
#include "tests/support/test_world.h"

namespace platform {
namespace {

// A component with an opacity, standing in for a canvas group.
class Fader : public Behaviour, public OpacityTarget {
public:
    // Public, so that tests can set the starting opacity and read the result without going through
    // the interface.
    float alpha = 1.0f;
    float Opacity() const override { return alpha; }
    void SetOpacity(float opacity) override { alpha = opacity; }
};

class TweenKinds : public ::testing::Test {
protected:
    // The parent is moved off the origin so that local and world positions differ. A tween that
    // mixed up the two spaces would be 100 out in x.
    TweenKinds() : parent(w.Object("Parent").GetTransform()), target(w.Object("T", &parent).GetTransform()) {
        parent.SetPosition({100, 0, 0});
        target.SetLocalPosition({0, 10, 0});  // world (100, 10, 0)
    }
    // Moves the tweens without stepping the world, so a test chooses its times exactly. Both
    // arguments get the same step; a difference between game time and real time needs Step on the
    // world instead.
    void Advance(float dt) { tweens.Update(dt, dt); }

public:
    // The world and targets, read by the tests.
    trike_test::TestWorld w;
    // The references below are bound from w, and members are initialised in the order they are
    // declared, so w has to stay first.
    Tweens& tweens = w.Tweens();
    Transform& parent;
    Transform& target;
};

TEST_F(TweenKinds, PositionTweensInEitherSpaceOnTheirAxes) {
    struct Case {
        const char* what;
        TweenSpace space;
        TweenAxes axes;
        Vector3 value;
        bool relative;
        bool from;
        Vector3 half;  // world position half way (linear)
        Vector3 end;   // world position at the end
    };
    // Local rows are given in the parent's space but checked in world space: from local (0, 10, 0)
    // to (50, 0, 0), half way is local (25, 5, 0), which is world (125, 5, 0). In the y-only row
    // the 999s must be ignored, and y goes from 10 to -500 through -245. The relative rows add to
    // the current y: 10 - 1000 = -990.
    const Case cases[] = {
        {"world to a point", TweenSpace::World, TweenAxes::All, {200, 30, 4}, false, false, {150, 20, 2}, {200, 30, 4}},
        {"local to a point", TweenSpace::Local, TweenAxes::All, {50, 0, 0}, false, false, {125, 5, 0}, {150, 0, 0}},
        {"world y only",
         TweenSpace::World,
         TweenAxes::Y,
         {999, -500, 999},
         false,
         false,
         {100, -245, 0},
         {100, -500, 0}},
        {"world y relative",
         TweenSpace::World,
         TweenAxes::Y,
         {0, -1000, 0},
         true,
         false,
         {100, -490, 0},
         {100, -990, 0}},
        {"from 1000 below, relative, back to where it is",
         TweenSpace::World,
         TweenAxes::Y,
         {0, -1000, 0},
         true,
         true,
         {100, -490, 0},
         {100, 10, 0}},
        {"from a point to where it is",
         TweenSpace::World,
         TweenAxes::All,
         {0, 0, 0},
         false,
         true,
         {50, 5, 0},
         {100, 10, 0}},
        {"local x and y", TweenSpace::Local, TweenAxes::XY, {10, 20, 30}, false, false, {105, 15, 0}, {110, 20, 0}},
    };
    for (const Case& c : cases) {
        // Each row begins from the same place with no tween left over, because the tween takes its
        // other end from where the target is.
        target.SetLocalPosition({0, 10, 0});
        tweens.KillAll();
        TweenHandle h = tweens.Move(target, c.value, 1.0f, c.space, c.axes)
                            .SetEase(Ease::Linear)
                            .SetRelative(c.relative)
                            .From(c.from);
        // Two steps of 0.5 add up to exactly 1 in floating point, so the second one completes the
        // tween and its handle goes inactive in that same update.
        Advance(0.5f);
        EXPECT_NEAR(Vector3::Distance(target.Position(), c.half), 0.0f, 1e-3f) << c.what;
        Advance(0.5f);
        EXPECT_NEAR(Vector3::Distance(target.Position(), c.end), 0.0f, 1e-3f) << c.what;
        EXPECT_FALSE(h.IsActive()) << c.what;
    }
}

TEST_F(TweenKinds, AFromTweenWaitsAtItsStartDuringTheDelayAToTweenWhereItIs) {
    // Relative and from together put the start at 10 - 1000 = -990 and the end at the current 10.
    tweens.Move(target, {0, -1000, 0}, 1.0f, TweenSpace::World, TweenAxes::Y).SetRelative().From().SetDelay(0.3f);
    Advance(0.1f);
    EXPECT_FLOAT_EQ(target.Position().y, -990.0f) << "shown at the start at once";
    Advance(0.1f);
    EXPECT_FLOAT_EQ(target.Position().y, -990.0f);

    target.SetPosition({0, 0, 0});
    tweens.KillAll();
    // No ease is set, so only the range is checked below. The first two steps use up the delay of
    // 0.3, and the third one is half the duration.
    tweens.MoveTo(target, {0, 50, 0}, 1.0f).SetDelay(0.3f);
    Advance(0.2f);
    target.SetPosition({0, 20, 0});  // moved meanwhile: the tween starts from here
    Advance(0.1f);
    Advance(0.5f);
    EXPECT_GT(target.Position().y, 20.0f);
    EXPECT_LT(target.Position().y, 50.0f);
}

TEST_F(TweenKinds, ScaleOpacityAndNumbersWithUpdateCallbacks) {
    // Uniform scale to 0 (a coin shrinking away).
    tweens.ScaleTo(target, 0.0f, 0.5f).SetEase(Ease::Linear);
    Advance(0.25f);
    EXPECT_EQ(target.LocalScale(), Vector3(0.5f, 0.5f, 0.5f));

    // A bump to 1.25× and back: relative scale would add, so the end is given.
    tweens.KillAll();
    target.SetLocalScale({2, 2, 2});
    // The duration is that of one loop, so two loops take 0.2 in all: up to 2.5 in the first and
    // back to 2 in the second.
    tweens.ScaleTo(target, Vector3(2.5f, 2.5f, 2.5f), 0.1f).SetLoops(2, LoopType::Yoyo);
    Advance(0.1f);
    EXPECT_FLOAT_EQ(target.LocalScale().x, 2.5f);
    Advance(0.1f);
    EXPECT_FLOAT_EQ(target.LocalScale().x, 2.0f);

    Fader& fader = w.Add<Fader>("Group");
    // The fade runs from the opacity the target has, so this has to be set before the tween plays.
    fader.alpha = 0.0f;
    int updates = 0;
    tweens.FadeTo(fader, 1.0f, 0.5f).SetEase(Ease::Linear).OnUpdate([&] { ++updates; });
    Advance(0.25f);
    EXPECT_FLOAT_EQ(fader.alpha, 0.5f);
    Advance(0.25f);
    EXPECT_FLOAT_EQ(fader.alpha, 1.0f);
    // One callback for each update, including the one that completes the tween.
    EXPECT_EQ(updates, 2);

    std::vector<float> values;
    tweens.Float(0.2f, 1.0f, 1.0f, [&](float v) { values.push_back(v); })
        .SetEase(Ease::Linear)
        .SetLoops(kInfiniteLoops, LoopType::Yoyo);
    // Each step is half a loop: 0.6 on the way up, 1.0 at the turn, 0.6 on the way down, 0.2 at
    // the bottom. At a turn the end value is reported once, not followed by a second call for the
    // next loop.
    for (int i = 0; i < 4; ++i) Advance(0.5f);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_FLOAT_EQ(values[0], 0.6f);
    EXPECT_FLOAT_EQ(values[1], 1.0f);
    EXPECT_FLOAT_EQ(values[2], 0.6f);
    EXPECT_FLOAT_EQ(values[3], 0.2f);
    // The count of one also shows that the finished scale and fade tweens are gone.
    EXPECT_EQ(tweens.ActiveCount(), 1) << "an infinite pulse never completes";
}

TEST_F(TweenKinds, TargetsThatGoAwayEndTheirTweensSilently) {
    Fader& fader = w.Add<Fader>("Group");
    SceneObject& owner = w.Object("Owner");
    // The number tween has no target of its own to follow, so it is tied to this component through
    // the optional owner argument.
    Behaviour& ownerComponent = owner.AddComponent<Fader>();
    int completions = 0;
    int values = 0;
    tweens.FadeTo(fader, 0.0f, 1.0f).OnComplete([&] { ++completions; });
    tweens
        .Float(
            0, 1, 1.0f, [&](float) { ++values; }, &ownerComponent)
        .OnComplete([&] { ++completions; });
    Advance(0.1f);
    EXPECT_EQ(values, 1);
    w.world.Destroy(fader.GetSceneObject());
    w.world.Destroy(owner);
    w.Step();  // destruction comes at the end of the frame, after its tween step
    // Read only after the step, since that step runs the tweens once more while the owner still
    // exists.
    const int valuesBefore = values;
    // Longer than both durations, so a tween that had outlived its target would have completed by
    // now and been counted.
    Advance(2.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(values, valuesBefore);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenKinds, KillByTargetEndsOnlyThatTargetsTweensWithoutCompleting) {
    Transform& other = w.Object("Other").GetTransform();
    int completions = 0;
    tweens.ScaleTo(target, 2.0f, 1.0f).OnComplete([&] { ++completions; });
    tweens.MoveTo(target, {1, 1, 1}, 1.0f).OnComplete([&] { ++completions; });
    TweenHandle kept = tweens.ScaleTo(other, 2.0f, 1.0f);
    // The return value is the number of tweens ended: the scale and the move.
    EXPECT_EQ(tweens.Kill(&target), 2);
    // A null target matches nothing. It must not be taken as "all", or the tween on the other
    // object would end here.
    EXPECT_EQ(tweens.Kill(nullptr), 0);
    Advance(2.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(other.LocalScale(), Vector3(2, 2, 2));
    // Inactive because it ran to its end, as the scale of 2 above shows, and not because it was
    // killed.
    EXPECT_FALSE(kept.IsActive());
}

TEST_F(TweenKinds, ALocalJumpArcsOverTheStraightPath) {
    target.SetLocalPosition({0, 0, 0});
    // The arguments after the end point are the height, the number of jumps and the duration.
    tweens.LocalJump(target, {10, 0, 4}, 2.0f, 1, 1.0f).SetEase(Ease::Linear);
    Advance(0.5f);
    EXPECT_NEAR(Vector3::Distance(target.LocalPosition(), {5, 2, 2}), 0.0f, 1e-4f) << "the apex half way";
    Advance(0.25f);
    // The arc is a parabola added to the straight path: 4 * height * t * (1 - t), so at t = 0.75
    // it gives 4 * 2 * 0.75 * 0.25 = 1.5.
    EXPECT_NEAR(target.LocalPosition().y, 1.5f, 1e-4f);
    Advance(0.25f);
    EXPECT_EQ(target.LocalPosition(), Vector3(10, 0, 4));

    // Two jumps touch down half way.
    target.SetLocalPosition({0, 0, 0});
    // Each jump takes half of the duration. A quarter of the way is therefore the top of the first
    // jump, and half way is the landing between the two.
    tweens.LocalJump(target, {10, 0, 0}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    Advance(0.25f);
    EXPECT_NEAR(target.LocalPosition().y, 1.0f, 1e-4f);
    Advance(0.25f);
    EXPECT_NEAR(target.LocalPosition().y, 0.0f, 1e-4f);
}

TEST_F(TweenKinds, ALocalJumpTakesRelativeAndFrom) {
    struct Case {
        const char* what;
        bool relative, from;
        Vector3 start, value;
        Vector3 first, last;  // where it is at the start and at the end
    };
    // Relative turns the value into an offset, (1, 0, 0) + (10, 0, 4) = (11, 0, 4). From swaps the
    // two ends, so the target is shown at the far one first and comes back to where it was.
    const Case cases[] = {
        {"to an end point", false, false, {1, 0, 0}, {11, 0, 4}, {1, 0, 0}, {11, 0, 4}},
        {"relative: the end is an offset", true, false, {1, 0, 0}, {10, 0, 4}, {1, 0, 0}, {11, 0, 4}},
        {"from: the other way, back to here", false, true, {1, 0, 0}, {11, 0, 4}, {11, 0, 4}, {1, 0, 0}},
        {"relative from: from here + offset back to here", true, true, {1, 0, 0}, {10, 0, 4}, {11, 0, 4}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        target.SetLocalPosition(c.start);
        tweens.LocalJump(target, c.value, 2.0f, 1, 1.0f)
            .SetEase(Ease::Linear)
            .SetRelative(c.relative)
            .From(c.from)
            .SetDelay(0.5f);
        Advance(0.25f);
        EXPECT_EQ(target.LocalPosition(), c.first) << c.what << ": during the delay";
        // This uses up the delay exactly, so the next step of 0.5 is half the jump.
        Advance(0.25f);
        Advance(0.5f);
        // The middle of the straight path, raised by the jump height of 2. Swapping the ends does
        // not change it.
        const Vector3 middle = (c.first + c.last) * 0.5f + Vector3(0, 2, 0);
        EXPECT_NEAR(Vector3::Distance(target.LocalPosition(), middle), 0.0f, 1e-4f) << c.what << ": the apex";
        Advance(0.5f);
        EXPECT_EQ(target.LocalPosition(), c.last) << c.what;
        EXPECT_EQ(tweens.ActiveCount(), 0) << c.what;
    }
    // Jumps support both settings, so neither may bring the warning that number tweens give for
    // them.
    EXPECT_TRUE(w.log.Messages(LogLevel::Warning).empty());
}

TEST_F(TweenKinds, RelativeAndFromOnANumberTweenAreRefusedWithAWarning) {
    struct Case {
        const char* what;
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        void (*set)(TweenHandle&);
        const char* setting;
    };
    const Case cases[] = {
        {"relative", [](TweenHandle& h) { h.SetRelative(); }, "SetRelative"},
        {"from", [](TweenHandle& h) { h.From(); }, "From"},
    };
    for (const Case& c : cases) {
        w.log.Clear();
        std::vector<float> values;
        // The callback holds a reference to a vector that lives for one pass of the loop. The two
        // steps below finish the tween before the vector goes away.
        TweenHandle h = tweens.Float(2.0f, 4.0f, 1.0f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
        c.set(h);
        Advance(0.5f);
        Advance(0.5f);
        // Had relative been applied, the end would be 2 + 4 = 6. Had from been applied, the values
        // would run downwards.
        EXPECT_EQ(values, (std::vector<float>{3.0f, 4.0f})) << c.what << ": played between the ends given";
        const std::vector<std::string> warnings = w.log.Messages(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_NE(warnings[0].find(c.setting), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("number"), std::string::npos) << warnings[0];
    }
    TweenHandle h = tweens.Float(0.0f, 1.0f, 1.0f, [](float) {});
    w.log.Clear();
    // Only switching a setting on is refused; passing false leaves the tween as it is and logs
    // nothing.
    h.SetRelative(false).From(false);
    EXPECT_TRUE(w.log.Entries().empty()) << "turning them off is no misuse";
}

TEST_F(TweenKinds, ANumberTweenOwnedByAComponentNeverCallsBackAfterIt) {
    // The owner can be given by reference or by pointer, and both overloads must tie the tween to
    // its life.
    for (const bool byReference : {true, false}) {
        SceneObject& owner = w.Object("Owner");
        Fader& fader = owner.AddComponent<Fader>();
        // The callback reaches into the owner, as a pulse of a component's colour does.
        const auto write = [&fader](float v) { fader.alpha = v; };
        TweenHandle h = byReference ? tweens.Float(0, 1, 1.0f, write, fader) : tweens.Float(0, 1, 1.0f, write, &fader);
        h.SetEase(Ease::Linear);
        Advance(0.25f);
        EXPECT_FLOAT_EQ(fader.alpha, 0.25f);
        w.world.Destroy(owner);
        // Destroy only marks the object; it goes away at the end of this step. Until then the
        // callback may still write to the component.
        w.Step();
        Advance(0.25f);  // would write into the destroyed component (the sanitizer sees it)
        EXPECT_FALSE(h.IsActive()) << (byReference ? "by reference" : "by pointer");
    }
}

TEST_F(TweenKinds, AShapedEaseReplacesTheNamedOne) {
    // The function jumps from 0 to 1 at half time. At 0.4 the scale is still 1, and at 0.6 it is
    // already 2 although the tween has time left, which a smooth named ease would not give.
    tweens.ScaleTo(target, 2.0f, 1.0f).SetEase([](float t) { return t < 0.5f ? 0.0f : 1.0f; });
    Advance(0.4f);
    EXPECT_FLOAT_EQ(target.LocalScale().x, 1.0f);
    Advance(0.2f);
    EXPECT_FLOAT_EQ(target.LocalScale().x, 2.0f);
}

TEST_F(TweenKinds, RealTimeTweensRunWhileTheTimeScaleIsZero) {
    Transform& hint = w.Object("Hint").GetTransform();
    tweens.Move(hint, {0, 1000, 0}, 0.5f, TweenSpace::World, TweenAxes::Y).SetRelative().SetRealTime();
    tweens.ScaleTo(target, 3.0f, 0.5f);
    w.Time().SetTimeScale(0.0f);
    // Sixty frames are about a second, twice the duration. The real-time move finishes while the
    // scale tween gets no time at all.
    w.Step(60);
    EXPECT_FLOAT_EQ(hint.Position().y, 1000.0f);
    EXPECT_EQ(target.LocalScale(), Vector3(1, 1, 1)) << "game-time tweens are frozen";
}

// ---- Tween animations on objects ----

class TweenAnimations : public ::testing::Test {
protected:
    // Starts from a linear ease with automatic play off, so values are easy to predict and nothing
    // runs until a test asks. Tests change further settings on the returned component, before the
    // first step if they concern play on start.
    TweenAnimation& Add(SceneObject& o, TweenAnimationKind kind, Vector3 value, float duration) {
        auto& a = o.AddComponent<TweenAnimation>();
        a.kind = kind;
        a.endValue = value;
        a.duration = duration;
        a.ease = Ease::Linear;
        a.playOnStart = false;
        return a;
    }

public:
    // The world and targets, read by the tests.
    trike_test::TestWorld w;
};

TEST_F(TweenAnimations, PlayOnStartAndEveryPlayRestartsFromTheBeginning) {
    SceneObject& popup = w.Object("Popup");
    TweenAnimation& grow = Add(popup, TweenAnimationKind::Scale, {0, 0, 0}, 0.5f);
    // With from set, the end value is where the animation begins: it grows from 0 to the scale the
    // object already has, 1.
    grow.from = true;
    grow.playOnStart = true;
    int completions = 0;
    grow.onComplete = [&] { ++completions; };
    w.Step();
    EXPECT_TRUE(grow.IsPlaying());
    EXPECT_LT(popup.GetTransform().LocalScale().x, 0.1f) << "grows from nothing";
    // The animation lasts 0.5 seconds, about 30 frames, so 40 are enough to finish it.
    w.Step(40);
    EXPECT_EQ(popup.GetTransform().LocalScale(), Vector3(1, 1, 1));
    EXPECT_EQ(completions, 1);

    // The second popup animates again exactly as the first.
    grow.Play();
    w.Step();
    EXPECT_LT(popup.GetTransform().LocalScale().x, 0.1f);
    w.Step(15);
    // The object is at about half its size here. The animation must still end at 1, so the scale
    // it happens to have at this moment must not be taken as the new end.
    grow.Play();  // played again half way: back to the beginning
    w.Step();
    EXPECT_LT(popup.GetTransform().LocalScale().x, 0.1f);
    w.Step(40);
    EXPECT_EQ(popup.GetTransform().LocalScale(), Vector3(1, 1, 1));
    // Two and not three: the play that was cut short by the restart does not report completion.
    EXPECT_EQ(completions, 2);

    // A relative move played twice does not go twice as far.
    SceneObject& hint = w.Object("Hint");
    TweenAnimation& slide = Add(hint, TweenAnimationKind::Move, {0, -1000, 0}, 0.2f);
    slide.relative = true;
    slide.axes = TweenAxes::Y;
    slide.Play();
    w.Step(20);
    EXPECT_FLOAT_EQ(hint.GetTransform().Position().y, -1000.0f);
    // The second play goes back to the original position first. Adding the offset to the current
    // one would end at -2000.
    slide.Play();
    w.Step(20);
    EXPECT_FLOAT_EQ(hint.GetTransform().Position().y, -1000.0f);
}

TEST_F(TweenAnimations, PlayAllOnAnObjectAndInItsDescendants) {
    SceneObject& overlay = w.Object("Overlay");
    SceneObject& left = w.Object("Left", &overlay.GetTransform());
    SceneObject& right = w.Object("Right", &overlay.GetTransform());
    SceneObject& deep = w.Object("Deep", &right.GetTransform());
    SceneObject& hidden = w.Object("Hidden", &overlay.GetTransform());
    Add(overlay, TweenAnimationKind::Scale, {2, 2, 2}, 0.1f);
    Add(overlay, TweenAnimationKind::LocalMove, {0, 5, 0}, 0.1f);
    Add(left, TweenAnimationKind::LocalMove, {1, 0, 0}, 0.1f);
    Add(deep, TweenAnimationKind::LocalMove, {0, 0, 3}, 0.1f);
    Add(hidden, TweenAnimationKind::LocalMove, {9, 9, 9}, 0.1f);
    // Made inactive after its animation was added, so it has something to play and is left out for
    // its state alone.
    hidden.SetActive(false);

    EXPECT_EQ(TweenAnimation::PlayAll(overlay), 2);
    // Two on the object itself, one on Left and one on Deep. Right has none of its own but is
    // still searched through to its child.
    EXPECT_EQ(TweenAnimation::PlayAllInDescendants(overlay), 4) << "the inactive one is left out";
    w.Step(10);
    EXPECT_EQ(overlay.GetTransform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(left.GetTransform().LocalPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(deep.GetTransform().LocalPosition(), Vector3(0, 0, 3));
    EXPECT_EQ(hidden.GetTransform().LocalPosition(), Vector3(0, 0, 0));
    // An id that matches nothing is no error; the count is simply 0.
    EXPECT_EQ(TweenAnimation::PlayById(left, "none"), 0);
}

TEST_F(TweenAnimations, ATargetObjectIsDrivenInsteadOfItsOwnAndALostOneIsReported) {
    SceneObject& source = w.Object("CoinSource");
    SceneObject& coin = w.Object("Coin");
    TweenAnimation& pop = Add(source, TweenAnimationKind::Scale, {2, 2, 2}, 0.1f);
    pop.target = coin;
    pop.Play();
    w.Step(10);
    EXPECT_EQ(coin.GetTransform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(source.GetTransform().LocalScale(), Vector3(1, 1, 1));

    w.world.Destroy(coin);
    w.Step();
    // A target that was set and then destroyed is not the same as one never set. Falling back to
    // the animation's own object would scale the wrong thing, so the play is refused and reported.
    pop.Play();
    EXPECT_FALSE(pop.IsPlaying());
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "target is gone"));
    w.Step(10);
    EXPECT_EQ(source.GetTransform().LocalScale(), Vector3(1, 1, 1)) << "not its own object instead";
}

TEST_F(TweenAnimations, FadesDriveTheObjectsOpacityOrReportThatThereIsNone) {
    SceneObject& screen = w.Object("Loading");
    Fader& fader = screen.AddComponent<Fader>();
    fader.alpha = 0.0f;
    // Opacity is a single number, taken from the x of the end value.
    TweenAnimation& fade = Add(screen, TweenAnimationKind::Fade, {1, 0, 0}, 0.5f);
    fade.delay = 1.0f;
    fade.Play();
    w.Step(30);
    EXPECT_FLOAT_EQ(fader.alpha, 0.0f) << "the delay";
    // That makes 75 frames, about 1.25 seconds: the delay of 1 and then half of the fade.
    w.Step(45);
    EXPECT_NEAR(fader.alpha, 0.5f, 0.02f);

    SceneObject& plain = w.Object("Plain");
    // This object has no component with an opacity, so the play does not begin, and the error
    // names the object so that it can be found.
    TweenAnimation& nothing = Add(plain, TweenAnimationKind::Fade, {1, 0, 0}, 0.5f);
    nothing.Play();
    EXPECT_FALSE(nothing.IsPlaying());
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "Plain"));
}

TEST_F(TweenAnimations, SceneFilesConfigureThemAndBadSettingsAreRefusedByName) {
    SceneFileLoader loader(w.world);
    // Prepare reads and checks the description, and Commit then puts the objects into the world.
    Scene& scene = loader.Commit(loader.Prepare(Json::parse(R"({"objects": [{"name": "Coin", "components": [
        {"type": "TweenAnimation", "kind": "LocalMove", "endValue": [0, 2, 0], "axes": "Y", "relative": true,
         "duration": 0.5, "delay": 0.1, "ease": "OutCubic", "loops": 2, "loopType": "Yoyo", "realTime": true,
         "playOnStart": false, "id": "bob"}]}]})"),
                                                "coin.json"));
    SceneObject& coin = *scene.RootObjects().at(0);
    const TweenAnimation* a = coin.GetComponent<TweenAnimation>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, TweenAnimationKind::LocalMove);
    EXPECT_EQ(a->axes, TweenAxes::Y);
    EXPECT_EQ(a->ease, Ease::OutCubic);
    EXPECT_EQ(a->loopType, LoopType::Yoyo);
    EXPECT_TRUE(a->realTime);
    // Playing by id works although playOnStart is false in the file.
    EXPECT_EQ(TweenAnimation::PlayById(coin, "bob"), 1);

    struct Bad {
        const char* fields;
        const char* message;
    };
    // Each row has one bad setting and a word the error must contain: the field name for a number
    // out of range, the value itself for an unknown name. Axes are refused for scale and fade,
    // where they have no meaning.
    const Bad bad[] = {
        {R"("duration": -1)", "duration"},
        {R"("delay": -0.5)", "delay"},
        {R"("loops": -2)", "loops"},
        {R"("ease": "Bouncy")", "Bouncy"},
        {R"("kind": "Spin")", "Spin"},
        {R"("kind": "Scale", "axes": "Y")", "axes"},
        {R"("kind": "Fade", "axes": "XY")", "axes"},
    };
    for (const Bad& b : bad) {
        const std::string text =
            std::string(R"({"objects": [{"name": "X", "components": [{"type": "TweenAnimation", )") + b.fields +
            "}]}]}";
        try {
            SceneFileLoader l(w.world);
            // Only Prepare is called: bad settings have to be found before anything is put into
            // the world. Reaching the next line means that no exception was thrown.
            l.Prepare(Json::parse(text), "bad.json");
            ADD_FAILURE() << "accepted " << b.fields;
        } catch (const SceneFileError& e) {
            // The message must lead to the mistake, so it has to name the file as well as the
            // setting.
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace platform
