/*
 * Checks where the data directory is looked for, how it is created and which directories and file
 * names are refused. Without an override the path comes from environment variables; with one, the
 * override takes their place, and Path, Ensure and File all work from it. The override and the
 * environment belong to the whole process, so the fixture and ScopedEnv put them back after use.
 * Failures come back as text in the result, and the tests check that it names the part at fault.
 */
#include "platform/storage/data_dir.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/storage/temp_dir.h"

namespace platform {
namespace {

using storage_test::TempDir;

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnv {
public:
    // The old value is copied into a string before Set runs, because the pointer from getenv may
    // no longer hold it once the variable is changed.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        Set(value);
    }
    // Runs when a test leaves early through a failed ASSERT too, so later tests see the
    // environment they started with.
    ~ScopedEnv() { Set(_old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // No value removes the variable, which is not the same as setting it to an empty text; the 1
    // lets setenv replace a value that is already there.
    void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(_name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(_name.c_str());
        }
    }

    std::string _name;
    std::optional<std::string> _old;
};

class DataDirTest : public ::testing::Test {
protected:
    // Runs after a failed test as well, so an override cannot leak into the next one.
    void TearDown() override { DataDir::ClearOverride(); }
};

struct DefaultCase {
    const char* label;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::string expected;  // empty: no default
};

TEST_F(DataDirTest, DefaultFollowsXdgDataHomeThenHome) {
    const DefaultCase cases[] = {
        {"xdg wins", "/xdg/data", "/home/rider", "/xdg/data/trikerace"},
        {"no xdg", std::nullopt, "/home/rider", "/home/rider/.local/share/trikerace"},
        {"empty xdg", "", "/home/rider", "/home/rider/.local/share/trikerace"},
        {"relative xdg is ignored", "data", "/home/rider", "/home/rider/.local/share/trikerace"},
        {"xdg without home", "/xdg/data", std::nullopt, "/xdg/data/trikerace"},
        {"neither", std::nullopt, std::nullopt, ""},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Both variables are set in each round, so the result does not depend on the machine's own
        // settings. They are restored at the end of the round, before the next case.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        const DataPath dir = DataDir::Path();
        if (c.expected.empty()) {
            EXPECT_FALSE(dir.Ok());
            // With no default to offer, the message must point the user to the option that sets a
            // directory.
            EXPECT_NE(dir.error.find("--data-dir"), std::string::npos) << dir.error;
        } else {
            ASSERT_TRUE(dir.Ok()) << dir.error;
            EXPECT_EQ(dir.path, std::filesystem::path(c.expected));
        }
    }
}

TEST_F(DataDirTest, OverrideReplacesTheDefaultAndIsCreatedOnDemand) {
    TempDir temp;
    // Two levels are missing, so Ensure has to create the parent as well.
    const std::filesystem::path wanted = temp / "nested/data";
    DataDir::SetOverride(wanted);
    ASSERT_TRUE(DataDir::HasOverride());
    EXPECT_EQ(DataDir::Path().path, wanted);
    EXPECT_FALSE(std::filesystem::exists(wanted)) << "Path() must not create the directory";

    const DataPath made = DataDir::Ensure();
    ASSERT_TRUE(made.Ok()) << made.error;
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
    EXPECT_TRUE(DataDir::Ensure().Ok()) << "an existing directory is fine";

    const DataPath file = DataDir::File("game.save");
    ASSERT_TRUE(file.Ok()) << file.error;
    EXPECT_EQ(file.path, wanted / "game.save");

    // Set before the override is dropped, so the default that takes over is known. Only Path is
    // called after that, so nothing is created under /xdg.
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
    DataDir::ClearOverride();
    EXPECT_FALSE(DataDir::HasOverride());
    EXPECT_EQ(DataDir::Path().path, std::filesystem::path("/xdg/data/trikerace"));
}

TEST_F(DataDirTest, RelativeOverrideIsPinnedToTheCurrentDirectory) {
    DataDir::SetOverride("some/where");
    const DataPath dir = DataDir::Path();
    ASSERT_TRUE(dir.Ok()) << dir.error;
    EXPECT_TRUE(dir.path.is_absolute());
    // An absolute path keeps pointing to the same place if the program changes its current
    // directory later.
    EXPECT_EQ(dir.path, std::filesystem::current_path() / "some/where");
}

TEST_F(DataDirTest, EmptyOverrideIsAnError) {
    DataDir::SetOverride("");
    EXPECT_FALSE(DataDir::Path().Ok());
    EXPECT_FALSE(DataDir::Ensure().Ok());
    EXPECT_FALSE(DataDir::File("game.save").Ok());
}

TEST_F(DataDirTest, EnsureReportsAFileInTheWay) {
    TempDir temp;
    const std::filesystem::path blocker = temp / "data";
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete before Ensure meets it.
    std::ofstream(blocker) << "not a directory";
    DataDir::SetOverride(blocker);
    const DataPath made = DataDir::Ensure();
    EXPECT_FALSE(made.Ok());
    EXPECT_NE(made.error.find(blocker.string()), std::string::npos) << made.error;
}

TEST(DataDirCheckDirectory, AcceptsADirectoryOrWhatCanBeCreatedAsOne) {
    TempDir temp;
    std::filesystem::create_directory(temp / "dir");
    std::filesystem::create_directory_symlink(temp / "dir", temp / "link-to-dir");
    // Several missing levels are accepted, and so is a link that leads to a directory, either as
    // the directory itself or as a part above it.
    for (const std::filesystem::path& dir :
         {temp.Path(), temp / "dir", temp / "dir/", temp / "new", temp / "new/deeper/still", temp / "link-to-dir",
          temp / "link-to-dir/new", std::filesystem::path("/"), std::filesystem::path("relative/new")}) {
        EXPECT_EQ(DataDir::CheckDirectory(dir), "") << dir;
    }
}

TEST(DataDirCheckDirectory, NamesThePartThatIsNotADirectory) {
    TempDir temp;
    const std::string root = temp.Path().string();
    std::ofstream(temp / "file") << "not a directory";
    std::filesystem::create_symlink(temp / "file", temp / "link-to-file");
    std::filesystem::create_symlink(temp / "nowhere", temp / "dangling");
    // A link to itself can never be resolved, so the system's own error is reported for it instead
    // of a part that is in the way.
    std::filesystem::create_symlink(temp / "loop", temp / "loop");
    struct Case {
        std::string dir;
        std::string error;
    };
    // A path that goes on below the obstacle is quoted whole, followed by the part that stops it:
    // for file/a/b that is file, not the missing file/a.
    const Case cases[] = {
        {root + "/file", "\"" + root + "/file\" is not a directory"},
        {root + "/file/sub", "\"" + root + "/file/sub\" cannot be created: \"" + root + "/file\" is not a directory"},
        {root + "/file/a/b", "\"" + root + "/file/a/b\" cannot be created: \"" + root + "/file\" is not a directory"},
        {root + "/link-to-file", "\"" + root + "/link-to-file\" is not a directory"},
        {root + "/dangling", "\"" + root + "/dangling\" is a symbolic link to nothing"},
        {root + "/dangling/sub",
         "\"" + root + "/dangling/sub\" cannot be created: \"" + root + "/dangling\" is a symbolic link to nothing"},
        {root + "/loop/sub", "cannot examine \"" + root + "/loop/sub\": Too many levels of symbolic links"},
        {"", "the data directory given is empty"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataDir::CheckDirectory(c.dir), c.error) << c.dir;
    }
}

TEST_F(DataDirTest, EnsureNamesThePartInTheWay) {
    TempDir temp;
    std::ofstream(temp / "file") << "not a directory";
    DataDir::SetOverride(temp / "file/data");
    const DataPath made = DataDir::Ensure();
    EXPECT_FALSE(made.Ok());
    // Ensure passes on CheckDirectory's finding behind a prefix, so a check made beforehand and
    // the real attempt give the same reason.
    EXPECT_EQ(made.error, "unusable data directory: " + DataDir::CheckDirectory(temp / "file/data")) << made.error;
    EXPECT_NE(made.error.find("\"" + (temp / "file").string() + "\" is not a directory"), std::string::npos)
        << made.error;
}

TEST(DataDirCombine, AcceptsPlainFileNames) {
    // Single dots are accepted anywhere in a name, and a backslash is an ordinary character in a
    // POSIX file name, so it separates nothing.
    for (const char* name : {"game.save", "Analytics Model.save", ".hidden", "a.b.c", "~backup", "x\\y"}) {
        const DataPath path = DataDir::Combine("/data", name);
        ASSERT_TRUE(path.Ok()) << name << ": " << path.error;
        EXPECT_EQ(path.path, std::filesystem::path("/data") / name);
    }
}

TEST(DataDirCombine, RefusesNamesThatCouldLeaveTheDirectory) {
    struct Case {
        std::string name;
        const char* reason;
    };
    // An absolute name matters most here: joining "/data" with "/etc/passwd" by the path operator
    // yields "/etc/passwd" and drops the directory. Two dots are refused wherever they stand, so
    // "..hidden" fails where ".hidden" passes. The NUL case gives its length of 10, since the
    // literal would otherwise end after "game".
    const Case cases[] = {
        {"", "it is empty"},
        {".", "the directory itself"},
        {"..", "contains \"..\""},
        {"../game.save", "contains \"/\""},
        {"saves/game.save", "contains \"/\""},
        {"/etc/passwd", "contains \"/\""},
        {"game.save/", "contains \"/\""},
        {"..hidden", "contains \"..\""},
        {std::string("game\0.save", 10), "NUL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataPath path = DataDir::Combine("/data", c.name);
        EXPECT_FALSE(path.Ok());
        // A refused name leaves no path behind, so a caller that overlooks the error has no usable
        // location in hand.
        EXPECT_TRUE(path.path.empty());
        EXPECT_NE(path.error.find("refused data file name"), std::string::npos) << path.error;
        EXPECT_NE(path.error.find(c.reason), std::string::npos) << path.error;
        EXPECT_EQ(DataDir::CheckFileName(c.name), path.error);
    }
    // The offending name is quoted in the message, control bytes made visible.
    EXPECT_NE(DataDir::Combine("/data", "../x").error.find("\"../x\""), std::string::npos);
    // Three bytes go in, and the NUL comes out as the four visible characters \x00, so the message
    // is not cut short there.
    EXPECT_NE(DataDir::Combine("/data", std::string("a\0/", 3)).error.find("\"a\\x00/\""), std::string::npos);
}

}  // namespace
}  // namespace platform
