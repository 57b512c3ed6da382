// RaceProgress and RaceCompetitor: ranking by the nearest sampled path point, places and
// their ordinal labels, the finished racers' frozen places, the return to the road (on an
// open track, across the lap line of a circuit, from a jump), and the finish with its
// multiplier and result gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/save_data.h"
#include "game/save_manager.h"
#include "platform/render/text_label.h"
#include "platform/ui/ui_text.h"
#include "race/race_position_indicator.h"
#include "tests/race/race_world.h"

namespace race_test {
namespace {

class Ranking : public RaceWorld {
protected:
    /// Puts a trike's body sphere at rest on the road at distance z along a straight track.
    static void PutAt(TrikeVehicle& trike, float x, float z) {
        trike.Sphere->SetPosition({x, 1, z});
        trike.Sphere->SetVelocity(platform::Vector3::Zero());
    }
};

struct PlaceCase {
    int playerRank;  // 0: the player is furthest along
    const char* label;
};

class PlayerPlaces : public Ranking, public testing::WithParamInterface<PlaceCase> {};

// Four racers at 40, 30, 20 and 10 m: the player's place and label, the others' places.
TEST_P(PlayerPlaces, PlaceAndOrdinal) {
    const PlaceCase& c = GetParam();
    Track({{200, {}}});
    BuildGame();
    platform::UIText& label = world->Add<platform::UIText>("Place Text");
    const float zs[] = {40, 30, 20, 10};
    std::vector<TrikeVehicle*> opponents;
    for (int rank = 0; rank < 4; ++rank) {
        if (rank == c.playerRank) SpawnPlayer({0, 0, zs[rank]}, 0);
        else opponents.push_back(&SpawnOpponent({0, 0, zs[rank]}, 0));
    }
    AddProgress().playerPositionText = &label;
    Step(3);
    EXPECT_EQ(label.text, c.label);
    EXPECT_EQ(PlayerRacer().Place(), c.playerRank + 1);
    int rank = 0;
    for (TrikeVehicle* o : opponents) {
        if (rank == c.playerRank) ++rank;
        EXPECT_EQ(Racer(*o).Place(), rank + 1);
        ++rank;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, PlayerPlaces,
                         testing::Values(PlaceCase{0, "1st"}, PlaceCase{1, "2nd"}, PlaceCase{2, "3rd"},
                                         PlaceCase{3, "4th"}),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.label); });

// Segment length 0.25 m, every 4th segment sampled: a racer at the sampled point of index
// 10 is 10 m along. One farther than 20 m from every point keeps what it had; the player
// is then not put back on the road.
TEST_F(Ranking, TrackDistanceAndTheSearchRadius) {
    Track({{200, {}}});
    BuildGame();
    TrikeVehicle& opponent = SpawnOpponent({0, 0, 10}, 0);
    SpawnPlayer({0, 0, 50}, 0);
    AddProgress();
    Step(3);
    RaceCompetitor& racer = Racer(opponent);
    EXPECT_EQ(racer.bestIndex, 10);
    EXPECT_FLOAT_EQ(racer.trackDistance, 10.0f);
    ASSERT_TRUE(racer.lastSegment);
    EXPECT_FLOAT_EQ(racer.lastSegment->Position.z, 10.0f);
    EXPECT_FLOAT_EQ(racer.minDistanceToSegmentSqr, 1.0f);  // the sphere's centre is 1 m up
    const RacetrackSegmentPtr segment = racer.lastSegment;
    // Both far to the side: more than 20 m from every point.
    TrikeVehicle& playerTrike = PlayerTrike();
    playerTrike.Sphere->useGravity = false;
    playerTrike.Gravity = 0;
    opponent.Sphere->useGravity = false;
    opponent.Gravity = 0;
    PutAt(opponent, 30, 10);
    PutAt(playerTrike, 30, 20);
    Step(2);
    EXPECT_EQ(racer.bestIndex, 10);
    EXPECT_EQ(racer.lastSegment, segment);
    EXPECT_FLOAT_EQ(racer.trackDistance, 10.0f);
    EXPECT_FLOAT_EQ(racer.minDistanceToSegmentSqr, 400.0f);
    EXPECT_EQ(PlayerRacer().bestIndex, 50);
    EXPECT_GT(playerTrike.Sphere->Position().x, 29.0f) << "not put back on the road";
}

// The leader shows its marker instead of its label; the others show their place.
TEST_F(Ranking, PositionIndicatorShowsPlaceOrLeader) {
    Track({{200, {}}});
    BuildGame();
    SpawnPlayer({0, 0, 20}, 0);
    TrikeVehicle& ahead = SpawnOpponent({0, 0, 40}, 0);
    TrikeVehicle& behind = SpawnOpponent({0, 0, 10}, 0);
    auto indicator = [&](TrikeVehicle& trike) -> RacePositionIndicator& {
        RacePositionIndicator& i = world->Add<RacePositionIndicator>("Indicator " + trike.Name());
        i.textfield = &world->Add<platform::TextLabel>("Label", &i.GetTransform());
        i.leaderIndicator = &world->Object("Leader", &i.GetTransform());
        Racer(trike).position = &i;
        return i;
    };
    RacePositionIndicator& first = indicator(ahead);
    RacePositionIndicator& last = indicator(behind);
    AddProgress();
    Step(3);
    EXPECT_TRUE(first.leaderIndicator->ActiveSelf());
    EXPECT_FALSE(first.textfield->GetSceneObject().ActiveSelf());
    EXPECT_EQ(first.textfield->text, "1st");
    EXPECT_FALSE(last.leaderIndicator->ActiveSelf());
    EXPECT_TRUE(last.textfield->GetSceneObject().ActiveSelf());
    EXPECT_EQ(last.textfield->text, "3rd");
    last.useText = false;
    Step();
    EXPECT_FALSE(last.textfield->GetSceneObject().ActiveSelf()) << "useText off hides the label";
}

// A finished racer keeps the place it had when it finished; a racer behind it counts it.
// An opponent's finish does not complete the level; from then on its trike brakes.
TEST_F(Ranking, FinishedOpponentKeepsItsPlaceAndBrakes) {
    Track({{300, {}}});
    BuildGame();
    TrikeVehicle& leader = SpawnOpponent({0, 0, 40}, 0);
    SpawnPlayer({0, 0, 20}, 0);
    AddFinish(60);
    AddProgress();
    Step(3);
    ASSERT_EQ(Racer(leader).Place(), 1);
    leader.Throttle(1);
    for (int i = 0; i < 600 && !Racer(leader).isFinished; ++i) {
        leader.Throttle(1);
        Step();
    }
    ASSERT_TRUE(Racer(leader).isFinished);
    EXPECT_TRUE(controller->RaceIsActive()) << "an opponent does not complete the level";
    // The player is moved ahead of the finished racer: it takes place 1, the finished one keeps 1.
    PlayerTrike().Sphere->SetPosition({0, 1, 100});
    Step(2);
    EXPECT_EQ(PlayerRacer().Place(), 1);
    EXPECT_EQ(Racer(leader).Place(), 1);
    PlayerTrike().Sphere->SetPosition({3, 1, 30});
    Step(2);
    EXPECT_EQ(Racer(leader).Place(), 1);
    EXPECT_EQ(PlayerRacer().Place(), 2);
    Step(120);
    EXPECT_LT(leader.Sphere->Velocity().Magnitude(), 0.5f) << "told to stop every frame";
    EXPECT_EQ(leader.throttle, 0.0f);
}

// Two racers at the same point: either may be the leader; one place each.
TEST_F(Ranking, RacersAtTheSamePointShareNoPlace) {
    Track({{200, {}}});
    BuildGame();
    TrikeVehicle& a = SpawnOpponent({-3, 0, 30}, 0);
    TrikeVehicle& b = SpawnOpponent({3, 0, 30}, 0);
    SpawnPlayer({0, 0, 10}, 0);
    AddProgress();
    Step(3);
    const int pa = Racer(a).Place();
    const int pb = Racer(b).Place();
    EXPECT_TRUE((pa == 1 && pb == 2) || (pa == 2 && pb == 1)) << pa << " " << pb;
    EXPECT_EQ(PlayerRacer().Place(), 3);
}

TEST_F(Ranking, WithoutATrackLogsAndStops) {
    BuildGame();
    RaceProgress& p = AddProgress();
    Step(2);
    EXPECT_FALSE(p.Enabled());
    EXPECT_EQ(p.currentFrame, 0);
    const auto errors = world->log.Messages(platform::LogLevel::Error);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Racetrack is not found"), errors.end());
}

// ---- The return to the road ----

class ReturnToRoad : public RaceWorld {
protected:
    /// Ranks the player at sampled point `from`, then puts its sphere at the point `to` (on
    /// a banked, turning stretch of road), moving on, and runs one frame.
    void RankThenMove(int from, int to) {
        const float spacing = track->SegmentLength * static_cast<float>(progress->segmentSampling);
        TrikeVehicle& trike = PlayerTrike();
        const auto at = [&](int index) {
            return track->Path()->GetSegmentAtZ(spacing * static_cast<float>(index))->Position +
                   platform::Vector3(0, 1, 0);
        };
        trike.Sphere->SetPosition(at(from));
        Step(2);
        ASSERT_EQ(PlayerRacer().bestIndex, from);
        trike.Sphere->SetPosition(at(to));
        trike.Sphere->SetVelocity({0, 0, 10});
        Step();
    }
};

// The nearest point moves back from 60 to 59 on a banked curve: the trike is put at that
// point's segment, 2 m up, facing along the road without bank, at rest.
TEST_F(ReturnToRoad, OneSampledPointBackOnABankedCurve) {
    Track({{40, {}}, {60, {0, 30, 20}}, {40, {}}});
    BuildGame();
    SpawnPlayer({0, 0, 5}, 0);
    AddProgress();
    Step();
    RankThenMove(60, 59);
    const RacetrackSegment& s = *PlayerRacer().lastSegment;
    ASSERT_EQ(PlayerRacer().bestIndex, 59);
    ASSERT_GT(std::fabs(s.Direction.z), 5.0f) << "the test needs a banked segment";
    TrikeVehicle& trike = PlayerTrike();
    EXPECT_NEAR((trike.Sphere->Position() - (s.Position + platform::Vector3(0, 2, 0))).Magnitude(), 0.0f, 0.05f);
    EXPECT_LT(trike.Sphere->Velocity().Magnitude(), 0.5f);
    const platform::Vector3 e = trike.Sphere->Rotation().EulerAngles();
    EXPECT_NEAR(e.z, 0.0f, 0.01f);
    const float yaw = trike.Vehicle->EulerAngles().y;
    EXPECT_NEAR(yaw, s.Direction.y, 0.5f);
}

struct LapCase {
    const char* name;
    bool loop;
    int from;  // -1: the last sampled point
    int to;
    bool returned;
};

class LapLine : public ReturnToRoad, public testing::WithParamInterface<LapCase> {};

// On a closed circuit the step from the last sampled point to the first is a lap, not a
// fall back; a real step back is one on either kind of track.
TEST_P(LapLine, BackwardOnlyWhenShorterThanForward) {
    const LapCase& c = GetParam();
    // A circle of four quarter turns, 200 m round.
    Track({{50, {0, 90, 0}}, {50, {0, 90, 0}}, {50, {0, 90, 0}}, {50, {0, 90, 0}}}, 0, c.loop);
    BuildGame();
    SpawnPlayer({0, 0, 5}, 0);
    AddProgress();
    Step();
    const int last = static_cast<int>(progress->Points().size()) - 1;
    RankThenMove(c.from < 0 ? last : c.from, c.to);
    const bool stopped = PlayerTrike().Sphere->Velocity().Magnitude() < 0.5f;
    EXPECT_EQ(stopped, c.returned);
}

INSTANTIATE_TEST_SUITE_P(Laps, LapLine,
                         testing::Values(LapCase{"circuit_lap", true, -1, 0, false},
                                         LapCase{"circuit_step_back", true, 30, 29, true},
                                         LapCase{"circuit_back_over_the_line", true, 1, -1, true},
                                         LapCase{"open_track_end_to_start", false, -1, 0, true},
                                         LapCase{"open_track_step_back", false, 30, 29, true},
                                         LapCase{"forward", false, 30, 31, false}),
                         [](const testing::TestParamInfo<LapCase>& info) { return std::string(info.param.name); });

struct ReturnMessageCase {
    const char* name;
    bool ranked;  // the ranking has placed the racer (it has a last segment)
};

class ReturnMessage : public ReturnToRoad, public testing::WithParamInterface<ReturnMessageCase> {};

// The message "ReturnToTrack" sent to the racer's object puts the trike back at its last
// segment; a racer the ranking has not placed yet stays where it is.
TEST_P(ReturnMessage, PutsTheRacerBackAtItsLastSegment) {
    Track({{200, {}}});
    BuildGame();
    SpawnPlayer({0, 0, 40}, 0);
    if (GetParam().ranked) AddProgress();
    Step(2);
    RaceCompetitor& racer = PlayerRacer();
    ASSERT_EQ(racer.lastSegment != nullptr, GetParam().ranked);
    TrikeVehicle& trike = PlayerTrike();
    const platform::Vector3 away = trike.Sphere->Position() + platform::Vector3(3, 5, 0);
    trike.Sphere->SetPosition(away);
    trike.Sphere->SetVelocity({0, 0, 10});
    W().SendMessage(racer.GetSceneObject(), "ReturnToTrack");
    if (GetParam().ranked) {
        const platform::Vector3 expected = racer.lastSegment->Position + platform::Vector3(0, 2, 0);
        EXPECT_NEAR((trike.Sphere->Position() - expected).Magnitude(), 0.0f, 0.01f);
        EXPECT_EQ(trike.Sphere->Velocity().Magnitude(), 0.0f);
    } else {
        EXPECT_NEAR((trike.Sphere->Position() - away).Magnitude(), 0.0f, 0.01f);
        EXPECT_NEAR(trike.Sphere->Velocity().z, 10.0f, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Message, ReturnMessage,
                         testing::Values(ReturnMessageCase{"ranked", true}, ReturnMessageCase{"not_yet_ranked", false}),
                         [](const testing::TestParamInfo<ReturnMessageCase>& info) {
                             return std::string(info.param.name);
                         });

// A segment of a jump curve after curves of 50 and 80 m: the racer is put 100 m before the
// end of the 80 m curve, at z = 30.
TEST_F(ReturnToRoad, FromAJumpToTheRunUp) {
    Track({{50, {}}, {80, {}}, {20, {}}, {40, {}}});
    track->Curves()[2]->IsJump = true;
    BuildGame();
    SpawnPlayer({0, 0, 5}, 0);
    AddProgress();
    Step();
    const RacetrackSegmentPtr jump = track->Path()->GetSegmentAtZ(140);
    ASSERT_TRUE(jump->Curve->IsJump);
    PlayerRacer().ReturnToTrack(jump);
    const platform::Vector3 expected = track->Path()->GetSegmentAtZ(30)->Position + platform::Vector3(0, 2, 0);
    EXPECT_NEAR((PlayerTrike().Sphere->Position() - expected).Magnitude(), 0.0f, 0.01f);
}

// Over a jump at full speed the trike flies across the gap (no road under the jump curve)
// and lands beyond it; its nearest sampled point never moves back on the way, so it is
// never put back on the road.
TEST_F(ReturnToRoad, FlyingOverAJumpIsNotAFallBack) {
    Track({{120, {}}, {20, {-12, 0, 0}}, {8, {8, 0, 0}}, {80, {4, 0, 0}}}, 0, false, {2});
    BuildGame();
    SpawnPlayer({0, 0, 5}, 0);
    AddProgress();
    Step();
    HoldPointer();
    TrikeVehicle& trike = PlayerTrike();
    bool flew = false;
    for (int i = 0; i < 60 * 10 && PlayerRacer().trackDistance < 170; ++i) {
        const platform::Vector3 before = trike.Sphere->Position();
        Step();
        flew = flew || (!trike.onGround && PlayerRacer().trackDistance > 140);
        ASSERT_LT((trike.Sphere->Position() - before).Magnitude(), 2.0f)
            << "put back at frame " << i << " from " << before << ", index " << PlayerRacer().lastIndex << " -> "
            << PlayerRacer().bestIndex;
        ASSERT_GE(PlayerRacer().bestIndex, PlayerRacer().lastIndex) << "frame " << i;
    }
    EXPECT_TRUE(flew);
    EXPECT_GE(PlayerRacer().trackDistance, 170.0f);
}

}  // namespace
}  // namespace race_test
