/*
 * Checks that structs which list their members in a Fields template can be written to a JSON
 * object and read back by flag. The Write and Read helpers pass kSaved, so a member takes part
 * only when its own flags include that bit. Most tests work on objects in memory; those that use
 * files put them in a TempDir and go through WriteJsonModelFile and ReadJsonModelFile. Reading
 * reports through an error string, where empty means success, and the tests pin exact messages, so
 * rewording one breaks them.
 */
#include "platform/storage/json_model.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene/fields.h"
#include "tests/platform/storage/temp_dir.h"

namespace json_model_test {
// The gap between 0 and 7 matters: 3 lies inside the range yet is no declared value, and a test
// below expects it to be refused.
enum class Mood { Calm = 0, Angry = 7 };
}  // namespace json_model_test
// These names are the text stored for a Mood, and the error messages quote them in this order
// after the qualified type name. Adding or renaming one changes the expected strings below.
TRIKE_ENUM_NAMES(json_model_test::Mood, Calm, Angry);

namespace platform {
namespace {

using json_model_test::Mood;
using storage_test::TempDir;

constexpr unsigned kSaved = 1u << 0;
// A second bit, to show that flags combine: ticks carries 1 | 8 = 9 and is still picked when only
// kSaved is asked for.
constexpr unsigned kOther = 1u << 3;

// A model with every scalar kind, some members flagged and some not.
struct Sample {
    bool flag = false;
    std::int32_t count = 0;
    std::int64_t ticks = 0;
    std::uint64_t big = 0;
    double seconds = 0;
    float ratio = 0;
    std::string text;
    Mood mood = Mood::Calm;
    std::string id = "not saved";
    std::vector<int> list;  // not flagged: never read or written

    // One template serves both directions, because the visitor gets each member by reference and
    // can read or assign it. The order of the calls is the order of the keys in the output, and
    // the string is the key.
    template <class V> void Fields(V& v) {
        v("flag", flag, kSaved);
        v("count", count, kSaved);
        v("ticks", ticks, kSaved | kOther);
        v("big", big, kSaved);
        v("seconds", seconds, kSaved);
        v("ratio", ratio, kSaved);
        v("text", text, kSaved);
        v("mood", mood, kSaved);
        // With no flags given, this member matches no requested bit, so it is skipped both ways
        // even when the JSON holds an "id".
        v("id", id);
        v("list", list);
    }
};

// The check is non-fatal since the function returns a value; after a failure the caller still gets
// whatever object the result holds.
JsonModelObject Write(Sample& s) {
    const JsonModelWriteResult written = WriteJsonModel(s, kSaved);
    EXPECT_EQ(written.error, "");
    return written.object;
}

std::string Read(const JsonModelObject& object, Sample& s) { return ReadJsonModel(object, s, kSaved); }

void WriteText(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before it is read.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(JsonModel, WritesOnlyFlaggedMembersInOrderWithExactIntegers) {
    Sample s;
    s.flag = true;
    s.count = -42;
    s.ticks = std::numeric_limits<std::int64_t>::min();
    // 2^64 - 1 fits neither a signed 64-bit integer nor a double, which would round it to
    // 18446744073709551616. Only a path that keeps unsigned integers prints it exactly.
    s.big = std::numeric_limits<std::uint64_t>::max();
    s.seconds = 0.1;
    s.ratio = 0.25f;
    s.text = "Zoë";
    s.mood = Mood::Angry;

    // Comparing the whole text pins the key order and the absence of "id" and "list" along with
    // the values.
    EXPECT_EQ(Write(s).dump(),
              "{\"flag\":true,\"count\":-42,\"ticks\":-9223372036854775808,\"big\":18446744073709551615,"
              "\"seconds\":0.1,\"ratio\":0.25,\"text\":\"Zoë\",\"mood\":\"Angry\"}");
}

TEST(JsonModel, FileRoundTripGivesBackEveryValue) {
    TempDir dir;
    Sample s;
    s.flag = true;
    s.count = std::numeric_limits<std::int32_t>::max();
    // Doubles of this size lie 128 apart, so a detour through double would change the last digits.
    s.ticks = 638'400'000'123'456'789;  // a local time in ticks: beyond double's exact range
    s.big = 1;
    s.seconds = 90.000000000001;
    // One third has no finite decimal form, so the exact comparison below needs enough digits in
    // the file to restore the same float.
    s.ratio = 1.0f / 3.0f;
    s.text = "line\nbreak \"quoted\"";
    s.mood = Mood::Angry;
    ASSERT_TRUE(WriteJsonModelFile(dir / "m.save", Write(s)).Ok());

    const JsonModelReadResult read = ReadJsonModelFile(dir / "m.save");
    ASSERT_TRUE(read.Ok()) << read.error;
    Sample back;
    EXPECT_EQ(Read(*read.object, back), "");
    EXPECT_EQ(back.flag, s.flag);
    EXPECT_EQ(back.count, s.count);
    EXPECT_EQ(back.ticks, s.ticks);
    EXPECT_EQ(back.big, s.big);
    EXPECT_EQ(back.seconds, s.seconds);
    EXPECT_EQ(back.ratio, s.ratio);
    EXPECT_EQ(back.text, s.text);
    EXPECT_EQ(back.mood, s.mood);
    EXPECT_EQ(back.id, "not saved");
}

TEST(JsonModel, MissingMembersKeepTheirValuesAndUnknownOnesAreIgnored) {
    Sample s;
    s.count = 5;
    s.text = "kept";
    // The value of "id" has the right type but the member is unflagged, so it is passed over just
    // like the unknown "extra".
    const auto object = JsonModelObject::parse(R"({"ticks": 9, "id": "ignored: not flagged", "extra": [1, 2]})");
    EXPECT_EQ(Read(object, s), "");
    EXPECT_EQ(s.ticks, 9);
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.text, "kept");
    EXPECT_EQ(s.id, "not saved");
}

TEST(JsonModel, RefusesMembersOfTheWrongKindNamingThem) {
    // The range cases sit one past a limit, such as 2147483648 = 2^31 for count. An integer and a
    // number with a fraction part are different kinds here, so 2.0 is refused for mood while 3
    // gets as far as the value check. 1e39 is a valid double but exceeds the largest float, about
    // 3.4e38.
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"count": "3"})", "member 'count': expected an integer, got a string"},
        {R"({"count": 2.5})", "member 'count': expected an integer, got a number"},
        {R"({"count": 2147483648})",
         "member 'count': integer out of range: 2147483648 is not in -2147483648 to 2147483647"},
        {R"({"count": -2147483649})",
         "member 'count': integer out of range: -2147483649 is not in -2147483648 to 2147483647"},
        {R"({"big": -1})", "member 'big': integer out of range: -1 is not in 0 to 18446744073709551615"},
        {R"({"ticks": 9223372036854775808})",
         "member 'ticks': integer out of range: 9223372036854775808 is not in -9223372036854775808 to "
         "9223372036854775807"},
        {R"({"flag": 1})", "member 'flag': expected true or false, got an integer"},
        {R"({"seconds": null})", "member 'seconds': expected a number, got null"},
        {R"({"ratio": 1e39})", "member 'ratio': number 1e+39 is out of the float range"},
        {R"({"text": 3})", "member 'text': expected a string, got an integer"},
        {R"({"mood": "Sad"})", "member 'mood': 'Sad' is not a name of json_model_test::Mood (Calm, Angry)"},
        {R"({"mood": 3})", "member 'mood': 3 is not a value of json_model_test::Mood (Calm, Angry)"},
        {R"({"mood": 2.0})",
         "member 'mood': expected a name of json_model_test::Mood (Calm, Angry) or its number, got a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Sample s;
        EXPECT_EQ(Read(JsonModelObject::parse(c.json), s), c.error);
    }
}

TEST(JsonModel, AnEnumerationReadsByNumberToo) {
    Sample s;
    EXPECT_EQ(Read(JsonModelObject::parse(R"({"mood": 7})"), s), "");
    EXPECT_EQ(s.mood, Mood::Angry);
    // Reading Calm over Angry proves that the name was applied; a fresh Sample already starts as
    // Calm.
    EXPECT_EQ(Read(JsonModelObject::parse(R"({"mood": "Calm"})"), s), "");
    EXPECT_EQ(s.mood, Mood::Calm);
}

// Lists and the core maths types go through the same codecs as scene files.
struct WithList {
    std::vector<int> list;
    Vector3 at;
    template <class V> void Fields(V& v) {
        v("list", list, kSaved);
        v("at", at, kSaved);
    }
};

TEST(JsonModel, ListsAndVectorsRoundTrip) {
    WithList model;
    model.list = {3, -1};
    model.at = Vector3(0.1f, 2, -3);
    const JsonModelWriteResult written = WriteJsonModel(model, kSaved);
    ASSERT_TRUE(written.Ok()) << written.error;
    // 0.1f widened to double would print as 0.10000000149011612, so floats must be written with
    // their own shortest digits. Whole floats keep ".0", while list integers do not.
    EXPECT_EQ(written.object.dump(), R"({"list":[3,-1],"at":[0.1,2.0,-3.0]})");
    WithList back;
    EXPECT_EQ(ReadJsonModel(written.object, back, kSaved), "");
    EXPECT_EQ(back.list, model.list);
    EXPECT_EQ(back.at, model.at);
    // The path in the message counts elements from zero: "list/1" is the second one.
    EXPECT_EQ(ReadJsonModel(JsonModelObject::parse(R"({"list": [1, "x"]})"), back, kSaved),
              "member 'list/1': expected an integer, got a string");
}

struct WithReference {
    int count = 0;
    Ref<SceneObject> target;
    template <class V> void Fields(V& v) {
        v("count", count, kSaved);
        v("target", target, kSaved);
    }
};

TEST(JsonModel, AFlaggedReferenceIsRefusedBothWays) {
    WithReference model;
    // The target is left at its default, so the refusal depends on the member's type and not on
    // what it refers to.
    const JsonModelWriteResult written = WriteJsonModel(model, kSaved);
    EXPECT_FALSE(written.Ok());
    EXPECT_EQ(written.error, "field 'target': references are not allowed here");
    // Even null is refused: the presence of the key is enough to trigger the error.
    EXPECT_EQ(ReadJsonModel(JsonModelObject::parse(R"({"count": 2, "target": null})"), model, kSaved),
              "member 'target': references are not allowed here");
    EXPECT_EQ(ReadJsonModel(JsonModelObject::parse(R"({"count": 3, "target": "Track"})"), model, kSaved),
              "member 'target': references are not allowed here");
    EXPECT_EQ(ReadJsonModel(JsonModelObject::parse(R"({"count": 4})"), model, kSaved), "")
        << "a member the file does not hold is not read";
    EXPECT_EQ(model.count, 4);
}

TEST(JsonModelFile, ReportsMissingBrokenAndNonObjectFiles) {
    TempDir dir;
    const JsonModelReadResult missing = ReadJsonModelFile(dir / "none.save");
    EXPECT_FALSE(missing.Ok());
    // The missing flag separates an absent file from one that exists but cannot be used, which
    // sets only the error.
    EXPECT_TRUE(missing.missing);

    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"", "is not valid JSON"},
        {"{\"NumSessions\": 3", "is not valid JSON"},
        {"\xff\xfe garbage", "is not valid JSON"},
        {"[1, 2, 3]", "does not hold a JSON object"},
        {"42", "does not hold a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same path serves each case, because opening the stream for output discards the
        // earlier content.
        const auto path = dir / "model.save";
        WriteText(path, c.text);
        const JsonModelReadResult read = ReadJsonModelFile(path);
        EXPECT_FALSE(read.Ok());
        EXPECT_FALSE(read.missing);
        EXPECT_NE(read.error.find(path.string()), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.problem), std::string::npos) << read.error;
    }
}

TEST(JsonModelFile, AFailedWriteKeepsThePreviousFile) {
    TempDir dir;
    const auto path = dir / "model.save";
    ASSERT_TRUE(WriteJsonModelFile(path, JsonModelObject::parse(R"({"count": 1})")).Ok());
    // Declared outside the block so that the result outlives the fault, which must be gone before
    // the file is read again.
    WriteResult result;
    {
        ScopedWriteFault fault(WriteStage::Write);
        // The second record differs in value and length, so a partial or in-place overwrite would
        // show in the final dump.
        result = WriteJsonModelFile(path, JsonModelObject::parse(R"({"count": 2, "text": "longer record"})"));
    }
    EXPECT_FALSE(result.Ok());
    const JsonModelReadResult read = ReadJsonModelFile(path);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.object->dump(), "{\"count\":1}");
}

TEST(JsonModelFile, TextThatIsNotUtf8FailsTheWriteInsteadOfWritingABrokenFile) {
    TempDir dir;
    JsonModelObject object = JsonModelObject::object();
    // The bytes 0xFF and 0xFE never occur in UTF-8. The object accepts them, and the failure comes
    // only when the file is written.
    object["text"] = std::string("\xff\xfe");
    const WriteResult result = WriteJsonModelFile(dir / "model.save", object);
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find("model.save"), std::string::npos) << result.error;
    EXPECT_FALSE(std::filesystem::exists(dir / "model.save"));
}

}  // namespace
}  // namespace platform
