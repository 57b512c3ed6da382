// platform/storage: the temporary files of atomic writes (see data_dir.h for the room).
// WriteFileAtomic writes "target" through ".target.tmp<pid>-<n>" beside it and renames it
// over the target; a crash between the two leaves that temporary file behind. This file
// knows the naming and removes such leftovers of processes that are gone. Not for any
// other file: a name that is not exactly of this form is never touched.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The name of the temporary file through which process `pid` writes `target` for the
/// `counter`th time: "." target ".tmp" pid "-" counter, numbers in decimal without leading zeros.
std::string TemporaryFileName(std::string_view target, long pid, std::uint32_t counter);

/// The pid in `name` if it is exactly such a temporary file name (non-empty target, pid
/// from 1 to the largest process id, counter a 32-bit number), else none.
std::optional<long> TemporaryFileOwner(std::string_view name);

/// What RemoveStaleTemporaries did.
struct TemporaryCleanup {
    /// The files removed, in the order they were found.
    std::vector<std::filesystem::path> removed;
    /// One message per file that could not be removed, or for a directory that could not be listed.
    std::vector<std::string> errors;
};

/// Removes the stale temporary files directly inside `dir`: regular files (not links, not
/// directories) named exactly as TemporaryFileName names them, whose process is no longer
/// running. A temporary file of a running process may be in the middle of its write and is
/// kept, as is one whose process id has since been taken by another process; a later start
/// removes it. Each removal is logged as information, each failure as a warning. A missing
/// `dir` is not an error. Meant for start-up, before the game writes anything.
TemporaryCleanup RemoveStaleTemporaries(const std::filesystem::path& dir);

}  // namespace platform
