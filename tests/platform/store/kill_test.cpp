// Every write the store reported as done survives the process being killed at any moment, and
// the file it leaves behind opens without being taken for damaged.
//
// A forked child opens its own store (never the parent's connection) and writes an endless,
// numbered plan of writes, acknowledging each one over a pipe only after the call returned.
// The parent kills it with SIGKILL at a random moment, reopens the file and checks that every
// acknowledged write is there, that the one write in flight is either wholly there or wholly
// absent, and that SQLite's integrity check passes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"

namespace {

using engine::PreferenceStore;

constexpr unsigned kSeed = 20240611;
// CI's run; scripts/kill-test.sh sets REDLINE_KILL_ROUNDS for the long one.
const int kRounds = [] {
    const char* env = std::getenv("REDLINE_KILL_ROUNDS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 240;
}();
constexpr int kKeysPerType = 16;

enum class Kind { Int, Float, String };

struct PlannedWrite {
    std::string key;
    Kind kind;
};

// The writes of step `s`: every fourth step is a two-key group, like a purchase.
std::vector<PlannedWrite> WritesOf(std::int64_t s) {
    const std::string slot = std::to_string(s % kKeysPerType);
    switch (s % 4) {
        case 0: return {{"k" + slot, Kind::Int}};
        case 1: return {{"f" + slot, Kind::Float}};
        case 2: return {{"s" + slot, Kind::String}};
        default: return {{"coins", Kind::Int}, {"owned", Kind::Int}};
    }
}

int IntOf(std::int64_t s) { return int(s); }
float FloatOf(std::int64_t s) { return float(s) + 0.25f; }
std::string StringOf(std::int64_t s) { return "v'" + std::to_string(s) + "\"\xC3\xA9"; }

bool Perform(PreferenceStore& store, std::int64_t s) {
    const auto writes = WritesOf(s);
    if (writes.size() > 1) {
        auto group = store.BeginGroup();
        for (const PlannedWrite& w : writes) {
            if (!store.SetInt(w.key, IntOf(s))) return false;
        }
        return group.Commit();
    }
    const PlannedWrite& w = writes[0];
    switch (w.kind) {
        case Kind::Int: return store.SetInt(w.key, IntOf(s));
        case Kind::Float: return store.SetFloat(w.key, FloatOf(s));
        case Kind::String: return store.SetString(w.key, StringOf(s));
    }
    return false;
}

bool Holds(const PreferenceStore& store, const PlannedWrite& w, std::int64_t s) {
    if (!store.HasKey(w.key)) return false;
    switch (w.kind) {
        case Kind::Int: return store.GetInt(w.key, -1) == IntOf(s);
        case Kind::Float: return store.GetFloat(w.key, -1.0f) == FloatOf(s);
        case Kind::String: return store.GetString(w.key) == StringOf(s);
    }
    return false;
}

[[noreturn]] void RunChild(const std::string& path, std::int64_t first, int ackFd) {
    engine::Log::SetEchoToStderr(false);
    auto store = PreferenceStore::Open(path);
    if (!store) ::_exit(3);
    for (std::int64_t s = first;; ++s) {
        if (!Perform(*store, s)) ::_exit(4);
        if (::write(ackFd, &s, sizeof s) != sizeof s) ::_exit(5);
    }
}

TEST(KillTest, AcknowledgedWritesSurviveSigkillAtRandomMoments) {
    storetest::TempDir dir;
    const std::string path = dir.File("prefs.db");
    std::mt19937 rng(kSeed);
    std::map<std::string, std::int64_t> model;  // key -> step whose value it must hold
    std::int64_t next = 0;                      // first step of the next round
    int killedWhileWriting = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunChild(path, next, fds[1]);
        }
        ::close(fds[1]);

        // Kill after a random number of acknowledgements (none: possibly while it opens) and a
        // random short delay, so the kill lands anywhere in the open-write-commit cycle.
        const int waitFor = int(rng() % 12);
        const auto delay = std::chrono::microseconds(rng() % 400);
        std::int64_t lastAcked = next - 1;
        bool childEnded = false;
        for (int i = 0; i < waitFor; ++i) {
            std::int64_t s;
            if (::read(fds[0], &s, sizeof s) != sizeof s) {
                childEnded = true;
                break;
            }
            lastAcked = s;
        }
        const auto until = std::chrono::steady_clock::now() + delay;
        while (std::chrono::steady_clock::now() < until) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_FALSE(childEnded && !WIFSIGNALED(status))
            << "the child stopped by itself with exit code " << WEXITSTATUS(status);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::int64_t s;
        while (::read(fds[0], &s, sizeof s) == sizeof s)
            lastAcked = s;  // acknowledged before death
        ::close(fds[0]);

        for (std::int64_t done = next; done <= lastAcked; ++done) {
            for (const PlannedWrite& w : WritesOf(done)) model[w.key] = done;
        }
        const std::int64_t inFlight = lastAcked + 1;
        next = inFlight + 1;

        engine::LogCapture log;
        {
            auto store = PreferenceStore::Open(path);
            ASSERT_NE(store, nullptr);
            // The write in flight is all there or not at all (a group never half-committed).
            const auto flying = WritesOf(inFlight);
            int landed = 0;
            for (const PlannedWrite& w : flying) landed += Holds(*store, w, inFlight) ? 1 : 0;
            ASSERT_TRUE(landed == 0 || landed == int(flying.size()))
                << landed << " of the " << flying.size() << " writes of step " << inFlight;
            if (landed > 0) {
                ++killedWhileWriting;
                for (const PlannedWrite& w : flying) model[w.key] = inFlight;
            }
            for (const auto& [key, step] : model) {
                bool found = false;
                for (const PlannedWrite& w : WritesOf(step)) {
                    if (w.key == key) found = Holds(*store, w, step);
                }
                ASSERT_TRUE(found)
                    << "acknowledged write of step " << step << " to " << key << " is lost";
            }
            ASSERT_EQ(store->KeyCount(), model.size());
        }
        ASSERT_TRUE(storetest::LinesWith(log, {"STORE: "}).empty())
            << "a killed run left a file the store complained about: " << log.Texts().front();
        ASSERT_EQ(storetest::RawDb(path).IntegrityCheck(), "ok");
    }
    EXPECT_TRUE(dir.Matching("prefs.db.damaged").empty());
    // The plan must really have been interrupted mid-way now and then, or the test proves little.
    EXPECT_GT(next, std::int64_t(kRounds) * 3);
    std::printf("store kill rounds: %d, steps %lld (%d landed in flight), values lost 0\n", kRounds,
                static_cast<long long>(next), killedWhileWriting);
    RecordProperty("steps", std::to_string(next));
    RecordProperty("inFlightLanded", std::to_string(killedWhileWriting));
}

}  // namespace
