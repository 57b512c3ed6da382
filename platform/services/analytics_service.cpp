#include "platform/services/analytics_service.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/local_time.h"

namespace platform {

namespace {

using EventJson = nlohmann::ordered_json;

EventJson Event(const char* kind) {
    EventJson e = EventJson::object();
    e["event"] = kind;
    return e;
}

// Writes the whole line with one append, retrying after signals; returns 0 or an errno.
int AppendAll(const std::filesystem::path& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    const char* data = line.data();
    std::size_t left = line.size();
    int error = 0;
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

const char* AnalyticsProgressionName(AnalyticsProgression status) {
    switch (status) {
        case AnalyticsProgression::Undefined: return "undefined";
        case AnalyticsProgression::Start: return "start";
        case AnalyticsProgression::Complete: return "complete";
        case AnalyticsProgression::Fail: return "fail";
    }
    return "undefined";
}

const char* AnalyticsFlowName(AnalyticsFlow flow) {
    switch (flow) {
        case AnalyticsFlow::Undefined: return "undefined";
        case AnalyticsFlow::Source: return "source";
        case AnalyticsFlow::Sink: return "sink";
    }
    return "undefined";
}

std::filesystem::path AnalyticsFileService::EventsPath() {
    const DataPath path = DataDir::File(kEventsFileName);
    return path.Ok() ? path.path : std::filesystem::path();
}

void AnalyticsFileService::Initialize() { Append(Event("initialize")); }

void AnalyticsFileService::ProgressionEvent(AnalyticsProgression status, const std::string& progression01) {
    EventJson e = Event("progression");
    e["status"] = AnalyticsProgressionName(status);
    e["progression01"] = progression01;
    Append(std::move(e));
}

void AnalyticsFileService::DesignEvent(const std::string& eventName) {
    EventJson e = Event("design");
    e["name"] = eventName;
    Append(std::move(e));
}

void AnalyticsFileService::DesignEvent(const std::string& eventName, float value) {
    EventJson e = Event("design");
    e["name"] = eventName;
    e["value"] = value;
    Append(std::move(e));
}

void AnalyticsFileService::ResourceEvent(AnalyticsFlow flow, const std::string& currency, float amount,
                                         const std::string& itemType, const std::string& itemId) {
    EventJson e = Event("resource");
    e["flow"] = AnalyticsFlowName(flow);
    e["currency"] = currency;
    e["amount"] = amount;
    e["itemType"] = itemType;
    e["itemId"] = itemId;
    Append(std::move(e));
}

void AnalyticsFileService::Append(nlohmann::ordered_json event) {
    event["localTicks"] = LocalTime::LocalTicksNow();
    // Text that is not UTF-8 is written with replacement characters rather than dropped.
    const std::string line = event.dump(-1, ' ', false, EventJson::error_handler_t::replace) + "\n";

    const DataPath dir = DataDir::Ensure();
    std::string problem = dir.error;
    std::filesystem::path path;
    if (problem.empty()) {
        const DataPath file = DataDir::Combine(dir.path, kEventsFileName);
        path = file.path;
        problem = file.error;
    }
    if (problem.empty()) {
        if (const int error = AppendAll(path, line); error != 0)
            problem = fmt::format("cannot append to \"{}\": {}", path.string(), std::strerror(error));
    }
    if (!problem.empty() && !_warned) {
        _warned = true;
        Log::Warning("Analytics events are not recorded: " + problem);
    }
}

}  // namespace platform
