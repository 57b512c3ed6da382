// The game executable on the command line: a headless run steps a scene file, and a
// bad flag or scene file ends with one line naming it and exit status 2; so does an
// option that --help marks as not available yet.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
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
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

class Cli : public ::testing::TestWithParam<CliCase> {
protected:
    Outcome Run(const std::string& args) {
#ifdef TRIKE_GAME_EXE
        const std::string base = ::testing::TempDir() + "trike_cli_" + GetParam().name;
        const std::string command =
            std::string("'") + TRIKE_GAME_EXE + "' " + args + " >'" + base + ".out' 2>'" + base + ".err'";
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
        CliCase{"UnknownComponent", "--headless --frames 5 --scene '" + Data("scenes/cli_unknown_component.json") + "'",
                2,
                Data("scenes/cli_unknown_component.json") + ": /objects/1/components/0/type: unknown component type"},
        CliCase{"BadObjectSetting", "--headless --frames 5 --scene '" + Data("scenes/cli_bad_layer.json") + "'", 2,
                Data("scenes/cli_bad_layer.json") + ": /objects/0/children/0/layer: expected an integer"},
        CliCase{"MissingScene", "--headless --scene '" + Data("scenes/nowhere.json") + "'", 2,
                Data("scenes/nowhere.json") + ": cannot open the file"},
        CliCase{"UnknownFlag", "--headless --bogus", 2, "unknown option '--bogus'"},
        CliCase{"FlagWithoutValue", "--headless --frames", 2, "option '--frames' needs a value"},
        CliCase{"NotANumber", "--frames many", 2, "option '--frames' needs a whole number, got 'many'"},
        CliCase{"NegativeFrames", "--frames -1", 2, "option '--frames' must be between 0 and"},
        CliCase{"StrayArgument", "--headless extra", 2, "unexpected argument 'extra'"},
        // Listed by --help, refused until they are built.
        CliCase{"Autopilot", "--headless --autopilot --frames 5", 2, "--autopilot is not available yet: "},
        CliCase{"Screenshot", "--headless --frames 5 --screenshot shot.png", 2, "--screenshot is not available yet: "},
        CliCase{"HelpMarksAutopilot", "--help", 0, "--autopilot\n      (not available yet)"},
        CliCase{"HelpMarksScreenshot", "--help", 0, "--screenshot VALUE\n      (not available yet)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
