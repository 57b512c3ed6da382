#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analytics/attribution_controller.h"
#include "platform/services/services.h"
#include "tests/game/game_test_env.h"

namespace game_test {
namespace {

using StandInsTest = GameTest;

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
    service.DesignEvent("Levels:3:Completed", 90.5f);
    service.ResourceEvent(platform::AnalyticsFlow::Source, "coins", 30, "level", "end");
    EXPECT_EQ(platform::AnalyticsFileService::EventsPath(), DataFile("analytics_events.jsonl"));

    const auto lines = Lines(DataFile("analytics_events.jsonl"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["event"], "initialize");
    EXPECT_EQ(lines[1]["status"], "complete");
    EXPECT_EQ(lines[1]["progression01"], "Level 3");
    EXPECT_EQ(lines[2]["name"], "GameLaunched");
    EXPECT_FALSE(lines[2].contains("value"));
    EXPECT_EQ(lines[3]["value"], 90.5);
    EXPECT_EQ(lines[4]["flow"], "source");
    EXPECT_EQ(lines[4]["amount"], 30.0);
    EXPECT_EQ(lines[4]["itemId"], "end");
    for (const auto& line : lines) EXPECT_EQ(line["localTicks"], platform::LocalTime::LocalTicks(kStartOfTest));

    platform::AnalyticsFileService later;
    later.DesignEvent("again");
    EXPECT_EQ(Lines(DataFile("analytics_events.jsonl")).size(), 6u) << "appends, never replaces";
}

TEST_F(StandInsTest, AnEventThatCannotBeWrittenIsDroppedWithOneWarning) {
    std::filesystem::create_directory(DataFile("analytics_events.jsonl"));  // a directory where the file goes
    platform::AnalyticsFileService service;
    service.DesignEvent("a");
    service.DesignEvent("b");
    const auto warnings = world->log.Messages(platform::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(DataFile("analytics_events.jsonl").string()), std::string::npos) << warnings[0];
}

TEST_F(StandInsTest, AttributionConnectsAtStartAndOnEveryResumeWithoutLoggingTheKey) {
    platform::SceneObject& object = InactiveObject(*world, "Attribution");
    auto& controller = object.AddComponent<Kernel::Analysis::AttributionController>();
    controller.ApiKey = "secret-key-123";
    object.SetActive(true);
    auto& attribution = dynamic_cast<platform::AttributionStandIn&>(platform::Services::Attribution());
    EXPECT_EQ(attribution.Connections(), 0);
    world->Step();
    EXPECT_EQ(attribution.Connections(), 1);
    EXPECT_TRUE(attribution.LastHadKey());

    world->loop.NotifyPause(true);
    EXPECT_EQ(attribution.Connections(), 1) << "not on pause";
    world->loop.NotifyPause(false);
    EXPECT_EQ(attribution.Connections(), 2);
    for (const auto& entry : world->log.Entries()) EXPECT_EQ(entry.message.find("secret-key-123"), std::string::npos);
    for (const auto& name : dataDir.Entries()) {
        std::ifstream in(dataDir / name);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(text.find("secret-key-123"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace game_test
