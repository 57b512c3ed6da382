/*
 * Judges an output path by its file status alone, following links, without opening or creating
 * anything.
 */
#include "app/trikerace_track/output_file.h"

#include <fmt/format.h>
#include <filesystem>
#include <system_error>

#include "platform/fields/quote.h"

std::string CheckOutputFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before ec, which may be set for a missing path too; the other order would refuse
    // every new output.
    if (status.type() == fs::file_type::not_found) return {};
    if (ec) return fmt::format("cannot write \"{}\": {}", platform::ShownPath(path), ec.message());
    if (status.type() == fs::file_type::regular) return {};
    if (status.type() == fs::file_type::directory)
        return fmt::format("cannot write \"{}\": it is a directory", platform::ShownPath(path));
    return fmt::format("cannot write \"{}\": it is not a regular file", platform::ShownPath(path));
}
