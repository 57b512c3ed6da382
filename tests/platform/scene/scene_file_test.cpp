// Scene files: loading a tree with its references (paths, "#id", "@template"),
// template instances, writing a scene back, refusing broken files whole, and the
// scene service (asynchronous and single-mode loads, survivors, finding by type).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/scene_file.h"
#include "tests/platform/core/core_test_util.h"
#include "tests/platform/scene/scene_probe.h"
#include "tests/support/test_world.h"

namespace trike_test {
namespace {

using platform::LoadSceneMode;
using platform::Quaternion;
using platform::Scene;
using platform::SceneFileError;
using platform::SceneObject;
using platform::Vector3;
using platform::testing::SameRotation;

// The macro is a string literal set by the build, so std::string must come first for + to join the
// parts. Tests compare the result exactly with Scene::Path() and with the start of error messages.
std::string Data(const std::string& file) { return std::string(TRIKE_TEST_DATA_DIR) + "/" + file; }

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is returned. Truncation replaces what an earlier run left under the same name,
// so two tests must not share a name if they could run at the same time.
std::string WriteTemp(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + "trike_scene_" + name + ".json";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

// Keeps the order of the input, so comparing the result with a Calls list checks the order of a
// lookup as well as its content.
std::vector<std::string> NamesOf(const std::vector<Probe*>& probes) {
    std::vector<std::string> names;
    names.reserve(probes.size());
    for (Probe* p : probes) names.push_back(p->Name());
    return names;
}

class SceneFiles : public SceneTest {
protected:
    // Runs after the member w is constructed and before the test body, so the asset directory is
    // in place when the first "@file" reference or template is resolved.
    SceneFiles() { w.world.SetAssetDirectory(TRIKE_TEST_DATA_DIR); }
    Scene& LoadGarage() { return w.world.LoadSceneFile(Data("scenes/garage.json")); }
    // For paths that must exist. A test that expects no object calls FindByPath itself and
    // compares with nullptr, as the "Track/Curve[2]" check does.
    SceneObject& Find(const Scene& scene, const std::string& path) {
        SceneObject* o = w.world.FindByPath(scene, path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Each test gets a new fixture and so a new world. The base class has cleared the call log
    // before this member is constructed.
    TestWorld w;
};

TEST_F(SceneFiles, LoadBuildsTheTreeWithItsObjectSettings) {
    Scene& s = LoadGarage();
    EXPECT_EQ(s.Name(), "garage") << "named after its file";
    EXPECT_EQ(s.Path(), Data("scenes/garage.json"));
    // An ASSERT, because the lookups below make no sense on a tree of another shape. The roots in
    // file order are Track, Popup, Coin 1 and Spawner; the round-trip test indexes them by that
    // order.
    ASSERT_EQ(s.RootObjects().size(), 4u);

    SceneObject& track = Find(s, "Track");
    EXPECT_EQ(track.GetTransform().LocalPosition(), Vector3(0, 0, 10));
    // A quaternion and its negation describe the same rotation, so an exact comparison of the four
    // numbers could fail on a correct load.
    EXPECT_TRUE(SameRotation(track.GetTransform().LocalRotation(), Quaternion::Euler(0, 90, 0)));
    ASSERT_EQ(track.GetTransform().ChildCount(), 3);
    SceneObject& finish = Find(s, "Track/Finish");
    EXPECT_EQ(finish.Tag(), "Finish");
    EXPECT_EQ(finish.Layer(), 2);
    EXPECT_EQ(finish.GetTransform().LocalScale(), Vector3(4, 1, 1));
    // Popup is found although it is inactive: a path lookup does not skip such objects, unlike
    // FindObjectsOfType.
    EXPECT_FALSE(Find(s, "Popup").ActiveSelf());
    EXPECT_EQ(track.GetComponent<Probe>()->value, 1);
}

TEST_F(SceneFiles, ReferencesResolveByPathIdAndTemplateFile) {
    Scene& s = LoadGarage();
    SceneObject& track = Find(s, "Track");
    auto& probe = *track.GetComponent<Probe>();
    // Taken by child index and not by path, so that the path checks below are measured against
    // something independent of path lookup.
    SceneObject& secondCurve = track.GetTransform().GetChild(1)->GetSceneObject();
    EXPECT_EQ(probe.target.Get(), &secondCurve) << "\"Name[k]\" picks the k-th sibling of that name";
    EXPECT_EQ(w.world.FindByPath(s, "Track/Curve[1]"), &secondCurve) << "lookups walk paths the same way";
    // Indices count from zero and a bare name means the first match. Track has two children named
    // Curve, so "Curve" is child 0, "Curve[1]" is child 1 and "Curve[2]" finds nothing.
    EXPECT_EQ(w.world.FindByPath(s, "Track/Curve"), &track.GetTransform().GetChild(0)->GetSceneObject());
    EXPECT_EQ(w.world.FindByPath(s, "Track/Curve[2]"), nullptr);
    ASSERT_EQ(probe.points.size(), 2u);
    EXPECT_EQ(probe.points[0].Get(), track.GetTransform().GetChild(0));
    EXPECT_EQ(probe.points[1].Get(), &Find(s, "Track/Finish").GetTransform()) << "by \"#id\"";
    EXPECT_EQ(secondCurve.GetComponent<Probe>()->partner.Get(), &probe) << "a component reference by its object";
    // Popup has not woken yet, so its reference must have been resolved by the load itself and not
    // by a hook.
    EXPECT_EQ(Find(s, "Popup").GetComponent<Probe>()->target.Get(), &track);

    // Comparing addresses works only if loading the file again hands back the object that the
    // scene's reference already holds, instead of building a second one.
    SceneObject& coinTemplate = w.world.LoadTemplate(Data("templates/coin.json"));
    EXPECT_EQ(Find(s, "Spawner").GetComponent<Probe>()->target.Get(), &coinTemplate) << "\"@file\": a template's root";
}

TEST_F(SceneFiles, TemplateInstanceIsACopyWithItsOwnOverrides) {
    Scene& s = LoadGarage();
    SceneObject& coin = Find(s, "Coin 1");
    EXPECT_EQ(coin.Tag(), "Collectible") << "from the template";
    EXPECT_EQ(coin.GetTransform().LocalPosition(), Vector3(0, 1, 20)) << "overridden";
    auto& probe = *coin.GetComponent<Probe>();
    EXPECT_EQ(probe.value, 5) << "field overridden by type";
    // A plain copy of the reference would still point at the template's own Sparkle; duplication
    // has to redirect it to the child of this instance.
    EXPECT_EQ(probe.target.Get(), &Find(s, "Coin 1/Sparkle")) << "the template's own reference, into the copy";
    EXPECT_EQ(coin.GetComponents<Probe>().size(), 1u) << "an override changes the copy's component, adds none";
}

TEST_F(SceneFiles, WholeFileWakesInFileOrderAndInactiveObjectsAtTheirFirstActivation) {
    Scene& s = LoadGarage();
    // The order is depth first: an object, then its children, then the next root. The single Curve
    // entry belongs to the second Curve, whose Probe the reference test uses. Popup and its child
    // Button are missing because Popup is inactive.
    EXPECT_EQ(LogWith("Awake"),
              (Calls{"Track.Awake", "Curve.Awake", "Coin 1.Awake", "Sparkle.Awake", "Spawner.Awake"}));
    // Awake ran inside the load, while Start waits for this first frame. At 0.01 s the frame is
    // shorter than one 0.02 s fixed step.
    w.Step(1, 0.01f);
    EXPECT_EQ(LogWith("Start"),
              (Calls{"Track.Start", "Curve.Start", "Coin 1.Start", "Sparkle.Start", "Spawner.Start"}));

    CallLog().clear();
    Find(s, "Popup").SetActive(true);
    // The whole log is compared, so nothing else may run during SetActive. Each object gets Awake
    // and OnEnable together before its child gets either, and Start is absent because no frame has
    // run since.
    EXPECT_EQ(CallLog(), (Calls{"Popup.Awake", "Popup.OnEnable", "Button.Awake", "Button.OnEnable"}));
}

TEST_F(SceneFiles, WrittenSceneLoadsBackTheSame) {
    Scene& s = LoadGarage();
    platform::Json first = platform::SceneToJson(s);
    // The copy lies outside the asset directory. Its "@templates/coin.json" must therefore resolve
    // against the directory set on the world, not against the folder of the scene file.
    std::string path = ::testing::TempDir() + "trike_scene_round_trip.json";
    platform::WriteSceneFile(s, path);
    platform::Json second = platform::SceneToJson(w.world.LoadSceneFile(path));
    EXPECT_EQ(first, second);

    // References come out as paths from the roots, templates as "@file".
    const platform::Json& track = first["objects"][0];
    // The index is written where siblings share a name, even for the first: "Track/Curve[0]",
    // though "Track/Curve" would find it too. Finish is unique and gets none, and its reference,
    // read as "#id", comes out as a path.
    EXPECT_EQ(track["components"][0]["target"], "Track/Curve[1]");
    EXPECT_EQ(track["components"][0]["points"], platform::Json::array({"Track/Curve[0]", "Track/Finish"}));
    EXPECT_EQ(first["objects"][3]["components"][0]["target"], "@templates/coin.json");
    EXPECT_EQ(first["objects"][1]["active"], false);
}

struct BrokenCase {
    // Serves as the temporary file's name and as the test's name suffix, so it must be unique
    // among the cases and use only characters that GoogleTest accepts in a name.
    const char* name;
    const char* objects;  // the second root object (the first one is valid)
    const char* where;    // JSON path named by the error
    // Searched for anywhere in the message, so a fragment such as "cannot open" is enough.
    const char* what;
};

class BrokenFile : public SceneFiles, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFile, IsRefusedWholeNamingTheFileAndThePlace) {
    const BrokenCase& c = GetParam();
    // The valid first object carries a Probe on its child Wheel. A fault in the second object is
    // thus met in a file that also holds good content, which gives the checks for leftovers below
    // something to catch.
    const std::string path = WriteTemp(c.name, std::string(R"({"objects": [
        {"name": "Plain", "children": [{"name": "Wheel", "components": [{"type": "Probe"}]}]},
        )") + c.objects + "]}");
    // Compared with itself later, because the test world already has a scene of its own before the
    // load.
    const size_t scenesBefore = w.world.LoadedScenes().size();
    try {
        w.world.LoadSceneFile(path);
        // ADD_FAILURE records the failure and goes on, whereas FAIL would return and skip the
        // checks after the catch.
        ADD_FAILURE() << "loaded a broken file";
    } catch (const SceneFileError& e) {
        const std::string message = e.what();
        // With a start position of 0, rfind can match only at the very beginning, so this tests
        // for a prefix.
        EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.where), std::string::npos) << message;
        EXPECT_NE(message.find(c.what), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }
    EXPECT_EQ(w.world.LoadedScenes().size(), scenesBefore);
    EXPECT_TRUE(w.world.FindObjectsOfType<Probe>().empty());
    // Catches leftover objects that carry no Probe, which the lookup above would miss.
    EXPECT_TRUE(w.world.FindObjectsOfType<platform::Transform>().empty());
    EXPECT_EQ(Probe::alive, 0) << "what was built of the file is freed";
    EXPECT_EQ(CallLog(), Calls{}) << "and never woke";
    // Two more frames run so that anything of the refused file still queued in the world would be
    // touched here.
    w.Step(2);
}

// The two large numbers fail at different stages. 1e400 exceeds a double (about 1.8e308), so
// parsing fails; -1e39 fits a double but not a float (about 3.4e38), so the conversion fails and
// can name element 1. In BadPathInAnArray, "Plain" at index 0 resolves, which is why the error
// names index 1. The partner case fails although Plain's child Wheel has a Probe: the component
// must sit on the named object itself.
INSTANTIATE_TEST_SUITE_P(
    SceneFiles, BrokenFile,
    ::testing::Values(
        BrokenCase{"WrongFieldType", R"({"name": "Car", "components": [{"type": "Probe", "value": "fast"}]})",
                   "/objects/1/components/0/value", "expected an integer, got a string"},
        BrokenCase{"UnknownField", R"({"name": "Car", "components": [{"type": "Probe", "valeu": 3}]})",
                   "/objects/1/components/0/valeu", "unknown field 'valeu'"},
        BrokenCase{"UnknownComponent", R"({"name": "Car", "components": [{"type": "Turbo"}]})",
                   "/objects/1/components/0/type", "unknown component type 'Turbo'"},
        BrokenCase{"DeepInChildren",
                   R"({"name": "Car", "children": [{"name": "Seat", "components": [{"type": "Probe", "points": 4}]}]})",
                   "/objects/1/children/0/components/0/points", "expected an array"},
        BrokenCase{"BadPathInAnArray",
                   R"({"name": "Car", "components": [{"type": "Probe", "points": ["Plain", "Plain/Tyre"]}]})",
                   "/objects/1/components/0/points/1", "no object at path 'Plain/Tyre'"},
        BrokenCase{"UnknownId", R"({"name": "Car", "components": [{"type": "Probe", "target": "#nope"}]})",
                   "/objects/1/components/0/target", "no object with id 'nope'"},
        BrokenCase{"ReferenceOfTheWrongType",
                   R"({"name": "Car", "components": [{"type": "Probe", "partner": "Plain"}]})",
                   "/objects/1/components/0/partner", "'Plain' has no component of the referenced type"},
        BrokenCase{"MissingTemplate", R"({"template": "templates/none.json"})", "/objects/1/template", "cannot open"},
        BrokenCase{"ObjectSetting", R"({"name": "Car", "position": [1, 2]})", "/objects/1/position",
                   "expected [x, y, z]"},
        BrokenCase{"UnknownObjectMember", R"({"name": "Car", "colour": "red"})", "/objects/1/colour",
                   "unknown member 'colour'"},
        BrokenCase{"DuplicateId", R"({"name": "Car", "id": "a", "children": [{"name": "Seat", "id": "a"}]})",
                   "/objects/1/children/0/id", "duplicate id 'a'"},
        BrokenCase{"NotJson", R"({"name": )", "", "invalid JSON"},
        BrokenCase{"NumberBeyondDouble", R"({"name": "Car", "position": [1e400, 0, 0]})", "", "invalid JSON"},
        BrokenCase{"NumberBeyondFloat", R"({"name": "Car", "position": [0, -1e39, 0]})", "/objects/1/position/1",
                   "number -1e+39 is out of the float range"},
        BrokenCase{"TemplateOutsideTheAssets", R"({"template": "../scenes/garage.json"})", "/objects/1/template",
                   "template path '../scenes/garage.json' leaves the asset directory"},
        BrokenCase{"ReferenceOutsideTheAssets",
                   R"({"name": "Car", "components": [{"type": "Probe", "target": "@/etc/hostname"}]})",
                   "/objects/1/components/0/target", "template path '/etc/hostname' leaves the asset directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFiles, MissingFileIsRefusedNamingIt) {
    const std::string path = Data("scenes/no_such_scene.json");
    try {
        w.world.LoadSceneFile(path);
        FAIL();
    } catch (const SceneFileError& e) {
        // The whole message is compared: with no file opened there is no JSON place to name.
        EXPECT_EQ(std::string(e.what()), path + ": cannot open the file");
    }
}

TEST_F(SceneFiles, AnEndlessDeviceIsRefusedAtOnceAsNotARegularFile) {
    // Reading this device never reaches an end, so the kind of file must be checked before its
    // content is read. Systems without the device skip the test.
    if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
    try {
        w.world.LoadSceneFile("/dev/zero");
        FAIL();
    } catch (const SceneFileError& e) {
        EXPECT_EQ(std::string(e.what()), "/dev/zero: it is a device, not a regular file");
    }
}

TEST_F(SceneFiles, AFileLargerThanAnySceneIsRefusedUnread) {
    const std::string path = WriteTemp("huge", "{}");
    // 64 << 20 is 67108864, the limit itself, so one more byte gives the smallest size that must
    // be refused. The file has to exist already, since resize_file does not create one.
    std::filesystem::resize_file(path, (64u << 20) + 1);  // sparse: nothing is written
    try {
        w.world.LoadSceneFile(path);
        ADD_FAILURE() << "loaded a 64 MB file";
    } catch (const SceneFileError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": it holds 67108865 bytes, more than the limit of 67108864");
    }
    // Reached whether or not the load threw, because ADD_FAILURE does not return.
    std::filesystem::remove(path);
}

TEST_F(SceneFiles, TemplateThatRefersToItselfIsRefused) {
    // Building such a template would nest without end, so the load has to notice the repetition
    // and throw. The count below shows that no partly built Probe stays behind.
    EXPECT_THROW(w.world.LoadTemplate(Data("templates/loop.json")), SceneFileError);
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(SceneFiles, AsyncLoadIsDoneAtTheEndOfTheFrameAndStartsInTheNext) {
    auto op = w.world.LoadSceneAsync("pit", LoadSceneMode::Additive);
    EXPECT_FALSE(op->Done());
    EXPECT_FALSE(w.world.IsSceneLoaded("pit"));
    // The call above only queued the load; this frame carries it out.
    w.Step(1, kTwoSteps);
    EXPECT_TRUE(op->Done());
    EXPECT_TRUE(op->error.empty());
    EXPECT_TRUE(w.world.IsSceneLoaded("pit"));
    // The frame had two fixed steps, yet the log holds no FixedUpdate or Update of the new
    // objects: they were created after those phases had passed.
    EXPECT_EQ(CallLog(), (Calls{"Pit.Awake", "Pit.OnEnable", "Crew.Awake", "Crew.OnEnable"}));
    EXPECT_EQ(w.world.ActiveScene()->Name(), "Main") << "an additive load leaves the active scene";

    CallLog().clear();
    w.Step(1, kTwoSteps);
    // Only the first two entries are compared, because the same frame goes on to log fixed steps
    // and updates. CallLog() returns a reference to one static vector, so both iterators belong to
    // the same container.
    EXPECT_EQ(Calls(CallLog().begin(), CallLog().begin() + 2), (Calls{"Pit.Start", "Crew.Start"}));

    auto unload = w.world.UnloadSceneAsync("pit");
    EXPECT_TRUE(w.world.IsSceneLoaded("pit")) << "until the end of the frame";
    w.Step();
    EXPECT_TRUE(unload->Done());
    EXPECT_FALSE(w.world.IsSceneLoaded("pit"));
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(SceneFiles, FailedAsyncLoadEndsWithItsErrorAndLeavesTheLoadedScenes) {
    // Lives in the world's initial scene, which a successful single-mode load would unload. Its
    // survival shows that the old scenes are not given up before the new file has proved loadable.
    w.Add<Probe>("Kept");
    auto op = w.world.LoadSceneAsync("no_such_scene", LoadSceneMode::Single);
    w.Step();
    EXPECT_TRUE(op->Done());
    EXPECT_NE(op->error.find("no_such_scene.json"), std::string::npos) << op->error;
    // logError is untouched here, so by default a failure goes to the log as well as into
    // op->error.
    EXPECT_TRUE(w.log.Contains(platform::LogLevel::Error, "no_such_scene.json"));
    EXPECT_EQ(NamesOf(w.world.FindObjectsOfType<Probe>()), (Calls{"Kept"})) << "a single-mode load unloads nothing";
    EXPECT_EQ(LogWith("OnDestroy"), Calls{});
}

TEST_F(SceneFiles, AFailedAsyncLoadWhoseCallerReportsItIsNotLogged) {
    auto op = w.world.LoadSceneAsync("no_such_scene", LoadSceneMode::Additive);
    // Setting this after the call is in time, because the load is not attempted until the frame
    // below.
    op->logError = false;
    w.Step();
    EXPECT_TRUE(op->Done());
    EXPECT_NE(op->error.find("no_such_scene.json"), std::string::npos) << op->error;
    EXPECT_TRUE(w.log.Messages(platform::LogLevel::Error).empty());
}

TEST_F(SceneFiles, SingleModeLoadReplacesEveryLoadedSceneButKeepsSurvivors) {
    auto& globals = w.Add<Probe>("Globals");
    w.world.DontDestroyOnLoad(globals.GetSceneObject());
    w.Add<Probe>("Scratch");
    // LoadSceneFile adds to what is loaded, so two scenes now have to go: the initial one with
    // Scratch and the garage with Track.
    LoadGarage();
    w.Step();
    CallLog().clear();

    auto op = w.world.LoadSceneAsync("pit", LoadSceneMode::Single);
    w.Step();
    EXPECT_TRUE(op->Done());
    EXPECT_EQ(w.world.ActiveScene()->Name(), "pit");
    // Globals is still alive but adds nothing to this count: survivors are not listed as a loaded
    // scene.
    ASSERT_EQ(w.world.LoadedScenes().size(), 1u);
    EXPECT_EQ(NamesOf(w.world.FindObjectsOfType<Probe>()), (Calls{"Globals", "Pit", "Crew"}))
        << "in creation order: the survivor was made first";
    // The shortened word matches both OnDisable and OnDestroy, so one check covers the two hooks.
    EXPECT_EQ(LogWith("Globals.OnD"), Calls{}) << "never disabled or destroyed";
    // Exactly one, for the single frame since the log was cleared: the scene change neither skips
    // nor repeats the survivor's update.
    EXPECT_EQ(LogWith("Globals.Update").size(), 1u);
    EXPECT_EQ(LogWith("Scratch.OnDestroy").size(), 1u);
    EXPECT_EQ(LogWith("Track.OnDestroy").size(), 1u);
}

TEST_F(SceneFiles, FindObjectsOfTypeListsComponentsInCreationOrder) {
    w.Add<Probe>("Code-made");
    Scene& garage = LoadGarage();
    w.world.LoadSceneFile(Data("scenes/pit.json"));
    // Disables the component but leaves its object active, to separate the two states in the list
    // below.
    Find(garage, "Spawner").GetComponent<Probe>()->SetEnabled(false);

    EXPECT_EQ(NamesOf(w.world.FindObjectsOfType<Probe>()),
              (Calls{"Code-made", "Track", "Curve", "Coin 1", "Sparkle", "Spawner", "Pit", "Crew"}))
        << "disabled components included, inactive objects (Popup) not";
    // The single lookup follows the same order and returns the first entry.
    EXPECT_EQ(w.world.FindObjectOfType<Probe>()->Name(), "Code-made");

    // A late object is listed last wherever it sits; one deactivated and activated again
    // comes back at its place; one deactivated is gone meanwhile.
    w.Add<Probe>("Late", &Find(garage, "Track").GetTransform());
    SceneObject& track = Find(garage, "Track");
    // Takes Curve and Late out of the list along with Track, as both are its descendants.
    track.SetActive(false);
    EXPECT_EQ(NamesOf(w.world.FindObjectsOfType<Probe>()),
              (Calls{"Code-made", "Coin 1", "Sparkle", "Spawner", "Pit", "Crew"}));
    track.SetActive(true);
    // Late sits under Track in the tree but still comes after Crew, so the order follows creation
    // and neither the hierarchy nor the time of activation.
    EXPECT_EQ(NamesOf(w.world.FindObjectsOfType<Probe>()),
              (Calls{"Code-made", "Track", "Curve", "Coin 1", "Sparkle", "Spawner", "Pit", "Crew", "Late"}));
}

}  // namespace
}  // namespace trike_test
