#include "platform/storage/data_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include <sys/stat.h>

#include <fmt/format.h>

#include "platform/fields/quote.h"

namespace platform {

namespace {

// The override, when set; main thread only.
std::optional<std::filesystem::path> g_override;

const char* EnvOrNull(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && value[0] != '\0') ? value : nullptr;
}

}  // namespace

DataPath DataDir::Default() {
    // The XDG base directory rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = EnvOrNull("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return {std::filesystem::path(xdg) / kFolderName, {}};
    }
    if (const char* home = EnvOrNull("HOME"); home != nullptr) {
        return {std::filesystem::path(home) / ".local" / "share" / kFolderName, {}};
    }
    return {{}, "no data directory: neither XDG_DATA_HOME nor HOME is set (use --data-dir)"};
}

DataPath DataDir::Path() {
    if (!g_override) {
        return Default();
    }
    if (g_override->empty()) {
        return {{}, "the data directory given is empty"};
    }
    return {*g_override, {}};
}

DataPath DataDir::Ensure() {
    DataPath dir = Path();
    if (!dir.Ok()) {
        return dir;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir.path, ec);
    if (!ec && std::filesystem::is_directory(dir.path, ec)) {
        return dir;
    }
    // Name the part of the path that is in the way when there is one.
    if (std::string reason = CheckDirectory(dir.path); !reason.empty()) {
        return {dir.path, "unusable data directory: " + reason};
    }
    if (ec) {
        return {dir.path,
                fmt::format("cannot create data directory \"{}\": {}", ShownPath(dir.path.string()), ec.message())};
    }
    return {dir.path, fmt::format("data directory \"{}\" is not a directory", ShownPath(dir.path.string()))};
}

void DataDir::SetOverride(const std::filesystem::path& dir) {
    if (dir.empty()) {
        g_override = std::filesystem::path();
        return;
    }
    // Pin a relative path now, so a later change of the current directory does not move it.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
    g_override = ec ? dir : absolute.lexically_normal();
}

std::string DataDir::CheckDirectory(const std::filesystem::path& dir) {
    if (dir.empty()) {
        return "the data directory given is empty";
    }
    // Walk up to the nearest part of the path that exists: it must be a directory, so
    // that the rest can be created inside it.
    for (std::filesystem::path part = dir;;) {
        struct stat info {};
        if (::stat(part.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) {
                return {};
            }
            if (part == dir) {
                return fmt::format("\"{}\" is not a directory", ShownPath(dir.string()));
            }
            return fmt::format("\"{}\" cannot be created: \"{}\" is not a directory", ShownPath(dir.string()),
                               ShownPath(part.string()));
        }
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            return fmt::format("cannot examine \"{}\": {}", ShownPath(part.string()), std::strerror(error));
        }
        // A link to nothing cannot be made into a directory either.
        if (::lstat(part.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            if (part == dir) {
                return fmt::format("\"{}\" is a symbolic link to nothing", ShownPath(dir.string()));
            }
            return fmt::format("\"{}\" cannot be created: \"{}\" is a symbolic link to nothing",
                               ShownPath(dir.string()), ShownPath(part.string()));
        }
        std::filesystem::path parent = part.parent_path();
        if (parent.empty() || parent == part) {
            // A relative path with nothing of it existing yet: it goes into the current directory.
            return {};
        }
        part = std::move(parent);
    }
}

void DataDir::ClearOverride() { g_override.reset(); }

bool DataDir::HasOverride() { return g_override.has_value(); }

std::string DataDir::CheckFileName(std::string_view fileName) {
    const char* reason = nullptr;
    if (fileName.empty()) {
        reason = "it is empty";
    } else if (fileName.find('/') != std::string_view::npos) {
        reason = "it contains \"/\"";
    } else if (fileName.find('\0') != std::string_view::npos) {
        reason = "it contains a NUL byte";
    } else if (fileName.find("..") != std::string_view::npos) {
        reason = "it contains \"..\"";
    } else if (fileName == ".") {
        reason = "it names the directory itself";
    }
    if (reason == nullptr) {
        return {};
    }
    return fmt::format("refused data file name {}: {}; it must be a plain file name inside the data directory",
                       DoubleQuoted(fileName), reason);
}

DataPath DataDir::Combine(const std::filesystem::path& dir, std::string_view fileName) {
    std::string error = CheckFileName(fileName);
    if (!error.empty()) {
        return {{}, std::move(error)};
    }
    return {dir / std::filesystem::path(std::string(fileName)), {}};
}

DataPath DataDir::File(std::string_view fileName) {
    DataPath dir = Path();
    if (!dir.Ok()) {
        return dir;
    }
    return Combine(dir.path, fileName);
}

}  // namespace platform
