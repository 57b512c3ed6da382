// The curve and hash maths under the track model: Bezier curves and their distance
// lookup, bank curves, angle wrapping, grid rounding, the hash accumulator and the
// hierarchy helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/platform/core/core_test_util.h"
#include "tests/support/test_world.h"
#include "track/bezier.h"
#include "track/curve_1d_utils.h"
#include "track/hasher.h"
#include "track/racetrack_util.h"

using platform::Vector3;
using platform::testing::Near;

namespace {

// The input angle and the wrapped result expected for it, both in degrees.
struct AngleCase {
    float in;
    float out;
};

// The wrapped range is open at −180 and closed at 180: −180 and 540 both come out as 180, while
// 190 loses one full turn and becomes −170. The comparison is exact, so wrapping must not add
// rounding error to whole degrees.
TEST(RacetrackUtil, LocalAngleWrapsIntoMinus180To180) {
    const AngleCase cases[] = {{180, 180}, {-180, 180}, {190, -170}, {540, 180},
                               {360, 0},   {-190, 170}, {0, 0},      {-20, -20}};
    for (const auto& c : cases) EXPECT_EQ(RacetrackUtil::LocalAngle(c.in), c.out) << "angle " << c.in;
}

// A value, the grid step it is rounded to, and the grid point expected.
struct RoundCase {
    float value;
    float granularity;
    float expected;
};

// The tie is judged on value divided by granularity, not on the value itself: 12.5 on a grid of 5
// is 2.5 steps, which goes to the even 2 and so to 10. 7 is 1.4 steps, no tie, and gives 5.
TEST(RacetrackUtil, RoundToNearestTakesTheEvenNeighbourAtAnExactHalf) {
    const RoundCase cases[] = {{2.5f, 1, 2}, {3.5f, 1, 4}, {-2.5f, 1, -2}, {7, 5, 5}, {12.5f, 5, 10}, {2.6f, 1, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(RacetrackUtil::RoundToNearest(c.value, c.granularity), c.expected)
            << c.value << " on a grid of " << c.granularity;
        // SnapToNearest has to agree with RoundToNearest on the same cases, ties included.
        EXPECT_EQ(RacetrackUtil::SnapToNearest(c.value, c.granularity), c.expected);
    }
}

// 0.1 × 8192 is 819.2, so the result is 819/8192; a third is 2730.67 steps and goes up to
// 2731/8192. The grid step is a power of two, so a float holds these results exactly and they can
// be compared with EXPECT_EQ.
TEST(RacetrackUtil, RoundedFloatUsesTheGridOf1Over8192) {
    EXPECT_EQ(RacetrackUtil::RoundedFloat(0.1f), 0.0999755859375f);
    EXPECT_EQ(RacetrackUtil::RoundedFloat(1.0f / 3.0f), 0.3333740234375f);
}

TEST(RacetrackUtil, AreSameAndVectorConversions) {
    // The tolerance is inclusive: a difference of exactly 0.5 still counts as the same at 0.5. The
    // values are chosen because floats hold 1, 1.5 and 0.5 exactly.
    EXPECT_TRUE(RacetrackUtil::AreSame(1.0f, 1.5f, 0.5f));
    EXPECT_FALSE(RacetrackUtil::AreSame(1.0f, 1.5f, 0.4f));
    EXPECT_TRUE(RacetrackUtil::AreSame(Vector3(1, 2, 3), Vector3(1.1f, 2, 2.9f), 0.2f));
    EXPECT_FALSE(RacetrackUtil::AreSame(Vector3(1, 2, 3), Vector3(1, 2.5f, 3), 0.2f));
    EXPECT_EQ(RacetrackUtil::ToVector3(platform::Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
    EXPECT_EQ(RacetrackUtil::ToVector4(Vector3(1, 2, 3), 7), platform::Vector4(1, 2, 3, 7));
}

// b and c hold equal values at different addresses, so the pointer overload must return 2 for &c,
// where a comparison by value would stop at 1. The predicate overload returns the first match,
// index 1, although c matches too. No match and an empty list both give −1.
TEST(RacetrackUtil, FindIndexByIdentityAndByPredicate) {
    int a = 1, b = 2, c = 2;
    const std::vector<int*> items = {&a, &b, &c};
    EXPECT_EQ(RacetrackUtil::FindIndex(items, &c), 2);  // the same object, not an equal value
    int other = 1;
    EXPECT_EQ(RacetrackUtil::FindIndex(items, &other), -1);
    EXPECT_EQ(RacetrackUtil::FindIndex(std::vector<int*>{}, &a), -1);
    EXPECT_EQ(RacetrackUtil::FindIndex(items, [](int* p) { return *p == 2; }), 1);
    EXPECT_EQ(RacetrackUtil::FindIndex(items, [](int* p) { return *p == 9; }), -1);
}

// An empty component that serves only as a type to search for.
struct Marker : platform::Behaviour {};

// The search climbs from the leaf through its parents and includes the given ancestor itself,
// which is why the marker on the root is found when the root is the limit.
TEST(RacetrackUtil, FindEffectiveComponentStopsAtTheGivenAncestor) {
    trike_test::TestWorld w;
    auto& root = w.Object("Root");
    root.AddComponent<Marker>();
    auto& middle = w.Object("Middle", &root.GetTransform());
    auto& leaf = w.Object("Leaf", &middle.GetTransform());
    // Up to the root: found on the root.
    EXPECT_EQ(RacetrackUtil::FindEffectiveComponent<Marker>(leaf.GetTransform(), root.GetTransform()),
              root.GetComponent<Marker>());
    // Stopping at the middle object: the root is never looked at.
    EXPECT_EQ(RacetrackUtil::FindEffectiveComponent<Marker>(leaf.GetTransform(), middle.GetTransform()), nullptr);
    // The nearest one wins.
    auto& own = leaf.AddComponent<Marker>();
    // The root's marker is still there, so this also shows that the search begins at the leaf
    // itself and ends at the first hit.
    EXPECT_EQ(RacetrackUtil::FindEffectiveComponent<Marker>(leaf.GetTransform(), root.GetTransform()), &own);
}

// The ancestor is moved and turned so that a matrix into world space would give other numbers; its
// own placement must cancel out. What remains is the child's (0, 0, 5) plus the grandchild's (1,
// 2, 3), which is (1, 2, 8).
TEST(RacetrackUtil, AncestorFromDescendentMatrixMapsIntoTheAncestorsSpace) {
    trike_test::TestWorld w;
    auto& ancestor = w.Object("Ancestor");
    ancestor.GetTransform().SetLocalPosition(Vector3(10, 0, 0));
    ancestor.GetTransform().SetLocalEulerAngles(Vector3(0, 90, 0));
    auto& child = w.Object("Child", &ancestor.GetTransform());
    child.GetTransform().SetLocalPosition(Vector3(0, 0, 5));
    auto& grandchild = w.Object("Grandchild", &child.GetTransform());
    grandchild.GetTransform().SetLocalPosition(Vector3(1, 2, 3));
    grandchild.GetTransform().SetLocalScale(Vector3(2, 2, 2));
    const auto m = RacetrackUtil::GetAncestorFromDescendentMatrix(ancestor.GetTransform(), grandchild.GetTransform());
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3(0, 0, 0)), Vector3(1, 2, 8), 1e-4f));
    // The grandchild's scale of 2 applies before its offset, so one unit along x lands at 1 + 2 =
    // 3.
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3(1, 0, 0)), Vector3(3, 2, 8), 1e-4f));
}

// Each fold computes hash × 23 + value. From the seed, 17 × 23 = 391, so folding 0, false or null
// gives 391 and folding 1 or true gives 392.
TEST(Hasher, FoldsValuesWithSeed17AndMultiplier23) {
    EXPECT_EQ(Hasher().Hash(), 17);
    EXPECT_EQ(Hasher().Int(1).Hash(), 392);
    EXPECT_EQ(Hasher().Bool(true).Hash(), 392);
    EXPECT_EQ(Hasher().Bool(false).Hash(), 391);
    EXPECT_EQ(Hasher().Float(0.0f).Hash(), 391);
    // Negative zero has other bits than zero but compares equal to it, so both must hash alike.
    EXPECT_EQ(Hasher().Float(-0.0f).Hash(), 391);
    // A positive float folds in its bit pattern: 1.0f is 0x3f800000, or 1065353216, and adding 391
    // gives 1065353607.
    EXPECT_EQ(Hasher().Float(1.0f).Hash(), 1065353607);
    // Negative values do not follow that plain sum: the bits of −1.0f read as a signed integer
    // plus 391 would be a negative number. Any change to how the sign is folded shows up here.
    EXPECT_EQ(Hasher().Float(-1.0f).Hash(), 1065537170);
    EXPECT_EQ(Hasher().Float(0.5f).Hash(), 1056964999);
    EXPECT_EQ(Hasher().Object(nullptr).Hash(), 391);
}

TEST(Hasher, WrapsAroundAndKeepsTheOrder) {
    Hasher h;
    h.SetHash(0x7fffffff);
    h.Int(1);  // 0x7fffffff × 23 + 1 wraps to 0x7fffffea
    EXPECT_EQ(h.Hash(), static_cast<int32_t>(0x7fffffeau));
    // The earlier value is multiplied once more than the later one: 392 × 23 + 2 = 9018 against
    // 393 × 23 + 1 = 9040.
    EXPECT_NE(Hasher().Int(1).Int(2).Hash(), Hasher().Int(2).Int(1).Hash());
    // Values within float noise of each other hash alike once rounded to the grid.
    EXPECT_EQ(Hasher().RoundedFloat(0.1f).Hash(), Hasher().RoundedFloat(0.10000001f).Hash());
    // A vector is the same as its x, y and z folded in that order, each rounded to the grid first.
    EXPECT_EQ(Hasher().Vector3(Vector3(0.1f, 0.2f, 0.3f)).Hash(),
              Hasher().RoundedFloat(0.1f).RoundedFloat(0.2f).RoundedFloat(0.3f).Hash());
}

// A live object contributes its GetHashCode, folded like any integer.
TEST(Hasher, ObjectFoldsItsOwnHashCode) {
    trike_test::TestWorld w;
    auto& o = w.Object("Thing");
    EXPECT_EQ(Hasher().Object(&o).Hash(), Hasher().Int(o.GetHashCode()).Hash());
}

// Four successive values and the points expected on the curve between the middle two; z[0] and
// z[3] are the neighbours on either side.
struct Curve1DCase {
    std::array<float, 4> z;
    Racetrack1DInterpolationType type;
    std::vector<std::pair<float, float>> points;  // (t, expected value)
};

// The curve runs from z[1] at t = 0 to z[2] at t = 1. The linear case ignores the neighbours 5 and
// 7: it is 10 + 10t, so t = 2 gives 30.
TEST(Curve1DUtils, GetCurve1DInterpolatesBetweenTheInnerValues) {
    const auto B = Racetrack1DInterpolationType::Bezier;
    const auto L = Racetrack1DInterpolationType::Linear;
    const Curve1DCase cases[] = {
        {{0, 0, 10, 10}, B, {{0, 0}, {0.5f, 5}, {1, 10}}},
        {{0, 10, 10, 0}, B, {{0, 10}, {0.25f, 10}, {0.5f, 10}, {1, 10}}},  // both inner values clamped to 10
        {{5, 10, 20, 7}, L, {{0, 10}, {0.5f, 15}, {2, 30}}},               // unclamped beyond the end
    };
    for (const auto& c : cases) {
        const auto curve = Curve1DUtils::GetCurve1D(c.z, c.type);
        for (auto [t, expected] : c.points)
            EXPECT_NEAR(curve->GetPt(t), expected, 1e-4f) << "z[1]=" << c.z[1] << " z[2]=" << c.z[2] << " t=" << t;
    }
}

// The expected control values fit a slope taken across the neighbours: p[1] = z[1] + 0.3333 ×
// (z[2] − z[0]) / 2, which for 0, 0, 10, 10 is 1.6665, and p[2] = z[2] − 0.3333 × (z[3] − z[1]) /
// 2, which is 8.3335.
TEST(Curve1DUtils, BezierControlValuesFollowTheNeighboursWithoutOvershoot) {
    auto easing = Curve1DUtils::GetCurve1D({0, 0, 10, 10}, Racetrack1DInterpolationType::Bezier);
    // GetCurve1D hands back an owning pointer to the common base, so the cast both checks which
    // kind was made and reaches its control values. The raw pointer is valid only while that owner
    // lives.
    const auto* b = dynamic_cast<const Bezier1D*>(easing.get());
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->p[1], 1.6665f);
    EXPECT_FLOAT_EQ(b->p[2], 8.3335f);

    // Here the values on both sides of z[2] are 0, so the slope there is 0 and p[2] stays at 30,
    // while p[1] is 0.3333 × 15 = 4.9995.
    auto flattening = Curve1DUtils::GetCurve1D({0, 0, 30, 0}, Racetrack1DInterpolationType::Bezier);
    b = dynamic_cast<const Bezier1D*>(flattening.get());
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->p[1], 4.9995f);
    EXPECT_EQ(b->p[2], 30.0f);

    auto linear = Curve1DUtils::GetCurve1D({5, 10, 20, 7}, Racetrack1DInterpolationType::Linear);
    const auto* l = dynamic_cast<const Linear1D*>(linear.get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->p0, 10.0f);
    EXPECT_EQ(l->p1, 20.0f);
}

TEST(Bezier, PointsDerivativesAndTangents) {
    const Bezier b(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 2), Vector3(3, 0, 3));
    EXPECT_EQ(b.GetPt(0), Vector3(0, 0, 0));
    EXPECT_EQ(b.GetPt(1), Vector3(3, 0, 3));
    // At one half the weights are 1, 3, 3, 1 over 8: x is (3 × 1 + 3) / 8 = 0.75 and z is (3 + 6 +
    // 3) / 8 = 1.5.
    EXPECT_TRUE(Near(b.GetPt(0.5f), Vector3(0.75f, 0, 1.5f)));
    EXPECT_TRUE(Near(b.GetPt(2), Vector3(12, 0, 6)));         // unclamped: weights −1, 6, −12, 8
    EXPECT_TRUE(Near(b.GetDerivative(0), Vector3(0, 0, 3)));  // 3·(p1 − p0)
    EXPECT_TRUE(Near(b.GetDerivative(1), Vector3(6, 0, 3)));  // 3·(p3 − p2)
    EXPECT_TRUE(Near(b.GetTangent(0), Vector3(0, 0, 1)));
    // With all four points equal the derivative is zero and has no direction; the tangent must
    // then be the zero vector, not the NaN that a division by its length would give.
    const Bezier point(Vector3(1, 2, 3), Vector3(1, 2, 3), Vector3(1, 2, 3), Vector3(1, 2, 3));
    EXPECT_EQ(point.GetTangent(0.5f), Vector3(0, 0, 0));
}

// The inner points at 3.5 and 6.5 make the speed vary with t (10.5 at the start, 9.75 in the
// middle), so equal steps in t would not be equal distances.
TEST(Bezier, DistanceLookupOfAStraightCurve) {
    const Bezier straight(Vector3(0, 0, 0), Vector3(0, 0, 3.5f), Vector3(0, 0, 6.5f), Vector3(0, 0, 10));
    const auto lookup = straight.BuildDistanceLookup(0.0001f, 0.25f);
    ASSERT_EQ(lookup.size(), 40u);  // the sampled length ends just below 10
    EXPECT_EQ(lookup.front(), 0.0f);
    // The last entry is about 0.976, not 1: the curve's end is not in the lookup.
    EXPECT_FLOAT_EQ(lookup.back(), 40.0f / 41.0f);
    // The entries are curve parameters ordered by distance, so they must strictly increase.
    for (size_t i = 1; i < lookup.size(); ++i) EXPECT_GT(lookup[i], lookup[i - 1]);
    // Equal arc lengths: the entries lie about a quarter metre apart along the curve.
    const float spacing = straight.GetPt(lookup[20]).z - straight.GetPt(lookup[19]).z;
    EXPECT_NEAR(spacing, 0.25f * 40.0f / 41.0f, 0.01f);
}

// A curve of 0.2 m does not fill one interval of 0.25 m, and one whose points coincide has no
// length at all; both still give a lookup with an entry to read.
TEST(Bezier, DistanceLookupOfACurveShorterThanOneIntervalKeepsTheSingleEntry0) {
    const Bezier shortCurve(Vector3(0, 0, 0), Vector3(0, 0, 0.07f), Vector3(0, 0, 0.13f), Vector3(0, 0, 0.2f));
    const auto lookup = shortCurve.BuildDistanceLookup(0.0001f, 0.25f);
    ASSERT_EQ(lookup.size(), 1u);
    EXPECT_EQ(lookup[0], 0.0f);
    const Bezier point(Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(1, 1, 1));
    EXPECT_EQ(point.BuildDistanceLookup(0.0001f, 0.25f), std::vector<float>{0.0f});
}

}  // namespace
