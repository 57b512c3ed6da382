// Shared by the fuzz targets: a private temporary directory for one run, and the report
// of a broken property (a message, then abort, which libFuzzer records as a crash), and
// writing an input to a file; and the set-up of the targets that read scene files.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/local_time.h"

namespace fuzz_support {

[[noreturn]] inline void Bug(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

/// A fresh, empty directory under the system's temporary directory, named from prefix
/// ("trike-fuzz-scene" gives /tmp/trike-fuzz-scene-XXXXXX); removed when the process exits
/// normally (a run that ends in a crash report leaves it: libFuzzer then skips atexit).
inline std::filesystem::path RunDirectory(const std::string& prefix) {
    static std::vector<std::filesystem::path> made;
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) Bug("cannot create a temporary directory from " + pattern);
    if (made.empty())
        std::atexit([] {
            std::error_code ec;
            for (const auto& dir : made) std::filesystem::remove_all(dir, ec);
        });
    made.emplace_back(buffer.data());
    return made.back();
}

/// Writes one input whole to path, replacing what an earlier input left there.
inline void WriteInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Bug("cannot write the input to " + path.string());
}

/// The run of a target that reads scene files as the game does: a run directory whose
/// "data" directory is the game's data directory (model files, the save file, the analytics
/// stand-in's event lines), a pinned wall clock (the analytics counters store readings of
/// it), and the log shown only with TRIKE_FUZZ_LOG=1. Make one in LLVMFuzzerInitialize.
class SceneFileRun {
public:
    explicit SceneFileRun(const std::string& prefix) : _dir(RunDirectory(prefix)) {
        std::filesystem::create_directory(_dir / "data");
        platform::DataDir::SetOverride(_dir / "data");
        platform::LocalTime::SetNowOverride(platform::LocalTime::TimePoint(std::chrono::seconds(1'709'294'400)));
        platform::Log::SetConsoleEnabled(std::getenv("TRIKE_FUZZ_LOG") != nullptr);
    }

    /// Starts an input: writes it to the run directory, empties the data directory (no input
    /// sees what an earlier one wrote) and makes the service stand-ins fresh. Returns the
    /// input's file, read through the scene reader's own parsing and size limit.
    std::string Begin(const std::uint8_t* data, std::size_t size) {
        const std::filesystem::path input = _dir / "fuzz.json";
        WriteInput(input, data, size);
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(_dir / "data", ec))
            std::filesystem::remove_all(entry.path(), ec);
        platform::Services::Reset();
        return input.string();
    }
    /// Where a target writes the scene back.
    std::string WrittenFile() const { return (_dir / "fuzz-written.json").string(); }

private:
    std::filesystem::path _dir;
};

}  // namespace fuzz_support
