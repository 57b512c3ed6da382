/*
 * Checks that a file is replaced as a whole or not at all, and that reading keeps to a size limit
 * and to regular files. A write goes through the stages of creating a temporary file, writing,
 * syncing and renaming, and a scoped fault can make one of them fail on purpose. After a write the
 * tests look at the target and also list its directory, because a temporary file left behind would
 * show only there. Errors are returned as text in the result, which names the path.
 */
#include "platform/storage/file_io.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/platform/storage/temp_dir.h"

namespace platform {
namespace {

using storage_test::TempDir;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Reads through a plain stream and not through ReadFile, so that a mistake in the reader cannot
// hide one in the writer. A missing file gives an empty text.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WriteFileAtomic, CreatesAndReplacesTheFile) {
    TempDir dir;
    const auto path = dir / "game.save";

    ASSERT_TRUE(WriteFileAtomic(path, Bytes("first")).Ok());
    EXPECT_EQ(Contents(path), "first");

    // A shorter write leaves nothing of the longer one behind.
    ASSERT_TRUE(WriteFileAtomic(path, std::string_view("2nd")).Ok());
    EXPECT_EQ(Contents(path), "2nd");

    ASSERT_TRUE(WriteFileAtomic(path, std::vector<std::uint8_t>{}).Ok());
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    std::vector<std::uint8_t> binary(300000);
    for (std::size_t i = 0; i < binary.size(); ++i) {
        // The product is cut to 8 bits. As 7 is odd, each run of 256 bytes holds every byte value
        // once, zeros and line ends included, which would show up any text handling on the way.
        binary[i] = static_cast<std::uint8_t>(i * 7);
    }
    ASSERT_TRUE(WriteFileAtomic(path, binary).Ok());
    // The limit equals the size exactly, which is still allowed.
    const ReadResult back = ReadFile(path, binary.size());
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(*back.bytes, binary);

    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.save"}) << "no temporary file is left";

    // The replacement keeps the permissions the file had.
    namespace fs = std::filesystem;
    // The rename puts a new file in the old one's place, and that file would have its own
    // permissions unless they were carried over. Read and write for the owner and read for the
    // group is the mode that has to survive.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteFileAtomic(path, std::string_view("again")).Ok());
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(WriteFileAtomic, AFailureAtAnyStageKeepsThePreviousFile) {
    const struct {
        WriteStage stage;
        const char* label;
    } cases[] = {
        {WriteStage::CreateTemp, "create"},
        {WriteStage::Write, "write"},
        {WriteStage::Sync, "sync"},
        {WriteStage::Rename, "rename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const auto path = dir / "game.save";
        ASSERT_TRUE(WriteFileAtomic(path, Bytes("level 7, 1234 coins")).Ok());

        // Declared outside the block, so the result can be examined after the fault has ended.
        WriteResult result;
        {
            ScopedWriteFault fault(c.stage);
            // The new record is longer than the old one and differs from its first words on, so a
            // partial overwrite could not pass for the old content.
            result = WriteFileAtomic(path, Bytes("level 8, 1300 coins, and a longer record"));
        }
        EXPECT_FALSE(result.Ok());
        EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
        EXPECT_EQ(Contents(path), "level 7, 1234 coins");
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.save"}) << "the temporary file is removed";

        // The fault ended with its scope: the next save goes through.
        ASSERT_TRUE(WriteFileAtomic(path, Bytes("level 8")).Ok());
        EXPECT_EQ(Contents(path), "level 8");
    }
}

TEST(WriteFileAtomic, AFailedFirstWriteCreatesNoFile) {
    TempDir dir;
    const auto path = dir / "game.save";
    // The fault strikes after the temporary file was created, so the empty listing below shows
    // that this file was removed and that the target never came into being.
    ScopedWriteFault fault(WriteStage::Write);
    EXPECT_FALSE(WriteFileAtomic(path, Bytes("record")).Ok());
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(WriteFileAtomic, RealFailuresAreReportedNotThrown) {
    TempDir dir;
    // The target is a non-empty directory: the rename fails and the directory stays as it was.
    const auto blocked = dir / "game.save";
    std::filesystem::create_directory(blocked);
    // The entry inside matters: a rename cannot replace a directory that holds something.
    std::ofstream(blocked / "inside") << "x";
    const WriteResult overDirectory = WriteFileAtomic(blocked, Bytes("record"));
    EXPECT_FALSE(overDirectory.Ok());
    EXPECT_NE(overDirectory.error.find("cannot replace the file"), std::string::npos) << overDirectory.error;
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.save"});

    // The directory does not exist.
    const auto nowhere = dir / "missing" / "game.save";
    const WriteResult missingDir = WriteFileAtomic(nowhere, Bytes("record"));
    EXPECT_FALSE(missingDir.Ok());
    EXPECT_NE(missingDir.error.find(nowhere.string()), std::string::npos) << missingDir.error;
    // The system's reason has to be in the message next to the path, so that the user learns why
    // the save failed.
    EXPECT_NE(missingDir.error.find("No such file or directory"), std::string::npos) << missingDir.error;
}

// A rename replaces the name itself: a link would turn into a regular file and its target would
// keep the old content. That is why such targets are refused and not followed.
TEST(WriteFileAtomic, RefusesATargetThatIsNotARegularFileAndLeavesItAsItIs) {
    TempDir dir;
    const auto pipe = dir / "pipe.save";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto elsewhere = dir / "elsewhere";
    ASSERT_TRUE(WriteFileAtomic(elsewhere, Bytes("the user's file")).Ok());
    const auto link = dir / "link.save";
    ASSERT_EQ(::symlink(elsewhere.c_str(), link.c_str()), 0);
    const auto dangling = dir / "dangling.save";
    ASSERT_EQ(::symlink((dir / "nothing").c_str(), dangling.c_str()), 0);

    // Both links are reported as links, whether or not their target exists, so it is the link
    // itself that is examined.
    const struct {
        std::filesystem::path target;
        const char* kind;
    } cases[] = {
        {pipe, "a named pipe"}, {link, "a symbolic link"}, {dangling, "a symbolic link"}, {"/dev/null", "a device"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        const WriteResult result = WriteFileAtomic(c.target, Bytes("record"));
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.error, "cannot write \"" + c.target.string() + "\": cannot replace the file: it is " + c.kind +
                                    ", not a regular file");
    }
    // Each target must be as it was: the linked file keeps its text, the link still points to it,
    // and the pipe is still a pipe.
    EXPECT_EQ(Contents(elsewhere), "the user's file");
    EXPECT_EQ(std::filesystem::read_symlink(link), elsewhere);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"dangling.save", "elsewhere", "link.save", "pipe.save"}))
        << "no temporary file is left";
}

TEST(ReadFile, ReadsUpToTheLimit) {
    TempDir dir;
    const auto path = dir / "model.save";
    ASSERT_TRUE(WriteFileAtomic(path, Bytes("12345")).Ok());

    const ReadResult exact = ReadFile(path, 5);
    ASSERT_TRUE(exact.Ok()) << exact.error;
    EXPECT_EQ(*exact.bytes, Bytes("12345"));

    // One byte under the size is enough to be refused. The flags tell the caller which failure it
    // was without a look at the text: here too large, and not missing.
    const ReadResult over = ReadFile(path, 4);
    EXPECT_FALSE(over.Ok());
    EXPECT_FALSE(over.missing);
    EXPECT_TRUE(over.tooLarge);
    EXPECT_NE(over.error.find(path.string()), std::string::npos) << over.error;
    EXPECT_NE(over.error.find("5 bytes, more than the limit of 4"), std::string::npos) << over.error;

    ASSERT_TRUE(WriteFileAtomic(path, std::string_view()).Ok());
    // An empty file fits a limit of 0 and succeeds with an empty list of bytes, so it can be told
    // from a failed read.
    const ReadResult empty = ReadFile(path, 0);
    ASSERT_TRUE(empty.Ok()) << empty.error;
    EXPECT_TRUE(empty.bytes->empty());
}

TEST(ReadFile, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    const ReadResult missing = ReadFile(dir / "game.save", 1024);
    EXPECT_FALSE(missing.Ok());
    // Set for a file that does not exist, which a caller may take as a first start; the directory
    // below fails without this flag.
    EXPECT_TRUE(missing.missing);
    EXPECT_NE(missing.error.find("no such file"), std::string::npos) << missing.error;

    const ReadResult directory = ReadFile(dir.Path(), 1024);
    EXPECT_FALSE(directory.Ok());
    EXPECT_FALSE(directory.missing);
    EXPECT_FALSE(directory.tooLarge);
    EXPECT_NE(directory.error.find("is a directory"), std::string::npos) << directory.error;

    // A named pipe would block a plain open until a writer appears; it is refused at once.
    const auto pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Nobody writes to this pipe, so a reader that waited for one would hang the test here.
    const ReadResult fifo = ReadFile(pipe, 1024);
    EXPECT_FALSE(fifo.Ok());
    EXPECT_NE(fifo.error.find("not a regular file"), std::string::npos) << fifo.error;
    // The reason alone, for callers that name the file themselves.
    EXPECT_EQ(fifo.problem, "it is a named pipe, not a regular file");
    EXPECT_EQ(directory.problem, "it is a directory, not a regular file");
    EXPECT_EQ(missing.problem, "no such file");
}

}  // namespace
}  // namespace platform
