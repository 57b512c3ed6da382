// platform/services: the analytics service the game reports its events to (see haptics.h
// for the room). The service owns transport, batching and retry; callers hand it events
// and never wait for an answer. The stand-in (AnalyticsFileService) appends each event
// as one JSON line to a file in the data directory, so a session can be inspected later.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

/// Progress of a progression event; Undefined for a value the caller could not map.
enum class AnalyticsProgression { Undefined, Start, Complete, Fail };
/// Direction of a resource event; Undefined for a value the caller could not map.
enum class AnalyticsFlow { Undefined, Source, Sink };

const char* AnalyticsProgressionName(AnalyticsProgression status);
const char* AnalyticsFlowName(AnalyticsFlow flow);

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void Initialize() = 0;
    /// A progression step; `progression01` is the first progression level ("Level 3").
    virtual void ProgressionEvent(AnalyticsProgression status, const std::string& progression01) = 0;
    /// A named design event, without or with a value.
    virtual void DesignEvent(const std::string& eventName) = 0;
    virtual void DesignEvent(const std::string& eventName, float value) = 0;
    /// Currency gained (Source) or spent (Sink).
    virtual void ResourceEvent(AnalyticsFlow flow, const std::string& currency, float amount,
                               const std::string& itemType, const std::string& itemId) = 0;
};

/// The stand-in: one JSON object per line, appended to kEventsFileName in the data
/// directory, e.g. {"event":"design","name":"Levels:3:Completed","value":90.0,"localTicks":...}.
/// A line that cannot be written is dropped with an error naming the file and the reason
/// (once per service, so a full disk does not flood the log); the game goes on either way.
/// Only a regular file is appended to: a directory, named pipe, device or symbolic link at
/// that name is refused at once, never waited on or written through.
class AnalyticsFileService : public AnalyticsService {
public:
    static constexpr const char* kEventsFileName = "analytics_events.jsonl";

    void Initialize() override;
    void ProgressionEvent(AnalyticsProgression status, const std::string& progression01) override;
    void DesignEvent(const std::string& eventName) override;
    void DesignEvent(const std::string& eventName, float value) override;
    void ResourceEvent(AnalyticsFlow flow, const std::string& currency, float amount, const std::string& itemType,
                       const std::string& itemId) override;

    /// The file events go to now (in the data directory in use).
    static std::filesystem::path EventsPath();

private:
    void Append(nlohmann::ordered_json event);

    bool _warned = false;
};

}  // namespace platform
