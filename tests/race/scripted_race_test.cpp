// Whole races on the sample track (its road built by the track tool): a scripted pointer
// drives the player's trike from the start over the finish into the multiplier row; the
// level is finalised with the zone it stops in, the payout is saved, and a second run with
// the same seed and script ends with the same race state hash. Driven off the road, the
// race ends with "OFF THE TRACK!".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/globals.h"
#include "game/save_data.h"
#include "game/save_manager.h"
#include "platform/core/mathf.h"
#include "platform/core/random.h"
#include "race/race_state_hash.h"
#include "tests/race/race_world.h"

namespace race_test {
namespace {

const std::string kSampleTrack = std::string(TRIKE_ASSET_DIR) + "/scenes/sample_track.json";

/// How a run ended.
struct RaceEnd {
    std::vector<std::string> screens;
    int frames = 0;
    int multiplier = 0;
    int zoneUnderTrike = -1;
    std::uint64_t hash = 0;
};

class ScriptedRace : public RaceWorld {
protected:
    /// The sample level with the race's parts: the player at the start, one opponent
    /// parked behind it, the finish 4 m before the end of the path (a trike braking from
    /// full speed rolls about 6 m) and a row of four zones across the 8 m road.
    void BuildSampleRace() {
        platform::Random::InitState(2024);
        LoadLevel(kSampleTrack);
        BuildGame(/*coins=*/5);
        SpawnPlayer({0, 0, 4}, 0);
        SpawnOpponent({3, 0, 1}, 0);
        AddProgress();
        AddFinish(track->Path()->TotalLength() - 4);
        AddRow({2, 3, 5, 10}, 8);
        Step();
        controller->AddCurrency(10);
    }

    /// One frame of the script: the pointer held, dragged sideways to steer towards the
    /// point lookAhead metres further along the path (plus lane metres to the right).
    void DriveFrame(float lookAhead, float lane) {
        TrikeVehicle& trike = PlayerTrike();
        const float along = PlayerRacer().trackDistance + lookAhead;
        // Past the end the path makes a new segment on each call: keep it.
        const RacetrackSegmentPtr segment = track->Path()->GetSegmentAtZ(along);
        const RacetrackSegment& target = *segment;
        const platform::Vector3 right =
            platform::Quaternion::Euler(0, target.Direction.y, 0) * platform::Vector3::Right();
        const platform::Vector3 to = target.Position + right * lane - trike.Sphere->Position();
        const float wanted = std::atan2(to.x, to.z) * platform::Mathf::Rad2Deg;
        float error = wanted - trike.Vehicle->EulerAngles().y;
        while (error > 180) error -= 360;
        while (error < -180) error += 360;
        const float steer = platform::Mathf::Clamp(error / 25.0f, -1.0f, 1.0f);
        // Input scheme 0: the steer is minus the drag from the press, in half screen widths.
        MovePointer(0.5f - steer * 0.5f);
        Step();
    }

    /// Drives the race with the script; from offLaneFrom to offLaneTo metres along the
    /// path the script steers for offLane instead of lane.
    RaceEnd Run(float lookAhead, float lane, int maxFrames, float offLaneFrom = 1e9f, float offLaneTo = 1e9f,
                float offLane = 0) {
        HoldPointer();
        Step();
        RaceEnd end;
        for (; end.frames < maxFrames && screens->Calls("completed(").empty() && screens->Calls("failed(").empty();
             ++end.frames)
            DriveFrame(lookAhead, PlayerRacer().trackDistance >= offLaneFrom && PlayerRacer().trackDistance < offLaneTo
                                      ? offLane
                                      : lane);
        // A little longer, so that the hash also covers the frames after the result.
        Step(30);
        end.screens = screens->calls;
        end.multiplier = PlayerRacer().LastMultiplier();
        end.zoneUnderTrike = ZoneUnderTrike();
        end.hash = RaceStateHash::Of(W());
        return end;
    }

    /// The multiplier of the zone of the row the trike's sphere stands in, or -1.
    int ZoneUnderTrike() {
        const platform::Vector3 p = PlayerTrike().Sphere->Position();
        for (MultiplierZone* z : row->Anchor()->GetComponentsInChildren<MultiplierZone>()) {
            const platform::Vector3 local = z->GetTransform().InverseTransformPoint(p);
            const float halfWidth = z->zone->LocalScale().x / 2;
            if (std::fabs(local.x) <= halfWidth && local.z >= 0 && local.z <= 40) return z->Multiplier();
        }
        return -1;
    }
};

TEST_F(ScriptedRace, FromTheStartIntoTheMultiplierRow) {
    BuildSampleRace();
    const RaceEnd end = Run(/*lookAhead=*/10, /*lane=*/1.0f, 60 * 120);
    ASSERT_EQ(screens->Calls("completed("), std::vector<std::string>{"completed(1)"})
        << testing::PrintToString(end.screens) << " after " << end.frames << " frames at "
        << PlayerTrike().Sphere->Position() << ", " << PlayerRacer().trackDistance << " m along";
    EXPECT_NE(end.zoneUnderTrike, -1) << "the trike stopped in the row";
    EXPECT_EQ(end.multiplier, end.zoneUnderTrike);
    EXPECT_EQ(display->multipliers, std::vector<int>{end.multiplier});
    // 10 coins collected: 10 at once, 10 × (m − 1) at the payout, all in the save.
    const int coins = 5 + 10 * end.multiplier;
    EXPECT_EQ(Globals::Instance().coins, coins);
    SaveManager probe;
    const auto saved = probe.LoadGame<SaveData>();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coins, coins);
    EXPECT_EQ(saved->level, 1);
}

// The same seed and script: the same race, to the bit. Another script: another hash.
TEST_F(ScriptedRace, SameSeedAndScriptSameRaceStateHash) {
    BuildSampleRace();
    const RaceEnd first = Run(10, 1.0f, 60 * 120);
    Restart();
    BuildSampleRace();
    const RaceEnd second = Run(10, 1.0f, 60 * 120);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.screens, second.screens);
    EXPECT_EQ(RaceStateHash::Text(first.hash), RaceStateHash::Text(second.hash));
    Restart();
    BuildSampleRace();
    const RaceEnd other = Run(10, -1.0f, 60 * 120);
    EXPECT_NE(RaceStateHash::Text(first.hash), RaceStateHash::Text(other.hash));
}

// The walls keep a trike on the road, but not over the jump (its gap has no road and no
// walls): steered into the wall on the run-up, the trike stops against it, sets off again
// 10 m before the gap, comes to it too slowly and falls in. Once nothing is in reach for more than a second the race is
// lost.
TEST_F(ScriptedRace, DrivenOffTheTrackEndsInGameOver) {
    BuildSampleRace();
    const RaceEnd end =
        Run(/*lookAhead=*/10, /*lane=*/1.0f, 60 * 90, /*offLaneFrom=*/540, /*offLaneTo=*/572, /*offLane=*/60);
    EXPECT_LT(PlayerTrike().Sphere->Position().y, -10.0f) << "fell off; at " << PlayerTrike().Sphere->Position() << " "
                                                          << PlayerRacer().trackDistance << " frames " << end.frames;
    EXPECT_EQ(screens->Calls("failed("), std::vector<std::string>{"failed(OFF THE TRACK!)"});
    EXPECT_TRUE(screens->Calls("completed(").empty());
    EXPECT_FALSE(controller->RaceIsActive());
    EXPECT_EQ(Globals::Instance().levelsPassed, 0);
    SaveManager probe;
    const auto saved = probe.LoadGame<SaveData>();
    EXPECT_TRUE(!saved || saved->coins == 0) << "nothing saved on failure";
}

}  // namespace
}  // namespace race_test
