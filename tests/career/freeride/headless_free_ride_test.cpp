// The game binary's headless free ride: `--scene Completeplayer --autoplay` rides the stored
// choice round the level's loop and prints its report; the same run prints the same line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>

#include "support/CommandRun.h"

namespace {

namespace fs = std::filesystem;

class HeadlessFreeRide : public ::testing::Test {
protected:
    void SetUp() override {
        binary = testsupport::GameBinary();
        if (const std::string why = testsupport::WhyGameCannotRun(binary, false); !why.empty())
            GTEST_SKIP() << why;
        data = fs::temp_directory_path() / ("redline-free-ride-" + std::to_string(::getpid()));
        fs::remove_all(data);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    // Standard output of one run in a fresh data folder; the exit code in `code`.
    std::string Ride(const std::string& args, int tag, int& code) {
        const fs::path folder = data / std::to_string(tag);
        const std::string cmd = "'" + binary.string() + "' --headless --scene Completeplayer " +
                                args + " --data-dir '" + folder.string() + "' 2>/dev/null";
        testsupport::CommandResult c = testsupport::RunCommand(cmd);
        code = c.exitCode;
        return std::move(c.out);
    }

    fs::path binary, data;
};

TEST_F(HeadlessFreeRide, TheComputerRidesTheFreshInstallsChoiceRoundTheLoop) {
    int code = -1;
    const std::string out = Ride("--frames 4800 --autoplay", 1, code);
    EXPECT_EQ(code, 0);
    std::smatch m;
    const std::regex line(
        R"(Free ride: level 1, Bike1: (\d+) m in 80\.0 s, (\d+) loops?, top speed (\d+) km/h, on the ground throughout\n)");
    ASSERT_TRUE(std::regex_match(out, m, line)) << out;
    EXPECT_GT(std::stoi(m[1]), 1500);
    EXPECT_GE(std::stoi(m[2]), 1);
    EXPECT_GE(std::stoi(m[3]), 90);
    int again = -1;
    EXPECT_EQ(Ride("--frames 4800 --autoplay", 2, again), out) << "headless runs repeat";
}

TEST_F(HeadlessFreeRide, WithoutAutoplayTheBikeWaitsAtTheStart) {
    int code = -1;
    const std::string out = Ride("--frames 120", 3, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out.rfind("Free ride: level 1, Bike1: 0 m in 2.0 s, 0 loops, top speed 0 km/h", 0),
              0u)
        << out;
}

}  // namespace
