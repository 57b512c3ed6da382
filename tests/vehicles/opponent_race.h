// A headless race of computer-driven trikes on the sample track as the game loads it (the
// road and the navigation mesh the track tool built): the opponents from
// their templates on a starting grid on the first straight, a finish marker and a finish
// trigger across the road near the end of the path, and a watch on every racer: when it
// crossed the finish, how far it strayed from the centre line and how long it rode
// against a wall.
//
//   OpponentRace race;
//   race.Grid({kSensorOpponent, kSensorOpponent, kPathOpponent});
//   race.Run(120);                        // seconds of game time at most
//   race.Racers()[0].finishSeconds;
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/matrix4x4.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/scene/world.h"
#include "race/finish_with_multiplier.h"
#include "race/race_competitor.h"
#include "tests/support/test_world.h"
#include "track/racetrack.h"
#include "vehicles/trike_vehicle.h"
#include "vehicles/trike_vehicle_ai.h"

namespace trike_test {

inline const std::string kSampleTrack = std::string(TRIKE_ASSET_DIR) + "/scenes/sample_track.json";
inline const std::string kSensorOpponent = "templates/opponent_sensor.json";
inline const std::string kPathOpponent = "templates/opponent_path.json";
/// The player's trike (the test trike, at the player's speed cap), driven by the path
/// driver as a player who keeps a good line would drive it. Its racer does not end the race.
inline const std::string kPlayerStandIn = "templates/test_trike.json";

/// What the watch saw of one racer.
struct RacerRecord {
    std::string templateName;
    TrikeVehicle* trike = nullptr;
    RaceCompetitor* competitor = nullptr;
    /// Game seconds from the start to the crossing of the finish; negative until then.
    float finishSeconds = -1;
    /// Largest distance of the sphere's centre from the centre line, across the road,
    /// beyond the road's half width there (metres; 0 while it stays over the road).
    float worstOverhang = 0;
    /// Frames the sphere spent touching a wall (its centre within 1.05 m of one) while
    /// racing, and frames it raced.
    int wallFrames = 0;
    int raceFrames = 0;
    /// Lowest height of the sphere's centre below the road's centre line (metres).
    float worstDrop = 0;
};

class OpponentRace {
public:
    /// Half the road's width without widening (the road template), metres.
    static constexpr float kHalfWidth = 4.0f;
    /// The finish trigger lies this far before the end of the path, metres.
    static constexpr float kFinishBeforeEnd = 20.0f;

    OpponentRace() {
        w.world.LoadSceneFile(kSampleTrack);
        track = Racetrack::Instance();
        EXPECT_NE(track, nullptr);
        if (track == nullptr) return;
        const auto& segments = track->Segments();
        const float total = track->Path()->TotalLength();
        finishZ = total - kFinishBeforeEnd;
        const size_t index = static_cast<size_t>(finishZ / track->SegmentLength);
        const platform::Matrix4x4 m = segments[std::min(index, segments.size() - 1)]->GetSegmentToTrack(0);
        const platform::Vector3 along = m.MultiplyVector(platform::Vector3::Forward());
        const platform::Quaternion facing =
            platform::Quaternion::LookRotation(along, m.MultiplyVector(platform::Vector3::Up()));

        platform::SceneObject& finish = w.Object("Finish");
        finish.SetTag(RaceCompetitor::kFinishTag);
        finish.GetTransform().SetPositionAndRotation(m.MultiplyPoint3x4({0, 1, 0}), facing);
        auto& trigger = finish.AddComponent<platform::BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {20, 6, 1};
        platform::SceneObject& line = w.Object("Finish Line", &finish.GetTransform());
        line.GetTransform().SetPositionAndRotation(m.MultiplyPoint3x4({0, 0, 0}), facing);
        auto& zone = w.Object("Finish Zone").AddComponent<FinishZone>();
        zone.FinishLine = &line.GetTransform();
    }

    /// Places one trike per template on a grid of two columns (1.8 m either side of the
    /// centre line, both moved across by shift metres), 6 m apart along the first
    /// straight, the first at 6 m.
    void Grid(const std::vector<std::string>& templates, float shift = 0) {
        for (size_t i = 0; i < templates.size(); ++i) {
            const size_t row = i / 2;
            const float x = (i % 2 == 0 ? -1.8f : 1.8f) + shift;
            const float z = 6.0f + 6.0f * static_cast<float>(row);
            platform::SceneObject& root = w.world.LoadTemplate(std::string(TRIKE_ASSET_DIR) + "/" + templates[i]);
            platform::SceneObject& copy = w.world.Instantiate(root, {x, 0, z}, platform::Quaternion::Identity());
            copy.SetName(copy.Name() + " " + std::to_string(i + 1));
            if (templates[i] == kPlayerStandIn) {
                // The player's trike, driven along the same paths as the path opponents; its
                // racer (Sphere/Racer, not the player) is the test trike's own.
                copy.AddComponent<platform::NavMeshAgent>();
                copy.AddComponent<TrikeVehicleAI>().SteerCurve = platform::Curve::Constant(0, 1, 1.5f);
            }
            RacerRecord r;
            r.templateName = templates[i];
            r.trike = copy.GetComponent<TrikeVehicle>();
            r.competitor = copy.GetComponentInChildren<RaceCompetitor>();
            EXPECT_NE(r.trike, nullptr);
            EXPECT_NE(r.competitor, nullptr);
            _racers.push_back(r);
        }
    }

    /// Steps frames of 1/60 s until every racer finished or `seconds` of game time passed.
    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int f = 0; f < frames; ++f) {
            w.Step();
            bool all = true;
            for (RacerRecord& r : _racers) {
                Watch(r);
                all = all && r.finishSeconds >= 0;
            }
            if (all) break;
        }
    }

    const std::vector<RacerRecord>& Racers() const { return _racers; }

    /// Prints every racer's place on the track every `seconds` (for tuning).
    float traceEvery = 0;

    TestWorld w;
    Racetrack* track = nullptr;
    /// Distance along the path of the finish trigger, metres.
    float finishZ = 0;

private:
    void Watch(RacerRecord& r) {
        if (r.trike == nullptr || r.competitor == nullptr) return;
        if (r.competitor->isFinished) {
            if (r.finishSeconds < 0) r.finishSeconds = w.Time().GameTime();
            return;
        }
        ++r.raceFrames;
        // The nearest segment of the centre line, and the sphere in its frame.
        const platform::Vector3 p = r.trike->Sphere->Position();
        const auto& segments = track->Segments();
        size_t nearest = 0;
        float best = 1e30f;
        for (size_t i = 0; i < segments.size(); i += 2) {
            const float d = (segments[i]->Position - p).SqrMagnitude();
            if (d < best) best = d, nearest = i;
        }
        const RacetrackSegment& s = *segments[nearest];
        if (s.Curve && s.Curve->IsJump) return;  // in the air over the gap
        const platform::Vector3 local = s.GetSegmentToTrack(0).Inverse().MultiplyPoint3x4(p);
        const RacetrackWidening widening = s.GetWidening(0);
        const float half = local.x < 0 ? kHalfWidth + widening.Left : kHalfWidth + widening.Right;
        const float overhang = std::fabs(local.x) - half;
        r.worstOverhang = std::max(r.worstOverhang, overhang);
        if (overhang > -1.05f) ++r.wallFrames;
        r.worstDrop = std::max(r.worstDrop, -local.y);
        if (traceEvery > 0 && r.raceFrames % static_cast<int>(traceEvery * 60) == 0)
            std::printf("%6.2f %-20s z %7.1f x %6.2f y %6.2f v %5.1f steer %5.2f thr %4.2f ground %d\n",
                        w.Time().GameTime(), r.trike->Name().c_str(), nearest * track->SegmentLength, local.x, local.y,
                        r.trike->Sphere->Velocity().Magnitude(), r.trike->steer, r.trike->throttle, r.trike->onGround);
    }

    std::vector<RacerRecord> _racers;
};

}  // namespace trike_test
