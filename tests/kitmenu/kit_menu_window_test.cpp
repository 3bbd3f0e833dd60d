// The kit front end played in the game's window: a scripted run from the career start screen
// buys and paints a car and stops in the showroom, whose screenshot must show the car in its
// new paint; a second run in the same data folder chooses it, sets the race options and
// launches the race.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "LsanSuppressions.h"
#include "core/Keys.h"
#include "platform/render/Screenshot.h"
#include "platform/store/PreferenceStore.h"
#include "support/CommandRun.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

class KitMenuWindow : public ::testing::Test {
protected:
    void SetUp() override {
        binary_ = testsupport::GameBinary();
        if (const std::string why = testsupport::WhyGameCannotRun(binary_, true); !why.empty())
            GTEST_SKIP() << why;
        dir_ = fs::temp_directory_path() / ("redline-kit-window-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // A player who has been through the career's first start and holds 2000 coins.
        auto store = engine::PreferenceStore::Open((dir_ / "preferences.sqlite").string());
        ASSERT_NE(store, nullptr);
        store->SetInt(Keys::FirstInstallGame, 1);
        store->SetString(Keys::FirstInstall, "NO");
        store->SetString(Keys::PlayerName, "Rin");
        store->SetInt(Keys::TotalCoins, 2000);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    RunResult Run(const std::string& script, const std::string& args) {
        const fs::path file = dir_ / "steps.txt";
        std::ofstream(file) << script;
        // The GL driver's own leaks are left alone in a sanitizer build of the game.
        const fs::path supp = REDLINE_LSAN_SUPPRESSIONS_FILE;
        const std::string command = "LSAN_OPTIONS=\"suppressions=" + supp.string() + "\" '" +
                                    binary_.string() + "' --data-dir '" + dir_.string() +
                                    "' --scene MainMenuQuor --window 1280x720 --script '" +
                                    file.string() + "' " + args + " 2>&1";
        const testsupport::CommandResult c = testsupport::RunCommand(command);
        return RunResult{c.exitCode, c.out};
    }

    fs::path binary_, dir_;
};

// Pixels in the middle of the picture whose colour is near `paint` as the light shows it.
int PaintPixels(const engine::PixelImage& img, float r, float g, float b) {
    int n = 0;
    for (int y = img.height / 3; y < img.height * 3 / 4; ++y)
        for (int x = img.width / 4; x < img.width * 3 / 4; ++x) {
            const uint8_t* p = img.at(x, y);
            const float sum = float(p[0]) + float(p[1]) + float(p[2]) + 1.0f;
            const float want = r + g + b;
            if (sum < 40.0f) continue;
            if (std::abs(p[0] / sum - r / want) < 0.06f &&
                std::abs(p[1] / sum - g / want) < 0.06f && std::abs(p[2] / sum - b / want) < 0.06f)
                ++n;
        }
    return n;
}

TEST_F(KitMenuWindow, TheShowroomShowsTheBoughtCarInItsNewPaintAndTheRaceLaunches) {
    const fs::path shot = dir_ / "showroom.png";
    const RunResult shop =
        Run("0.5 press MenuCanvas/Start/RaceKitButton\n"
            "1.0 press KitCanvas/Main/ShowroomButton\n"
            "1.3 press KitCanvas/NextArrow\n"
            "1.6 press KitCanvas/Showroom/BuyButton\n"
            "1.9 press KitCanvas/Prompt/Window/AcceptButton\n"
            "2.2 press KitCanvas/Showroom/CustomizeButton\n"
            "2.5 press KitCanvas/Customize/Offers/Colours/Colour3\n"
            "2.8 press KitCanvas/Customize/Offers/Rims/Rim2\n"
            "3.1 press KitCanvas/Customize/BuyButton\n"
            "3.4 press KitCanvas/Prompt/Window/AcceptButton\n"
            "4.5 quit\n",
            "--screenshot '" + shot.string() + "'");
    ASSERT_EQ(shop.exitCode, 0) << shop.output;
    EXPECT_EQ(shop.output.find("UI: "), std::string::npos) << "a press was refused:\n"
                                                           << shop.output;
    const engine::PixelImage img = engine::ReadImageFile(shot.string());
    ASSERT_EQ(img.width, 1280) << shop.output;
    ASSERT_EQ(img.height, 720);
    // Midnight Blue on the turntable, none of the factory red left.
    EXPECT_GT(PaintPixels(img, 0.1f, 0.16f, 0.45f), 2000);
    EXPECT_LT(PaintPixels(img, 0.78f, 0.1f, 0.08f), 200);
    {
        auto store = engine::PreferenceStore::Open((dir_ / "preferences.sqlite").string());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt(Keys::TotalCoins), 2000 - 1200 - 500);
        EXPECT_EQ(store->GetInt(Keys::Unlocked("Ostrel")), 1);
    }

    const RunResult race =
        Run("0.5 press MenuCanvas/Start/RaceKitButton\n"
            "1.0 press KitCanvas/Main/ShowroomButton\n"
            "1.2 press KitCanvas/NextArrow\n"
            "1.4 press KitCanvas/Showroom/SelectButton\n"
            "1.6 press KitCanvas/Main/RaceButton\n"
            "1.8 press KitCanvas/Tracks/Laps/Minus\n"
            "2.0 press KitCanvas/Tracks/Difficulty/Plus\n"
            "2.2 press KitCanvas/Tracks/RaceButton\n"
            "3.5 quit\n",
            "--screenshot '" + (dir_ / "launch.png").string() + "'");
    ASSERT_EQ(race.exitCode, 0) << race.output;
    EXPECT_EQ(race.output.find("KITMENU: "), std::string::npos) << "the track did not load:\n"
                                                                << race.output;
    EXPECT_EQ(race.output.find("UI: "), std::string::npos) << "a press was refused:\n"
                                                           << race.output;
    auto store = engine::PreferenceStore::Open((dir_ / "preferences.sqlite").string());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt(Keys::SelectedVehicle, -1), 1);
    EXPECT_EQ(store->GetString(Keys::PlayerVehicle), "Ostrel");
    EXPECT_EQ(store->GetString(Keys::AiDifficulty), "Easy");
    EXPECT_EQ(store->GetInt(Keys::Laps), 2);
}

}  // namespace
