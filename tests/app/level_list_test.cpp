// `redline --list-levels`: the level table as the game read it, and a clear failure when the
// level file is damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/CommandRun.h"

namespace {

namespace fs = std::filesystem;

// Runs the game binary with --list-levels as a separate process and checks its exit code and what
// it prints. The fixture's SetUp finds the binary, skips when it cannot run and makes a private
// assets folder; List builds the shell command and captures one output stream, and TearDown
// deletes the folder. One test uses the assets the binary finds by itself, the other points
// REDLINE_ASSETS at a damaged level file.
struct ListRun {
    int exitCode = -1;
    std::string out;
};

class LevelListTest : public ::testing::Test {
protected:
    void SetUp() override {
        binary = testsupport::GameBinary();
        if (const std::string why = testsupport::WhyGameCannotRun(binary, false); !why.empty())
            GTEST_SKIP() << why;
        assets = fs::temp_directory_path() / ("redline-levels-test-" + std::to_string(::getpid()));
        fs::create_directories(assets / "config");
    }
    void TearDown() override {
        // TearDown runs after a skip too, when no folder was made; the error code keeps a failed
        // removal from throwing.
        std::error_code ec;
        fs::remove_all(assets, ec);
    }
    // Standard output (with `errors`, standard error) of the binary with `env` in front.
    ListRun List(const std::string& env, bool errors = false) const {
        // The order of the redirections matters: "2>&1 >/dev/null" first sends errors to the
        // captured output, then discards the normal output. Reversed, both would be lost.
        const std::string cmd = env + " '" + binary.string() + "' --list-levels" +
                                (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
        const testsupport::CommandResult c = testsupport::RunCommand(cmd);
        return ListRun{c.exitCode, c.out};
    }

    fs::path binary, assets;
};

TEST_F(LevelListTest, PrintsAHeaderAndOneLinePerLevel) {
    const ListRun r = List("");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // One header line plus 30 levels.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 31) << r.out;
    EXPECT_EQ(r.out.rfind("level  scene        racers  laps  reward\n", 0), 0u) << r.out;
    // The newlines at both ends pin a whole row, so level 10 or 20 cannot match as level 0.
    EXPECT_NE(r.out.find("\n0      GamePlay          3     1     500\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n29     GamePlay          8     4    3000\n"), std::string::npos)
        << r.out;
}

TEST_F(LevelListTest, ADamagedLevelFileFailsWithItsError) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // binary reads it.
    std::ofstream(assets / "config" / "levels.json") << "{ \"levels\": [] }";
    const std::string env = "REDLINE_ASSETS='" + assets.string() + "'";
    const ListRun out = List(env);
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_EQ(out.out, "");
    // A second run, because List returns only one of the two streams.
    const ListRun err = List(env, true);
    EXPECT_NE(err.out.find("CONTENT: " + (assets / "config" / "levels.json").string() +
                           ": 'levels' must hold 30 entries, not 0; the career has no levels"),
              std::string::npos)
        << err.out;
}

}  // namespace
