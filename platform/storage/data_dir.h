// platform/storage: the game's persistent files. The per-user data directory, atomic
// file writes with bounded reads (file_io.h) and the removal of their stale temporary
// files (temp_files.h), the binary class-record stream of the save file (nrbf.h) and the
// wall-clock encodings stored in it (local_time.h).
// Not for assets the game ships (scenes, templates: those are read from assets/), and
// not a general serializer: the readers accept exactly the shapes the game writes.
//
// This file: where the persistent files live. The directory is
// $XDG_DATA_HOME/trikerace, else ~/.local/share/trikerace, unless the command line
// (--data-dir) or a test overrides it. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// A path, or the reason there is none: `error` is empty exactly when `path` may be used.
struct DataPath {
    std::filesystem::path path;
    std::string error;

    bool Ok() const { return error.empty(); }
};

class DataDir {
public:
    /// Name of the game's folder under the per-user data directory.
    static constexpr const char* kFolderName = "trikerace";

    /// The directory in use: the override if one is set, else the per-user default.
    /// Does not create it. Fails only when no default can be found (no XDG_DATA_HOME, no HOME).
    static DataPath Path();
    /// Path(), created (with its parents) if it does not exist yet.
    static DataPath Ensure();
    /// The per-user default, ignoring any override: $XDG_DATA_HOME/trikerace when that
    /// variable holds an absolute path, else $HOME/.local/share/trikerace.
    static DataPath Default();

    /// Uses `dir` instead of the default from now on (the --data-dir option, tests).
    /// A relative `dir` is taken relative to the current directory at the time of the call.
    static void SetOverride(const std::filesystem::path& dir);
    /// Empty if `dir` is a directory or could be created as one, else why not: the path, or
    /// the nearest part of it that exists, is something other than a directory (a file, a
    /// broken symbolic link), or cannot be examined. Names the path and the part at fault.
    /// Checks the path as the system resolves it; creates nothing.
    static std::string CheckDirectory(const std::filesystem::path& dir);
    /// Back to the per-user default.
    static void ClearOverride();
    static bool HasOverride();

    /// `dir` / `fileName`, refusing a file name that could leave `dir`: empty, ".", or
    /// containing "/", "\0" or "..". File names come from scene data, so they are checked here.
    static DataPath Combine(const std::filesystem::path& dir, std::string_view fileName);
    /// Combine(Path(), fileName); does not create the directory.
    static DataPath File(std::string_view fileName);
    /// Empty if `fileName` is acceptable to Combine, else the reason it is refused.
    static std::string CheckFileName(std::string_view fileName);
};

}  // namespace platform
