/*
 * Saves and loads small HyperModel types through SaveMeEx and compares the file text, the members
 * and the log. A model lists its members once in Fields, and the writer and the reader both go
 * through that list, where a mark decides what is persisted. Loading resets the model first and
 * then applies the file as a whole, so a refused file leaves the reset values behind. The failure
 * tests rely on a save replacing the earlier file completely or not touching it.
 */
#include "game/hyper_model.h"

#include <fstream>
#include <limits>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/save_me_ex.h"
#include "tests/game/game_test_env.h"

namespace game_test {
namespace {

using ::testing::ElementsAre;

// A model with a few persisted counters and one member that is not persisted.
class CounterModel : public Kernel::HyperModel {
public:
    std::int64_t ticks = 0;
    std::int32_t count = 0;
    std::string label;
    std::int32_t notSaved = 0;

    // One template serves both directions, so the names and marks used for writing and reading
    // cannot drift apart. The base class lists its own members first.
    template <class V> void Fields(V& v) {
        HyperModel::Fields(v);
        v("ticks", ticks, Kernel::SaveMeAttribute);
        v("count", count, Kernel::SaveMeAttribute);
        v("label", label, Kernel::SaveMeAttribute);
        // Passed without the mark, so it is visited but has to stay out of the save file.
        v("notSaved", notSaved);
    }
    // A virtual function cannot be a template, hence one override per visitor type, each
    // forwarding to Fields.
    void VisitModel(platform::FieldWriter& writer) override { Fields(writer); }
    void VisitModel(platform::FieldReader& reader) override { Fields(reader); }
    // These values differ from the member initialisers (0, 0 and empty), so a test can tell a
    // reset model from a freshly made one. notSaved is left as it is.
    void Reset() override {
        ticks = -1;
        count = 10;
        label = "reset";
    }
};

// Reads in binary mode so that the comparison sees the exact bytes. A file that cannot be opened
// gives an empty string.
std::string Text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using HyperModelTest = GameTest;

TEST_F(HyperModelTest, SaveMeWritesOnlyTheMarkedMembersUnderTheObjectsName) {
    auto& model = world->Add<CounterModel>("Counters");
    model.Id = "id-1";
    // Too large for a double to hold exactly: at this size doubles are 128 apart, so the last
    // digits survive only if the value stays an integer all the way to the file.
    model.ticks = 638'400'000'000'000'123;
    model.count = 3;
    model.label = "x";
    model.notSaved = 9;
    EXPECT_EQ(Kernel::SaveMeEx::GetSavePath(model), DataFile("Counters.save").string());
    Kernel::SaveMeEx::SaveMe(model);
    EXPECT_EQ(Text(DataFile("Counters.save")), R"({"ticks":638400000000000123,"count":3,"label":"x"})");
}

TEST_F(HyperModelTest, LoadMeResetsThenOverwritesTheMembersTheFileNames) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadMe reads it.
    std::ofstream(DataFile("Counters.save")) << R"({"count": 4, "Id": "ignored", "unknown": true})";
    auto& model = world->Add<CounterModel>("Counters");
    model.ticks = 55;
    model.label = "in memory";
    model.Id = "kept";
    Kernel::SaveMeEx::LoadMe(model);
    // The reset sets count to 10, then the file makes it 4. ticks and label are not in the file,
    // so they stay at -1 and "reset" rather than 55 and "in memory".
    EXPECT_EQ(model.count, 4);
    EXPECT_EQ(model.ticks, -1) << "a missing member has its reset value, not the one it had in memory";
    EXPECT_EQ(model.label, "reset");
    EXPECT_EQ(model.Id, "kept");
    EXPECT_TRUE(world->log.Entries().empty());
}

TEST_F(HyperModelTest, WithoutAFileTheModelKeepsItsResetValues) {
    auto& model = world->Add<CounterModel>("Counters");
    model.count = 77;
    Kernel::SaveMeEx::LoadMe(model);
    EXPECT_EQ(model.count, 10);
    EXPECT_TRUE(world->log.Entries().empty());
}

TEST_F(HyperModelTest, ABrokenFileLogsOneWarningNamingItAndLeavesTheResetValues) {
    // The cases fail at successive depths: parsing, the type of the root, then a single member. In
    // the fourth, count is valid and comes before the bad ticks, so finding 10 afterwards proves
    // that nothing was applied. In the last, 99999999999 exceeds the 32-bit maximum of 2147483647.
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {R"({"count": 4, "ticks": )", "is not valid JSON"},
        {"", "is not valid JSON"},
        {"[4]", "does not hold a JSON object"},
        {R"({"count": 4, "ticks": "soon"})", "member 'ticks': expected an integer"},
        {R"({"count": 99999999999})", "member 'count': integer out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The world is shared by all cases, so the log is emptied to let each case count its own
        // warning.
        world->log.Clear();
        std::ofstream(DataFile("Counters.save")) << c.text;
        auto& model = world->Add<CounterModel>("Counters");
        Kernel::SaveMeEx::LoadMe(model);
        EXPECT_EQ(model.count, 10) << "all or nothing";
        EXPECT_EQ(model.ticks, -1);
        const auto warnings = world->log.Messages(platform::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(world->log.Entries().size(), 1u);
        EXPECT_NE(warnings[0].find(DataFile("Counters.save").string()), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.problem), std::string::npos) << warnings[0];
    }
}

TEST_F(HyperModelTest, AFailedSaveKeepsTheEarlierFileAndLogsAnError) {
    auto& model = world->Add<CounterModel>("Counters");
    model.count = 1;
    Kernel::SaveMeEx::SaveMe(model);
    model.count = 2;
    {
        // The fault lasts until the end of the inner block, so the load that follows runs without
        // it.
        platform::ScopedWriteFault fault(platform::WriteStage::Rename);
        Kernel::SaveMeEx::SaveMe(model);
    }
    EXPECT_EQ(world->log.Messages(platform::LogLevel::Error).size(), 1u);
    Kernel::SaveMeEx::LoadMe(model);
    // Loading resets count to 10 first, so 1 can only come from the earlier file: 2 would mean the
    // failed save got through, and 10 that the file was lost.
    EXPECT_EQ(model.count, 1);
}

// A model whose counter a bad computation turned into NaN.
class PlaytimeModel : public Kernel::HyperModel {
public:
    double seconds = 0;
    std::int32_t sessions = 0;
    template <class V> void Fields(V& v) {
        HyperModel::Fields(v);
        v("seconds", seconds, Kernel::SaveMeAttribute);
        v("sessions", sessions, Kernel::SaveMeAttribute);
    }
    void VisitModel(platform::FieldWriter& writer) override { Fields(writer); }
    void VisitModel(platform::FieldReader& reader) override { Fields(reader); }
};

TEST_F(HyperModelTest, AValueAFileCannotHoldFailsTheSaveAndKeepsTheEarlierFile) {
    auto& model = world->Add<PlaytimeModel>("Playtime");
    model.seconds = 12.5;
    model.sessions = 3;
    Kernel::SaveMeEx::SaveMe(model);
    const std::string before = Text(DataFile("Playtime.save"));
    // Written as null, the whole file would be refused at the next start and every
    // counter in it reset.
    model.seconds = std::numeric_limits<double>::quiet_NaN();
    // This value could be written by itself; the unchanged file shows that one bad member stops
    // the whole save, not just its own field.
    model.sessions = 4;
    Kernel::SaveMeEx::SaveMe(model);
    EXPECT_EQ(Text(DataFile("Playtime.save")), before);
    EXPECT_THAT(world->log.Messages(platform::LogLevel::Error),
                ElementsAre("Cannot save model 'Playtime': field 'seconds': cannot write the number nan: a file holds "
                            "finite numbers only"));
}

TEST_F(HyperModelTest, AnObjectNameThatCannotNameAFileIsRefused) {
    // The name becomes part of the path, and this one would lead out of the data directory. The
    // refusal shows as an empty path, and neither the save nor the load may create a file.
    auto& model = world->Add<CounterModel>("../outside");
    EXPECT_EQ(Kernel::SaveMeEx::GetSavePath(model), "");
    Kernel::SaveMeEx::SaveMe(model);
    Kernel::SaveMeEx::LoadMe(model);
    EXPECT_EQ(world->log.Messages(platform::LogLevel::Error).size(), 1u);
    EXPECT_EQ(world->log.Messages(platform::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(dataDir.Entries().empty());
}

TEST_F(HyperModelTest, DesignerOperations) {
    auto& model = world->Add<CounterModel>("Counters");
    const std::string path = DataFile("Counters.save").string();
    model.GenerateIdButton();
    // The text form has 32 hexadecimal digits and 4 hyphens in groups of 8-4-4-4-12. That puts the
    // hyphens at 8, 13, 18 and 23, and the version digit at 14.
    ASSERT_EQ(model.Id.size(), 36u) << model.Id;
    for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(model.Id[i], '-') << model.Id;
    EXPECT_EQ(model.Id[14], '4') << "version 4: " << model.Id;
    const std::string first = model.Id;
    model.GenerateIdButton();
    EXPECT_NE(model.Id, first);
    // count is saved as 5, reset to 10 and loaded as 5 again, so the last check cannot pass on a
    // value left in memory.
    model.count = 5;
    model.SaveToFile();
    model.ResetButton();
    EXPECT_EQ(model.count, 10);
    model.LoadFromFile();
    EXPECT_EQ(model.count, 5);
    model.PrintPath();
    EXPECT_THAT(world->log.Messages(platform::LogLevel::Info),
                ElementsAre("Saving scriptable object to " + path, "Loading scriptable object from " + path,
                            "Object path: " + path));
}

}  // namespace
}  // namespace game_test
