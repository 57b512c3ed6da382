// The ranges of a track's values: a scene file holding a value outside them is refused
// whole, naming the file and the JSON path of the value; values at the bounds load, give
// a finite path and write back to a file that reads again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/scene/scene_file.h"
#include "track_fixture.h"

using platform::Json;

namespace {

platform::Scene& Load(trike_test::TestWorld& w, const std::string& text) {
    platform::SceneFileLoader loader(w.world);
    return loader.Commit(loader.Prepare(Json::parse(text), "inline.json"));
}

// A track with one curve; the fields given are spliced into the two components.
std::string TrackScene(const std::string& trackFields, const std::string& curveFields) {
    return R"({ "objects": [ { "name": "Track", "components": [ { "type": "Racetrack")" + trackFields +
           R"( } ], "children": [ { "name": "C", "components": [ { "type": "RacetrackCurve")" + curveFields +
           R"( } ] } ] } ] })";
}

struct Refusal {
    const char* trackFields;
    const char* curveFields;
    // What follows "inline.json: " in the message.
    const char* message;
};

class OutOfRange : public ::testing::TestWithParam<Refusal> {};

TEST_P(OutOfRange, IsRefusedNamingTheFileAndTheField) {
    const Refusal& c = GetParam();
    trike_test::TestWorld w;
    try {
        Load(w, TrackScene(c.trackFields, c.curveFields));
        FAIL() << "expected a scene file error";
    } catch (const platform::SceneFileError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("inline.json: ") + c.message);
    }
    EXPECT_EQ(Racetrack::Instance(), nullptr);  // nothing of the file was created
}

INSTANTIATE_TEST_SUITE_P(
    RacetrackLimits, OutOfRange,
    ::testing::Values(
        Refusal{R"(, "SegmentLength": 3e38)", "",
                "/objects/0/components/0/SegmentLength: 3e+38 is out of range for a segment length, which lies "
                "between 0.01 and 5 m"},
        Refusal{R"(, "SegmentLength": 0)", "",
                "/objects/0/components/0/SegmentLength: 0 is out of range for a segment length, which lies "
                "between 0.01 and 5 m"},
        Refusal{R"(, "StartCurveAngles": [0, -1e10, 0])", "",
                "/objects/0/components/0/StartCurveAngles/1: -10000000000 is out of range for an angle, which lies "
                "between -3600 and 3600 degrees"},
        Refusal{R"(, "StartCurveWidening": { "Left": 0, "Right": 1e10 })", "",
                "/objects/0/components/0/StartCurveWidening/Right: 10000000000 is out of range for a widening, which "
                "lies between -100 and 100 m"},
        Refusal{R"(, "RespawnHeight": 3e38)", "",
                "/objects/0/components/0/RespawnHeight: 3e+38 is out of range for a distance, which lies between "
                "-100000 and 100000 m"},
        Refusal{R"(, "RespawnZOffset": -3e38)", "",
                "/objects/0/components/0/RespawnZOffset: -3e+38 is out of range for a distance, which lies "
                "between -100000 and 100000 m"},
        Refusal{R"(, "LoopYOffset": 1e6)", "",
                "/objects/0/components/0/LoopYOffset: 1000000 is out of range for a distance, which lies between "
                "-100000 and 100000 m"},
        Refusal{"", R"(, "Length": 3e38)",
                "/objects/0/children/0/components/0/Length: 3e+38 is out of range for a curve length, which lies "
                "between 0 and 100000 m"},
        Refusal{"", R"(, "Length": -1)",
                "/objects/0/children/0/components/0/Length: -1 is out of range for a curve length, which lies "
                "between 0 and 100000 m"},
        Refusal{"", R"(, "Type": 1, "EndPosition": [0, 0, 3e38])",
                "/objects/0/children/0/components/0/EndPosition/2: 3e+38 is out of range for a track coordinate, "
                "which lies between -100000 and 100000 m"},
        Refusal{"", R"(, "Angles": [1e5, 0, 0])",
                "/objects/0/children/0/components/0/Angles/0: 100000 is out of range for an angle, which lies "
                "between -3600 and 3600 degrees"},
        Refusal{"", R"(, "Widening": { "Left": -1e10 })",
                "/objects/0/children/0/components/0/Widening/Left: -10000000000 is out of range for a widening, which "
                "lies between -100 and 100 m"},
        Refusal{"", R"(, "StartControlPtDist": 1e20)",
                "/objects/0/children/0/components/0/StartControlPtDist: 1e+20 is out of range for a control point "
                "distance, which lies between -10 and 10 times the span"},
        Refusal{"", R"(, "EndControlPtDist": -10.5)",
                "/objects/0/children/0/components/0/EndControlPtDist: -10.5 is out of range for a control point "
                "distance, which lies between -10 and 10 times the span"}));

TEST(RacetrackLimits, ATemplatesFieldOverrideIsCheckedWhereItIsWritten) {
    trike_test::TestWorld w;
    w.world.SetAssetDirectory(TRIKE_TEST_DATA_DIR);
    const std::string scene = R"({ "objects": [ { "name": "Track", "components": [ { "type": "Racetrack" } ],
        "children": [ { "template": "templates/track_curve.json" },
                      { "template": "templates/track_curve.json",
                        "components": [ { "type": "RacetrackCurve", "Length": 1e9 } ] } ] } ] })";
    try {
        Load(w, scene);
        FAIL() << "expected a scene file error";
    } catch (const platform::SceneFileError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "inline.json: /objects/0/children/1/components/0/Length: 1000000000 is out of range for a curve length, "
            "which lies between 0 and 100000 m");
    }
}

TEST(RacetrackLimits, ValuesAtTheBoundsLoadGiveAFinitePathAndReadBack) {
    // Every bound at once, in a track that stays inside the coordinate range: the largest
    // segments and control distances, a Bezier curve across nearly the whole range (its
    // written length is about the longest a Bezier curve gets), the widest widenings, the
    // largest angles, an arc of the longest length turning ten times, and an arc of length 0.
    trike_test::TestWorld w;
    platform::Scene& scene = w.world.LoadSceneFile(std::string(TRIKE_TEST_DATA_DIR) + "/scenes/track_extremes.json");
    Racetrack* track = Racetrack::Instance();
    ASSERT_NE(track, nullptr);
    const auto curves = track->Curves();
    ASSERT_EQ(curves.size(), 5u);
    EXPECT_GT(curves[1]->Length, 49000.0f);  // about 10,000 segments of 5 m
    EXPECT_GT(curves[2]->Length, 49000.0f);
    size_t turns = 0;
    for (const auto& seg : track->Segments()) turns += seg->Curve.Get() == curves[3] ? 1 : 0;
    EXPECT_EQ(turns, 20000u);
    // Only the arc of length 0 is refused.
    ASSERT_EQ(w.log.Messages(platform::LogLevel::Error).size(), 1u);
    EXPECT_TRUE(w.log.Contains(platform::LogLevel::Error, "Curve (None) is an arc with Length 0"));
    for (const auto& seg : track->Segments()) {
        for (const float f :
             {seg->Position.x, seg->Position.y, seg->Position.z, seg->Direction.x, seg->Direction.y, seg->Direction.z,
              seg->DirectionDelta.x, seg->DirectionDelta.y, seg->DirectionDelta.z, seg->Widening.Left,
              seg->Widening.Right, seg->WideningDelta.Left, seg->WideningDelta.Right}) {
            ASSERT_TRUE(std::isfinite(f));
        }
        ASSERT_LE(std::fabs(seg->Position.x), RacetrackLimits::kMaxCoordinate);
        ASSERT_LE(std::fabs(seg->Position.y), RacetrackLimits::kMaxCoordinate);
        ASSERT_LE(std::fabs(seg->Position.z), RacetrackLimits::kMaxCoordinate);
    }
    const Json written = platform::SceneToJson(scene);
    trike_test::TestWorld again;
    platform::Scene& reloaded = Load(again, written.dump());
    EXPECT_EQ(platform::SceneToJson(reloaded), written);
}

TEST(RacetrackLimits, OnlyTheSceneFileReaderChecks) {
    // Values set by code are the code's business: the writer and a duplicate take them as they are.
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.track->RespawnHeight = 1e30f;
    b.Arc(1).Widening = RacetrackWidening(1e10f, 0);
    b.Build();
    ASSERT_NE(w.world.ActiveScene(), nullptr);
    EXPECT_NO_THROW(platform::SceneToJson(*w.world.ActiveScene()));
    platform::SceneObject* copy = nullptr;
    EXPECT_NO_THROW(copy = &w.world.Instantiate(b.object));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Racetrack>()->RespawnHeight, 1e30f);
}

}  // namespace
