// Scene fields: references to the k-th component of a type, printing a component's
// fields, and what scene files do with hostile paths, targets and texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "tests/platform/scene/scene_probe.h"
#include "tests/platform/storage/temp_dir.h"
#include "tests/support/test_world.h"

namespace trike_test {

// Checks how component fields travel between scene files, live objects and text. A component with
// a float, an enumeration and several references lists its fields in one visitor, and the tests
// load it from JSON, write it back, print it and duplicate it. The fixture's Load and LoadError
// run the loader's Prepare and then Commit in one world and return the scene or the error text.
// The later tests turn to the file system and to messages, with temporary directories holding
// pipes, links and broken files.
enum class Surface { Asphalt = 0, Gravel = 4 };

}  // namespace trike_test
// Stands outside the namespace and so names the type in full; error messages show it in that form,
// followed by the listed names.
TRIKE_ENUM_NAMES(trike_test::Surface, Asphalt, Gravel);

namespace trike_test {
namespace {

using platform::Json;
using platform::Scene;
using platform::SceneFileError;
using platform::SceneObject;

/// A component with a float, an enumeration and references to probes.
class FieldsProbe : public platform::Behaviour {
public:
    float grip = 1;
    Surface surface = Surface::Asphalt;
    // Refers to a particular component, so a file may have to say which one of its type on the
    // object is meant.
    platform::Ref<Probe> probe;
    std::vector<platform::Ref<Probe>> probes;
    // Refers to the object as a whole, for which an index has no meaning beyond 0.
    platform::Ref<SceneObject> object;
    // The strings are the member names used in scene files, and the order of the calls is the
    // order in which PrintFields lists the fields. A member left out here would be unknown to the
    // loader.
    template <class V> void Fields(V& v) {
        v("grip", grip);
        v("surface", surface);
        v("probe", probe);
        v("probes", probes);
        v("object", object);
    }
};
// Makes the type available to scene files under the name "FieldsProbe".
TRIKE_COMPONENT(FieldsProbe);

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SceneFields : public SceneTest {
protected:
    // The loader is local to the call, while the returned scene belongs to the test's world and
    // stays usable afterwards.
    Scene& Load(const Json& doc, const std::string& name = "inline.json") {
        platform::SceneFileLoader loader(w.world);
        return loader.Commit(loader.Prepare(doc, name));
    }
    // Without this overload a text argument would convert to a JSON string value instead of being
    // parsed.
    Scene& Load(const char* text) { return Load(Json::parse(text)); }
    // Returns an empty string when the document loads. The text is parsed before the loader sees
    // it, so it has to be valid JSON; only the loader's own refusals are turned into text.
    std::string LoadError(const std::string& text) {
        try {
            Load(Json::parse(text));
        } catch (const SceneFileError& e) {
            return e.what();
        }
        return "";
    }
    TestWorld w;
};

// "Twin" carries three probes; "User" refers to them.
const char* const kTwins = R"({"objects": [
    {"name": "Twin", "components": [{"type": "Probe", "value": 1}, {"type": "Probe", "value": 2},
                                    {"type": "Probe", "value": 3}]},
    {"name": "User", "components": [{"type": "FieldsProbe",
        "probe": {"object": "Twin", "index": 2},
        "probes": ["Twin", {"object": "Twin", "index": 1}, {"object": "Twin", "index": 0}],
        "object": {"object": "Twin", "index": 0}}]}]})";

// Indices count from 0 among the components of the referenced type, so index 2 is the probe with
// value 3. The list mixes plain and indexed forms and must keep its order: 1, 2, 1.
TEST_F(SceneFields, AReferenceNamesTheKthComponentOfItsTypeOnAnObject) {
    Scene& s = Load(kTwins);
    const auto* user = s.RootObjects()[1]->GetComponent<FieldsProbe>();
    ASSERT_NE(user->probe.Get(), nullptr);
    EXPECT_EQ(user->probe->value, 3);
    ASSERT_EQ(user->probes.size(), 3u);
    EXPECT_EQ(user->probes[0]->value, 1) << "the plain text is the first of the type";
    EXPECT_EQ(user->probes[1]->value, 2);
    EXPECT_EQ(user->probes[2]->value, 1);
    EXPECT_EQ(user->object.Get(), s.RootObjects()[0]);
}

TEST_F(SceneFields, TheWriterUsesTheIndexFormExactlyForALaterComponent) {
    Scene& s = Load(kTwins);
    const Json written = platform::SceneToJson(s);
    const Json& user = written["objects"][1]["components"][0];
    EXPECT_EQ(user["probe"], Json::parse(R"({"object": "Twin", "index": 2})"));
    // The third entry was read as index 0 and comes back as plain text, because both forms mean
    // the first component.
    EXPECT_EQ(user["probes"], Json::parse(R"(["Twin", {"object": "Twin", "index": 1}, "Twin"])"));
    EXPECT_EQ(user["object"], "Twin");

    // A second world makes sure that nothing is resolved against the objects already loaded in the
    // first.
    TestWorld again;
    platform::SceneFileLoader loader(again.world);
    Scene& reloaded = loader.Commit(loader.Prepare(Json::parse(written.dump()), "written.json"));
    // Writing the reloaded scene gives the same JSON, so the written form is stable from the first
    // save on.
    EXPECT_EQ(platform::SceneToJson(reloaded), written);
    EXPECT_EQ(reloaded.RootObjects()[1]->GetComponent<FieldsProbe>()->probe->value, 3);
}

struct BadRefCase {
    const char* label;
    const char* probe;  // the "probe" member of User
    // Place of the fault as a path into the document: the field itself, or the member inside the
    // reference object when that member is at fault.
    const char* where;
    const char* what;
};

class BadReference : public SceneFields, public ::testing::WithParamInterface<BadRefCase> {};

// The case's text is pasted in unquoted as the value of "probe", so it can be any JSON value. Twin
// carries two probes, which makes 2 the first index out of range.
TEST_P(BadReference, IsRefusedNamingTheField) {
    const BadRefCase& c = GetParam();
    const std::string error = LoadError(std::string(R"({"objects": [
        {"name": "Twin", "components": [{"type": "Probe"}, {"type": "Probe"}]},
        {"name": "User", "components": [{"type": "FieldsProbe", "probe": )") +
                                        c.probe + "}]}]}");
    // Compares the full message, so neither the file name nor the path may change unnoticed.
    EXPECT_EQ(error, std::string("inline.json: ") + c.where + ": " + c.what);
    EXPECT_EQ(Probe::alive, 0) << "refused whole";
}

// The label becomes the test's name. The index is checked against the unsigned 64-bit range first,
// so -1 fails as a number at /index, while 2 is a valid number that fails at the reference as a
// whole. In the NoSuchObject case the JSON escape yields a real line break, which the message
// shows as a backslash and an n.
INSTANTIATE_TEST_SUITE_P(
    SceneFields, BadReference,
    ::testing::Values(
        BadRefCase{"IndexPastTheComponents", R"({"object": "Twin", "index": 2})", "/objects/1/components/0/probe",
                   "'Twin' has 2 components of the referenced type; index 2 is out of range"},
        BadRefCase{"NegativeIndex", R"({"object": "Twin", "index": -1})", "/objects/1/components/0/probe/index",
                   "integer out of range: -1 is not in 0 to 18446744073709551615"},
        BadRefCase{"IndexNotANumber", R"({"object": "Twin", "index": "1"})", "/objects/1/components/0/probe/index",
                   "expected an integer, got a string"},
        BadRefCase{"NoIndex", R"({"object": "Twin"})", "/objects/1/components/0/probe",
                   "a reference object needs both \"object\" (a path) and \"index\" (from 0)"},
        BadRefCase{"UnknownMember", R"({"object": "Twin", "index": 0, "kind": "Probe"})",
                   "/objects/1/components/0/probe/kind",
                   "unknown member 'kind' of a reference (\"object\" and \"index\")"},
        BadRefCase{"NoSuchObject", R"({"object": "Tw\nin", "index": 0})", "/objects/1/components/0/probe",
                   "no object at path 'Tw\\nin'"},
        BadRefCase{"NotAReference", "[1]", "/objects/1/components/0/probe",
                   "expected a reference (an object path, {\"object\": path, \"index\": k} or null), got an array"}),
    [](const auto& info) { return std::string(info.param.label); });

// Index 0 is accepted for an object, as the shared twins document shows; 1 is refused even though
// the object exists.
TEST_F(SceneFields, AnObjectReferenceTakesNoIndexButZero) {
    const std::string error = LoadError(R"({"objects": [{"name": "Twin"},
        {"name": "User", "components": [{"type": "FieldsProbe", "object": {"object": "Twin", "index": 1}}]}]})");
    EXPECT_EQ(error, "inline.json: /objects/1/components/0/object: a reference to an object has no index but 0");
}

// The reference points from the root to the second probe of its own child. The copy must point
// into the copied child and still at the second probe: staying on the original, or falling back to
// the first of the type, would both fail.
TEST_F(SceneFields, DuplicationRemapsAReferenceToALaterComponent) {
    SceneObject& root = w.Object("Car");
    SceneObject& twin = w.Object("Twin", &root.GetTransform());
    twin.AddComponent<Probe>().value = 1;
    Probe& second = twin.AddComponent<Probe>();
    second.value = 2;
    auto& user = root.AddComponent<FieldsProbe>();
    user.probe = second;
    SceneObject& copy = w.world.Instantiate(root);
    const auto* copied = copy.GetComponent<FieldsProbe>();
    // The copied child is reached through the copy's transform, because an object with the same
    // name also remains under the original.
    SceneObject& twinCopy = copy.GetTransform().GetChild(0)->GetSceneObject();
    ASSERT_EQ(twinCopy.GetComponents<Probe>().size(), 2u);
    EXPECT_EQ(copied->probe.Get(), twinCopy.GetComponents<Probe>()[1]);
}

// The values 0 and 4 leave a gap, so 1 lies between two valid numbers and must still be refused. B
// was loaded from the number 4 and is written as Gravel.
TEST_F(SceneFields, EnumerationsAreReadByNameOrNumberAndWrittenByName) {
    Scene& s = Load(R"({"objects": [{"name": "A", "components": [{"type": "FieldsProbe", "surface": "Gravel"}]},
                                     {"name": "B", "components": [{"type": "FieldsProbe", "surface": 4}]}]})");
    EXPECT_EQ(s.RootObjects()[0]->GetComponent<FieldsProbe>()->surface, Surface::Gravel);
    EXPECT_EQ(s.RootObjects()[1]->GetComponent<FieldsProbe>()->surface, Surface::Gravel);
    EXPECT_EQ(platform::SceneToJson(s)["objects"][1]["components"][0]["surface"], "Gravel");
    EXPECT_EQ(LoadError(R"({"objects": [{"name": "A", "components": [{"type": "FieldsProbe", "surface": 1}]}]})"),
              "inline.json: /objects/0/components/0/surface: 1 is not a value of trike_test::Surface (Asphalt, "
              "Gravel)");
}

// An index is printed only for a component that is not the first of its type, the same rule the
// writer follows. Unset references print as none and an empty list as brackets.
TEST_F(SceneFields, PrintFieldsGivesOneLinePerField) {
    Scene& s = Load(kTwins);
    const auto& user = *s.RootObjects()[1]->GetComponent<FieldsProbe>();
    EXPECT_EQ(platform::PrintFields(user),
              "grip = 1\n"
              "surface = Asphalt\n"
              "probe = 'Twin' (index 2)\n"
              "probes = ['Twin', 'Twin' (index 1), 'Twin']\n"
              "object = 'Twin'\n");
    const auto& probe = *s.RootObjects()[0]->GetComponent<Probe>();
    EXPECT_EQ(platform::PrintFields(probe), "value = 1\ntarget = none\npoints = []\npartner = none\n");
    EXPECT_EQ(platform::PrintFields(s.RootObjects()[0]->GetTransform()), "") << "no fields, never registered";
}

TEST_F(SceneFields, ANonFiniteValueFailsTheWriteNamingItAndKeepsThePreviousFile) {
    storage_test::TempDir dir;
    const std::string path = (dir / "scene.json").string();
    Scene& s = Load(R"({"objects": [{"name": "P"}, {"name": "Q", "components": [{"type": "FieldsProbe"}]}]})");
    platform::WriteSceneFile(s, path);
    // The good file's bytes are kept for comparison, since the failed write below must leave them
    // as they are.
    const std::string before = Contents(path);
    // Loading is bypassed by setting the field directly, so it is the writer that has to notice
    // the value. Q is the second object, hence /objects/1 in the message.
    s.RootObjects()[1]->GetComponent<FieldsProbe>()->grip = std::numeric_limits<float>::infinity();
    try {
        platform::WriteSceneFile(s, path);
        FAIL() << "wrote infinity";
    } catch (const SceneFileError& e) {
        EXPECT_EQ(std::string(e.what()), path +
                                             ": cannot write the scene 'inline': /objects/1/components/0/grip: cannot "
                                             "write the number inf: a file holds finite numbers only");
    }
    EXPECT_EQ(Contents(path), before);
    // A single entry means that the failed write left no partial or temporary file beside the old
    // one.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"scene.json"});
}

// The first write creates the file and the second replaces an existing one; after both, the
// directory holds the target alone.
TEST_F(SceneFields, WritingReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    storage_test::TempDir dir;
    const std::string path = (dir / "scene.json").string();
    Scene& s = Load(kTwins);
    platform::WriteSceneFile(s, path);
    platform::WriteSceneFile(s, path);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"scene.json"});
    EXPECT_EQ(Json::parse(Contents(path)), platform::SceneToJson(s));
}

// Each target already exists and is something other than a plain file. The message must name both
// the path and the kind.
TEST_F(SceneFields, WritingRefusesATargetThatIsNotARegularFile) {
    storage_test::TempDir dir;
    Scene& s = Load(kTwins);
    const auto pipe = dir / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto elsewhere = dir / "elsewhere.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // link to it is made.
    std::ofstream(elsewhere) << "kept";
    const auto link = dir / "link.json";
    ASSERT_EQ(::symlink(elsewhere.c_str(), link.c_str()), 0);

    const struct {
        std::filesystem::path target;
        const char* kind;
    } cases[] = {{pipe, "a named pipe"}, {link, "a symbolic link"}, {dir.Path(), "a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        try {
            platform::WriteSceneFile(s, c.target.string());
            FAIL() << "wrote over it";
        } catch (const SceneFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.target.string()), std::string::npos) << message;
            EXPECT_NE(message.find(std::string("it is ") + c.kind + ", not a regular file"), std::string::npos)
                << message;
        }
    }
    // Two ways of mishandling the link are told apart here: writing through it would change this
    // text, and replacing it would make the read_symlink check below fail.
    EXPECT_EQ(Contents(elsewhere), "kept");
    EXPECT_EQ(std::filesystem::read_symlink(link), elsewhere);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"elsewhere.json", "link.json", "pipe.json"}));
}

TEST_F(SceneFields, ReadingRefusesAPipeAtOnceAndADirectoryAsNotARegularFile) {
    storage_test::TempDir dir;
    const auto pipe = dir / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opened plainly, a pipe with no writer would block this test for ever.
    try {
        w.world.LoadSceneFile(pipe.string());
        FAIL() << "loaded a pipe";
    } catch (const SceneFileError& e) {
        EXPECT_EQ(std::string(e.what()), pipe.string() + ": it is a named pipe, not a regular file");
    }
    try {
        w.world.LoadSceneFile(dir.Path().string());
        FAIL() << "loaded a directory";
    } catch (const SceneFileError& e) {
        EXPECT_EQ(std::string(e.what()), dir.Path().string() + ": it is a directory, not a regular file");
    }
}

TEST_F(SceneFields, TextFromTheFileIsQuotedInEveryMessage) {
    // In the expected messages the doubled backslashes stand for visible escapes, so the line
    // break appears as the two characters \n and the terminal escape as \x1B.
    const std::string hostile = "Tur\\nbo\\u001b[31m";  // JSON escapes: a line break and a terminal escape
    // The same text is placed where the loader quotes names from the file: type, member, field, id
    // reference, duplicate id, template path and enumeration value. Only a part of each message is
    // compared.
    const struct {
        std::string objects;
        std::string what;
    } cases[] = {
        {R"({"name": "A", "components": [{"type": ")" + hostile + R"("}]})",
         "unknown component type 'Tur\\nbo\\x1B[31m'"},
        {R"({"name": "A", ")" + hostile + R"(": 1})", "unknown member 'Tur\\nbo\\x1B[31m'"},
        {R"({"name": "A", "components": [{"type": "Probe", ")" + hostile + R"(": 1}]})",
         "unknown field 'Tur\\nbo\\x1B[31m'"},
        {R"({"name": "A", "components": [{"type": "Probe", "target": "#)" + hostile + R"("}]})",
         "no object with id 'Tur\\nbo\\x1B[31m'"},
        {R"({"name": "A", "id": ")" + hostile + R"("}, {"name": "B", "id": ")" + hostile + R"("})",
         "duplicate id 'Tur\\nbo\\x1B[31m'"},
        {R"({"template": ")" + hostile + R"(/../../x"})", "template path 'Tur\\nbo\\x1B[31m/../../x' leaves"},
        {R"({"name": "A", "components": [{"type": "FieldsProbe", "surface": ")" + hostile + R"("}]})",
         "'Tur\\nbo\\x1B[31m' is not a name of trike_test::Surface (Asphalt, Gravel)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = LoadError(R"({"objects": [)" + c.objects + "]}");
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
        // Finding the quoted form does not rule out a raw copy elsewhere in the message, so the
        // control characters themselves are searched for too.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    }

    // A ten-megabyte member name: the message stays short.
    const std::string key(10u << 20, 'k');
    const std::string error = LoadError(R"({"objects": [{"name": "A", ")" + key + R"(": 1}]})");
    // The limit covers the whole message, path included, so the name must be cut; the next check
    // makes sure that its beginning is still shown.
    EXPECT_LT(error.size(), 200u);
    EXPECT_NE(error.find("unknown member 'kkk"), std::string::npos);
}

TEST_F(SceneFields, TheParsersMessageIsCutAndEscapedToo) {
    // The parser repeats the token it last read: a string that ends in a terminal escape
    // encoded as UTF-8 (U+009B, CSI), short or ten megabytes long.
    storage_test::TempDir dir;
    const auto path = dir / "broken.json";
    for (const size_t length : {size_t{0}, size_t{10u << 20}}) {
        SCOPED_TRACE(length);
        // The byte 0x01 may not stand unescaped in a JSON string, so parsing fails right behind
        // the two bytes of U+009B, with the string as the last token read.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << "{\"objects\": [{\"name\": \"" << std::string(length, 'x') << "\xc2\x9b\x01\"}]}";
        try {
            w.world.LoadSceneFile(path.string());
            FAIL() << "loaded broken JSON";
        } catch (const SceneFileError& e) {
            const std::string message = e.what();
            // A search from the back limited to position 0 tests whether the message starts with
            // this text.
            EXPECT_EQ(message.rfind(path.string() + ": invalid JSON: [json.exception.parse_error", 0), 0u) << message;
            // The bound is the same for both lengths, so ten megabytes of token must not reach the
            // message.
            EXPECT_LT(message.size(), 600u);
            EXPECT_EQ(message.find("\xc2\x9b"), std::string::npos) << message;
        }
    }
}

TEST_F(SceneFields, ATemplatePathWithControlCharactersIsShownQuoted) {
    storage_test::TempDir dir;
    w.world.SetAssetDirectory(dir.Path().string());
    // The JSON escape puts a real line break into the template's file name, and no such file
    // exists in the asset directory.
    const std::string error = LoadError(R"({"objects": [{"template": "no\nsuch.json"}]})");
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The start and the end of the message are checked apart, because the temporary directory's
    // path stands between them.
    EXPECT_NE(error.find("/objects/0/template: template could not be loaded: '"), std::string::npos) << error;
    EXPECT_NE(error.find("no\\nsuch.json': cannot open the file"), std::string::npos) << error;
}

}  // namespace
}  // namespace trike_test
