// A run in a data folder nothing can be written to: the stored progress is shown, the run says
// once that it is not saved, and the folder is left exactly as it was. The folder is made
// read-only through the folder probe, since the tests run as root, who may write anywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/DataFolder.h"
#include "app/GameApp.h"
#include "app/NotSavedNotice.h"
#include "core/Keys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace {

namespace fs = std::filesystem;

class ScopedFolderProbe {
public:
    explicit ScopedFolderProbe(app::FolderProbe probe)
        : previous_(app::SetFolderProbe(std::move(probe))) {}
    ~ScopedFolderProbe() { app::SetFolderProbe(std::move(previous_)); }

private:
    app::FolderProbe previous_;
};

std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (auto& entry : fs::directory_iterator(folder))
        out[entry.path().filename().string()] = storetest::ReadBytes(entry.path().string());
    return out;
}

TEST(ReadOnlyRunTest, TheProbeDecidesAndTheRealOneLeavesNothingBehind) {
    storetest::TempDir dir;
    {
        ScopedFolderProbe probe([](const std::string&) { return false; });
        EXPECT_TRUE(app::PrepareDataFolder(dir.path().string()).readOnly);
    }
    EXPECT_FALSE(app::PrepareDataFolder(dir.path().string()).readOnly);
    EXPECT_TRUE(Files(dir.path()).empty()) << "the write check removes its file";
}

// The whole headless race in this process: the report shows the balance the folder holds,
// says "not saved", and the folder is byte for byte as before (no log file, no side files).
TEST(ReadOnlyRunTest, AHeadlessRaceShowsTheStoredCoinsAndSavesNothing) {
    storetest::TempDir dir;
    const std::string file = dir.File("preferences.sqlite");
    {
        auto store = engine::PreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt(Keys::TotalCoins, 1234));
        ASSERT_TRUE(store->SetInt(Keys::CurrentLevel, 4));
    }
    const auto before = Files(dir.path());
    ScopedFolderProbe probe([](const std::string&) { return false; });

    app::LaunchOptions options;
    options.headless = true;
    options.level = 0;
    options.autoplay = true;
    options.untilRaceEnd = true;
    options.seed = 11;
    options.frames = 60000;
    options.dataDir = dir.path().string();
    storetest::QuietLog quiet;
    engine::LogCapture log;
    testing::internal::CaptureStdout();
    int exitCode = -1;
    {
        app::GameApp game(options);
        exitCode = game.Run();
    }
    const std::string out = testing::internal::GetCapturedStdout();

    ASSERT_EQ(exitCode, 0) << out;
    EXPECT_NE(out.find("Coins paid: "), std::string::npos) << out;
    EXPECT_EQ(out.find("Coins paid: 0 "), std::string::npos) << "level 0 pays a place\n" << out;
    EXPECT_NE(out.find("(not saved: "), std::string::npos) << out;
    EXPECT_NE(out.find("stored balance 1234)"), std::string::npos) << out;
    EXPECT_EQ(Files(dir.path()), before) << "the read-only folder was written to";

    // Said once: the folder's line, and no store line repeating it or failing a write.
    const auto said = storetest::LinesWith(log, {"DATA: ", "read-only", "not saved"});
    EXPECT_EQ(said.size(), 1u);
    for (const engine::LogLine& line : log.Lines()) {
        if (line.text.rfind("STORE: ", 0) == 0) ADD_FAILURE() << line.text;
    }
}

// The window says it on every screen of a run that saves nothing, and says nothing otherwise;
// the line never takes a click meant for the screen under it.
TEST(ReadOnlyRunTest, TheWindowShowsNotSavedOnlyWhenTheRunSavesNothing) {
    storetest::TempDir dir;
    const std::string file = dir.File("preferences.sqlite");
    ASSERT_NE(engine::PreferenceStore::Open(file), nullptr);
    struct Case {
        const char* what;
        std::unique_ptr<engine::PreferenceStore> store;
        bool shown;
    };
    Case cases[] = {
        {"the store file", engine::PreferenceStore::Open(file), false},
        {"a read-only copy of it", engine::PreferenceStore::OpenReadOnly(file), true},
        {"the stand-in in memory", engine::PreferenceStore::Open(":memory:"), true},
    };
    for (Case& c : cases) {
        ASSERT_NE(c.store, nullptr) << c.what;
        engine::Prefs::Install(c.store.get());
        engine::Engine engine;
        engine::SceneObject* notice = app::NotSavedNotice::ShowIfNotSaving(engine);
        engine::Prefs::Install(nullptr);
        EXPECT_EQ(notice != nullptr, c.shown) << c.what;
        if (!notice) continue;
        EXPECT_EQ(notice->scene(), &engine.persistentScene()) << "kept across scene loads";
        ASSERT_NE(notice->GetComponent<engine::ui::CanvasGroup>(), nullptr);
        EXPECT_FALSE(notice->GetComponent<engine::ui::CanvasGroup>()->blocksRaycasts);
        const auto* text = notice->GetComponentInChildren<engine::ui::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "PROGRESS NOT SAVED IN THIS RUN");
    }
}

}  // namespace
