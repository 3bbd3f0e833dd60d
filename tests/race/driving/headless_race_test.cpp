// The game binary's headless career race: `--autoplay --until-race-end` prints the results
// table and the coins paid, and the same seed prints the same text, byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/CommandRun.h"

namespace {

namespace fs = std::filesystem;

struct RaceRun {
    int exitCode = -1;
    std::string out;
};

class HeadlessRaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        binary = testsupport::GameBinary();
        if (const std::string why = testsupport::WhyGameCannotRun(binary, false); !why.empty())
            GTEST_SKIP() << why;
        data = fs::temp_directory_path() / ("redline-race-test-" + std::to_string(::getpid()));
        fs::remove_all(data);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(data, ec);
    }

    // One run in a fresh data folder of its own; standard output only (with `errors`, standard
    // error instead). `frames`: "" lets the game decide when to give up.
    RaceRun Race(int level, unsigned seed, int tag, const std::string& env = "",
                 const std::string& frames = " --frames 60000", bool errors = false) {
        const fs::path folder = data / std::to_string(tag);
        const std::string cmd = env + " '" + binary.string() + "' --headless --level " +
                                std::to_string(level) + " --autoplay --until-race-end --seed " +
                                std::to_string(seed) + frames + " --data-dir '" + folder.string() +
                                (errors ? "' 2>&1 >/dev/null" : "' 2>/dev/null");
        const testsupport::CommandResult c = testsupport::RunCommand(cmd);
        return RaceRun{c.exitCode, c.out};
    }

    fs::path binary, data;
};

TEST_F(HeadlessRaceTest, TheSameSeedPrintsTheSameResultsByteForByte) {
    const RaceRun first = Race(0, 11, 1);
    const RaceRun second = Race(0, 11, 2);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_EQ(first.out, second.out);

    // Level 0: three racers, every one of them in with a time, and the coins of the win or
    // the place paid on the newest open level.
    ASSERT_EQ(first.out.rfind("Pos ", 0), 0u) << first.out;
    int rows = 0;
    for (size_t at = first.out.find('\n'); at != std::string::npos && at + 1 < first.out.size();
         at = first.out.find('\n', at + 1)) {
        if (first.out.compare(at + 1, 5, "Coins") == 0) break;
        ++rows;
    }
    EXPECT_EQ(first.out.find("Running..."), std::string::npos) << "every racer has a total time";
    EXPECT_EQ(rows, 3) << first.out;
    EXPECT_NE(first.out.find("Coins paid: "), std::string::npos);
    EXPECT_EQ(first.out.find("Coins paid: 0 "), std::string::npos)
        << "level 0 is open: a place pays";
}

// A level whose track cannot be read says so and stops, instead of waiting for ever for a race
// that cannot start.
TEST_F(HeadlessRaceTest, ARaceWithoutItsTrackStopsWithAnError) {
    const fs::path empty = data / "no-assets";
    fs::create_directories(empty / "config");
    // Only the level table, so level 0 still names its race scene.
    fs::copy_file(fs::path(REDLINE_ASSET_DIR) / "config" / "levels.json",
                  empty / "config" / "levels.json");
    const RaceRun r = Race(0, 1, 5, "REDLINE_ASSETS='" + empty.string() + "'", "", true);
    EXPECT_EQ(r.exitCode, 3) << r.out;
    EXPECT_NE(r.out.find("cannot read"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("redline: the scene has no race to wait for"), std::string::npos) << r.out;
}

// A run whose progress cannot be saved never prints a balance as if it were stored.
TEST_F(HeadlessRaceTest, ARunThatCannotSaveSaysNotSaved) {
    // Something that is not a file where the store belongs: the run keeps progress in memory.
    fs::create_directories(data / "6" / "preferences.sqlite");
    const RaceRun r = Race(0, 11, 6);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("Coins paid: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(not saved"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("balance"), std::string::npos) << r.out;
}

// A fresh store racing a level from the grid to the results: nothing in the run is an error or
// a warning (every action the driving code reads is set up without a device), in standard
// error and in the log file alike.
TEST_F(HeadlessRaceTest, AWholeRaceLogsNoErrorOrWarning) {
    for (int level : {0, 7}) {
        const RaceRun r = Race(level, 3, 10 + level, "", " --frames 60000", true);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out.find("error:"), std::string::npos) << "level " << level << ":\n" << r.out;
        EXPECT_EQ(r.out.find("warning:"), std::string::npos) << "level " << level << ":\n" << r.out;
        std::FILE* log =
            std::fopen((data / std::to_string(10 + level) / "redline.log").c_str(), "r");
        ASSERT_NE(log, nullptr);
        std::string text;
        std::array<char, 4096> buf{};
        for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), log)) > 0;)
            text.append(buf.data(), n);
        std::fclose(log);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find("error:"), std::string::npos) << text;
        EXPECT_EQ(text.find("warning:"), std::string::npos) << text;
    }
}

// --benchmark in a headless run prints the simulation's figures after the results.
TEST_F(HeadlessRaceTest, ABenchmarkRunPrintsTheSimulationsFigures) {
    const RaceRun plain = Race(0, 5, 20);
    const RaceRun timed = Race(0, 5, 21, "", " --frames 60000 --benchmark");
    ASSERT_EQ(timed.exitCode, 0) << timed.out;
    ASSERT_EQ(timed.out.rfind(plain.out, 0), 0u) << "the results come first, unchanged";
    const std::string figures = timed.out.substr(plain.out.size());
    long frames = 0;
    double simulated = 0, wall = 0, cpu = 0, factor = 0;
    ASSERT_EQ(std::sscanf(figures.c_str(),
                          "benchmark: %ld frames, %lf s simulated, %lf s wall, %lf s CPU, %lfx",
                          &frames, &simulated, &wall, &cpu, &factor),
              5)
        << figures;
    EXPECT_GT(frames, 600);
    // Game time: the fixed 1/60 s frame, less the finish's slow motion.
    EXPECT_LE(simulated, double(frames) / 60.0 + 0.05);
    EXPECT_GT(simulated, 0.8 * double(frames) / 60.0);
    EXPECT_GT(wall, 0.0);
    EXPECT_GE(cpu, 0.0);
    EXPECT_NEAR(factor, simulated / wall, 0.02 * factor + 1.0);
}

TEST_F(HeadlessRaceTest, AnotherSeedRunsAnotherRace) {
    const RaceRun a = Race(1, 1, 3);
    const RaceRun b = Race(1, 2, 4);
    ASSERT_EQ(a.exitCode, 0);
    ASSERT_EQ(b.exitCode, 0);
    EXPECT_NE(a.out, b.out) << "names, speeds and places are drawn from the seed";
}

}  // namespace
