// Running the track tool from a test: a fresh level directory named after the running test,
// whole-file reads and writes, and one run of the tool with its output caught in files of
// that directory. The tool's path comes from TRIKE_TRACK_EXE; without it nothing runs and
// the outcome keeps the status -1.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace track_tool_test {

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

/// Makes an empty directory `<prefix><pid>_<test name>` under the test's temporary directory.
inline std::string FreshTestDir(const std::string& prefix) {
    std::string dir = ::testing::TempDir() + prefix + std::to_string(::getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// Runs the track tool with `args` (quoted by the caller) and `dir` as its asset directory,
/// catching what it prints in dir/out and dir/err.
inline Outcome RunTrackTool(const std::string& args, const std::string& dir) {
    Outcome o;
#ifdef TRIKE_TRACK_EXE
    const std::string command = std::string("'") + TRIKE_TRACK_EXE + "' " + args + " --assets '" + dir + "' >'" + dir +
                                "/out' 2>'" + dir + "/err' </dev/null";
    const int raw = std::system(command.c_str());
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = ReadAll(dir + "/out");
    o.err = ReadAll(dir + "/err");
#else
    (void)args;
    (void)dir;
#endif
    return o;
}

}  // namespace track_tool_test
