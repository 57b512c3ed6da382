// Shared by the fuzz targets: a private temporary directory for one run, and the report
// of a broken property (a message, then abort, which libFuzzer records as a crash), and
// writing an input to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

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

}  // namespace fuzz_support
