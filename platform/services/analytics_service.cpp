#include "platform/services/analytics_service.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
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

// Why a path that exists is not a file events can be appended to, or null when it is one.
const char* NotAppendableReason(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "it is a directory, not a regular file";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// Appends the whole line to the regular file at `path`, creating it if needed; returns
// empty or the reason it failed. Anything but a regular file is refused without waiting:
// the open does not block (a named pipe without a reader would otherwise hang the game at
// its first event) and does not follow a symbolic link. A line that fails half-way is cut
// off again, so the next event does not run on from a fragment.
std::string AppendLine(const std::filesystem::path& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    if (fd < 0) {
        const int error = errno;
        // Say what is in the way rather than how the open failed (a link, a named pipe
        // without a reader, a device on a file system that forbids devices, ...).
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0) {
            if (S_ISLNK(info.st_mode)) return "it is a symbolic link, not a regular file";
            if (const char* reason = NotAppendableReason(info.st_mode); reason != nullptr) return reason;
        }
        return std::strerror(error);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return std::strerror(error);
    }
    if (const char* reason = NotAppendableReason(info.st_mode); reason != nullptr) {
        ::close(fd);
        return reason;
    }
    const off_t sizeBefore = info.st_size;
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
    std::string reason = error == 0 ? std::string() : std::string(std::strerror(error));
    // The game is the only writer of its data directory, so the size before this append is
    // where the fragment starts.
    if (error != 0 && left < line.size() && ::ftruncate(fd, sizeBefore) != 0) reason += "; a partial line remains";
    if (::close(fd) != 0 && error == 0) reason = std::strerror(errno);
    return reason;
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
        if (const std::string reason = AppendLine(path, line); !reason.empty())
            problem = fmt::format("cannot append to \"{}\": {}", path.string(), reason);
    }
    if (!problem.empty() && !_warned) {
        _warned = true;
        Log::Error("Analytics events are not recorded: " + problem);
    }
}

}  // namespace platform
