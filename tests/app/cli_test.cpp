// The game executable on the command line: a headless run steps a scene file, and a
// bad flag or scene file ends with one line naming it and exit status 2, and so does an
// option that --help marks as not available yet; a start clears the temporary files that
// crashed runs left in the data directory.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace {

struct Outcome {
    int status = -1;  // exit status, -1 when the process did not exit normally
    std::string out;
    std::string err;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Data(const std::string& file) { return std::string(TRIKE_TEST_DATA_DIR) + "/" + file; }

struct CliCase {
    const char* name;
    std::string args;
    int status;
    std::string mentions;  // in the one line of standard error, or in standard output on success
    // Put before the command: a case that needs an environment of its own (env -u ...).
    std::string environment = "";
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

class Cli : public ::testing::TestWithParam<CliCase> {
protected:
    Outcome Run(const std::string& args) {
#ifdef TRIKE_GAME_EXE
        const std::string base = ::testing::TempDir() + "trike_cli_" + GetParam().name;
        const std::string command =
            GetParam().environment + " '" + TRIKE_GAME_EXE + "' " + args + " >'" + base + ".out' 2>'" + base + ".err'";
        int raw = std::system(command.c_str());
        Outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = ReadAll(base + ".out");
        o.err = ReadAll(base + ".err");
        return o;
#else
        (void)args;
        return {};
#endif
    }
};

TEST_P(Cli, EndsWithTheRightStatusAndMessage) {
#ifndef TRIKE_GAME_EXE
    GTEST_SKIP() << "built without the game executable";
#endif
    const CliCase& c = GetParam();
    Outcome o = Run(c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    if (c.status == 0) {
        EXPECT_NE(o.out.find(c.mentions), std::string::npos) << o.out;
        EXPECT_EQ(o.err, "");
        return;
    }
    EXPECT_EQ(o.err.rfind("trikerace: ", 0), 0u) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << "one line: " << o.err;
    EXPECT_NE(o.err.find(c.mentions), std::string::npos) << o.err;
}

INSTANTIATE_TEST_SUITE_P(
    Trikerace, Cli,
    ::testing::Values(
        CliCase{"HeadlessScene", "--headless --frames 5 --scene '" + Data("scenes/cli_hierarchy.json") + "'", 0,
                "Ran 5 frames of '" + Data("scenes/cli_hierarchy.json") + "'"},
        CliCase{"Help", "--help", 0, "--frames VALUE"},
        CliCase{"ScriptedDrive",
                "--headless --frames 120 --scene '" + std::string(TRIKE_ASSET_DIR) +
                    "/scenes/demo_drive.json' --script '" + Data("input/demo_drive_hold.txt") + "'",
                0, "m from its start, on the ground"},
        CliCase{
            "AutopilotDrive",
            "--headless --frames 120 --autopilot --scene '" + std::string(TRIKE_ASSET_DIR) + "/scenes/demo_drive.json'",
            0, "m from its start, on the ground"},
        CliCase{"MissingScript", "--headless --script '" + Data("input/nowhere.txt") + "'", 2, "nowhere.txt"},
        CliCase{"BadScriptLine", "--headless --script '" + Data("input/bad_action.txt") + "'", 2,
                "bad_action.txt line 2: unknown action 'wiggle'"},
        CliCase{"EmptyScriptName", "--headless --script ''", 2, "--script needs a file name"},
        CliCase{"UnknownComponent", "--headless --frames 5 --scene '" + Data("scenes/cli_unknown_component.json") + "'",
                2,
                Data("scenes/cli_unknown_component.json") + ": /objects/1/components/0/type: unknown component type"},
        CliCase{"BadObjectSetting", "--headless --frames 5 --scene '" + Data("scenes/cli_bad_layer.json") + "'", 2,
                Data("scenes/cli_bad_layer.json") + ": /objects/0/children/0/layer: unknown layer name"},
        CliCase{"MissingScene", "--headless --scene '" + Data("scenes/nowhere.json") + "'", 2,
                Data("scenes/nowhere.json") + ": cannot open the file"},
        CliCase{"UnknownFlag", "--headless --bogus", 2, "unknown option '--bogus'"},
        CliCase{"FlagWithoutValue", "--headless --frames", 2, "option '--frames' needs a value"},
        CliCase{"NotANumber", "--frames many", 2, "option '--frames' needs a whole number, got 'many'"},
        CliCase{"NegativeFrames", "--frames -1", 2, "option '--frames' must be between 0 and"},
        CliCase{"StrayArgument", "--headless extra", 2, "unexpected argument 'extra'"},
        CliCase{"DataDirIsAFile", "--headless --frames 1 --data-dir '" + Data("scenes/cli_hierarchy.json") + "'", 2,
                "--data-dir \"" + Data("scenes/cli_hierarchy.json") + "\" is not a directory"},
        CliCase{"DataDirUnderAFile",
                "--headless --frames 1 --data-dir '" + Data("scenes/cli_hierarchy.json") + "/saves/more'", 2,
                "--data-dir \"" + Data("scenes/cli_hierarchy.json") + "/saves/more\" cannot be created: \"" +
                    Data("scenes/cli_hierarchy.json") + "\" is not a directory"},
        CliCase{"AutopilotAndScript", "--headless --autopilot --script '" + Data("input/demo_drive_hold.txt") + "'", 2,
                "--autopilot and --script both drive the pointer: give one of them"},
        // A headless picture is drawn offscreen, which still takes a display.
        CliCase{"ScreenshotHeadlessWithoutDisplay", "--headless --frames 5 --screenshot shot.png", 2,
                "--screenshot needs a display to draw the picture, also with --headless: none is named",
                "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"},
        CliCase{"ScreenshotWithoutFrames", "--frames 0 --screenshot shot.png", 2,
                "--screenshot needs at least one frame"},
        CliCase{"HeadlessScreenshotWithoutFrames", "--headless --frames 0 --screenshot shot.png", 2,
                "--screenshot needs at least one frame"},
        CliCase{"HelpListsAutopilot", "--help", 0, "--autopilot\n      a bot drives the player's trike"},
        CliCase{"HelpListsProfile", "--help", 0, "--profile\n"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef TRIKE_GAME_EXE
// A crash during a save leaves its temporary file behind; the next start of the game
// removes it, and only it.
TEST(CliStartUp, RemovesStaleTemporaryFilesOfEndedRuns) {
    const std::string dir = ::testing::TempDir() + "trike_cli_stale_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string stale = dir + "/.game.save.tmp" + std::to_string(ended) + "-0";
    // This test's own process runs on while the game does: its temporary file stays.
    const std::string live = dir + "/.game.save.tmp" + std::to_string(::getpid()) + "-0";
    std::ofstream(stale) << "half a save";
    std::ofstream(live) << "a save being written";

    const std::string command = std::string("'") + TRIKE_GAME_EXE + "' --headless --frames 1 --scene '" +
                                Data("scenes/cli_hierarchy.json") + "' --data-dir '" + dir + "' 2>'" + dir +
                                ".err' >/dev/null";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << ReadAll(dir + ".err");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_NE(ReadAll(dir + ".err").find("Removed stale temporary file \"" + stale + "\""), std::string::npos)
        << ReadAll(dir + ".err");
    std::filesystem::remove_all(dir);
    std::filesystem::remove(dir + ".err");
}
#endif

}  // namespace
