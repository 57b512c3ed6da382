/*
 * Tests the file-backed analytics service and the attribution controller against real files, pipes
 * and process limits. Events go through the service into a file of JSON lines, which Lines parses
 * back for checking; failures are read from the world's log. Two small guard classes hold
 * operating system state, a pipe's reading end and the file size limit, and give it back at the
 * end of their scope. The pipe, device and limit parts rely on POSIX calls.
 */
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "analytics/attribution_controller.h"
#include "platform/services/services.h"
#include "tests/game/game_test_env.h"

namespace game_test {
namespace {

using StandInsTest = GameTest;

// A file that cannot be opened gives an empty list. A broken line makes parse throw, so a leftover
// fragment fails the calling test instead of being skipped.
std::vector<nlohmann::json> Lines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST_F(StandInsTest, TheAnalyticsStandInAppendsOneJsonLinePerEvent) {
    platform::AnalyticsFileService service;
    service.Initialize();
    service.ProgressionEvent(platform::AnalyticsProgression::Complete, "Level 3");
    service.DesignEvent("GameLaunched");
    // 90.5 has an exact binary form, so the float compares equal to the double read back from the
    // file.
    service.DesignEvent("Levels:3:Completed", 90.5f);
    service.ResourceEvent(platform::AnalyticsFlow::Source, "coins", 30, "level", "end");
    EXPECT_EQ(platform::AnalyticsFileService::EventsPath(), DataFile("analytics_events.jsonl"));

    const auto lines = Lines(DataFile("analytics_events.jsonl"));
    // Initialize writes a line of its own, which makes five with the four events.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["event"], "initialize");
    EXPECT_EQ(lines[1]["status"], "complete");
    EXPECT_EQ(lines[1]["progression01"], "Level 3");
    EXPECT_EQ(lines[2]["name"], "GameLaunched");
    // An event without a value leaves the key out altogether, rather than writing 0 or null.
    EXPECT_FALSE(lines[2].contains("value"));
    EXPECT_EQ(lines[3]["value"], 90.5);
    EXPECT_EQ(lines[4]["flow"], "source");
    EXPECT_EQ(lines[4]["amount"], 30.0);
    EXPECT_EQ(lines[4]["itemId"], "end");
    // The test clock never moves here, so every line carries the same stamp.
    for (const auto& line : lines) EXPECT_EQ(line["localTicks"], platform::LocalTime::LocalTicks(kStartOfTest));

    // A second service on the same file, used without Initialize, adds just its one line: 5 + 1 =
    // 6.
    platform::AnalyticsFileService later;
    later.DesignEvent("again");
    EXPECT_EQ(Lines(DataFile("analytics_events.jsonl")).size(), 6u) << "appends, never replaces";
}

// Opens a named pipe for reading without blocking, so a writer's open would succeed.
class PipeReader {
public:
    // A non-blocking open for reading returns at once even when nobody writes. On failure the
    // descriptor is negative, which Ok reports and the destructor respects.
    explicit PipeReader(const std::filesystem::path& pipe) : _fd(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK)) {}
    ~PipeReader() {
        if (_fd >= 0) ::close(_fd);
    }
    // The object owns its descriptor; a copy would close the same one twice.
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    bool Ok() const { return _fd >= 0; }
    /// Bytes waiting in the pipe.
    std::string Drain() const {
        std::string text;
        char buffer[256];
        // The loop ends on 0, when no writer has the pipe open, and on -1, when a writer has it
        // open but nothing is waiting. An untouched pipe thus gives an empty string without
        // blocking.
        for (ssize_t got; (got = ::read(_fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
        return text;
    }

private:
    int _fd = -1;
};

TEST_F(StandInsTest, AnythingButARegularFileIsRefusedAtOnceWithOneError) {
    const std::filesystem::path events = DataFile("analytics_events.jsonl");
    const std::filesystem::path elsewhere = DataFile("elsewhere.txt");
    struct Case {
        const char* label;
        const char* reason;
    };
    const Case cases[] = {
        {"directory", "it is a directory"},
        {"pipe without a reader", "it is a named pipe"},
        {"pipe with a reader", "it is a named pipe"},
        {"symbolic link", "it is a symbolic link"},
        {"device", "it is a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what the previous case left at the path. For a symbolic link this removes the
        // link itself, not the file it points to.
        std::filesystem::remove_all(events);
        { std::ofstream(elsewhere) << "untouched\n"; }
        const std::string label = c.label;
        if (label == "directory") {
            std::filesystem::create_directory(events);
        } else if (label == "symbolic link") {
            std::filesystem::create_symlink(elsewhere, events);
        } else if (label == "device") {
            // The null device, which takes every write; making one needs the right to.
            if (::mknod(events.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
                // Making a device node usually needs elevated rights, so this case is passed over
                // instead of failing the test.
                std::cout << "no device case: cannot make a device node here\n";
                continue;
            }
        } else {
            ASSERT_EQ(::mkfifo(events.c_str(), 0600), 0);
        }
        std::unique_ptr<PipeReader> reader;
        if (label == "pipe with a reader") {
            // The reader must exist before the service writes: with it, a non-blocking open for
            // writing would succeed, so the refusal has to come from the kind of file.
            reader = std::make_unique<PipeReader>(events);
            ASSERT_TRUE(reader->Ok());
        }
        // Drops the messages of earlier cases, since exactly one error is expected for each.
        world->log.Clear();

        // A blocking open of a pipe without a reader would never return from here.
        platform::AnalyticsFileService service;
        service.DesignEvent("a");
        service.DesignEvent("b");

        const auto errors = world->log.Messages(platform::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << "one error per service, not one per event";
        EXPECT_NE(errors[0].find("\"" + events.string() + "\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_TRUE(world->log.Messages(platform::LogLevel::Warning).empty());
        if (reader) {
            EXPECT_EQ(reader->Drain(), "") << "nothing is written into the pipe";
        }
        std::ifstream in(elsewhere);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "untouched\n")
            << "a link is not written through";
    }
}

// Lowers the largest file size this process may write, in bytes, and puts it back; writing
// past it fails with "File too large" instead of stopping the process.
class ScopedFileSizeLimit {
public:
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights. The limit covers the whole process, so no other file
    // should be written past it in the same scope.
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        if (::getrlimit(RLIMIT_FSIZE, &_old) != 0) ADD_FAILURE() << "cannot read the file size limit";
        // By default this signal ends the process. It must be ignored before the limit drops, so
        // that an oversized write returns an error instead.
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = _old;
        lowered.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0) ADD_FAILURE() << "cannot lower the file size limit";
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &_old);
        // Put back after the limit, so there is no moment when the low limit holds with the deadly
        // default action.
        std::signal(SIGXFSZ, _oldHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit _old{};
    void (*_oldHandler)(int) = SIG_DFL;
};

TEST_F(StandInsTest, AnEventCutOffHalfWayLeavesNoFragmentBehind) {
    const std::filesystem::path events = DataFile("analytics_events.jsonl");
    platform::AnalyticsFileService service;
    service.DesignEvent("first");
    {
        // Room for a few bytes of the next line only, as on a disk that fills up.
        ScopedFileSizeLimit limit(std::filesystem::file_size(events) + 10);
        // Ten bytes of this line fit before the write fails. The service has to take them out
        // again, or the next event would be joined to them in one unreadable line.
        service.DesignEvent("second, cut off half-way");
    }
    // Written after the inner scope has ended and restored the limit, with the same service
    // object: one failed write does not stop later events.
    service.DesignEvent("third");

    const auto lines = Lines(events);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "first");
    EXPECT_EQ(lines[1]["name"], "third");
    const auto errors = world->log.Messages(platform::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(events.string()), std::string::npos) << errors[0];
    // With the fragment gone, the error must not speak of a partial line.
    EXPECT_EQ(errors[0].find("partial line"), std::string::npos) << errors[0];
}

TEST_F(StandInsTest, AttributionConnectsAtStartAndOnEveryResumeWithoutLoggingTheKey) {
    platform::SceneObject& object = InactiveObject(*world, "Attribution");
    auto& controller = object.AddComponent<Kernel::Analysis::AttributionController>();
    controller.ApiKey = "secret-key-123";
    object.SetActive(true);
    // A cast to a reference throws if another kind of attribution service is installed, which
    // fails the test here.
    auto& attribution = dynamic_cast<platform::AttributionStandIn&>(platform::Services::Attribution());
    EXPECT_EQ(attribution.Connections(), 0);
    // Activation alone does not connect; the first frame does, so the count goes from 0 to 1 here.
    world->Step();
    EXPECT_EQ(attribution.Connections(), 1);
    EXPECT_TRUE(attribution.LastHadKey());

    world->loop.NotifyPause(true);
    EXPECT_EQ(attribution.Connections(), 1) << "not on pause";
    world->loop.NotifyPause(false);
    EXPECT_EQ(attribution.Connections(), 2);
    // The key must reach the service, as LastHadKey showed, but appear neither in a log entry of
    // any level nor in a file of the data directory.
    for (const auto& entry : world->log.Entries()) EXPECT_EQ(entry.message.find("secret-key-123"), std::string::npos);
    for (const auto& name : dataDir.Entries()) {
        std::ifstream in(dataDir / name);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(text.find("secret-key-123"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace game_test
