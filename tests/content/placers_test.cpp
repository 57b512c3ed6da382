// Placing objects on the track's path, the row spawner's curve jump, and the random
// variations of scenery (template choice, removal, rotation) with fixed seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

#include "content/cloud_spawner.h"
#include "content/hide_chance.h"
#include "content/racetrack_object_placer.h"
#include "content/racetrack_object_spawner.h"
#include "content/random_object_spawner.h"
#include "content/random_rotation.h"
#include "content/spawner_recycler.h"
#include "content/world_bounds.h"
#include "platform/core/random.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "tests/support/expect_near.h"
#include "tests/support/test_world.h"
#include "tests/track/track_fixture.h"

using platform::Quaternion;
using platform::Random;
using platform::SceneObject;
using platform::Vector3;

namespace {

using trike_test::ExpectNear;

// A 200 m track that climbs, turns and banks, so every angle of the direction shows:
// 801 segments of 0.25 m with the closing one, a total length of 200.25 m.
Racetrack& HillyTurn(trike_test::TestWorld& w) {
    // The builder is a local that ends here, while callers go on using the returned track, so the
    // world passed in has to outlive that reference.
    TrackBuilder b(w);
    b.Arc(100, {-6, 40, -15});
    b.Arc(100, {4, -70, 10});
    return b.Build();
}

// One row of the table below. The value goes into the distance field that belongs to the type, and
// the expected segment is that distance in metres divided by 0.25, rounded down.
struct PlaceCase {
    const char* name;
    PlacingType type;
    float value;           // the distance field of the type
    float verticalOffset;  // metres
    int segment;           // where the object must stand
};

}  // namespace

// The fixture holds no state, so a case builds its own world and track and cannot see what another
// case placed.
class PlacerCases : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlacerCases, StandsOnTheSegmentTurnedWithThePathAndRaisedAlongWorldUp) {
    const PlaceCase& c = GetParam();
    trike_test::TestWorld w;
    Racetrack& track = HillyTurn(w);
    // The segment numbers in the table are derived from this length. If the track's shape changes,
    // the test stops here instead of failing later with a puzzling position.
    ASSERT_FLOAT_EQ(track.Path()->TotalLength(), 200.25f);
    SceneObject& object = w.Object("Marker");
    // The component is added while its object is inactive, so all its fields are filled in before
    // activation. The frame that follows then does the placing.
    object.SetActive(false);
    auto& placer = object.AddComponent<RacetrackObjectPlacer>();
    placer.placingType = c.type;
    // The fields that do not belong to the type are set to 0. Reading the wrong one would show: 30
    // m from the start is segment 120, while 0 m is segment 0.
    placer.distanceFromStart = c.type == PlacingType::FromStart ? c.value : 0;
    placer.distanceFromEnd = c.type == PlacingType::FromEnd ? c.value : 0;
    placer.relativeDistance = c.type == PlacingType::Relative ? c.value : 0;
    placer.verticalOffset = c.verticalOffset;
    object.SetActive(true);
    w.Step();

    const RacetrackSegmentPtr seg = track.GetSegment(c.segment);
    // The offset is added along world y, not along the tilted up direction of the segment. The
    // halfway case shows the difference, because it lifts the object by 2 m over a banked segment.
    ExpectNear(object.GetTransform().Position(), seg->Position + Vector3(0, c.verticalOffset, 0));
    // The rotations are compared by the angle between them, since a quaternion and its negation
    // have different components but are the same rotation.
    EXPECT_LT(Quaternion::Angle(object.GetTransform().Rotation(), Quaternion::Euler(seg->Direction)), 0.01f);
    EXPECT_TRUE(w.log.Messages(platform::LogLevel::Error).empty());
}

// An object stands at the start of the segment its distance falls in, not somewhere inside it:
// 30.2 / 0.25 = 120.8, which gives segment 120. A distance before the start is held at segment 0,
// but one past the end is not held back: 200.25 + 3 = 203.25 m. The case names become part of the
// test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(RacetrackObjectPlacer, PlacerCases,
                         testing::Values(PlaceCase{"FromStart", PlacingType::FromStart, 30, 0, 120},
                                         PlaceCase{"FromStartInsideASegment", PlacingType::FromStart, 30.2f, 1.5f, 120},
                                         PlaceCase{"BeforeTheStartIsSegmentZero", PlacingType::FromStart, -5, 0, 0},
                                         // 200.25 − 10 = 190.25, floor(190.25 / 0.25) = 761.
                                         PlaceCase{"FromEnd", PlacingType::FromEnd, 10, 0, 761},
                                         // Past the end the path goes straight on: 203.25 m is segment 813.
                                         PlaceCase{"FromEndPastTheEnd", PlacingType::FromEnd, -3, 0, 813},
                                         // Halfway: 100.125 m, segment 400, a turned, pitched and banked one.
                                         PlaceCase{"RelativeHalfway", PlacingType::Relative, 0.5f, 2, 400},
                                         PlaceCase{"RelativeStart", PlacingType::Relative, 0, 0, 0}),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(RacetrackObjectPlacer, HalfwayTheObjectFollowsPitchHeadingAndBank) {
    trike_test::TestWorld w;
    Racetrack& track = HillyTurn(w);
    auto& placer = w.Add<RacetrackObjectPlacer>("Marker");
    placer.placingType = PlacingType::Relative;
    placer.relativeDistance = 0.5f;
    w.Step();
    const Vector3 direction = track.GetSegment(400)->Direction;
    // Pitch and bank must both be clearly non-zero at this segment. On a flat one, a placer that
    // turned the object by heading alone would pass the checks below.
    ASSERT_GT(std::abs(direction.x), 1.0f);
    ASSERT_GT(std::abs(direction.z), 1.0f);
    const platform::Transform& t = placer.GetTransform();
    ExpectNear(t.Forward(), Quaternion::Euler(direction) * Vector3::Forward());
    // A roll about the forward axis leaves Forward unchanged, so it takes the Up direction to show
    // that the bank was applied.
    ExpectNear(t.Up(), Quaternion::Euler(direction) * Vector3::Up());
}

TEST(RacetrackObjectPlacer, MovesItsTargetAndNotItself) {
    trike_test::TestWorld w;
    Racetrack& track = HillyTurn(w);
    SceneObject& target = w.Object("Finish line");
    SceneObject& object = w.Object("Placer");
    object.SetActive(false);
    auto& placer = object.AddComponent<RacetrackObjectPlacer>();
    // With a target set, the placer's own object is just the holder of the settings. The type is
    // left at its default, which here has to measure from the start: 50 m / 0.25 m = segment 200.
    placer.target = target.GetTransform();
    placer.distanceFromStart = 50;
    object.GetTransform().SetPosition({1, 2, 3});
    object.SetActive(true);
    w.Step();
    ExpectNear(target.GetTransform().Position(), track.GetSegment(200)->Position);
    // An exact comparison is right here, because the placer's own transform must not be written at
    // all.
    EXPECT_EQ(object.GetTransform().Position(), Vector3(1, 2, 3));
}

TEST(RacetrackObjectPlacer, WithoutATrackLogsAndLeavesTheTargetWhereItIs) {
    trike_test::TestWorld w;
    SceneObject& object = w.Object("Marker");
    object.GetTransform().SetPosition({4, 5, 6});
    // No target is set, so the object that would be moved is the placer's own. Its position of (4,
    // 5, 6) makes an unwanted move to the origin visible too.
    object.AddComponent<RacetrackObjectPlacer>().distanceFromStart = 30;
    w.Step();
    // The whole list is compared, so a second copy of the message, or any other error, fails the
    // test as well.
    EXPECT_EQ(w.log.Messages(platform::LogLevel::Error), std::vector<std::string>{"Racetrack is not found"});
    EXPECT_EQ(object.GetTransform().Position(), Vector3(4, 5, 6));
}

TEST(RacetrackObjectPlacer, APlacingTypeOutsideTheThreeIsRefused) {
    trike_test::TestWorld w;
    // A track is present, so the exception cannot be put down to a missing one.
    HillyTurn(w);
    SceneObject& object = w.Object("Marker");
    object.SetActive(false);
    auto& placer = object.AddComponent<RacetrackObjectPlacer>();
    placer.placingType = static_cast<PlacingType>(3);
    // Start is called directly on an inactive object, which brings the exception straight to the
    // test instead of through a frame of the world.
    EXPECT_THROW(placer.Start(), std::out_of_range);
    EXPECT_FALSE(placer.IsFromStart() || placer.IsFromEnd() || placer.IsRelative());
}

TEST(RacetrackObjectSpawner, JumpToCurveMovesTheStartToTheEndOfThatCurve) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(50);
    b.Arc(30, {0, 20, 0});
    b.Bezier({0, 0, 40});
    b.Build();
    auto& spawner = w.Add<RacetrackObjectSpawner>("Coins");
    struct Jump {
        int curve;
        float startDistance;
    };
    // The distances are sums of curve lengths: curve 0 ends at 50 m and curve 1 at 50 + 30 = 80 m.
    // Index -1 stands for the start of the track. It comes last, when startDistance is 80, so the
    // expected 0 cannot be a leftover initial value.
    for (const Jump& j : {Jump{0, 50}, Jump{1, 80}, Jump{-1, 0}}) {
        spawner.jumpToCurve = j.curve;
        spawner.JumpToCurve();
        EXPECT_FLOAT_EQ(spawner.startDistance, j.startDistance) << "curve " << j.curve;
    }
    // A Bezier curve's length is the one the path measured.
    spawner.jumpToCurve = 2;
    spawner.JumpToCurve();
    // The test gives a lower bound instead of an exact length: the two arcs take 80 m, and the
    // Bezier curve must add more than 39 m to that.
    EXPECT_GT(spawner.startDistance, 80 + 39.0f);
    const float before = spawner.startDistance;
    // The curves are numbered 0 to 2, so 3 is the first index past them. The jump must fail before
    // it writes startDistance, which is why the old value is compared afterwards.
    spawner.jumpToCurve = 3;
    EXPECT_THROW(spawner.JumpToCurve(), std::out_of_range);
    EXPECT_EQ(spawner.startDistance, before);
}

TEST(RacetrackObjectSpawner, EditedSettingsKeepTheCurveIndexOnTheTrack) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(50);
    b.Arc(30);
    Racetrack& track = b.Build();
    auto& spawner = w.Add<RacetrackObjectSpawner>("Coins");
    // With two curves the last index is 1, so 5 is pulled back to 1 while 1 and 0 stay as they
    // are.
    for (const auto& [set, kept] : {std::pair{5, 1}, std::pair{1, 1}, std::pair{0, 0}}) {
        spawner.jumpToCurve = set;
        spawner.OnSettingsEdited();
        EXPECT_EQ(spawner.jumpToCurve, kept);
    }
    // The test never assigns the track field, so OnSettingsEdited must have looked the track up
    // and stored it.
    EXPECT_EQ(spawner.track.Get(), &track) << "the track found is kept";
}

TEST(RacetrackObjectSpawner, GetTrackWithoutATrackLogsAndReturnsNone) {
    trike_test::TestWorld w;
    auto& spawner = w.Add<RacetrackObjectSpawner>("Coins");
    spawner.startDistance = 7;
    EXPECT_EQ(spawner.GetTrack(), nullptr);
    // JumpToCurve needs the track as well, so it logs the same message again, which makes two in
    // the list below. With no track it returns without touching startDistance.
    spawner.JumpToCurve();
    EXPECT_EQ(spawner.startDistance, 7);
    EXPECT_EQ(w.log.Messages(platform::LogLevel::Error),
              (std::vector<std::string>{"Racetrack is not found", "Racetrack is not found"}));
}

// A row laid out while editing: a tool's world (not playing) with the curved track.
struct RowScene {
    // Members are initialised in the order they are declared, and those below are made from the
    // world, so it has to stay first. Passing false makes it a world that is not playing, the
    // state in which UpdateObjects lays a row.
    trike_test::TestWorld w{false};
    Racetrack& track = HillyTurn(w);
    SceneObject& templates = w.Object("Templates");
    SceneObject& coin = w.Object("Coin", &templates.GetTransform());
    SceneObject& gem = w.Object("Gem", &templates.GetTransform());
    RacetrackObjectSpawner& row = w.Add<RacetrackObjectSpawner>("Row");

    RowScene() {
        // Switching off the parent hides both templates at once and leaves their own active flags
        // alone.
        templates.SetActive(false);
        row.objectPrefab = coin;
    }
    // The templates hang under another object, so the children of the row are just the copies it
    // laid. The list is read anew on each call and therefore reflects the latest update.
    std::vector<platform::Transform*> Objects() { return row.GetTransform().Children(); }
};

TEST(RacetrackObjectSpawner, UpdateObjectsLaysTheRowAlongThePathWhileEditing) {
    struct Case {
        const char* name;
        RacetrackDistanceMeasurementType type;
        float centerOffset;
        bool straighten;
        float spacing;  // metres between objects, as the settings give it
    };
    // The spacing in the relative case is a share of the whole path: 0.1 * 200.25 m = 20.025 m.
    // Its last object stands at 90.1 + 5 * 20.025 = 190.225 m, still on the track.
    for (const Case& c : {Case{"Units", RacetrackDistanceMeasurementType::Units, 0, false, 5},
                          Case{"RelativeOffCentre", RacetrackDistanceMeasurementType::Relative, 2, false, 20.025f},
                          Case{"Upright", RacetrackDistanceMeasurementType::Units, -1.5f, true, 5}}) {
        RowScene s;
        s.row.distanceType = c.type;
        // Both spacing settings are filled in for all three cases, so the result depends on
        // distanceType choosing the right one.
        s.row.objectDistance = 5;
        s.row.distanceRelative = 0.1f;
        s.row.objectNum = 6;
        // The start is deliberately not a multiple of 0.25 m. 90.1 m lies 0.1 m into segment 360,
        // so the offset within a segment counts too. With 5 m spacing the row runs to 115.1 m and
        // crosses the joint between the arcs at 100 m.
        s.row.startDistance = 90.1f;
        s.row.centerOffset = c.centerOffset;
        s.row.straightenVertically = c.straighten;
        s.row.UpdateObjects();
        // No frame is run before the children are read, so the copies must exist as soon as
        // UpdateObjects returns.
        const auto objects = s.Objects();
        ASSERT_EQ(objects.size(), 6u) << c.name;
        for (size_t i = 0; i < objects.size(); ++i) {
            const float z = 90.1f + static_cast<float>(i) * c.spacing;
            float segZ = 0;
            const RacetrackSegmentPtr seg = s.track.Path()->GetSegmentAndOffset(z, segZ);
            const platform::Matrix4x4 toTrack = seg->GetSegmentToTrack(segZ);
            // The matrix maps points, so directions are obtained as differences: a point one metre
            // to the side, or one metre up, minus the centre point at the same distance.
            const Vector3 centre = toTrack.MultiplyPoint3x4({0, 0, segZ});
            const Vector3 right = toTrack.MultiplyPoint3x4({1, 0, segZ}) - centre;
            const Vector3 up = toTrack.MultiplyPoint3x4({0, 1, segZ}) - centre;
            const platform::Transform& t = *objects[i];
            EXPECT_EQ(t.Name(), "Coin");
            // The side offset follows the banked right direction, and the height of 1 m follows
            // the banked up direction. This holds for the upright case too, where straightening
            // changes the rotation and not the position.
            ExpectNear(t.Position(), centre + right * c.centerOffset + up * 1.0f, 2e-4f);
            if (c.straighten) {
                ExpectNear(t.Up(), Vector3::Up());
            } else {
                ExpectNear(t.Up(), up);
            }
        }
    }
}

TEST(RacetrackObjectSpawner, UpdateObjectsReplacesTheRowAndDrawsTemplatesWhenAsked) {
    RowScene s;
    s.row.objectNum = 40;
    // From here on the templates come from objectPrefabs. With 40 objects and two templates the
    // fixed seed yields both, which the set of names confirms.
    s.row.useRandom = true;
    s.row.objectPrefabs = {s.coin, s.gem};
    s.row.RandomZVar = 1;
    s.row.centerOffsetRange = {-3, 3};
    // The generator is shared, so it is seeded directly before the update. Any draw in between
    // would shift the row.
    Random::InitState(7);
    s.row.UpdateObjects();
    ASSERT_EQ(s.Objects().size(), 40u);
    std::set<std::string> names;
    for (const platform::Transform* t : s.Objects()) names.insert(t->Name());
    EXPECT_EQ(names, (std::set<std::string>{"Coin", "Gem"}));
    std::vector<Vector3> positions;
    for (const platform::Transform* t : s.Objects()) positions.emplace_back(t->Position());

    // The same seed lays the same row, in place of the old one.
    Random::InitState(7);
    s.row.UpdateObjects();
    // The count is 40 and not 80, so the previous row is already gone when UpdateObjects returns.
    // The positions can be compared exactly, because the same draws go through the same
    // arithmetic.
    ASSERT_EQ(s.Objects().size(), 40u);
    for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(s.Objects()[i]->Position(), positions[i]);

    // A count of zero is a valid setting that clears the row, unlike a missing template, which
    // leaves it standing.
    s.row.objectNum = 0;
    s.row.UpdateObjects();
    EXPECT_TRUE(s.Objects().empty());
}

TEST(RacetrackObjectSpawner, UpdateObjectsDoesNothingAtPlayTimeOrWithoutATemplate) {
    {
        // The default test world is playing. The template and the count are both valid here, so
        // play time is the one reason left for laying nothing.
        trike_test::TestWorld w;
        HillyTurn(w);
        SceneObject& coin = w.Object("Coin");
        auto& row = w.Add<RacetrackObjectSpawner>("Row");
        row.objectPrefab = coin;
        row.objectNum = 3;
        row.UpdateObjects();
        w.Step();
        EXPECT_EQ(row.GetTransform().ChildCount(), 0);
    }
    RowScene s;
    s.row.objectNum = 3;
    s.row.UpdateObjects();
    s.row.objectPrefab = nullptr;
    s.row.UpdateObjects();
    EXPECT_EQ(s.Objects().size(), 3u) << "the row is kept";
    s.row.useRandom = true;
    // A single empty entry is enough to refuse the whole update before the old row is removed. The
    // single objectPrefab is still none at this point, but with useRandom set it is not the one
    // reported.
    s.row.objectPrefabs = {s.coin, nullptr};
    s.row.UpdateObjects();
    EXPECT_EQ(s.Objects().size(), 3u);
    const auto errors = s.w.log.Messages(platform::LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("objectPrefab is none"), std::string::npos);
    EXPECT_NE(errors[1].find("objectPrefabs is none"), std::string::npos);
}

TEST(RandomObjectSpawner, CopiesTheTemplateTheSharedGeneratorPicks) {
    trike_test::TestWorld w;
    SceneObject& templates = w.Object("Templates");
    // The templates are hidden through their parent, which lets a copy under an active object be
    // active in the hierarchy, as checked below.
    templates.SetActive(false);
    const std::vector<std::string> names = {"Tree", "Rock", "Bush"};
    std::vector<platform::Ref<platform::Transform>> prefabs;
    for (const std::string& name : names) {
        SceneObject& prefab = w.Object(name, &templates.GetTransform());
        prefab.GetTransform().SetLocalPosition({0, 0.5f, 0});
        prefabs.emplace_back(prefab.GetTransform());
    }
    std::set<std::string> chosen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        // The expected name is found by making the same draw in advance. The integer range leaves
        // out its upper bound, so 0 to 3 gives the indices 0, 1 and 2. Seeding again afterwards
        // hands the spawner the same number.
        const std::string& expected = names[static_cast<size_t>(Random::Range(0, 3))];
        Random::InitState(seed);
        SceneObject& object = w.Object("Spot");
        // The copy is made on activation, without waiting for a frame, so Prefabs must be filled
        // while the object is inactive.
        object.SetActive(false);
        object.AddComponent<RandomObjectSpawner>().Prefabs = prefabs;
        object.GetTransform().SetPosition({10, 0, 0});
        object.SetActive(true);
        ASSERT_EQ(object.GetTransform().ChildCount(), 1);
        const platform::Transform& copy = *object.GetTransform().GetChild(0);
        EXPECT_EQ(copy.Name(), expected) << "seed " << seed;
        EXPECT_TRUE(copy.GetSceneObject().ActiveInHierarchy());
        // The template's local position is kept under the new parent: (10, 0, 0) + (0, 0.5, 0).
        ExpectNear(copy.Position(), {10, 0.5f, 0});
        // Seeding also resets the draw count, so the test's own draw is not included. One draw per
        // spawner keeps later users of the shared generator in step.
        EXPECT_EQ(Random::DrawCount(), 1u);
        chosen.insert(copy.Name());
    }
    EXPECT_EQ(chosen.size(), names.size()) << "every template can be chosen";
}

TEST(RandomObjectSpawner, CopiesOneTemplateWhenItsSceneFileLoads) {
    trike_test::TestWorld w;
    const platform::Json scene = platform::Json::parse(R"({"objects": [
        {"name": "Templates", "active": false, "children": [{"name": "Tree"}, {"name": "Rock"}]},
        {"name": "Spot", "position": [5, 0, 40],
         "components": [{"type": "RandomObjectSpawner", "Prefabs": ["Templates/Tree", "Templates/Rock"]}]}
    ]})");
    platform::SceneFileLoader loader(w.world);
    platform::Scene& loaded = loader.Commit(loader.Prepare(scene, "spots.json"));
    SceneObject* spot = w.world.FindByPath(loaded, "Spot");
    ASSERT_NE(spot, nullptr);
    ASSERT_EQ(spot->GetTransform().ChildCount(), 1);
    const platform::Transform& copy = *spot->GetTransform().GetChild(0);
    // The generator is not seeded here, so either template is a correct choice.
    EXPECT_TRUE(copy.Name() == "Tree" || copy.Name() == "Rock") << copy.Name();
    EXPECT_TRUE(copy.GetSceneObject().ActiveInHierarchy());
    // The copy already exists after Commit. The extra frame shows that starting the component does
    // not make a second one.
    w.Step();
    EXPECT_EQ(spot->GetTransform().ChildCount(), 1) << "copied once";
    EXPECT_TRUE(w.log.Messages(platform::LogLevel::Error).empty());
}

TEST(RandomObjectSpawner, WithoutTemplatesLogsAndCopiesNothing) {
    trike_test::TestWorld w;
    auto& spawner = w.Add<RandomObjectSpawner>("Spot");
    EXPECT_EQ(spawner.GetTransform().ChildCount(), 0);
    // The error is there without a frame having run, and it names the object, so the faulty spot
    // can be found in a large scene.
    ASSERT_EQ(w.log.Messages(platform::LogLevel::Error).size(), 1u);
    EXPECT_NE(w.log.Messages(platform::LogLevel::Error)[0].find("'Spot'"), std::string::npos);
}

TEST(HideChance, RemovesTheObjectWhenTheDrawIsBelowChance) {
    struct Case {
        float chance;
        bool removed;  // on every seed
    };
    // Chances outside 0 to 1 need no clamping: no draw is below -0.5, and all are below 1.5.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{-0.5f, false}, Case{1.5f, true}}) {
        trike_test::TestWorld w;
        for (uint32_t seed = 1; seed <= 50; ++seed) {
            Random::InitState(seed);
            SceneObject& object = w.Object("Tree");
            object.AddComponent<HideChance>().Chance = c.chance;
            // The reference becomes empty when its object is destroyed, so it can be tested after
            // the frame without touching a dead object.
            platform::Ref<SceneObject> ref(object);
            w.Step();
            EXPECT_EQ(!ref, c.removed) << "chance " << c.chance << " seed " << seed;
        }
    }
}

TEST(HideChance, ADrawEqualToChanceKeepsTheObject) {
    // The same rule that keeps an object at Chance 1 for a draw of exactly 1.
    for (uint32_t seed : {3u, 17u, 99u}) {
        Random::InitState(seed);
        const float r = Random::Value();
        // nextafter gives the smallest float above r. The two chances are one step apart, which
        // pins the comparison to strictly below.
        for (const auto& [chance, removed] : {std::pair{r, false}, std::pair{std::nextafter(r, 2.0f), true}}) {
            trike_test::TestWorld w;
            Random::InitState(seed);
            SceneObject& object = w.Object("Tree");
            object.AddComponent<HideChance>().Chance = chance;
            platform::Ref<SceneObject> ref(object);
            w.Step();
            EXPECT_EQ(!ref, removed) << "seed " << seed;
        }
    }
}

TEST(RandomRotation, TurnsAboutTheOwnUpAxisOnTopOfTheRotation) {
    struct Case {
        float minY, maxY;
    };
    // The range from 90 to 90 leaves a single possible angle, and the one from -45 to 10 covers
    // negative turns.
    for (const Case& c : {Case{0, 360}, Case{90, 90}, Case{-45, 10}}) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            trike_test::TestWorld w;
            Random::InitState(seed);
            const float a = Random::Range(c.minY, c.maxY);
            ASSERT_GE(a, c.minY);
            ASSERT_LE(a, c.maxY);
            Random::InitState(seed);
            SceneObject& object = w.Object("Rock");
            // The starting rotation is tilted, so a turn about world up would give a different
            // result from one about the object's own up axis.
            const Quaternion start = Quaternion::Euler(20, 30, 40);
            object.GetTransform().SetRotation(start);
            auto& rotation = object.AddComponent<RandomRotation>();
            rotation.MinY = c.minY;
            rotation.MaxY = c.maxY;
            w.Step();
            // Multiplying on the right applies the turn in the object's own frame, before the
            // starting rotation. With the factors swapped it would be a turn about world up.
            const Quaternion expected = start * Quaternion::AngleAxis(a, Vector3::Up());
            EXPECT_LT(Quaternion::Angle(object.GetTransform().Rotation(), expected), 0.01f) << "seed " << seed;
            // The own up axis stays where it was.
            ExpectNear(object.GetTransform().Up(), start * Vector3::Up());
        }
    }
}

TEST(WorldBounds, FollowsOverTheGroundKeepingItsHeight) {
    trike_test::TestWorld w;
    SceneObject& trike = w.Object("Trike");
    auto& backdrop = w.Add<WorldBounds>("Backdrop");
    backdrop.GetTransform().SetPosition({0, -80, 0});
    w.Step();
    EXPECT_EQ(backdrop.GetTransform().Position(), Vector3(0, -80, 0)) << "nothing to follow yet";
    // Follow is set after a frame has already run, so it has to be read while the game runs and
    // not just once at the start.
    backdrop.Follow = trike.GetTransform();
    for (const Vector3 p : {Vector3(3, 1, 10), Vector3(-250, 40, 900), Vector3(5, -300, 5)}) {
        trike.GetTransform().SetPosition(p);
        w.Step();
        // x and z are taken over in the same frame, while y stays at -80 whether the followed
        // object climbs to 40 or falls to -300.
        EXPECT_EQ(backdrop.GetTransform().Position(), Vector3(p.x, -80, p.z));
    }
}

TEST(Placers, ReadTheirFieldsFromASceneFileByName) {
    trike_test::TestWorld w;
    const platform::Json scene = platform::Json::parse(R"({"objects": [
        {"name": "Recycler", "components": [{"type": "SpawnerRecycler", "spawnRuntime": false,
            "strategy": "Visibility", "recycleType": "Timer", "recycleTime": 3, "recycleOffset": 4,
            "spawnDistance": 50}]},
        {"name": "Finish", "components": [{"type": "RacetrackObjectPlacer", "placingType": "FromEnd",
            "distanceFromEnd": 15, "verticalOffset": 0.5}]},
        {"name": "Row", "components": [{"type": "RacetrackObjectSpawner", "distanceType": "Relative",
            "jumpToCurve": 2, "centerOffsetRange": [-2, 2], "objectNum": 6}]},
        {"name": "Clouds", "components": [{"type": "CloudSpawner"}, {"type": "HideChance", "Chance": 0},
            {"type": "RandomRotation", "MinY": 10, "MaxY": 20}, {"type": "WorldBounds", "Follow": "Finish"}]}
    ]})");
    platform::SceneFileLoader loader(w.world);
    // No frame is run after loading, so the checks below see the values from the file and no
    // effects of play.
    loader.Commit(loader.Prepare(scene, "placers.json"));
    auto* recycler = w.world.FindObjectOfType<SpawnerRecycler>();
    ASSERT_NE(recycler, nullptr);
    EXPECT_FALSE(recycler->spawnRuntime);
    EXPECT_EQ(recycler->strategy, RecycleStrategy::Visibility);
    // The enum is read by its name, and the strategy object has to be built from the loaded value,
    // not from the default the field had before.
    EXPECT_NE(dynamic_cast<VisibilityRecycleStrategy*>(recycler->Strategy()), nullptr);
    EXPECT_TRUE(recycler->IsTimeType());
    EXPECT_EQ(recycler->spawnDistance, 50);
    auto* placer = w.world.FindObjectOfType<RacetrackObjectPlacer>();
    ASSERT_NE(placer, nullptr);
    EXPECT_TRUE(placer->IsFromEnd());
    EXPECT_EQ(placer->distanceFromEnd, 15);
    auto* row = w.world.FindObjectOfType<RacetrackObjectSpawner>();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->IsRelative());
    // A two-element array in the file becomes a vector, with the lower bound in x and the upper
    // one in y.
    EXPECT_EQ(row->centerOffsetRange, platform::Vector2(-2, 2));
    EXPECT_EQ(row->objectNum, 6);
    ASSERT_NE(w.world.FindObjectOfType<CloudSpawner>(), nullptr);
    EXPECT_EQ(w.world.FindObjectOfType<RandomRotation>()->MaxY, 20);
    // The file gives the name of an object, while the field holds a transform. The loader must
    // resolve it to the transform of the object that also carries the placer.
    EXPECT_EQ(w.world.FindObjectOfType<WorldBounds>()->Follow.Get(), &placer->GetTransform());
}
