// The analytics controller: events only after a successful dependency check, one parameter named
// like the event, one controller for the whole run, and a worker thread that never outlives it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/packages/ServiceSandbox.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "services/AnalyticsEventsFirebase.h"

using namespace engine;
using servicetest::ServiceSandbox;
using servicetest::WaitFor;

namespace {

// Drives the controller through a real worker thread and reads back what it sent. A test writes
// the check's result and delay into the sandbox, then ticks the engine once, which creates and
// starts the check, so the configuration has to be written before the controller is shown. From
// there the thread's progress is visible through the app pointer and the captured log, and tests
// wait on those instead of on fixed times. Sent events are read from the event log file, where
// each line is one JSON object.
class AnalyticsEventsTest : public ::testing::Test {
protected:
    void Configure(const std::string& status, double delay) {
        ServiceSandbox::Write(box.AssetConfig("analytics.json"),
                              "{\"dependencyStatus\": \"" + status +
                                  "\", \"checkDelaySeconds\": " + std::to_string(delay) + "}");
    }
    AnalyticsEventsFirebase& Shown() {
        auto& a = engine.CreateEmptyScene("First")
                      .CreateObject("Analytics")
                      .AddComponent<AnalyticsEventsFirebase>();
        engine.Tick(1.0f / 60);  // the first showing starts the check and sends "Game Started"
        return a;
    }
    // Reads the whole file again on every call, so tests measure what they sent by comparing sizes
    // before and after. A line that is not valid JSON makes parse throw, which fails the test.
    std::vector<nlohmann::json> Events() const {
        std::vector<nlohmann::json> out;
        for (const auto& line : ServiceSandbox::Lines(Analytics::EventLogPath()))
            out.push_back(nlohmann::json::parse(line));
        return out;
    }

    // The order of these members matters: they are destroyed in reverse, so the engine goes first,
    // while the log capture and the sandbox are still in place.
    ServiceSandbox box;
    LogCapture log;
    Engine engine;
};

TEST_F(AnalyticsEventsTest, EventsBeforeTheCheckCompletesAreDroppedNotQueued) {
    // The 0.3 s delay keeps the check open while the first frame and the next LogEvent run.
    Configure("Available", 0.3);
    AnalyticsEventsFirebase& a = Shown();
    a.LogEvent("playing_level_0");
    ASSERT_TRUE(WaitFor([&] { return a.app.load() != nullptr; }));
    // Waiting for the log line as well as for app puts the next event after both signs that
    // initialisation is done.
    EXPECT_TRUE(WaitFor([&] { return log.Contains("FirebaseInitialized"); }));
    a.LogEvent("completed_level_0");
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);  // neither "Game Started" nor the first level event
    EXPECT_EQ(events[0]["event"], "completed_level_0");
}

TEST_F(AnalyticsEventsTest, EachEventCarriesOneParameterNamedLikeItWithValueZero) {
    Configure("Available", 0.0);
    AnalyticsEventsFirebase& a = Shown();
    ASSERT_TRUE(WaitFor([&] { return a.app.load() != nullptr; }));
    const auto before = Events().size();  // "Game Started" only if the check was that quick
    for (const char* name : {"rate_us", "car_unlocked_2", "playing_level_17"}) a.LogEvent(name);
    const auto events = Events();
    // The new events are indexed from the earlier size: if it was 1 they are at 1, 2 and 3, if it
    // was 0 at 0, 1 and 2.
    ASSERT_EQ(events.size(), before + 3);
    const char* names[] = {"rate_us", "car_unlocked_2", "playing_level_17"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& e = events[before + i];
        EXPECT_EQ(e["event"], names[i]);
        EXPECT_EQ(e["parameter"], names[i]);
        EXPECT_EQ(e["value"], 0);
        EXPECT_EQ(e.size(), 4u);  // event, parameter, value, time
    }
}

TEST_F(AnalyticsEventsTest, AfterAFailedCheckNothingIsEverSent) {
    Configure("UnavailableMissing", 0.0);
    AnalyticsEventsFirebase& a = Shown();
    // The wait is on the error text because app stays null after a failed check and would give no
    // signal.
    ASSERT_TRUE(WaitFor([&] {
        return log.Contains("Could not resolve all Firebase dependencies: UnavailableMissing");
    }));
    // The wait above has already found such a line, so this loop checks the level of at least one.
    for (const auto& l : log.Lines())
        if (l.text.starts_with("Could not resolve")) {
            EXPECT_EQ(l.level, LogLevel::Error);
        }
    a.LogEvent("rate_us");
    engine.Tick(1.0f / 60);
    a.LogEvent("cp_link_2");
    EXPECT_EQ(a.app.load(), nullptr);
    EXPECT_FALSE(Analytics::Client()->analyticsCollectionEnabled());
    // The file must be absent, which is stricter than being empty.
    EXPECT_FALSE(std::filesystem::exists(Analytics::EventLogPath()));
    EXPECT_FALSE(log.Contains("FirebaseInitialized"));
}

TEST_F(AnalyticsEventsTest, ACopyInALaterSceneRemovesItselfAndEventsGoThroughTheFirst) {
    Configure("Available", 0.0);
    AnalyticsEventsFirebase& first = Shown();
    ASSERT_TRUE(WaitFor([&] { return first.app.load() != nullptr; }));
    EXPECT_EQ(first.gameObject().scene(), &engine.persistentScene());
    engine.CreateEmptyScene("MainMenuQuor")
        .CreateObject("Analytics")
        .AddComponent<AnalyticsEventsFirebase>();
    // The copy needs a frame to remove itself before the controllers are counted.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(engine.FindObjectsOfType<AnalyticsEventsFirebase>(),
              std::vector<AnalyticsEventsFirebase*>{&first});
    // This is an ASSERT because the reference is dereferenced just below.
    ASSERT_EQ(AnalyticsEventsFirebase::analyticsEventsFirebase.get(), &first);
    const auto before = Events().size();
    AnalyticsEventsFirebase::analyticsEventsFirebase->LogEvent("cp_link_1");
    EXPECT_EQ(Events().size(), before + 1);
    EXPECT_EQ(log.Count("FirebaseInitialized"), 1u);  // the copy never started a check
}

TEST_F(AnalyticsEventsTest, DestroyingTheControllerMidCheckNeitherWaitsItOutNorRunsItLater) {
    // The delay is three times the 10 s limit below, so a teardown that waited for the check would
    // go over it.
    Configure("Available", 30.0);
    const auto start = std::chrono::steady_clock::now();
    AnalyticsEventsFirebase& a = Shown();
    Object::Destroy(&a.gameObject());
    engine.Tick(1.0f / 60);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(log.Contains("FirebaseInitialized"));
}

TEST(AnalyticsEventsShutdown, AnEngineTornDownWhileChecksFinishStaysClean) {
    // Run under the sanitizers: the continuation races the teardown on every round.
    ServiceSandbox box;
    ServiceSandbox::Write(box.AssetConfig("analytics.json"),
                          R"({"dependencyStatus": "Available", "checkDelaySeconds": 0})");
    const bool echo = Log::EchoToStderr();
    Log::SetEchoToStderr(false);
    // Even rounds tear down at once; odd ones sleep first, from 50 microseconds in round 1 to 1150
    // in round 23, so the teardown meets the worker at different points.
    for (int round = 0; round < 25; ++round) {
        Engine engine;
        engine.CreateEmptyScene("S").CreateObject("A").AddComponent<AnalyticsEventsFirebase>();
        engine.Tick(1.0f / 60);
        if (round % 2) std::this_thread::sleep_for(std::chrono::microseconds(50 * round));
    }
    Log::SetEchoToStderr(echo);
    // The static reference outlives every engine of the loop and must read as empty once they are
    // gone.
    EXPECT_FALSE(AnalyticsEventsFirebase::analyticsEventsFirebase);
}

}  // namespace
