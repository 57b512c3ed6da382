// The navigation step of the track tool's build and update, end to end on a small level
// whose road has a collider: build bakes level.nav and names it in the scene, update keeps
// it while the road is unchanged and bakes it again when the road or the file changed, and
// the game loads the level with its mesh, or without one when the file is missing or
// damaged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/trikerace_track/track_navigation.h"
#include "platform/nav/navigation.h"
#include "tests/app/track_tool_run.h"
#include "tests/support/test_world.h"
#include "track/racetrack.h"
#include "track/racetrack_nav_source.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using track_tool_test::Outcome;
using track_tool_test::ReadAll;
using track_tool_test::WriteAll;

class TrackNavigation : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef TRIKE_TRACK_EXE
        GTEST_SKIP() << "built without the track tool";
#endif
        _dir = track_tool_test::FreshTestDir("trike_track_nav_");
        _level = _dir + "/level.json";
        _nav = _dir + "/level.nav";
        // The small level's road (12 m wide, 60 m long) with a collider of its own surface.
        nlohmann::json scene =
            nlohmann::json::parse(ReadAll(std::string(TRIKE_TEST_DATA_DIR) + "/scenes/track_build_small.json"));
        nlohmann::json& surface = scene["objects"][0]["children"][0]["children"][0];
        ASSERT_EQ(surface["name"], "Surface");
        surface["components"].push_back({{"type", "MeshCollider"}, {"sharedMesh", surface["components"][1]["mesh"]}});
        WriteAll(_level, scene.dump(2));
    }
    void TearDown() override {
        if (!_dir.empty()) fs::remove_all(_dir);
    }

    Outcome Run(const std::string& verb) { return track_tool_test::RunTrackTool(verb + " '" + _level + "'", _dir); }

    std::string _dir;
    std::string _level;
    std::string _nav;
};

// The road's two ends, on its centre line: where the first curve starts and 58 m on.
struct Ends {
    platform::Vector3 start;
    platform::Vector3 end;
};
Ends RoadEnds(platform::World& world) {
    Racetrack* track = world.FindObjectOfType<Racetrack>();
    EXPECT_NE(track, nullptr);
    Ends e;
    if (!track) return e;
    const RacetrackCurve* first = track->Curves().front();
    const RacetrackCurve* last = track->Curves().back();
    e.start = first->GetTransform().Position() + first->GetTransform().Forward() * 2.0f;
    e.end = last->GetTransform().Position() + last->GetTransform().Forward() * 18.0f;
    return e;
}

TEST_F(TrackNavigation, BuildBakesTheRoadAndTheGameFindsItsPaths) {
    const Outcome built = Run("build");
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_THAT(built.err, ::testing::ContainsRegex("navigation: [0-9]+ polygons in [0-9]+ tiles in [0-9]+ ms\n"));
    ASSERT_TRUE(fs::exists(_nav));
    EXPECT_THAT(ReadAll(_level), HasSubstr("\"file\": \"level.nav\""));

    trike_test::TestWorld w;
    w.world.SetAssetDirectory(_dir);
    w.world.LoadSceneFile(_level);
    const platform::Navigation& navigation = w.world.GetSystem<platform::Navigation>();
    ASSERT_TRUE(navigation.HasMesh());
    EXPECT_TRUE(w.log.Messages(platform::LogLevel::Warning).empty());
    const Ends ends = RoadEnds(w.world);
    platform::NavMeshPath path;
    ASSERT_TRUE(navigation.CalculatePath(ends.start, ends.end, path));
    // The ends lie on the road (the last one on its banked part, where the curve's start
    // axes do not give the surface's height): the corners keep them across the road.
    const auto across = [](platform::Vector3 a, platform::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
    EXPECT_LT(across(path.corners.front(), ends.start), 0.01f);
    EXPECT_LT(across(path.corners.back(), ends.end), 0.01f);
    // The road bends (30° one way, then back): the path has corners between its ends.
    EXPECT_GE(path.corners.size(), 3u);
}

TEST_F(TrackNavigation, UpdateRebakesOnlyWhenTheRoadOrTheFileChanged) {
    ASSERT_EQ(Run("build").status, 0);
    const std::string baked = ReadAll(_nav);
    struct stat before {};
    ASSERT_EQ(::stat(_nav.c_str(), &before), 0);

    const Outcome same = Run("update");
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_THAT(same.err, ::testing::ContainsRegex("navigation: road unchanged, [0-9]+ polygons kept\n"));
    EXPECT_THAT(same.out, HasSubstr("unchanged, not written"));
    struct stat after {};
    ASSERT_EQ(::stat(_nav.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the navigation file was replaced";
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // A damaged file with the road unchanged is baked again, to the same bytes.
    WriteAll(_nav, baked.substr(0, baked.size() / 2));
    const Outcome repaired = Run("update");
    ASSERT_EQ(repaired.status, 0) << repaired.err;
    EXPECT_THAT(repaired.err, HasSubstr("navigation: "));
    EXPECT_THAT(repaired.err, ::testing::Not(HasSubstr("road unchanged")));
    EXPECT_EQ(ReadAll(_nav), baked);

    // The last curve turns the other way: the road changed, so the mesh does.
    std::string text = ReadAll(_level);
    const size_t at = text.find("\"Curve_02\"");
    ASSERT_NE(at, std::string::npos);
    const size_t angles = text.find("-30", at);
    ASSERT_NE(angles, std::string::npos) << "the fixture's last curve turns by -30";
    text.replace(angles, 3, "-50");
    WriteAll(_level, text);
    const Outcome changed = Run("update");
    ASSERT_EQ(changed.status, 0) << changed.err;
    EXPECT_THAT(changed.err, ::testing::ContainsRegex("navigation: [0-9]+ polygons in"));
    EXPECT_NE(ReadAll(_nav), baked);
}

TEST_F(TrackNavigation, ALevelWithoutItsNavigationFileOrWithADamagedOneStillLoads) {
    ASSERT_EQ(Run("build").status, 0);
    const std::string baked = ReadAll(_nav);
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file
        const char* problem;
    };
    const Case cases[] = {
        {"missing", "", "cannot open the file"},
        {"cut short", baked.substr(0, baked.size() - 3), "the file ends inside"},
        {"not a navigation file", "{\"objects\": []}", "bad magic"},
    };
    for (const Case& c : cases) {
        fs::remove(_nav);
        if (!c.bytes.empty()) WriteAll(_nav, c.bytes);
        trike_test::TestWorld w;
        w.world.SetAssetDirectory(_dir);
        w.world.LoadSceneFile(_level);
        EXPECT_NE(w.world.FindObjectOfType<Racetrack>(), nullptr) << c.what;
        const std::vector<std::string> warnings = w.log.Messages(platform::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_THAT(warnings[0], HasSubstr("level.nav")) << c.what;
        EXPECT_THAT(warnings[0], HasSubstr(c.problem)) << c.what;
        const platform::Navigation& navigation = w.world.GetSystem<platform::Navigation>();
        EXPECT_FALSE(navigation.HasMesh()) << c.what;
        const Ends ends = RoadEnds(w.world);
        platform::NavMeshPath path;
        EXPECT_FALSE(navigation.CalculatePath(ends.start, ends.end, path)) << c.what;
        EXPECT_EQ(path.status, platform::NavPathStatus::Invalid) << c.what;
        EXPECT_TRUE(path.corners.empty()) << c.what;
        w.Step(3);
    }
}

TEST_F(TrackNavigation, ATrackWithoutRoadCollidersIsNotBakedAndSaysSo) {
    WriteAll(_level, ReadAll(std::string(TRIKE_TEST_DATA_DIR) + "/scenes/track_build_small.json"));
    const Outcome built = Run("build");
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_THAT(built.err, HasSubstr("navigation: not baked, the track's copies have no road collider\n"));
    EXPECT_FALSE(fs::exists(_nav));
    EXPECT_THAT(ReadAll(_level), ::testing::Not(HasSubstr("NavMeshData")));
}

// A road the bake cannot use (here 1 m wide, narrower than the trike) stops the build
// with an error naming the level and the reason; nothing is written: the level, its
// meshes and the old .nav file stay as they were.
TEST_F(TrackNavigation, ARoadThatCannotBeBakedFailsAndLeavesEverythingAsItWas) {
    ASSERT_EQ(Run("build").status, 0);
    nlohmann::json scene = nlohmann::json::parse(ReadAll(_level));
    nlohmann::json& surface = scene["objects"][0]["children"][0]["children"][0];
    ASSERT_EQ(surface["name"], "Surface");
    // Both the road's mesh and its collider's, inline in the template.
    int narrowed = 0;
    for (nlohmann::json& component : surface["components"]) {
        for (const char* field : {"mesh", "sharedMesh"}) {
            if (!component.contains(field) || !component[field].is_object()) continue;
            for (nlohmann::json& v : component[field]["vertices"]) v[0] = v[0].get<float>() > 0 ? 0.5f : -0.5f;
            ++narrowed;
        }
    }
    ASSERT_EQ(narrowed, 2) << "the fixture's road and its collider have inline meshes";
    WriteAll(_level, scene.dump(2));
    const std::string meshes = _dir + "/level.meshes";
    const std::string level = ReadAll(_level);
    const std::string nav = ReadAll(_nav);
    const std::string built = ReadAll(meshes);
    ASSERT_FALSE(nav.empty());
    // build makes every copy afresh from the narrowed template (update would keep the
    // copies, whose plan is unchanged, and their wide road).
    const Outcome failed = Run("build");
    EXPECT_NE(failed.status, 0) << failed.err;
    EXPECT_THAT(failed.err, HasSubstr("level.json: the road's navigation mesh cannot be baked, nothing was written: "
                                      "the road is too narrow"));
    EXPECT_THAT(failed.err, ::testing::Not(HasSubstr("not baked")));
    EXPECT_TRUE(ReadAll(_level) == level) << "the level was written";
    EXPECT_TRUE(ReadAll(_nav) == nav) << "the navigation file was written";
    EXPECT_TRUE(ReadAll(meshes) == built) << "the mesh file was written";
}

// The shipped sample track carries the mesh of its road as it is now: the file's hash is
// the hash of the loaded level's road, and paths reach round the track, over its jump
// (curve 11) by the jump's link.
TEST(SampleTrackNavigation, TheShippedMeshIsTheMeshOfTheShippedRoad) {
    trike_test::TestWorld w;
    w.world.LoadSceneFile(std::string(TRIKE_ASSET_DIR) + "/scenes/sample_track.json");
    const platform::Navigation& navigation = w.world.GetSystem<platform::Navigation>();
    ASSERT_TRUE(navigation.HasMesh()) << ::testing::PrintToString(w.log.Messages(platform::LogLevel::Warning));
    Racetrack* track = w.world.FindObjectOfType<Racetrack>();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(navigation.Mesh()->SourceHash(),
              platform::HashNavTriangles(RacetrackNavTriangles(*track, RoadObjects(*track))))
        << "the road changed since its mesh was baked: run trikerace-track update on the level";
    const std::vector<RacetrackCurve*> curves = track->Curves();
    ASSERT_GE(curves.size(), 4u);
    const auto onRoad = [](const RacetrackCurve* c) {
        return c->GetTransform().Position() + c->GetTransform().Forward() * 1.0f;
    };
    for (size_t k : {curves.size() / 4, curves.size() / 2, curves.size() - 2}) {
        platform::NavMeshPath path;
        EXPECT_TRUE(navigation.CalculatePath(onRoad(curves.front()), onRoad(curves[k]), path)) << "to curve " << k;
    }
}

}  // namespace
