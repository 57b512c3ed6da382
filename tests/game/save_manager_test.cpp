/*
 * Checks the save manager against real files in the test's data directory: a first launch, damaged
 * and older files, failed writes, clearing and a refused name. Get reads the file once and then
 * hands out the same record object, which callers edit in place and pass to SaveGame. Restart
 * plays the part of a new launch, so a test that wants to know what reached the disk restarts and
 * calls Get again. The clock is pinned, which lets date stamps be compared exactly.
 */
#include "game/save_manager.h"

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/save_data.h"
#include "platform/storage/file_io.h"
#include "platform/storage/nrbf.h"
#include "tests/game/game_test_env.h"

namespace game_test {
namespace {

using platform::LocalTime;

// A missing file gives an empty vector, just as an empty file does. Binary mode keeps line-ending
// bytes unchanged on platforms that translate them.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any existing content. The stream is a temporary that closes at the end of the
// statement, so the bytes are in the file before the manager opens it.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A failed encoding marks the test as failed but does not stop it; the caller then goes on with an
// empty vector.
std::vector<std::uint8_t> Encode(const platform::NrbfClassRecord& record) {
    const platform::NrbfWriteResult encoded = platform::WriteNrbfRecord(record);
    EXPECT_TRUE(encoded.Ok()) << encoded.error;
    return encoded.bytes.value_or(std::vector<std::uint8_t>{});
}

// Both date stamps keep their default values.
SaveData Record(int level, int coins, bool rulesShown) {
    SaveData data;
    data.level = level;
    data.coins = coins;
    data.rulesShown = rulesShown;
    return data;
}

using SaveManagerTest = GameTest;

TEST_F(SaveManagerTest, FirstRunGivesAFreshRecordWithALaunchStampAndWritesNothing) {
    SaveManager& manager = SaveManager::Instance();
    EXPECT_EQ(manager.GetSavePath(), DataFile("game.save").string());

    const SaveData* data = manager.Get<SaveData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->level, 0);
    EXPECT_EQ(data->coins, 0);
    EXPECT_FALSE(data->rulesShown);
    // With no file the start stamp stays unset; a file that exists but cannot be decoded sets it,
    // as the next test shows. The two cases must not be merged.
    EXPECT_EQ(data->startDate, std::nullopt);
    EXPECT_EQ(data->lastLaunchDate, LocalTime::Stamp(kStartOfTest));
    EXPECT_EQ(data->lastLaunchDate->front(), '-') << "a local-kind stamp reads as a negative number";
    EXPECT_TRUE(dataDir.Entries().empty()) << "no file until the first completed level";
    EXPECT_TRUE(world->log.Entries().empty());
}

TEST_F(SaveManagerTest, AnUndecodableFileGivesAFreshRecordWithBothStampsAndIsReplacedByTheNextSave) {
    std::vector<std::uint8_t> random(300);
    // A fixed formula (13, 110, 207, then 304 cut to 48) rather than real randomness, so a failure
    // can be repeated.
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<std::uint8_t>(i * 97 + 13);
    std::vector<std::uint8_t> valid = Encode(Record(4, 50, true).ToRecord());
    // Only the last byte is dropped, the smallest possible truncation; the trailing case is its
    // opposite, one byte too many.
    std::vector<std::uint8_t> truncated(valid.begin(), valid.end() - 1);
    std::vector<std::uint8_t> trailing = valid;
    trailing.push_back(0);
    // This record and the next two encode without error but do not match SaveData, so they test
    // the check of the record's shape rather than of the stream.
    platform::NrbfClassRecord other = Record(4, 50, true).ToRecord();
    other.className = "OtherData";
    platform::NrbfClassRecord extraMember = Record(4, 50, true).ToRecord();
    extraMember.members.push_back(platform::NrbfMember::Int32("gems", 3));
    platform::NrbfClassRecord wrongType = Record(4, 50, true).ToRecord();
    // Relies on coins being the second member: the value and the name stay the same and only the
    // integer width changes.
    wrongType.members[1] = platform::NrbfMember::Int64("coins", 50);

    // The last case is a single byte over the reader's limit, so it sits right at the boundary.
    const struct {
        const char* label;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"zero bytes", {}},
        {"random bytes", random},
        {"truncated record", truncated},
        {"a byte after the end", trailing},
        {"another record type", Encode(other)},
        {"an extra member", Encode(extraMember)},
        {"a member of another type", Encode(wrongType)},
        {"a file over the size limit", std::vector<std::uint8_t>(platform::kNrbfMaxStreamBytes + 1, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Drops the record in memory but not the file, so the previous case's save is still there
        // and is overwritten next. The bytes must be in place before Get, which reads the disk
        // only once.
        Restart();
        WriteBytes(DataFile("game.save"), c.bytes);

        SaveManager& manager = SaveManager::Instance();
        SaveData* data = manager.Get<SaveData>();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->level, 0);
        EXPECT_EQ(data->coins, 0);
        EXPECT_FALSE(data->rulesShown);
        EXPECT_EQ(data->startDate, LocalTime::Stamp(kStartOfTest));
        EXPECT_EQ(data->lastLaunchDate, LocalTime::Stamp(kStartOfTest));
        EXPECT_EQ(FileBytes(DataFile("game.save")), c.bytes) << "the file stays until the next write";
        EXPECT_TRUE(world->log.Entries().empty()) << "an unreadable save is not reported";

        data->level = 2;
        // Saving replaces the damaged file with a readable one; the restart below forces a real
        // read to prove it.
        ASSERT_TRUE(manager.SaveGame(*data));
        Restart();
        const SaveData* back = SaveManager::Instance().Get<SaveData>();
        EXPECT_EQ(back->level, 2);
        EXPECT_EQ(back->startDate, LocalTime::Stamp(kStartOfTest)) << "the start stamp is saved with the record";
    }
}

TEST_F(SaveManagerTest, TheSameRecordObjectIsReturnedAndDiskIsReadOnce) {
    ASSERT_TRUE(SaveManager::Instance().SaveGame(Record(3, 12, false)));
    Restart();

    SaveManager& manager = SaveManager::Instance();
    SaveData* first = manager.Get<SaveData>();
    // With the file gone, a second read from disk would give a fresh record at level 0 instead of
    // 3.
    std::filesystem::remove(DataFile("game.save"));
    SaveData* second = manager.Get<SaveData>();
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->level, 3) << "read from memory, not from the deleted file";
    // Both pointers lead to the same record, so an edit through one is seen by every holder
    // without a save.
    first->coins = 99;
    EXPECT_EQ(second->coins, 99);
}

TEST_F(SaveManagerTest, AFileWrittenByTheGameReadsBackByteForByteTheSameRecord) {
    SaveManager& manager = SaveManager::Instance();
    SaveData* data = manager.Get<SaveData>();
    data->level = 17;
    // The largest int, to show that the limit value survives the trip through the file.
    data->coins = 2'147'483'647;
    data->rulesShown = true;
    data->startDate = "-8584000000000000000";
    ASSERT_TRUE(manager.SaveGame(*data));
    const std::vector<std::uint8_t> written = FileBytes(DataFile("game.save"));
    // The file is exactly the encoded record, with nothing added before or after it.
    EXPECT_EQ(written, Encode(data->ToRecord()));
    // Copied by value, because Restart ends the run that `data` belongs to.
    const std::optional<std::string> launchStamp = data->lastLaunchDate;

    Restart();
    const SaveData* back = SaveManager::Instance().Get<SaveData>();
    EXPECT_EQ(back->level, 17);
    EXPECT_EQ(back->coins, 2'147'483'647);
    EXPECT_TRUE(back->rulesShown);
    EXPECT_EQ(back->startDate, "-8584000000000000000");
    EXPECT_EQ(back->lastLaunchDate, launchStamp) << "the clock is pinned, so the new stamp is the same";
    EXPECT_EQ(Encode(back->ToRecord()), written);
}

// A save file as the game wrote it before its streams named the game's own library: level
// 6, 321 coins, rules shown, no start stamp, launch stamp "-8585867725183541248".
std::vector<std::uint8_t> EarlierSaveFile() {
    std::vector<std::uint8_t> b = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x02, 0x00, 0x00, 0x00, 0x46};
    // Appends the characters alone, with no terminator and no length. Whatever else the stream
    // needs is in the bytes pushed between the calls, so a text cannot be changed on its own.
    const auto text = [&b](std::string_view t) { b.insert(b.end(), t.begin(), t.end()); };
    text("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    b.insert(b.end(), {0x05, 0x01, 0x00, 0x00, 0x00, 0x08});
    text("SaveData");
    b.insert(b.end(), {0x05, 0x00, 0x00, 0x00, 0x05});
    text("level");
    b.push_back(0x05);
    text("coins");
    b.push_back(0x0A);
    text("rulesShown");
    b.push_back(0x09);
    text("startDate");
    b.push_back(0x0E);
    text("lastLaunchDate");
    b.insert(b.end(), {0x00, 0x00, 0x00, 0x01, 0x01, 0x08, 0x08, 0x01, 0x02, 0x00, 0x00, 0x00});
    b.insert(b.end(), {0x06, 0x00, 0x00, 0x00, 0x41, 0x01, 0x00, 0x00, 0x01, 0x0A});
    b.insert(b.end(), {0x06, 0x03, 0x00, 0x00, 0x00, 0x14});
    text("-8585867725183541248");
    b.push_back(0x0B);
    return b;
}

TEST_F(SaveManagerTest, ASaveWrittenUnderTheEarlierLibraryNameStillLoadsAndIsRewrittenUnderOurs) {
    const std::vector<std::uint8_t> earlier = EarlierSaveFile();
    // Catches a slip in the hand-built bytes here; otherwise it would show up below only as a
    // fresh record with level 0.
    ASSERT_EQ(earlier.size(), 208u);
    WriteBytes(DataFile("game.save"), earlier);

    SaveManager& manager = SaveManager::Instance();
    SaveData* data = manager.Get<SaveData>();
    EXPECT_EQ(data->level, 6);
    EXPECT_EQ(data->coins, 321);
    EXPECT_TRUE(data->rulesShown);
    // An undecodable file would have set this stamp, so its absence shows that the older file was
    // really decoded.
    EXPECT_EQ(data->startDate, std::nullopt) << "read, not made afresh";
    EXPECT_TRUE(world->log.Entries().empty());

    // The next save names the game's own library; it reads back the same record.
    ASSERT_TRUE(manager.SaveGame(*data));
    const std::vector<std::uint8_t> ours = FileBytes(DataFile("game.save"));
    // Decoded directly with the platform's reader, because the library name is part of the stream
    // and not of the SaveData that Get returns.
    const platform::NrbfReadResult decoded = platform::ReadNrbfRecord(ours);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.record->libraryName, "trikerace-game");
    Restart();
    EXPECT_EQ(SaveManager::Instance().Get<SaveData>()->coins, 321);
}

TEST_F(SaveManagerTest, AnInterruptedSaveLeavesThePreviousSaveIntact) {
    SaveManager& manager = SaveManager::Instance();
    ASSERT_TRUE(manager.SaveGame(Record(3, 30, false)));
    const std::vector<std::uint8_t> before = FileBytes(DataFile("game.save"));

    // The fault is placed at each step of a save in turn, and whichever step fails, the old file
    // must come through unchanged.
    for (platform::WriteStage stage :
         {platform::WriteStage::Write, platform::WriteStage::Sync, platform::WriteStage::Rename}) {
        // Cleared for each stage, so that exactly one error is expected every time.
        world->log.Clear();
        bool saved = true;
        {
            // The inner block limits the fault to this one save, so it is lifted before the checks
            // and before the next stage.
            platform::ScopedWriteFault fault(stage);
            saved = manager.SaveGame(Record(4, 45, false));
        }
        EXPECT_FALSE(saved) << "a failed write is not reported as success";
        // An assertion that stops the test, since the next check reads the first message.
        ASSERT_EQ(world->log.Messages(platform::LogLevel::Error).size(), 1u);
        EXPECT_NE(world->log.Messages(platform::LogLevel::Error)[0].find(DataFile("game.save").string()),
                  std::string::npos);
        EXPECT_EQ(FileBytes(DataFile("game.save")), before);
        // The directory holds the save and nothing else, so a failed attempt leaves no partial
        // file behind.
        EXPECT_EQ(dataDir.Entries(), std::vector<std::string>{"game.save"});
    }
    Restart();
    EXPECT_EQ(SaveManager::Instance().Get<SaveData>()->level, 3);
}

TEST_F(SaveManagerTest, ClearSavesForgetsTheRecordAndDeletesTheFile) {
    SaveManager& manager = SaveManager::Instance();
    manager.Get<SaveData>()->level = 5;
    ASSERT_TRUE(manager.SaveGame(*manager.Get<SaveData>()));
    manager.ClearSaves();
    EXPECT_FALSE(std::filesystem::exists(DataFile("game.save")));
    // Get is called afresh instead of keeping an earlier pointer, because clearing drops the
    // record. The new one starts at level 0, not 5.
    EXPECT_EQ(manager.Get<SaveData>()->level, 0);
    manager.ClearSaves();  // no file: nothing to report
    EXPECT_TRUE(world->log.Entries().empty());
}

TEST_F(SaveManagerTest, ASaveNameThatWouldLeaveTheDataDirectoryIsRefused) {
    SaveManager& manager = SaveManager::Instance();
    manager.saveName = "../escape";
    EXPECT_EQ(manager.GetSavePath(), "");
    // A refused name still yields a usable fresh record; only the saving fails.
    EXPECT_EQ(manager.Get<SaveData>()->level, 0);
    EXPECT_FALSE(manager.SaveGame(Record(1, 1, false)));
    EXPECT_EQ(world->log.Messages(platform::LogLevel::Error).size(), 2u);
    // Looks in the parent of the data directory, where \"../escape\" would have put the file.
    EXPECT_FALSE(std::filesystem::exists(dataDir.Path().parent_path() / "escape.save"));
}

TEST_F(SaveManagerTest, TheSingletonIsMadeOnceAndSurvivesSceneLoads) {
    SaveManager& manager = SaveManager::Instance();
    EXPECT_EQ(manager.GetSceneObject().Name(), "SaveManager (Singleton)");
    // A Single load replaces the ordinary scenes, so the manager has to live in the persistent one
    // to outlast it.
    EXPECT_EQ(manager.GetSceneObject().GetScene(), &world->world.PersistentScene());
    EXPECT_EQ(&SaveManager::Instance(), &manager);

    const auto scene = dataDir / "Boot.json";
    std::ofstream(scene) << R"({"objects": [{"name": "Loader"}]})";
    world->world.LoadSceneFile(scene.string(), platform::LoadSceneMode::Single);
    world->Step();
    EXPECT_EQ(&SaveManager::Instance(), &manager);
    // Counting the managers shows that the load did not cause a second one to be made beside the
    // first.
    EXPECT_EQ(world->world.FindObjectsOfType<SaveManager>().size(), 1u);

    Restart();
    EXPECT_NE(SaveManager::Instance().GetSceneObject().GetWorld().FindObjectOfType<SaveManager>(), nullptr)
        << "a new run makes a new manager instead of reading the destroyed one";
}

}  // namespace
}  // namespace game_test
