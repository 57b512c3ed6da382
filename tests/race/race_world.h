// A headless race for the race rules' and the player control's tests: the game state's
// test environment (data directory, service stand-ins), a track with its road, the race
// controller with recording screens and display, the player's trike from its template,
// opponents from the test trike, the ranking, the finish line and the multiplier row.
//
//   RaceWorld r;                     // a fixture (derive a test from it)
//   r.Track({{200, {}}});            // a 200 m straight and its road
//   r.BuildGame();                   // the race controller and its collaborators
//   PlayerController& p = r.SpawnPlayer({0, 0, 5}, 0);
//   r.AddProgress();
//   r.Step(60);
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/globals.h"
#include "game/main_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_object.h"
#include "race/finish_with_multiplier.h"
#include "race/race_competitor.h"
#include "race/race_progress.h"
#include "tests/game/game_test_env.h"
#include "tests/game/race_scene.h"
#include "tests/vehicles/trike_scene.h"
#include "track/racetrack.h"
#include "track/racetrack_road_strip.h"
#include "ui/in_game_ui.h"
#include "ui/protoui/proto_ui_manager.h"
#include "vehicles/player_controller.h"
#include "vehicles/trike_vehicle.h"

namespace race_test {

inline const std::string kPlayerTemplate = std::string(TRIKE_ASSET_DIR) + "/templates/player_trike.json";
inline const std::string kZoneTemplate = std::string(TRIKE_ASSET_DIR) + "/templates/multiplier_zone.json";
inline const std::string kFinishTemplate = std::string(TRIKE_ASSET_DIR) + "/templates/finish_line.json";

/// The screens kit's calls that the race rules make, in order.
class RecordingScreens : public QuorvikProtoUI::Core::ProtoUIManager {
public:
    void ShowLevelCompletedScreen(int level) override { calls.push_back(fmt::format("completed({})", level)); }
    void ShowLevelFailedScreen(const std::string& reason) override { calls.push_back("failed(" + reason + ")"); }
    void ShowMessage(const std::string& message, float duration, float verticalAlignment) override {
        calls.push_back(fmt::format("message({}, {}, {})", message, duration, verticalAlignment));
    }
    /// The calls that start with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    std::vector<std::string> calls;
};

/// The in-race display: every score handed to it and the multiplier shown.
class RecordingDisplay : public InGameUI {
public:
    void SetScore(float score) override { scores.push_back(score); }
    void SetCoinMultiplier(int m) override { multipliers.push_back(m); }
    std::vector<float> scores;
    std::vector<int> multipliers;
};

/// One curve of a test track.
using trike_test::ArcSpec;

class RaceWorld : public game_test::GameTest {
protected:
    platform::World& W() { return world->world; }
    void Step(int frames = 1) { world->Step(frames); }

    /// A track of arcs from the origin heading +z and its road; loop: the path wraps round;
    /// the curves of the indices in jumps are jumps (no road).
    Racetrack& Track(std::initializer_list<ArcSpec> arcs, float wallHeight = 0, bool loop = false,
                     std::initializer_list<int> jumps = {}) {
        platform::SceneObject& object = world->Object("Track");
        object.SetActive(false);
        track = &object.AddComponent<Racetrack>();
        if (loop) track->MeshOverrun = RacetrackMeshOverrunOption::Loop;
        int index = 0;
        for (const ArcSpec& arc : arcs) {
            auto& child = world->Object("Curve " + std::to_string(index), &object.GetTransform());
            auto& curve = child.AddComponent<RacetrackCurve>();
            curve.Index = index++;
            curve.Length = arc.length;
            curve.Angles = arc.angles;
            for (const int j : jumps) curve.IsJump = curve.IsJump || j == curve.Index;
        }
        object.SetActive(true);
        RacetrackRoadStrip::Options options;
        options.WallHeight = wallHeight;
        RacetrackRoadStrip::Build(*track, options);
        return *track;
    }

    /// Loads a level file into the world (its track is then found as the scene's).
    void LoadLevel(const std::string& path) {
        W().LoadSceneFile(path, platform::LoadSceneMode::Additive);
        track = W().FindObjectOfType<Racetrack>();
        ASSERT_NE(track, nullptr);
    }

    /// The race controller with recording screens and display; the player is set when it
    /// is spawned. Globals start at levelsPassed 0 (no tutorial overlay) and coins.
    void BuildGame(int coins = 0) {
        game_test::SetSavedProgress(0, coins);
        screens = game_test::AddUiKit<RecordingScreens>(*world).screens;
        display = &world->Add<RecordingDisplay>("InGameUI");
        platform::SceneObject& main = game_test::InactiveObject(*world, "Main");
        controller = &main.AddComponent<MainController>();
        controller->gameUi = display;
        main.SetActive(true);
    }

    /// The player's trike, its heading at position facing yaw degrees; the race controller
    /// drives it.
    PlayerController& SpawnPlayer(platform::Vector3 position, float yawDegrees) {
        platform::SceneObject& root = W().LoadTemplate(kPlayerTemplate);
        platform::SceneObject& copy = W().Instantiate(root, position, platform::Quaternion::Euler(0, yawDegrees, 0));
        player = copy.GetComponent<PlayerController>();
        EXPECT_NE(player, nullptr);
        if (controller) controller->player = player;
        return *player;
    }
    /// An opponent from the test trike.
    TrikeVehicle& SpawnOpponent(platform::Vector3 position, float yawDegrees) {
        platform::SceneObject& root = W().LoadTemplate(trike_test::kTrikeTemplate);
        platform::SceneObject& copy = W().Instantiate(root, position, platform::Quaternion::Euler(0, yawDegrees, 0));
        return *copy.GetComponent<TrikeVehicle>();
    }

    RaceProgress& AddProgress() {
        progress = &world->Add<RaceProgress>("Race Progress");
        return *progress;
    }

    /// The finish line across the road at distance z along the path.
    platform::SceneObject& AddFinish(float z) {
        platform::SceneObject& root = W().LoadTemplate(kFinishTemplate);
        const RacetrackSegmentPtr s = track->Path()->GetSegmentAtZ(z);
        return W().Instantiate(root, s->Position, platform::Quaternion::Euler(0, s->Direction.y, 0));
    }

    /// The multiplier row on the track's object: one zone per multiplier, totalWidth wide,
    /// each with the material of its multiplier.
    FinishWithMultiplier& AddRow(const std::vector<int>& multipliers, float totalWidth) {
        platform::SceneObject& object = track->GetSceneObject();
        row = &object.AddComponent<FinishWithMultiplier>();
        row->zonePrefab = W().LoadTemplate(kZoneTemplate).GetComponent<MultiplierZone>();
        for (const int m : multipliers) {
            MultiplierZoneOptions o;
            o.multiplier = m;
            o.material = std::make_shared<platform::Material>();
            o.material->name = fmt::format("zone {}", m);
            row->zones.push_back(o);
        }
        row->totalWidth = totalWidth;
        return *row;
    }

    /// The racer at a trike's body sphere.
    static RaceCompetitor& Racer(const TrikeVehicle& trike) {
        return *trike.Sphere->GetComponentInChildren<RaceCompetitor>(true);
    }
    RaceCompetitor& PlayerRacer() { return Racer(PlayerTrike()); }
    TrikeVehicle& PlayerTrike() { return *player->GetComponent<TrikeVehicle>(); }

    /// Holds the pointer down at the middle of the screen (full throttle, no steer).
    void HoldPointer(float xShare = 0.5f) {
        const float width = static_cast<float>(world->Input().ScreenWidth());
        const float height = static_cast<float>(world->Input().ScreenHeight());
        world->input.SetPointerPosition({width * xShare, height * 0.3f});
        world->input.Press();
    }
    void MovePointer(float xShare) {
        const float width = static_cast<float>(world->Input().ScreenWidth());
        const float height = static_cast<float>(world->Input().ScreenHeight());
        world->input.SetPointerPosition({width * xShare, height * 0.3f});
    }

public:
    // The race's parts, for the tests to read.
    Racetrack* track = nullptr;
    RecordingScreens* screens = nullptr;
    RecordingDisplay* display = nullptr;
    MainController* controller = nullptr;
    PlayerController* player = nullptr;
    RaceProgress* progress = nullptr;
    FinishWithMultiplier* row = nullptr;
};

}  // namespace race_test
