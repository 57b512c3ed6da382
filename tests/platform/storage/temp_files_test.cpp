/*
 * Checks how temporary files are named, recognised and cleaned up, on real files in fresh
 * temporary directories. The first tests fix the textual form of a name and the parser that gets
 * the process id back out of it; an inotify watch then ties both to the file that an atomic write
 * really creates. The clean-up tests fill a directory with stale, live and lookalike entries, run
 * the removal once, and compare the returned struct, what is left on disk and the log. Process ids
 * come from the test process itself, process 1 and a child that has ended.
 */
#include "platform/storage/temp_files.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "tests/platform/storage/temp_dir.h"

namespace platform {
namespace {

using storage_test::TempDir;

// The id of a process that has just ended, so no process runs under it.
long EndedProcessId() {
    // The child leaves through _exit, so it neither goes on running tests nor flushes output
    // buffers copied from the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    // A fatal ASSERT cannot be used here: it returns without a value, and this function returns
    // one.
    EXPECT_GT(child, 0) << "cannot start a process";
    int status = 0;
    ::waitpid(child, &status, 0);
    // Waiting has reaped the child. Before that it would be a zombie, whose id still counts as
    // existing.
    return static_cast<long>(child);
}

TEST(TemporaryFileName, NamesTheTargetTheProcessAndTheCount) {
    EXPECT_EQ(TemporaryFileName("game.save", 1234, 0), ".game.save.tmp1234-0");
    // The largest 32-bit unsigned count must be printed in full, not as -1.
    EXPECT_EQ(TemporaryFileName("Analytics.save", 7, 4294967295u), ".Analytics.save.tmp7-4294967295");
}

TEST(TemporaryFileOwner, AcceptsExactlyTheNamesOfTemporaryFiles) {
    struct Case {
        std::string name;
        std::optional<long> owner;
    };
    // The accepted rows reach the limits: 2147483647 for the process id and 4294967295 for the
    // count. The refused rows go one past each. A count of 0 is valid but a process id of 0 is
    // not, and neither may have a sign or a leading zero. In "..tmp12-3" the target between the
    // first dot and ".tmp" is empty, so it is refused.
    const Case cases[] = {
        {".game.save.tmp1234-0", 1234},
        {".game.save.tmp1-4294967295", 1},
        {".x.tmp2147483647-17", 2147483647},
        // The target's own name may look like a temporary file name.
        {"..game.save.tmp5-6.tmp12-3", 12},
        {"..hidden.tmp12-3", 12},
        {".a.tmp.tmp12-3", 12},
        // Anything else is not ours.
        {"game.save", std::nullopt},
        {"game.save.tmp12-3", std::nullopt},
        {".tmp12-3", std::nullopt},
        {"..tmp12-3", std::nullopt},
        {".game.save.tmp", std::nullopt},
        {".game.save.tmp12", std::nullopt},
        {".game.save.tmp12-", std::nullopt},
        {".game.save.tmp-3", std::nullopt},
        {".game.save.tmp0-3", std::nullopt},
        {".game.save.tmp012-3", std::nullopt},
        {".game.save.tmp12-03", std::nullopt},
        {".game.save.tmp+12-3", std::nullopt},
        {".game.save.tmp12--3", std::nullopt},
        {".game.save.tmp12-3~", std::nullopt},
        {".game.save.tmp12-3.bak", std::nullopt},
        {".game.save.TMP12-3", std::nullopt},
        {".game.savetmp12-3", std::nullopt},
        {".game.save.tmp2147483648-3", std::nullopt},
        {".game.save.tmp12-4294967296", std::nullopt},
        {".game.save.tmp99999999999999999999-3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TemporaryFileOwner(c.name), c.owner) << c.name;
    }
}

// A leftover of WriteFileAtomic is recognised only if both agree on the naming: watch the
// directory while it writes and check the name of the temporary file it creates.
TEST(TemporaryFileOwner, RecognisesTheTemporaryFilesOfAtomicWrites) {
    TempDir dir;
    // Non-blocking, so that the read loop below ends once the queue is empty instead of waiting
    // for another event.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Only creations are watched. The final rename is reported as a move, so the target's name
    // does not show up among the created ones.
    ASSERT_GE(::inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE), 0);
    ASSERT_TRUE(WriteFileAtomic(dir / "game.save", std::string_view("bytes")).Ok());

    std::vector<std::string> created;
    // The kernel fills the buffer with inotify_event records, which are read in place and so need
    // their alignment.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0) created.emplace_back(event->name);
            // Records vary in length: the header is followed by len bytes of name, padded with
            // null characters. Stepping by the header alone would land inside the name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    ASSERT_EQ(created.size(), 1u) << "one temporary file, renamed over the target";
    EXPECT_EQ(TemporaryFileOwner(created[0]), static_cast<long>(::getpid())) << created[0];
    EXPECT_EQ(created[0].rfind(".game.save.tmp", 0), 0u) << created[0];
}

TEST(RemoveStaleTemporaries, RemovesOnlyRegularTemporaryFilesOfEndedProcesses) {
    TempDir dir;
    TempDir outside;
    const long ended = EndedProcessId();
    const long running = static_cast<long>(::getpid());
    const auto make = [&](const std::string& name) { std::ofstream(dir / name) << "half a save"; };

    const std::string staleSave = TemporaryFileName("game.save", ended, 0);
    const std::string staleModel = TemporaryFileName("Analytics.save", ended, 12);
    make(staleSave);
    make(staleModel);
    // Kept: the write of a running process may still be going on.
    make(TemporaryFileName("game.save", running, 0));
    // Process 1 runs as long as the system does and usually belongs to another user, so a process
    // that is not ours must count as running too.
    make(TemporaryFileName("game.save", 1, 0));
    // Kept: names that are not exactly ours, even with the ended process in them.
    const std::string endedText = std::to_string(ended);
    for (const std::string& name :
         {std::string("game.save"), ".game.save.tmp" + endedText, ".game.save.tmp" + endedText + "-0~",
          "game.save.tmp" + endedText + "-0", ".game.save.tmp0" + endedText + "-0"}) {
        make(name);
    }
    // Kept: a directory, and a link (neither it nor what it points to is removed).
    std::filesystem::create_directory(dir / TemporaryFileName("saves", ended, 1));
    std::ofstream(outside / "precious") << "not ours";
    std::filesystem::create_symlink(outside / "precious", dir / TemporaryFileName("precious", ended, 2));

    // Taken before the clean-up, so that the expected remainder is this list less the two stale
    // files.
    std::vector<std::string> before = dir.Entries();
    LogCapture log;
    const TemporaryCleanup cleanup = RemoveStaleTemporaries(dir.Path());

    std::vector<std::filesystem::path> removed = cleanup.removed;
    // Directory iteration has no set order, so both sides are sorted before they are compared.
    std::sort(removed.begin(), removed.end());
    std::vector<std::filesystem::path> staleFiles = {dir / staleSave, dir / staleModel};
    std::sort(staleFiles.begin(), staleFiles.end());
    EXPECT_EQ(removed, staleFiles);
    EXPECT_TRUE(cleanup.errors.empty());
    std::vector<std::string> expected;
    for (const std::string& name : before) {
        if (name != staleSave && name != staleModel) expected.push_back(name);
    }
    EXPECT_EQ(dir.Entries(), expected);
    EXPECT_EQ(outside.Entries(), std::vector<std::string>{"precious"});

    std::vector<std::string> lines = log.Messages(LogLevel::Info);
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> wanted = {"Removed stale temporary file \"" + (dir / staleSave).string() + "\"",
                                       "Removed stale temporary file \"" + (dir / staleModel).string() + "\""};
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(lines, wanted);
    // Two entries at any level: what is kept is passed over without a message.
    EXPECT_EQ(log.Entries().size(), 2u);
}

TEST(RemoveStaleTemporaries, AMissingDirectoryHasNothingToRemove) {
    TempDir dir;
    LogCapture log;
    const TemporaryCleanup cleanup = RemoveStaleTemporaries(dir / "not-yet");
    EXPECT_TRUE(cleanup.removed.empty());
    EXPECT_TRUE(cleanup.errors.empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST(RemoveStaleTemporaries, WhatIsNotADirectoryIsOneWarningAndNoWait) {
    TempDir dir;
    std::ofstream(dir / "file") << "not a directory";
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
    // clean-up that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const char* name : {"file", "pipe"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        const TemporaryCleanup cleanup = RemoveStaleTemporaries(dir / name);
        EXPECT_TRUE(cleanup.removed.empty());
        ASSERT_EQ(cleanup.errors.size(), 1u);
        EXPECT_NE(cleanup.errors[0].find("\"" + (dir / name).string() + "\""), std::string::npos) << cleanup.errors[0];
        EXPECT_EQ(log.Messages(LogLevel::Warning), cleanup.errors);
    }
}

}  // namespace
}  // namespace platform
