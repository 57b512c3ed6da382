// platform/storage: whole-file writes that never leave half a file, and bounded reads.
// A write goes to a temporary file in the target's directory, is flushed to disk and then
// renamed over the target, so a crash or a failed write keeps the previous file intact.
// I/O failures come back as messages naming the file; nothing here throws for them.
// Not for large or streamed data: every file is read into memory, up to a caller's limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Outcome of a write: `error` is empty on success, else says which file and what failed.
struct WriteResult {
    std::string error;

    bool Ok() const { return error.empty(); }
};

/// Outcome of a read: the bytes, or none with the reason in `error`.
struct ReadResult {
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string error;
    /// The reason alone, without the file's name ("it is a directory, not a regular file"),
    /// for callers that name the file their own way.
    std::string problem;
    /// True when the read failed because no file exists at the path.
    bool missing = false;
    /// True when the read failed because the file holds more than the caller's limit.
    bool tooLarge = false;

    bool Ok() const { return bytes.has_value(); }
};

/// Replaces the file at `path` with `bytes`: writes a temporary file in the same directory,
/// flushes and syncs it, then renames it over `path`. On failure the previous file at `path`
/// (if any) is untouched and the temporary file is removed. The directory must exist.
/// Something at `path` that is not a regular file (a directory, a symbolic link, a named
/// pipe, a device) is refused and left as it is.
WriteResult WriteFileAtomic(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
/// The same for text, written as its bytes (UTF-8 in this game).
WriteResult WriteFileAtomic(const std::filesystem::path& path, std::string_view text);

/// Reads the whole regular file at `path` if it holds at most `maxBytes` bytes. A larger
/// file, a directory or another kind of file is an error; nothing beyond the limit is read.
ReadResult ReadFile(const std::filesystem::path& path, std::size_t maxBytes);

/// The steps of WriteFileAtomic, named for the fault seam below.
enum class WriteStage { CreateTemp, Write, Sync, Rename };

/// Test seam: while one of these lives, WriteFileAtomic fails at `stage` as if the system
/// call had failed there (at Write, after half of the bytes reached the temporary file),
/// and cleans up as it would after a real failure. Process-wide; for tests only.
class ScopedWriteFault {
public:
    explicit ScopedWriteFault(WriteStage stage);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

private:
    std::optional<WriteStage> _previous;
};

}  // namespace platform
