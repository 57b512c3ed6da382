// The finish and the multiplier row: the row's zones, widths, positions, labels and
// colours; the multiplier of the last zone entered; the result gate after the finish,
// including a trike that never comes to rest and one that crosses the finish after the
// race was lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/fail_reason.h"
#include "game/globals.h"
#include "platform/render/mesh_renderer.h"
#include "race/multiplier_zone.h"
#include "tests/race/race_world.h"

namespace race_test {
namespace {

struct RowCase {
    const char* name;
    float totalWidth;
    std::vector<int> multipliers;
    float width;
    std::vector<float> xs;
};

class Row : public RaceWorld, public testing::WithParamInterface<RowCase> {
protected:
    /// The zones under the row's anchor, by local x.
    std::vector<MultiplierZone*> Zones(const FinishWithMultiplier& r) const {
        std::vector<MultiplierZone*> zones = r.Anchor()->GetComponentsInChildren<MultiplierZone>();
        std::sort(zones.begin(), zones.end(), [](MultiplierZone* a, MultiplierZone* b) {
            return a->GetTransform().LocalPosition().x < b->GetTransform().LocalPosition().x;
        });
        return zones;
    }
};

TEST_P(Row, ZonesAcrossTheEndOfThePath) {
    const RowCase& c = GetParam();
    Track({{100, {}}, {50, {0, 30, 0}}});
    AddRow(c.multipliers, c.totalWidth);
    Step();
    ASSERT_NE(row->Anchor(), nullptr);
    // At the end of the path: one step past the last segment, 0.25 m lower, turned as it.
    const RacetrackSegment& last = *track->Path()->Segments.back();
    const platform::Quaternion turn = platform::Quaternion::Euler(last.Direction);
    const platform::Vector3 end =
        last.Position + turn * platform::Vector3(0, 0, last.Length) - platform::Vector3(0, 0.25f, 0);
    EXPECT_NEAR((row->Anchor()->Position() - end).Magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(row->Anchor()->EulerAngles().y, last.Direction.y, 0.01f);
    EXPECT_EQ(row->Anchor()->Parent(), &track->GetTransform());
    const std::vector<MultiplierZone*> zones = Zones(*row);
    ASSERT_EQ(zones.size(), c.xs.size());
    std::vector<int> shown;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const MultiplierZone& z = *zones[i];
        EXPECT_FLOAT_EQ(z.GetTransform().LocalPosition().x, c.xs[i]);
        EXPECT_FLOAT_EQ(z.zone->LocalScale().x, c.width);
        EXPECT_FLOAT_EQ(z.zone->LocalScale().y, 1.0f);
        EXPECT_EQ(z.textfield->text, "x" + std::to_string(z.Multiplier()));
        const auto* renderer = z.zone->GetComponent<platform::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->SharedMaterial(), z.Options().material);
        EXPECT_EQ(renderer->SharedMaterial()->name, "zone " + std::to_string(z.Multiplier()));
        shown.push_back(z.Multiplier());
    }
    std::sort(shown.begin(), shown.end());
    std::vector<int> configured = c.multipliers;
    std::sort(configured.begin(), configured.end());
    EXPECT_EQ(shown, configured);
}

INSTANTIATE_TEST_SUITE_P(Layout, Row,
                         testing::Values(RowCase{"four", 12, {2, 3, 5, 10}, 3, {-4.5f, -1.5f, 1.5f, 4.5f}},
                                         RowCase{"one", 12, {5}, 12, {0}}, RowCase{"none", 12, {}, 0, {}}),
                         [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// Each row is shuffled afresh; the configured list keeps its order.
TEST_F(RaceWorld, RowOrderIsShuffledEachTime) {
    Track({{100, {}}});
    const std::vector<int> multipliers{1, 2, 3, 5, 10, 20};
    std::vector<std::vector<int>> orders;
    const std::vector<FinishWithMultiplier*> rows{&AddRow(multipliers, 12), &AddRow(multipliers, 12),
                                                  &AddRow(multipliers, 12)};
    Step();
    for (FinishWithMultiplier* r : rows) {
        std::vector<int> order;
        for (MultiplierZone* z : r->Anchor()->GetComponentsInChildren<MultiplierZone>())
            order.push_back(z->Multiplier());
        orders.push_back(order);
        std::vector<int> configured;
        configured.reserve(r->zones.size());
        for (const MultiplierZoneOptions& o : r->zones) configured.push_back(o.multiplier);
        EXPECT_EQ(configured, multipliers);
    }
    EXPECT_FALSE(orders[0] == orders[1] && orders[1] == orders[2]) << "three rows in one order";
}

// ---- The multiplier and the result ----

struct ZoneCase {
    const char* name;
    std::vector<int> zonesOnTheWay;
    int expected;
};

class LastZone : public RaceWorld, public testing::WithParamInterface<ZoneCase> {};

// The player drives through zones laid on the road, one after the other, then over the
// finish, and comes to rest: the level is finalised with the last zone's multiplier.
// 10 coins collected: 10 × (m − 1) more at the payout, all of it saved.
TEST_P(LastZone, FinalisedWithTheLastZoneEntered) {
    const ZoneCase& c = GetParam();
    Track({{400, {}}}, 2.0f);
    BuildGame(/*coins=*/7);
    SpawnPlayer({0, 0, 5}, 0);
    AddProgress();
    AddFinish(150);
    platform::SceneObject& zoneTemplate = W().LoadTemplate(kZoneTemplate);
    float z = 20;
    for (const int m : c.zonesOnTheWay) {
        // A zone 12 m wide and 40 m long, its floor just under the road.
        platform::SceneObject& copy = W().Instantiate(zoneTemplate, {0, -0.26f, z}, platform::Quaternion::Identity());
        MultiplierZone& zone = *copy.GetComponent<MultiplierZone>();
        zone.SetWidth(12);
        MultiplierZoneOptions o;
        o.multiplier = m;
        zone.SetMultiplier(o);
        z += 45;
    }
    Step();
    controller->AddCurrency(10);
    HoldPointer();
    int frames = 0;
    while (screens->Calls("completed(").empty() && frames < 1200) {
        Step();
        ++frames;
    }
    ASSERT_EQ(screens->Calls("completed("), std::vector<std::string>{"completed(1)"});
    EXPECT_TRUE(PlayerRacer().isFinished);
    EXPECT_EQ(PlayerRacer().LastMultiplier(), c.expected);
    EXPECT_LT(PlayerTrike().Sphere->Velocity().Magnitude(), 0.5f) << "finalised once at rest";
    // The display is told the multiplier (1 shows nothing) because coins were collected.
    EXPECT_EQ(display->multipliers, std::vector<int>{c.expected});
    EXPECT_EQ(Globals::Instance().coins, 7 + 10 * c.expected);
    Step(120);
    EXPECT_EQ(screens->Calls("completed(").size(), 1u) << "finalised once";
    EXPECT_FALSE(PlayerRacer().Enabled());
}

INSTANTIATE_TEST_SUITE_P(Zones, LastZone,
                         testing::Values(ZoneCase{"no_zone", {}, 1}, ZoneCase{"x2", {2}, 2},
                                         ZoneCase{"x2_then_x5", {2, 5}, 5}, ZoneCase{"x5_then_x2", {5, 2}, 2}),
                         [](const testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

class ResultGate : public RaceWorld {};

// The finish at the very end of the road, nothing beyond: the finished trike falls and never
// slows below 0.5 m/s. The level is finalised 5 s after the crossing, with the multiplier it has.
TEST_F(ResultGate, ATrikeThatNeverRestsIsFinalisedFiveSecondsAfterTheFinish) {
    Track({{120, {}}});
    BuildGame();
    SpawnPlayer({0, 0, 5}, 0);
    AddProgress();
    AddFinish(119);
    Step();
    HoldPointer();
    int frames = 0;
    while (!PlayerRacer().isFinished && frames < 600) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(PlayerRacer().isFinished);
    Step(60 * 4);
    EXPECT_TRUE(screens->Calls("completed(").empty()) << "still moving: not yet";
    EXPECT_GT(PlayerTrike().Sphere->Velocity().Magnitude(), 0.5f);
    EXPECT_LT(PlayerTrike().Sphere->Position().y, -2.0f) << "fell off the end";
    Step(70);
    EXPECT_EQ(screens->Calls("completed("), std::vector<std::string>{"completed(1)"});
    Step(60);
    EXPECT_EQ(screens->Calls("completed(").size(), 1u);
}

// A race lost off the track stays lost when the rolling trike then crosses the finish: no
// payout, no save, no success screen.
TEST_F(ResultGate, CrossingTheFinishAfterTheLossFinalisesNothing) {
    Track({{300, {}}}, 2.0f);
    BuildGame(/*coins=*/7);
    SpawnPlayer({0, 0, 5}, 0);
    AddProgress();
    AddFinish(60);
    Step();
    controller->AddCurrency(3);
    controller->GameOver(FailReason::Crash());
    HoldPointer();
    for (int i = 0; i < 60 * 8; ++i) Step();
    EXPECT_TRUE(PlayerRacer().isFinished);
    EXPECT_EQ(screens->Calls("failed("), std::vector<std::string>{"failed(OFF THE TRACK!)"});
    EXPECT_TRUE(screens->Calls("completed(").empty());
    EXPECT_TRUE(display->multipliers.empty());
    EXPECT_EQ(Globals::Instance().levelsPassed, 0);
    EXPECT_EQ(Globals::Instance().coins, 10) << "collected, never paid out";
}

}  // namespace
}  // namespace race_test
