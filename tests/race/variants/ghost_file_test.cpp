// The saved best lap: written whole or not at all, read back as written, and a damaged file
// moved aside with both paths named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/store/AtomicFile.h"
#include "race/GhostFile.h"

namespace {

namespace fs = std::filesystem;
using Kestrix::GhostLap;

// Builds made-up laps, sends them through the path, save and load functions, and checks the file
// on disk, the lap that comes back and the lines logged. The fixture points the data folder at a
// temporary directory that starts empty for each test. Where the log matters, a capture is opened
// after the setup, so the save that prepares a test is not counted. The write hook and the stderr
// echo outlive a test, so TearDown puts them back.
GhostLap SampleLap(size_t states, bool chassis) {
    GhostLap lap;
    lap.lapTime = 41.25f;
    for (size_t k = 0; k < states; ++k) {
        Kestrix::VehicleState s;
        // Position depends on the index, so states that were swapped or shifted would show: state
        // 1234 sits at (1234, 0.5, -2468).
        s.Position = {float(k), 0.5f, -float(k) * 2.0f};
        s.Rotation = glm::normalize(engine::Quat(1.0f, 0.0f, 0.01f * float(k), 0.0f));
        s.Velocity = {1.0f, 0.0f, 30.0f};
        s.AngularVelocity = {0.0f, 0.2f, 0.0f};
        s.Throttle = 1.0f;
        s.Steer = -0.25f;
        s.Handbrake = chassis ? 0.0f : 0.5f;
        lap.states.push_back(s);
        // Either one chassis rotation per state or none at all; the expected file size relies on
        // this.
        if (chassis) lap.chassis.push_back({engine::Quat(0.9f, 0.0f, 0.0f, 0.1f)});
    }
    return lap;
}

bool Mentions(const engine::LogCapture& log, const std::string& part) {
    for (const std::string& line : log.Texts())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

class GhostFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the removal
        // clears what an earlier run with the same id left behind.
        dir = fs::temp_directory_path() / ("redline-ghost-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Paths::SetDataDir(dir.string());
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        // Runs even when a failed ASSERT leaves the test early, so a failing hook cannot reach the
        // next test.
        engine::SetAtomicWriteHook({});
        engine::Log::SetEchoToStderr(true);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(GhostFileTest, ALapReadsBackAsItWasWritten) {
    for (const bool bike : {false, true}) {
        const std::string path = Kestrix::GhostLapPath("CanyonRun", bike ? "Kivra" : "Brasca");
        const GhostLap lap = SampleLap(3000, bike);
        ASSERT_TRUE(Kestrix::SaveGhostLap(path, lap));
        // 24 bytes in front, 68 per state, 16 per chassis rotation and 4 at the end: 204028 bytes
        // without chassis, 252028 with it.
        EXPECT_EQ(fs::file_size(path), 24u + 3000u * 68u + (bike ? 3000u * 16u : 0u) + 4u);
        const auto back = Kestrix::LoadGhostLap(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->lapTime, lap.lapTime);
        ASSERT_EQ(back->states.size(), lap.states.size());
        ASSERT_EQ(back->chassis.size(), lap.chassis.size());
        for (size_t k : {size_t(0), size_t(1234), size_t(2999)}) {
            EXPECT_EQ(back->states[k].Position, lap.states[k].Position);
            EXPECT_EQ(back->states[k].Rotation, lap.states[k].Rotation);
            EXPECT_EQ(back->states[k].Steer, lap.states[k].Steer);
            EXPECT_EQ(back->states[k].Handbrake, lap.states[k].Handbrake);
        }
    }
}

TEST_F(GhostFileTest, NamesFromOutsideStayInsideTheGhostFolder) {
    const fs::path path = Kestrix::GhostLapPath("../../etc", "a/b");
    EXPECT_EQ(path.parent_path(), dir / "ghosts");
}

TEST_F(GhostFileTest, AFailedWriteKeepsTheOldLapAndLeavesNothingHalfWritten) {
    const std::string path = Kestrix::GhostLapPath("HarbourLoop", "Brasca");
    ASSERT_TRUE(Kestrix::SaveGhostLap(path, SampleLap(10, false)));
    // Installed only after the first save, so there is an old lap on disk to lose.
    engine::SetAtomicWriteHook(
        [](const std::string&, const std::vector<unsigned char>&) { return false; });
    engine::LogCapture log;
    EXPECT_FALSE(Kestrix::SaveGhostLap(path, SampleLap(500, false)));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(Mentions(log, "GHOST: the best lap was not saved"));
    EXPECT_FALSE(fs::exists(path + ".new"));
    engine::SetAtomicWriteHook({});
    // Ten states, not 500, shows that the file still holds the first lap.
    const auto kept = Kestrix::LoadGhostLap(path);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->states.size(), 10u);
}

TEST_F(GhostFileTest, ADamagedFileIsMovedAsideAndNotRead) {
    const std::string path = Kestrix::GhostLapPath("PineValley", "Ostrel");
    struct Damage {
        const char* what;
        // Edits the bytes in place and may change their number.
        std::function<void(std::vector<unsigned char>&)> apply;
    };
    const std::vector<Damage> cases = {
        {"cut short", [](auto& b) { b.resize(b.size() / 2); }},
        {"a flipped byte", [](auto& b) { b[100] ^= 0x40; }},
        {"not a ghost", [](auto& b) { b.assign(64, 'x'); }},
        {"empty", [](auto& b) { b.clear(); }},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // Clears files moved aside by the previous case, which would otherwise raise the count
        // below.
        fs::remove_all(dir / "ghosts");
        ASSERT_TRUE(Kestrix::SaveGhostLap(path, SampleLap(50, false)));
        std::vector<unsigned char> bytes = Kestrix::EncodeGhostLap(SampleLap(50, false));
        d.apply(bytes);
        // The unnamed stream closes at the end of this statement, so the bytes are on file before
        // the load. Truncating keeps the tail of the longer, intact file from surviving.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        engine::LogCapture log;
        EXPECT_FALSE(Kestrix::LoadGhostLap(path));
        EXPECT_FALSE(fs::exists(path));
        size_t moved = 0;
        for (const auto& e : fs::directory_iterator(dir / "ghosts"))
            if (e.path().filename().string().find(".damaged-") != std::string::npos) {
                ++moved;
                EXPECT_TRUE(Mentions(log, e.path().string()));
            }
        EXPECT_EQ(moved, 1u);
        EXPECT_TRUE(Mentions(log, path));
    }
}

TEST_F(GhostFileTest, NoFileIsNoLapAndNoComplaint) {
    engine::LogCapture log;
    EXPECT_FALSE(Kestrix::LoadGhostLap(Kestrix::GhostLapPath("CanyonRun", "Tamber")));
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
