// The skid-mark renderer: where a section goes, when it is not written, the ring's
// overwrite, the quads of its mesh, one rebuild per frame and its place at the origin.
#include <gtest/gtest.h>

#include "platform/core/color.h"
#include "platform/scene/transform.h"
#include "tests/support/test_world.h"
#include "vehicles/skidmarks.h"

using platform::Color;
using platform::Vector3;

namespace {

constexpr Vector3 kUp{0, 1, 0};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class SkidmarksTest : public ::testing::Test {
protected:
    trike_test::TestWorld w;
    Skidmarks& marks = w.Add<Skidmarks>("Skid");
};

TEST_F(SkidmarksTest, StripsJoinSectionsAndNewStripsStartAnywhere) {
    const int a = marks.AddSkidMark({0, 0, 0}, kUp, Color::Black(), -1);
    const int b = marks.AddSkidMark({0, 0, 1}, kUp, Color::Black(), a);
    const int c = marks.AddSkidMark({5, 0, 0}, kUp, Color::Black(), -1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(marks.MarksWritten(), 3);
}

// What a second mark does after a first at the origin (index 0): the distance rule is
// measured from the joined section, and a transparent colour writes nothing at all.
struct SecondMarkCase {
    const char* name;
    Vector3 position;
    Color colour;
    int lastIndex;
    int expected;
    int written;
};

TEST_F(SkidmarksTest, SecondMarkTable) {
    const SecondMarkCase cases[] = {
        {"far enough joins", {0, 0, 0.16f}, Color::Black(), 0, 1, 2},
        {"closer than the minimum keeps the last", {0.1f, 0, 0.1f}, Color::Black(), 0, 0, 1},
        {"close but a new strip is written", {0, 0, 0.1f}, Color::Black(), -1, 1, 2},
        {"transparent gives -1 on a strip", {0, 0, 3}, Color(1, 1, 1, 0), 0, -1, 1},
        {"transparent gives -1 alone", {0, 0, 3}, Color(0, 0, 0, 0), -1, -1, 1},
        {"half transparent is written", {0, 0, 3}, Color(0, 0, 0, 0.5f), 0, 1, 2},
        {"an index outside the ring starts a strip", {0, 0, 0.05f}, Color::Black(), 500, 1, 2},
    };
    for (const SecondMarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        trike_test::TestWorld world;
        Skidmarks& m = world.Add<Skidmarks>("Skid");
        ASSERT_EQ(m.AddSkidMark({0, 0, 0}, kUp, Color::Black(), -1), 0);
        EXPECT_EQ(m.AddSkidMark(c.position, kUp, c.colour, c.lastIndex), c.expected);
        EXPECT_EQ(m.MarksWritten(), c.written);
    }
}

TEST_F(SkidmarksTest, QuadLiesOnTheGroundOffsetAndIsTheMarkWideAcrossItsDirection) {
    const int a = marks.AddSkidMark({1, 2, 3}, kUp, Color::Black(), -1);
    const int b = marks.AddSkidMark({2, 2, 3}, kUp, Color::Black(), a);
    marks.UpdateMesh();
    const auto& v = marks.GetMesh()->Vertices();
    const auto base = static_cast<size_t>(b) * 4;
    const float y = 2 + Skidmarks::GROUND_OFFSET;
    // Corners across the direction (+x) and the normal (+y): along ±z, half the width each.
    ExpectNear(v[base + 0], {1, y, 3 + 0.1f});
    ExpectNear(v[base + 1], {1, y, 3 - 0.1f});
    ExpectNear(v[base + 2], {2, y, 3 + 0.1f});
    ExpectNear(v[base + 3], {2, y, 3 - 0.1f});
    // One quad, drawn from both sides.
    EXPECT_EQ(marks.GetMesh()->TriangleCount(), 4);
    EXPECT_EQ(marks.GetMesh()->Colors()[base].a, 1.0f);
    ExpectNear(marks.WorldBounds().Min(), {1, y, 2.9f});
    ExpectNear(marks.WorldBounds().Max(), {2, y, 3.1f});
}

TEST_F(SkidmarksTest, NormalDownPlacesTheMarksBelowThePoints) {
    const int a = marks.AddSkidMark({0, 1, 0}, Vector3::Down(), Color::Black(), -1);
    const int b = marks.AddSkidMark({0, 1, 1}, Vector3::Down(), Color::Black(), a);
    marks.UpdateMesh();
    const auto& v = marks.GetMesh()->Vertices();
    for (size_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(v[static_cast<size_t>(b) * 4 + k].y, 1 - 0.02f);
}

TEST_F(SkidmarksTest, RingOverwritesTheOldestAndKeepsEachQuadWhole) {
    int last = -1;
    for (int i = 0; i < Skidmarks::MAX_MARKS + 2; ++i) {
        last = marks.AddSkidMark({0, 0, static_cast<float>(i)}, kUp, Color::Black(), last);
        EXPECT_EQ(last, i % Skidmarks::MAX_MARKS);
    }
    EXPECT_EQ(marks.MarksWritten(), Skidmarks::MAX_MARKS + 2);
    marks.UpdateMesh();
    // Every slot now holds a joined section: 128 quads of two two-sided triangles.
    EXPECT_EQ(marks.GetMesh()->TriangleCount(), Skidmarks::MAX_MARKS * 4);
    const auto& v = marks.GetMesh()->Vertices();
    // Slot 0 holds mark 128, joined to mark 127; slot 2 still joins mark 2 to mark 1, although
    // slot 1 now holds mark 129.
    EXPECT_FLOAT_EQ(v[0].z, 127.0f);
    EXPECT_FLOAT_EQ(v[2].z, 128.0f);
    EXPECT_FLOAT_EQ(v[8].z, 1.0f);
    EXPECT_FLOAT_EQ(v[10].z, 2.0f);
}

TEST_F(SkidmarksTest, MeshIsRebuiltOncePerFrameAfterAdditionsOnly) {
    w.Step();
    const uint64_t before = marks.GetMesh()->Version();
    int last = -1;
    for (int i = 0; i < 10; ++i) last = marks.AddSkidMark({0, 0, static_cast<float>(i)}, kUp, Color::Black(), last);
    EXPECT_EQ(marks.GetMesh()->Version(), before);
    w.Step();
    const uint64_t after = marks.GetMesh()->Version();
    EXPECT_NE(after, before);
    EXPECT_EQ(marks.GetMesh()->TriangleCount(), 9 * 4);
    w.Step(3);
    EXPECT_EQ(marks.GetMesh()->Version(), after);
}

TEST_F(SkidmarksTest, StaysAtTheWorldOrigin) {
    marks.GetTransform().SetPosition({5, 1, 2});
    marks.GetTransform().SetRotation(platform::Quaternion::Euler(0, 40, 0));
    w.Step();
    ExpectNear(marks.GetTransform().Position(), Vector3::Zero());
    EXPECT_EQ(marks.GetTransform().Rotation(), platform::Quaternion::Identity());
}

}  // namespace
