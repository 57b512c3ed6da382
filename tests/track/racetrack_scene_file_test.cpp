// Tracks read from scene files: the components' fields, curves as child objects in
// sibling order, the path and runtime information made when the scene loads, and
// bad track data refused with the file and the place named.
#include <gtest/gtest.h>

#include "platform/scene/scene_file.h"
#include "tests/platform/core/core_test_util.h"
#include "track_fixture.h"

using platform::Json;
using platform::Vector3;
using platform::testing::Near;

namespace {

// The child without a curve sits between two curves, so child and curve indices differ. Bend gives
// an end position and no length, and both interpolation and curve type are given as numbers.
const char* const kTrackScene = R"({
  "scene": "Inline",
  "objects": [
    { "name": "Track",
      "components": [ { "type": "Racetrack", "SegmentLength": 0.5, "BankAngleInterpolation": 1,
                        "StartCurveWidening": { "Left": 1, "Right": 0.5 }, "RespawnZOffset": 3 } ],
      "children": [
        { "name": "Straight", "components": [ { "type": "RacetrackCurve", "Length": 10 } ] },
        { "name": "Scenery" },
        { "name": "Turn", "components": [ { "type": "RacetrackCurve", "Length": 20, "Angles": [0, 90, -10],
                                              "Widening": { "Left": 2, "Right": 2 } } ] },
        { "name": "Bend", "components": [ { "type": "RacetrackCurve", "Type": 1, "EndPosition": [40, 0, 30],
                                              "IsJump": true } ] } ] } ] })";

// The name passed to Prepare belongs to no real file; it is what error messages start with. The
// scene outlives the local loader, so callers may keep the reference while their world exists.
platform::Scene& Load(trike_test::TestWorld& w, const std::string& text) {
    platform::SceneFileLoader loader(w.world);
    return loader.Commit(loader.Prepare(Json::parse(text), "inline.json"));
}

TEST(RacetrackSceneFile, TrackAndCurvesComeFromTheFile) {
    trike_test::TestWorld w;
    Load(w, kTrackScene);
    Racetrack* track = Racetrack::Instance();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->SegmentLength, 0.5f);
    EXPECT_EQ(track->BankAngleInterpolation, Racetrack1DInterpolationType::Bezier);
    EXPECT_EQ(track->StartCurveWidening, RacetrackWidening(1, 0.5f));
    const auto curves = track->Curves();
    ASSERT_EQ(curves.size(), 3u);  // "Scenery" has no curve
    EXPECT_EQ(curves[0]->Name(), "Straight");
    // Turn is the third child but the second curve: curves keep sibling order and close up over
    // children that have none.
    EXPECT_EQ(curves[1]->Name(), "Turn");
    EXPECT_EQ(curves[2]->Name(), "Bend");
    EXPECT_EQ(curves[1]->Widening, RacetrackWidening(2, 2));
    EXPECT_EQ(curves[2]->Type, RacetrackCurveType::Bezier);
    // Created with the scene: the path was generated and the curves' values written back.
    EXPECT_EQ(curves[0]->EndPosition, Vector3(0, 0, 10));
    // The file gives Bend no length, so this value has to come from the generated curve.
    EXPECT_GT(curves[2]->Length, 20.0f);
    ASSERT_TRUE(track->CurveInfos.has_value());
    ASSERT_EQ(track->CurveInfos->size(), 3u);
    // Turn starts where the 10 m of Straight end.
    EXPECT_EQ((*track->CurveInfos)[1].zOffset, 10.0f);
    EXPECT_TRUE((*track->CurveInfos)[2].IsJump);
    // The respawn offset of 3 comes from the file and is less than half of the 10 m curve, so it
    // applies in full. The height of 0.75 is not in the file and is the track's default.
    EXPECT_TRUE(Near((*track->CurveInfos)[0].RespawnPosition, Vector3(0, 0.75f, 3)));
}

// The second scene is compared with the first one's written form and not with the source text,
// because writing may spell a value differently: an option read as 1 is written by name.
TEST(RacetrackSceneFile, WrittenBackTheTrackReadsTheSame) {
    trike_test::TestWorld w;
    platform::Scene& scene = Load(w, kTrackScene);
    const Json written = platform::SceneToJson(scene);
    trike_test::TestWorld again;
    platform::Scene& reloaded = Load(again, written.dump());
    EXPECT_EQ(platform::SceneToJson(reloaded), written);
    // Both worlds are alive here. The instance is the track created last, so these curves are the
    // reloaded ones.
    const auto curves = Racetrack::Instance()->Curves();
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(curves[1]->Angles, Vector3(0, 90, -10));
}

// The message gives the file, then the path from the root of the document to the value with array
// positions as numbers, then what was expected and what was found.
TEST(RacetrackSceneFile, BadTrackDataNamesTheFileAndTheValue) {
    trike_test::TestWorld w;
    const char* const bad = R"({ "objects": [ { "name": "Track", "components": [ { "type": "Racetrack" } ],
        "children": [ { "name": "C", "components": [ { "type": "RacetrackCurve", "Length": "long" } ] } ] } ] })";
    try {
        Load(w, bad);
        FAIL() << "expected a scene file error";
    } catch (const platform::SceneFileError& e) {
        EXPECT_STREQ(e.what(),
                     "inline.json: /objects/0/children/0/components/0/Length: expected a number, got a string");
    }
    // A key that the widening does not have is an error even inside a nested value, so a misspelt
    // field cannot pass unnoticed.
    const char* const unknown = R"({ "objects": [ { "name": "Track",
        "components": [ { "type": "Racetrack", "StartCurveWidening": { "Middle": 1 } } ] } ] })";
    EXPECT_THROW(Load(w, unknown), platform::SceneFileError);
    EXPECT_EQ(Racetrack::Instance(), nullptr);  // nothing of a refused file was created
}

// The input mixes both spellings: names for the overrun mode and the curve type, and numbers for
// the others, where 1 reads as Bezier and 2 as No.
TEST(RacetrackSceneFile, OptionsAreWrittenByNameAndReadByNameOrNumber) {
    trike_test::TestWorld w;
    platform::Scene& scene = Load(w, R"({ "objects": [ { "name": "Track",
        "components": [ { "type": "Racetrack", "MeshOverrun": "Loop", "BankAngleInterpolation": 1 } ],
        "children": [ { "name": "C", "components": [ { "type": "RacetrackCurve", "Type": "Bezier",
                          "EndPosition": [0, 0, 30], "RemoveEndInternalFaces": 2 } ] } ] } ] })");
    Racetrack* track = Racetrack::Instance();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->MeshOverrun, RacetrackMeshOverrunOption::Loop);
    EXPECT_EQ(track->BankAngleInterpolation, Racetrack1DInterpolationType::Bezier);
    EXPECT_EQ(track->Curves()[0]->Type, RacetrackCurveType::Bezier);
    EXPECT_EQ(track->Curves()[0]->RemoveEndInternalFaces, RemoveInternalFacesOption::No);

    const Json written = platform::SceneToJson(scene);
    const Json& fields = written["objects"][0]["components"][0];
    EXPECT_EQ(fields["MeshOverrun"], "Loop");
    EXPECT_EQ(fields["BankAngleInterpolation"], "Bezier");
    const Json& curve = written["objects"][0]["children"][0]["components"][0];
    EXPECT_EQ(curve["Type"], "Bezier");
    // The file does not set this option, so the writer puts out defaults too, and by name.
    EXPECT_EQ(curve["RemoveStartInternalFaces"], "Auto");
    EXPECT_EQ(curve["RemoveEndInternalFaces"], "No");
}

// The second number is the largest signed 64-bit value. Cut down to 32 bits it would become −1, so
// the message shows whether the number was checked and reported whole.
TEST(RacetrackSceneFile, AnOptionNumberOutOfRangeIsRefusedWithTheValidNames) {
    trike_test::TestWorld w;
    const struct {
        const char* value;
        const char* message;
    } cases[] = {
        {"5",
         "inline.json: /objects/0/components/0/MeshOverrun: 5 is not a value of RacetrackMeshOverrunOption "
         "(Extrapolate, Loop)"},
        {"9223372036854775807",
         "inline.json: /objects/0/components/0/MeshOverrun: 9223372036854775807 is not a "
         "value of RacetrackMeshOverrunOption (Extrapolate, Loop)"},
        {"\"Clamp\"",
         "inline.json: /objects/0/components/0/MeshOverrun: 'Clamp' is not a name of "
         "RacetrackMeshOverrunOption (Extrapolate, Loop)"},
    };
    // All cases share one world, so a track left behind by a refused file would show up in the
    // instance check that ends each round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        try {
            // The value is pasted into the JSON as it stands, which is why the name in the table
            // carries its own quotes and the numbers do not.
            Load(w, std::string(R"({ "objects": [ { "name": "Track",
                "components": [ { "type": "Racetrack", "MeshOverrun": )") +
                        c.value + " } ] } ] }");
            // FAIL returns from the whole test, so a value that is wrongly accepted also ends the
            // cases after it.
            FAIL() << "expected a scene file error";
        } catch (const platform::SceneFileError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(Racetrack::Instance(), nullptr);
    }
}

}  // namespace
