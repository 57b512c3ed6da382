// The track tool's build and update verbs end to end on a small level in a temporary
// directory: what they print, what they write (and leave alone), how they refuse a track
// they cannot build, and that the copies they wrote load in the game joined at every seam.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "platform/render/mesh_renderer.h"
#include "tests/app/track_tool_run.h"
#include "tests/support/test_world.h"
#include "track/racetrack.h"
#include "track_mesh/racetrack_template_copy.h"

namespace {

namespace fs = std::filesystem;

using track_tool_test::Outcome;
using track_tool_test::ReadAll;
using track_tool_test::WriteAll;

class TrackBuildVerbs : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef TRIKE_TRACK_EXE
        GTEST_SKIP() << "built without the track tool";
#endif
        dir = track_tool_test::FreshTestDir("trike_build_verbs_");
        level = dir + "/level.json";
        fs::copy_file(std::string(TRIKE_TEST_DATA_DIR) + "/scenes/track_build_small.json", level);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // The level's directory is the asset directory its mesh file is named under.
    Outcome Run(const std::string& args) { return track_tool_test::RunTrackTool(args, dir); }

    std::string dir;
    std::string level;
};

int CountOf(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST_F(TrackBuildVerbs, BuildWritesTheCopiesAndASecondUpdateLeavesTheFileAlone) {
    const Outcome built = Run("build '" + level + "'");
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.out, level + ": 6 template copies made, 0 removed; written\n");
    EXPECT_EQ(CountOf(ReadAll(level), "\"RacetrackTemplateCopy\""), 6);
    // The copies' meshes are in the mesh file beside the level, named from the scene.
    const std::string meshes = dir + "/level.meshes";
    ASSERT_TRUE(fs::exists(meshes));
    // Nothing of the copies is inline: only the template's road mesh, which no copy uses
    // (each bends its own), is; the markers' mesh is written once and named.
    EXPECT_EQ(CountOf(ReadAll(level), "\"vertices\""), 1);
    // Into a file, progress comes as plain lines, never rewritten in place.
    EXPECT_NE(built.err.find("building template copies 6/6\n"), std::string::npos) << built.err;
    EXPECT_EQ(built.err.find('\r'), std::string::npos);

    const std::string text = ReadAll(level);
    const std::string meshBytes = ReadAll(meshes);
    struct stat before {};
    ASSERT_EQ(::stat(level.c_str(), &before), 0);
    struct stat meshesBefore {};
    ASSERT_EQ(::stat(meshes.c_str(), &meshesBefore), 0);
    const Outcome updated = Run("update '" + level + "'");
    ASSERT_EQ(updated.status, 0) << updated.err;
    EXPECT_EQ(updated.out,
              level +
                  ": 0 template copies created, 6 unmodified, 0 spaced items only, 0 removed; unchanged, not "
                  "written\n");
    struct stat after {};
    ASSERT_EQ(::stat(level.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(ReadAll(level), text);
    struct stat meshesAfter {};
    ASSERT_EQ(::stat(meshes.c_str(), &meshesAfter), 0);
    EXPECT_EQ(meshesAfter.st_ino, meshesBefore.st_ino) << "the mesh file was replaced";
    EXPECT_EQ(ReadAll(meshes), meshBytes);
}

TEST_F(TrackBuildVerbs, ALevelOutsideTheAssetDirectoryIsRefusedBeforeTheWork) {
    fs::create_directories(dir + "/assets");
    const std::string text = ReadAll(level);
#ifdef TRIKE_TRACK_EXE
    const std::string command = std::string("'") + TRIKE_TRACK_EXE + "' build '" + level + "' --assets '" + dir +
                                "/assets' >'" + dir + "/out' 2>'" + dir + "/err'";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2);
#endif
    const std::string err = ReadAll(dir + "/err");
    EXPECT_NE(err.find("the level is not under the asset directory"), std::string::npos) << err;
    EXPECT_EQ(err.find("building"), std::string::npos) << "refused before the work: " << err;
    EXPECT_EQ(ReadAll(level), text);
    EXPECT_FALSE(fs::exists(dir + "/level.meshes"));
}

TEST_F(TrackBuildVerbs, UpdateAfterOneCurveChangedRemakesOnlyItsCopies) {
    ASSERT_EQ(Run("build '" + level + "'").status, 0);
    std::string text = ReadAll(level);
    // The last curve turns the other way: its two copies change shape, the others do not.
    const size_t at = text.find("\"Curve_02\"");
    ASSERT_NE(at, std::string::npos);
    const size_t angles = text.find("-30", at);
    ASSERT_NE(angles, std::string::npos) << "the fixture's last curve turns by -30";
    text.replace(angles, 3, "-50");
    WriteAll(level, text);

    const Outcome updated = Run("update '" + level + "'");
    ASSERT_EQ(updated.status, 0) << updated.err;
    EXPECT_EQ(updated.out,
              level + ": 2 template copies created, 4 unmodified, 0 spaced items only, 2 removed; written\n");
    EXPECT_EQ(CountOf(ReadAll(level), "\"RacetrackTemplateCopy\""), 6);
}

TEST_F(TrackBuildVerbs, ATemplateOfLengthZeroIsRefusedAndTheLevelKept) {
    std::string text = ReadAll(level);
    // The road's continuous subtree is spaced instead: the template has nothing to measure.
    const std::string continuous = "\"type\": \"RacetrackContinuous\"";
    const size_t at = text.find(continuous);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, continuous.size(), "\"type\": \"RacetrackSpaced\"");
    WriteAll(level, text);
    for (const char* verb : {"build", "update"}) {
        const Outcome o = Run(std::string(verb) + " '" + level + "'");
        EXPECT_EQ(o.status, 2) << verb;
        EXPECT_NE(o.err.find("trikerace-track: " + level + ": template 'Road' has length 0"), std::string::npos)
            << o.err;
        EXPECT_EQ(ReadAll(level), text) << verb;
    }
}

TEST_F(TrackBuildVerbs, BuildAndUpdateTakeNoOutputFlag) {
    for (const char* verb : {"build", "update"}) {
        const Outcome o = Run(std::string(verb) + " '" + level + "' --out '" + dir + "/x.json'");
        EXPECT_EQ(o.status, 2) << verb;
        EXPECT_NE(o.err.find("--out does not apply to " + std::string(verb)), std::string::npos) << o.err;
    }
}

// The world positions of a copy's road vertices, in the mesh's vertex order.
std::vector<platform::Vector3> RoadVertices(const RacetrackTemplateCopy& copy) {
    const auto* filter = copy.GetSceneObject().GetComponentInChildren<platform::MeshFilter>();
    std::vector<platform::Vector3> out;
    if (!filter || !filter->mesh) return out;
    const platform::Matrix4x4 m = filter->GetTransform().LocalToWorldMatrix();
    for (const platform::Vector3& v : filter->mesh->Vertices()) out.push_back(m.MultiplyPoint3x4(v));
    return out;
}

// The world position of the object holding a copy's road mesh.
platform::Vector3 RoadHolderPosition(const RacetrackTemplateCopy& copy) {
    const auto* filter = copy.GetSceneObject().GetComponentInChildren<platform::MeshFilter>();
    return filter ? filter->GetTransform().Position() : platform::Vector3::Zero();
}

// The largest absolute coordinate among the points (at least 1 m).
float LargestCoordinate(std::initializer_list<platform::Vector3> points) {
    float largest = 1;
    for (const platform::Vector3& p : points)
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return largest;
}

TEST_F(TrackBuildVerbs, TheGameLoadsTheBuiltCopiesJoinedAtEverySeam) {
    ASSERT_EQ(Run("build '" + level + "'").status, 0);
    trike_test::TestWorld w;  // as the game plays
    w.world.SetAssetDirectory(dir);
    w.world.LoadSceneFile(level);
    const std::vector<RacetrackTemplateCopy*> copies = w.world.FindObjectsOfType<RacetrackTemplateCopy>();
    ASSERT_EQ(copies.size(), 6u);
    // The fixture's road has two vertices per row: the first row starts a copy, the last ends it.
    for (size_t k = 0; k + 1 < copies.size(); ++k) {
        const std::vector<platform::Vector3> a = RoadVertices(*copies[k]);
        const std::vector<platform::Vector3> b = RoadVertices(*copies[k + 1]);
        ASSERT_GE(a.size(), 4u);
        ASSERT_EQ(a.size(), b.size());
        for (size_t side = 0; side < 2; ++side) {
            const platform::Vector3 end = a[a.size() - 2 + side];
            const platform::Vector3 start = b[side];
            // The builder puts both sides of a seam on one track-space position to the bit.
            // The file keeps each copy's vertices in its own mesh's frame, though, placed at
            // the copy's segment: a world position read back carries the rounding of that
            // copy's own transform. So the two sides agree to a few float steps of the
            // largest coordinate involved (vertex or mesh position), no further.
            const float step =
                std::numeric_limits<float>::epsilon() *
                LargestCoordinate({end, start, RoadHolderPosition(*copies[k]), RoadHolderPosition(*copies[k + 1])});
            const platform::Vector3 gap = end - start;
            for (const float d : {gap.x, gap.y, gap.z})
                EXPECT_LE(std::fabs(d), 4 * step) << "seam " << k << ", side " << side << ": " << d;
        }
    }
}

}  // namespace
