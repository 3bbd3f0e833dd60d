// The career garage played in the game's window: the bike on show stands on its lit stage and
// casts the stage light's shadow on the deck. The same scripted run is captured twice, with the
// shadow map (medium) and without it (low); game time steps by fixed frames, so both pictures
// show the bike at the same angle and differ only where the shadow falls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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

int Luma(const uint8_t* p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10; }

class GarageStageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        binary_ = testsupport::GameBinary();
        if (const std::string why = testsupport::WhyGameCannotRun(binary_, true); !why.empty())
            GTEST_SKIP() << why;
        dir_ = fs::temp_directory_path() / ("redline-garage-window-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // Opens the garage from the start screen and captures it at `quality`.
    // Each run has a data folder of its own: a player past the career's first start, so the
    // menu opens on the start screen, and who has never seen the garage: its first-visit hint
    // dims the view until it is closed, which both runs do at the same moment.
    engine::PixelImage Garage(const std::string& quality) {
        const fs::path data = dir_ / quality;
        fs::create_directories(data);
        {
            auto store = engine::PreferenceStore::Open((data / "preferences.sqlite").string());
            EXPECT_NE(store, nullptr);
            if (!store) return {};
            store->SetInt(Keys::FirstInstallGame, 1);
            store->SetString(Keys::FirstInstall, "NO");
            store->SetString(Keys::PlayerName, "Rin");
        }
        const fs::path script = data / "steps.txt";
        std::ofstream(script) << "0.5 press MenuCanvas/Start/PlayButton\n"
                                 "1.0 press MenuCanvas/Garage/Tutorial/CloseButton\n2.5 quit\n";
        const fs::path shot = data / ("garage-" + quality + ".png");
        const fs::path supp = REDLINE_LSAN_SUPPRESSIONS_FILE;
        const std::string command = "LSAN_OPTIONS=\"suppressions=" + supp.string() + "\" '" +
                                    binary_.string() + "' --data-dir '" + data.string() +
                                    "' --scene MainMenuQuor --window 1280x720 --quality " +
                                    quality + " --script '" + script.string() + "' --screenshot '" +
                                    shot.string() + "' 2>&1";
        const testsupport::CommandResult run = testsupport::RunCommand(command);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.out.find("UI: "), std::string::npos) << "a press was refused:\n" << run.out;
        if (const char* keep = std::getenv("REDLINE_RENDER_PNG_DIR"))
            fs::copy_file(shot, fs::path(keep) / shot.filename(),
                          fs::copy_options::overwrite_existing);
        return engine::ReadImageFile(shot.string());
    }

    fs::path binary_, dir_;
};

TEST_F(GarageStageWindow, TheBikeOnShowCastsItsShadowOnTheStageDeck) {
    const engine::PixelImage lit = Garage("medium");
    const engine::PixelImage flat = Garage("low");
    ASSERT_EQ(lit.width, 1280);
    ASSERT_EQ(flat.width, 1280);
    ASSERT_EQ(lit.height, 720);
    ASSERT_EQ(flat.height, 720);

    // Where the pictures differ by clearly more than the levels' colour curves do.
    int darker = 0, lighter = 0;
    int x0 = lit.width, x1 = 0, y0 = lit.height, y1 = 0;
    for (int y = 0; y < lit.height; ++y)
        for (int x = 0; x < lit.width; ++x) {
            const int d = Luma(flat.at(x, y)) - Luma(lit.at(x, y));
            if (d < -25) ++lighter;
            if (d <= 25) continue;
            ++darker;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    EXPECT_GT(darker, 1500) << "no shadow on the deck";  // about 3,500 pixels
    EXPECT_LT(lighter, darker / 20) << "the shadow map only takes light away";
    // The shadow lies on the deck round the bike's foot, in the picture's lower middle: not a
    // darkening of the whole view, and not up on the backdrop.
    EXPECT_GT(y0, lit.height / 3);
    EXPECT_LT(x1 - x0, lit.width * 3 / 4);
    EXPECT_LT(darker, (x1 - x0 + 1) * (y1 - y0 + 1) * 9 / 10) << "a shape, not a filled box";
}

}  // namespace
