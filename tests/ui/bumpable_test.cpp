// The kit's scale bump: out to bumpScale times the resting scale over the first half of
// bumpDuration, back over the second; a bump during a bump starts again from rest.
#include <gtest/gtest.h>

#include "tests/support/test_world.h"
#include "ui/protoui/bumpable.h"

using platform::Vector3;
using QuorvikProtoUI::Core::Bumpable;

namespace {

class BumpableTest : public ::testing::Test {
protected:
    BumpableTest() {
        platform::SceneObject& o = w.Object("Counter");
        o.GetTransform().SetLocalScale({2, 2, 2});
        bump = &o.AddComponent<Bumpable>();
        bump->bumpDuration = 0.25f;
        w.Step(1, kDt);
    }
    float Scale() const { return bump->GetTransform().LocalScale().x; }

    static constexpr float kDt = 0.03125f;  // exact in binary: 8 frames make the bump
public:
    // The world and what the tests read.
    trike_test::TestWorld w;
    Bumpable* bump = nullptr;
};

TEST_F(BumpableTest, GrowsToTheTopAtHalfTimeAndIsBackAtRestAfterTheDuration) {
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
    bump->Bump();
    // Countdown 0.25 at the first frame: t = 0; then 0.21875 (t = 0.25), 0.1875 (0.5), 0.15625 (0.75).
    const float expected[] = {2.0f, 2.125f, 2.25f, 2.375f,
                              // 0.125 is the second half already: back from the top (2.5).
                              2.5f, 2.375f, 2.25f, 2.125f, 2.0f, 2.0f};
    for (float e : expected) {
        w.Step(1, kDt);
        EXPECT_NEAR(Scale(), e, 1e-5f);
    }
    EXPECT_EQ(bump->GetTransform().LocalScale(), Vector3(2, 2, 2));
}

TEST_F(BumpableTest, ABumpWhileOneRunsStartsAgainFromTheRestingScale) {
    bump->Bump();
    w.Step(4, kDt);
    ASSERT_GT(Scale(), 2.3f);
    bump->Bump();
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
    w.Step(1, kDt);
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
    w.Step(1, kDt);
    EXPECT_NEAR(Scale(), 2.125f, 1e-5f);
}

TEST(Bumpable, ABumpBeforeTheFirstFrameKeepsTheScaleTheObjectHad) {
    trike_test::TestWorld w;
    platform::SceneObject& o = w.Object("Counter");
    o.GetTransform().SetLocalScale({3, 3, 3});
    Bumpable& bump = o.AddComponent<Bumpable>();
    bump.Bump();
    EXPECT_EQ(o.GetTransform().LocalScale(), Vector3(3, 3, 3));
    w.Step(20);
    EXPECT_EQ(o.GetTransform().LocalScale(), Vector3(3, 3, 3));
    EXPECT_EQ(bump.StartScale(), Vector3(3, 3, 3));
}

}  // namespace
