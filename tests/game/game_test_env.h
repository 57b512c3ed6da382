// Test environment of the game state tests: a fresh data directory, a pinned wall clock
// and fresh service stand-ins, all put back when the test ends; a
// recording analytics service; and a headless world that a test can "restart" (a new
// world is a new run of the process: only the data directory carries over).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/services/services.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/local_time.h"
#include "tests/platform/storage/temp_dir.h"
#include "tests/support/test_world.h"

namespace game_test {

/// 2024-03-01 12:00:00 UTC, the wall clock of every test until it moves it.
inline const platform::LocalTime::TimePoint kStartOfTest =
    platform::LocalTime::TimePoint(std::chrono::seconds(1'709'294'400));

/// Every event as one line of text: "design Levels:3:Completed 90", "progression start Level 3".
class RecordingAnalyticsService : public platform::AnalyticsService {
public:
    explicit RecordingAnalyticsService(std::vector<std::string>& lines) : _lines(lines) {}

    void Initialize() override { _lines.push_back("initialize"); }
    void ProgressionEvent(platform::AnalyticsProgression status, const std::string& progression01) override {
        _lines.push_back(fmt::format("progression {} {}", platform::AnalyticsProgressionName(status), progression01));
    }
    void DesignEvent(const std::string& eventName) override { _lines.push_back("design " + eventName); }
    void DesignEvent(const std::string& eventName, float value) override {
        _lines.push_back(fmt::format("design {} {}", eventName, value));
    }
    void ResourceEvent(platform::AnalyticsFlow flow, const std::string& currency, float amount,
                       const std::string& itemType, const std::string& itemId) override {
        _lines.push_back(fmt::format("resource {} {} {} {} {}", platform::AnalyticsFlowName(flow), currency, amount,
                                     itemType, itemId));
    }

private:
    std::vector<std::string>& _lines;
};

class GameTest : public ::testing::Test {
protected:
    GameTest() {
        platform::DataDir::SetOverride(dataDir.Path());
        platform::LocalTime::SetNowOverride(kStartOfTest);
        platform::Services::Reset();
        platform::Services::SetAnalytics(std::make_unique<RecordingAnalyticsService>(events));
    }
    ~GameTest() override {
        world.reset();
        platform::Services::Reset();
        platform::LocalTime::SetNowOverride(std::nullopt);
        platform::DataDir::ClearOverride();
    }

    /// Ends this run of the "process" and starts the next one.
    void Restart() {
        world.reset();
        world = std::make_unique<trike_test::TestWorld>();
    }
    /// Moves the pinned wall clock on.
    void AdvanceClock(std::chrono::milliseconds by) {
        now += by;
        platform::LocalTime::SetNowOverride(now);
    }
    std::filesystem::path DataFile(const std::string& name) const { return dataDir / name; }

    storage_test::TempDir dataDir;
    std::vector<std::string> events;
    platform::LocalTime::TimePoint now = kStartOfTest;
    std::unique_ptr<trike_test::TestWorld> world = std::make_unique<trike_test::TestWorld>();
};

/// A new object that stays inactive until the test has set the fields its components
/// read when they are created.
inline platform::SceneObject& InactiveObject(trike_test::TestWorld& w, const std::string& name,
                                             platform::Transform* parent = nullptr) {
    platform::SceneObject& object = w.Object(name, parent);
    object.SetActive(false);
    return object;
}

}  // namespace game_test
