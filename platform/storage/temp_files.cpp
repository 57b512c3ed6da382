#include "platform/storage/temp_files.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/fields/quote.h"

namespace platform {

namespace {

constexpr std::string_view kMarker = ".tmp";

// The decimal number that `digits` spells without a leading zero (a lone "0" allowed), if
// it is at most `max`.
std::optional<std::uint64_t> CanonicalNumber(std::string_view digits, std::uint64_t max) {
    if (digits.empty() || digits.size() > 19 || (digits.size() > 1 && digits[0] == '0')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > max) {
        return std::nullopt;
    }
    return value;
}

// Start of the run of decimal digits that ends at `end` in `text`.
std::size_t DigitsStart(std::string_view text, std::size_t end) {
    while (end > 0 && text[end - 1] >= '0' && text[end - 1] <= '9') {
        --end;
    }
    return end;
}

// True while a process with this id exists. A process of another user counts (kill then
// fails with EPERM, not ESRCH).
bool ProcessRunning(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

}  // namespace

std::string TemporaryFileName(std::string_view target, long pid, std::uint32_t counter) {
    return fmt::format(".{}{}{}-{}", target, kMarker, pid, counter);
}

std::optional<long> TemporaryFileOwner(std::string_view name) {
    // Read from the end, since the target's own name may hold ".tmp" and digits too.
    const std::size_t counterStart = DigitsStart(name, name.size());
    if (!CanonicalNumber(name.substr(counterStart), std::numeric_limits<std::uint32_t>::max()) || counterStart == 0 ||
        name[counterStart - 1] != '-') {
        return std::nullopt;
    }
    const std::size_t pidEnd = counterStart - 1;
    const std::size_t pidStart = DigitsStart(name, pidEnd);
    const std::optional<std::uint64_t> pid =
        CanonicalNumber(name.substr(pidStart, pidEnd - pidStart), std::numeric_limits<pid_t>::max());
    if (!pid || *pid == 0) {
        return std::nullopt;
    }
    // "." then a target of at least one character, then the marker.
    if (pidStart < 2 + kMarker.size() || name[0] != '.' ||
        name.substr(pidStart - kMarker.size(), kMarker.size()) != kMarker) {
        return std::nullopt;
    }
    return static_cast<long>(*pid);
}

TemporaryCleanup RemoveStaleTemporaries(const std::filesystem::path& dir) {
    TemporaryCleanup cleanup;
    const auto fail = [&](std::string message) {
        Log::Warning(message);
        cleanup.errors.push_back(std::move(message));
    };

    // Collect first, remove afterwards, so that removing does not disturb the listing.
    std::vector<std::filesystem::path> stale;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) {
        if (ec != std::errc::no_such_file_or_directory) {
            fail(fmt::format("cannot look for stale temporary files in \"{}\": {}", ShownPath(dir.string()),
                             ec.message()));
        }
        return cleanup;
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::optional<long> owner = TemporaryFileOwner(it->path().filename().string());
        if (!owner) {
            continue;
        }
        // The type of the entry itself: a link is never followed, whatever it points to.
        std::error_code typeError;
        if (it->symlink_status(typeError).type() != std::filesystem::file_type::regular || typeError) {
            continue;
        }
        if (!ProcessRunning(*owner)) {
            stale.push_back(it->path());
        }
    }
    if (ec) {
        fail(fmt::format("cannot look for stale temporary files in \"{}\": {}", ShownPath(dir.string()), ec.message()));
    }

    for (const std::filesystem::path& path : stale) {
        // unlink removes a link rather than what it points to and refuses a directory, should
        // the entry have been replaced since it was listed.
        if (::unlink(path.c_str()) == 0) {
            Log::Info(fmt::format("Removed stale temporary file \"{}\"", ShownPath(path.string())));
            cleanup.removed.push_back(path);
        } else if (const int error = errno; error != ENOENT) {
            fail(fmt::format("cannot remove stale temporary file \"{}\": {}", ShownPath(path.string()),
                             std::strerror(error)));
        }
    }
    return cleanup;
}

}  // namespace platform
