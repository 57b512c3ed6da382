// Headless races of the computer-driven trikes on the sample track: every opponent starts,
// stays on the road (never over its edge, seldom against a wall) and crosses the finish on
// its own in a time a player would expect of the track's length; the same seed gives the
// same finishing order and times; the player's trike on a good line beats them all; and
// a level whose navigation file is missing or damaged still races: the path drivers say
// so once and hold still, the sensor drivers race on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/nav/nav_mesh_file.h"
#include "platform/nav/navigation.h"
#include "tests/platform/storage/temp_dir.h"
#include "tests/vehicles/opponent_race.h"

using trike_test::kPathOpponent;
using trike_test::kPlayerStandIn;
using trike_test::kSensorOpponent;
using trike_test::OpponentRace;
using trike_test::RacerRecord;

namespace {

// The opponents' speed cap (their templates), m/s.
constexpr float kOpponentTopSpeed = 25.0f;
// A race far longer than any opponent needs, game seconds.
constexpr float kRaceLimit = 120.0f;
// Shifts of the whole grid across the road (metres): the drivers are deterministic, so
// other places on the grid are what tries them on other lines.
constexpr float kGridShifts[] = {-1.2f, 0.0f, 0.7f};

void Summarise(const OpponentRace& race) {
    for (const RacerRecord& r : race.Racers())
        std::printf("%-20s finish %7.3f s  worst overhang %5.2f m  at a wall %4.1f %% of the time\n",
                    r.trike->Name().c_str(), r.finishSeconds, r.worstOverhang,
                    r.raceFrames ? 100.0 * r.wallFrames / r.raceFrames : 0.0);
}

// Every racer finished, in a time between the track at the opponents' top speed and half
// as long again, never left the road's surface and rode against a wall less than a tenth
// of the time.
void ExpectRacedWell(const OpponentRace& race) {
    const float distance = race.finishZ - 6.0f;
    for (const RacerRecord& r : race.Racers()) {
        SCOPED_TRACE(r.trike->Name());
        EXPECT_GT(r.finishSeconds, distance / (kOpponentTopSpeed + 1.0f));
        EXPECT_LT(r.finishSeconds, 1.5f * distance / kOpponentTopSpeed);
        EXPECT_LE(r.worstOverhang, 0.0f) << "the sphere's centre left the road's surface";
        EXPECT_LT(r.worstDrop, 0.5f) << "the sphere sank below the road";
        EXPECT_LT(r.wallFrames, r.raceFrames / 10) << "rode against a wall";
    }
}

// Each racer carries one race state, the test trike's small trigger at its body's centre
// (Sphere/Racer), not the player's: a second one would be ranked and finish as a racer of
// its own.
TEST(OpponentRace, EveryRacerHasOneRaceStateAtItsBodysCentre) {
    OpponentRace race;
    race.Grid({kSensorOpponent, kPathOpponent, kPlayerStandIn});
    for (const RacerRecord& r : race.Racers()) {
        SCOPED_TRACE(r.templateName);
        ASSERT_NE(r.trike, nullptr);
        const std::vector<RaceCompetitor*> all = r.trike->GetComponentsInChildren<RaceCompetitor>(true);
        ASSERT_EQ(all.size(), 1u);
        const platform::Transform* sphere = r.trike->GetTransform().Find("Sphere");
        ASSERT_NE(sphere, nullptr);
        const platform::Transform* racer = sphere->Find("Racer");
        ASSERT_NE(racer, nullptr);
        EXPECT_EQ(&all[0]->GetTransform(), racer);
        EXPECT_EQ(r.competitor, all[0]);
        EXPECT_FALSE(all[0]->isPlayer);
    }
}

TEST(OpponentRace, SensorOpponentsFinishOnTheRoad) {
    for (const float shift : kGridShifts) {
        SCOPED_TRACE(shift);
        OpponentRace race;
        race.Grid({kSensorOpponent, kSensorOpponent, kSensorOpponent}, shift);
        race.Run(kRaceLimit);
        Summarise(race);
        ExpectRacedWell(race);
    }
}

TEST(OpponentRace, PathOpponentsFinishOnTheRoad) {
    for (const float shift : kGridShifts) {
        SCOPED_TRACE(shift);
        OpponentRace race;
        ASSERT_TRUE(race.w.world.GetSystem<platform::Navigation>().HasMesh());
        race.Grid({kPathOpponent, kPathOpponent, kPathOpponent}, shift);
        race.Run(kRaceLimit);
        Summarise(race);
        ExpectRacedWell(race);
    }
}

// The finishing order (grid numbers) and times of a mixed race of six.
struct Result {
    std::vector<std::string> order;
    std::vector<float> times;
};

Result MixedRace(float shift) {
    OpponentRace race;
    EXPECT_TRUE(race.w.world.GetSystem<platform::Navigation>().HasMesh());
    race.Grid({kSensorOpponent, kPathOpponent, kSensorOpponent, kPathOpponent, kSensorOpponent, kPathOpponent}, shift);
    race.Run(kRaceLimit);
    Summarise(race);
    ExpectRacedWell(race);
    std::vector<RacerRecord> racers = race.Racers();
    std::stable_sort(racers.begin(), racers.end(),
                     [](const RacerRecord& a, const RacerRecord& b) { return a.finishSeconds < b.finishSeconds; });
    Result result;
    for (const RacerRecord& r : racers) {
        result.order.push_back(r.trike->Name());
        result.times.push_back(r.finishSeconds);
    }
    return result;
}

TEST(OpponentRace, SixOfBothKindsFinishAndTheSameSeedGivesTheSameResult) {
    for (const float shift : kGridShifts) {
        SCOPED_TRACE(shift);
        const Result first = MixedRace(shift);
        const Result second = MixedRace(shift);
        EXPECT_EQ(first.order, second.order);
        EXPECT_EQ(first.times, second.times);  // exactly: the same frames
    }
}

TEST(OpponentRace, ThePlayersTrikeOnAGoodLineBeatsThemAll) {
    OpponentRace race;
    ASSERT_TRUE(race.w.world.GetSystem<platform::Navigation>().HasMesh());
    race.Grid({kSensorOpponent, kPathOpponent, kSensorOpponent, kPathOpponent, kPlayerStandIn});
    race.Run(kRaceLimit);
    Summarise(race);
    const RacerRecord& player = race.Racers().back();
    ASSERT_GT(player.finishSeconds, 0.0f);
    for (size_t i = 0; i + 1 < race.Racers().size(); ++i) {
        SCOPED_TRACE(race.Racers()[i].trike->Name());
        EXPECT_GT(race.Racers()[i].finishSeconds, player.finishSeconds + 1.0f);
    }
}

// A level whose navigation comes from its file, as the game loads it.
struct NavFileCase {
    const char* name;
    // Writes the level's .nav file into the scenes directory (or leaves it out).
    void (*write)(const std::filesystem::path& file, const platform::NavMesh& mesh);
    bool pathDriversMove;
};

void WriteGood(const std::filesystem::path& file, const platform::NavMesh& mesh) {
    platform::WriteNavMeshFile(file.string(), mesh);
}

void WriteNothing(const std::filesystem::path&, const platform::NavMesh&) {}
void WriteGarbage(const std::filesystem::path& file, const platform::NavMesh&) {
    std::ofstream(file, std::ios::binary) << "this is not a navigation mesh";
}
void WriteTruncated(const std::filesystem::path& file, const platform::NavMesh& mesh) {
    std::vector<uint8_t> bytes = platform::EncodeNavMeshFile(mesh);
    bytes.resize(bytes.size() / 2);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(OpponentRace, NavigationFileMissingOrDamagedStillRaces) {
    const NavFileCase cases[] = {
        {"a good file", WriteGood, true},
        {"no file", WriteNothing, false},
        {"a file of other bytes", WriteGarbage, false},
        {"a file cut in half", WriteTruncated, false},
    };
    for (const NavFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder of this run's own for each case, removed when the case ends.
        const storage_test::TempDir dir;
        const std::filesystem::path& assets = dir.Path();
        std::filesystem::create_directories(assets / "scenes");
        // The trikes' templates load their rider from the asset directory too.
        std::filesystem::copy(std::string(TRIKE_ASSET_DIR) + "/templates", assets / "templates",
                              std::filesystem::copy_options::recursive);
        OpponentRace race;
        // The level's navigation data reads its file again, from a copy of the assets
        // whose .nav file is the case's.
        auto* data = race.track->GetSceneObject().GetComponent<platform::NavMeshData>();
        ASSERT_NE(data, nullptr);
        data->SetEnabled(false);
        const auto shipped = race.w.world.GetSystem<platform::Navigation>().Mesh();
        EXPECT_EQ(shipped, nullptr);
        c.write(assets / "scenes" / "sample_track.nav",
                *platform::ReadNavMeshFile(std::string(TRIKE_ASSET_DIR) + "/scenes/sample_track.nav"));
        race.w.world.SetAssetDirectory(assets.string());
        data->SetEnabled(true);
        EXPECT_EQ(race.w.world.GetSystem<platform::Navigation>().HasMesh(), c.pathDriversMove);
        race.Grid({kSensorOpponent, kPathOpponent, kSensorOpponent, kPathOpponent});
        race.Run(60);
        const auto holds = [&] {
            int n = 0;
            for (const std::string& m : race.w.log.Messages(platform::LogLevel::Warning))
                n += m.find("holds still: the level has no navigation mesh") != std::string::npos;
            return n;
        }();
        for (const RacerRecord& r : race.Racers()) {
            SCOPED_TRACE(r.trike->Name());
            if (r.templateName == kSensorOpponent || c.pathDriversMove) {
                EXPECT_GT(r.finishSeconds, 0.0f);
            } else {
                EXPECT_LT(r.finishSeconds, 0.0f);
                EXPECT_LT(r.trike->Sphere->Position().z, 20.0f) << "held still at its place on the grid";
            }
        }
        // One line per path driver, once; one from the navigation naming the file.
        EXPECT_EQ(holds, c.pathDriversMove ? 0 : 2);
        if (!c.pathDriversMove) {
            EXPECT_TRUE(race.w.log.Contains(platform::LogLevel::Warning, "sample_track.nav"));
        }
    }
}

}  // namespace
