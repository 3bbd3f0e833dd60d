// The player's own actions survive the process being killed at any moment: a forked child plays
// race ends, garage upgrades and settings changes through the game's code, each action with a
// step counter in one write group, and acknowledges each step after it returned. The parent
// kills it at random, reopens the file and checks that no acknowledged step is lost, that the
// step in flight is whole or absent, and that coins, upgrade levels, unlocked levels and the
// music setting agree with the steps exactly (nothing paid twice, nothing half-done).
//
// CI runs a few dozen rounds; scripts/kill-test.sh runs 1,000 (REDLINE_KILL_ROUNDS).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>

#include "career/SoundManager.h"
#include "core/Keys.h"
#include "core/PlayerData.h"
#include "menu/GarageManager.h"
#include "menu/PlayerProfileHandler.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/store/StoreTestSupport.h"
#include "platform/ui/Text.h"
#include "race/DataLoader.h"
#include "race/RaceTestScene.h"
#include "support/PlayerActions.h"

using namespace racetest;

namespace {

constexpr unsigned kSeed = 20261225;
constexpr int kStartCoins = 2000000000;
constexpr int kBikePrice = 1000;
constexpr int kBaseSpeed = 150;
constexpr const char* kSteps = "KillTestSteps";

int Rounds() {
    const char* env = std::getenv("REDLINE_KILL_ROUNDS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 30;
}

enum class Action { Upgrade, Setting, Race };
Action ActionOf(long step) { return Action(step % 3); }

void Upgrade() {
    actions::WithGarage(
        {kBikePrice, kBaseSpeed, 1000000, true},
        [](GarageManager& garage, PlayerProfileHandler&) { garage.SpeedUpgrade(); });
}

void Setting(long step) {
    Engine engine;
    auto& sound =
        engine.CreateEmptyScene("MainMenuQuor").CreateObject("Music").AddComponent<SoundManager>();
    sound.isMusic = true;
    engine.Tick(1.0f / 60);
    if (step % 2 == 0) sound.ONButton(SoundManager::kMusicKey);  // music off: 0
    else sound.OFFButton(SoundManager::kMusicKey);               // music on: 1
}

void RaceEnd() {
    // The newest open level pays; once all are open, an old one is replayed for nothing.
    const int unlocked = Prefs::GetInt(Keys::UnlockedLevel, 0);
    Prefs::SetInt(Keys::CurrentLevel, unlocked < 29 ? unlocked : 0);
    actions::FinishRace(40.0f);
}

[[noreturn]] void RunChild(const std::string& path, int ackFd) {
    engine::Log::SetEchoToStderr(false);
    auto store = PreferenceStore::Open(path);
    if (!store) ::_exit(3);
    Prefs::Install(store.get());
    if (!store->HasKey(Keys::TotalCoins)) {
        store->SetString(Keys::FirstInstall, "NO");
        store->SetInt(Keys::TotalCoins, kStartCoins);
    }
    for (long step = store->GetInt(kSteps, 0) + 1;; ++step) {
        auto group = Prefs::BeginGroup();
        switch (ActionOf(step)) {
            case Action::Upgrade: Upgrade(); break;
            case Action::Setting: Setting(step); break;
            case Action::Race: RaceEnd(); break;
        }
        Prefs::SetInt(kSteps, int(step));
        if (!group.Commit()) ::_exit(4);
        if (::write(ackFd, &step, sizeof step) != sizeof step) ::_exit(5);
    }
}

// What the file must hold after `steps` steps; empty when it does.
std::string Disagreement(const PreferenceStore& store, long steps) {
    long upgrades = 0, races = 0, lastSetting = -1;
    for (long s = 1; s <= steps; ++s) {
        if (ActionOf(s) == Action::Upgrade) ++upgrades;
        if (ActionOf(s) == Action::Race) ++races;
        if (ActionOf(s) == Action::Setting) lastSetting = s;
    }
    const int level = store.GetInt(Keys::SpeedLevel(0), 1);
    if (level != 1 + upgrades)
        return "speed level " + std::to_string(level) + " after " + std::to_string(upgrades) +
               " upgrades";
    if (upgrades > 0 && store.GetInt(Keys::Speed(0)) != kBaseSpeed + 3 * int(upgrades))
        return "speed value";
    const int unlocked = store.GetInt(Keys::UnlockedLevel, 0);
    if (unlocked != std::min<long>(29, races))
        return "unlocked level " + std::to_string(unlocked) + " after " + std::to_string(races) +
               " races";
    long long coins = kStartCoins;
    for (int l = 1; l < level; ++l) coins -= GarageManager::UpgradePrice(kBikePrice, l);
    for (int l = 0; l < unlocked; ++l) coins += Kestrix::LevelTable()[size_t(l)].reward;
    if (store.GetInt(Keys::TotalCoins) != coins)
        return "coins " + std::to_string(store.GetInt(Keys::TotalCoins)) + " instead of " +
               std::to_string(coins);
    if (lastSetting > 0 && store.GetInt(Keys::MusicSetting, -1) != (lastSetting % 2 == 0 ? 0 : 1))
        return "music setting";
    if (races > 0 && !store.HasKey(Keys::BestTimeFloat("GamePlay"))) return "best time";
    return {};
}

TEST(KillActionsTest, PlayerActionsSurviveSigkillAtRandomMoments) {
    storetest::TempDir dir;
    const std::string path = dir.File("prefs.db");
    std::mt19937 rng(kSeed);
    long acked = 0;
    int inFlightLanded = 0;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunChild(path, fds[1]);
        }
        ::close(fds[1]);
        const int waitFor = int(rng() % 6);
        const auto delay = std::chrono::microseconds(rng() % 20000);
        for (int i = 0; i < waitFor; ++i) {
            long s;
            if (::read(fds[0], &s, sizeof s) != sizeof s) break;
            acked = s;
        }
        const auto until = std::chrono::steady_clock::now() + delay;
        while (std::chrono::steady_clock::now() < until) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the child stopped by itself with exit code " << WEXITSTATUS(status);
        long s;
        while (::read(fds[0], &s, sizeof s) == sizeof s) acked = s;
        ::close(fds[0]);

        engine::LogCapture log;
        auto store = PreferenceStore::Open(path);
        ASSERT_NE(store, nullptr);
        const long steps = store->GetInt(kSteps, 0);
        ASSERT_GE(steps, acked) << "an acknowledged step is lost";
        ASSERT_LE(steps, acked + 1);
        if (steps == acked + 1) ++inFlightLanded;
        acked = steps;
        const std::string wrong = Disagreement(*store, steps);
        ASSERT_TRUE(wrong.empty()) << "after " << steps << " steps: " << wrong;
        store.reset();
        ASSERT_TRUE(storetest::LinesWith(log, {"STORE: "}).empty()) << log.Texts().front();
        ASSERT_EQ(storetest::RawDb(path).IntegrityCheck(), "ok");
    }
    EXPECT_TRUE(dir.Matching("prefs.db.damaged").empty());
    EXPECT_GT(acked, rounds) << "the steps must really have been interrupted mid-way";
    std::printf("kill rounds: %d, steps %ld (%d landed in flight), values lost 0\n", rounds, acked,
                inFlightLanded);
}

}  // namespace
