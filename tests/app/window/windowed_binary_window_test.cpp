// The game binary in its window: a capture run writes the PNG it was asked for, a benchmark run
// prints its figures, and a screenshot that cannot be written fails the run instead of passing
// silently.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/CommandRun.h"

#include "LsanSuppressions.h"
#include "RaceWindowFixture.h"
#include "platform/render/Screenshot.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

class WindowedBinary : public ::testing::Test {
protected:
    void SetUp() override {
        binary_ = testsupport::GameBinary();
        if (const std::string why = testsupport::WhyGameCannotRun(binary_, true); !why.empty())
            GTEST_SKIP() << why;
        dir_ = fs::temp_directory_path() /
               ("redline-binary-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // Runs the game with its data in the test folder. A sanitizer build of the game is told
    // to leave the GL driver's own leaks alone (tests/lsan-drivers.supp).
    RunResult Run(const std::string& args) {
        const fs::path supp = REDLINE_LSAN_SUPPRESSIONS_FILE;
        const std::string command = "LSAN_OPTIONS=\"suppressions=" + supp.string() + "\" '" +
                                    binary_.string() + "' --data-dir '" + dir_.string() + "' " +
                                    args + " 2>&1";
        const testsupport::CommandResult c = testsupport::RunCommand(command);
        return RunResult{c.exitCode, c.out};
    }

    fs::path binary_, dir_;
};

TEST_F(WindowedBinary, ACaptureRunWritesThePngOfTheWindowAtItsSize) {
    const fs::path shot = dir_ / "race.png";
    const RunResult r =
        Run("--level 0 --frames 90 --window 640x360 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const engine::PixelImage img = engine::ReadImageFile(shot.string());
    ASSERT_EQ(img.width, 640) << r.output;
    ASSERT_EQ(img.height, 360);
    const racewin::Variety v = racewin::Measure(img);
    EXPECT_GT(v.colours, 100);
    EXPECT_LT(v.commonest, 0.5);
    EXPECT_FALSE(fs::exists(shot.string() + ".part"));
}

TEST_F(WindowedBinary, TheSplashShowsTheGamesLogoOverTheTurningBike) {
    const fs::path shot = dir_ / "splash.png";
    const RunResult r = Run("--frames 90 --window 640x360 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const engine::PixelImage img = engine::ReadImageFile(shot.string());
    ASSERT_EQ(img.width, 640) << r.output;
    // The top of the picture: the red "REDLINE" over the light "RIDERS", lit by the stage light.
    int red = 0, light = 0;
    for (int y = 0; y < img.height / 4; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            if (p[0] > 90 && p[0] > 2 * p[1] && p[0] > 2 * p[2]) ++red;
            if (p[0] > 100 && p[1] > 100 && p[2] > 100 && std::abs(p[0] - p[2]) < 30) ++light;
        }
    EXPECT_GT(red, 1500) << "no REDLINE";
    EXPECT_GT(light, 200) << "no RIDERS";
}

TEST_F(WindowedBinary, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const fs::path shot = dir_ / "no-such-folder" / "race.png";
    const RunResult r =
        Run("--level 0 --frames 5 --window 640x360 --screenshot '" + shot.string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("screenshot not written"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(shot));
}

TEST_F(WindowedBinary, ABenchmarkRunPrintsFrameTimeFigures) {
    const RunResult r = Run("--level 0 --frames 40 --window 640x360 --benchmark");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* figure : {"frame time: mean ", " p50 ", " p99 ", " fps", "per pass",
                               " collect ", " UI ", " present ", "draw calls"})
        EXPECT_NE(r.output.find(figure), std::string::npos) << figure << " missing in:\n"
                                                            << r.output;
}

}  // namespace
