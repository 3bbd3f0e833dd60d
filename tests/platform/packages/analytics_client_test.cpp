// The analytics client: the dependency check's worker thread, its settings, the collection
// switch and the JSON-lines event log.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/packages/AnalyticsClient.h"
#include "platform/packages/ServiceSandbox.h"
#include "platform/runtime/Log.h"

using namespace engine;
using servicetest::ServiceSandbox;
using servicetest::WaitFor;

namespace {

// There is no engine or scene here, unlike in the ad tests: the client needs no frames, and its
// check runs on a thread of its own.
class AnalyticsClientTest : public ::testing::Test {
protected:
    void Configure(const std::string& json) {
        ServiceSandbox::Write(box.AssetConfig("analytics.json"), json);
    }
    // Runs the check to its end and returns what the continuation saw.
    DependencyStatus CheckResult() {
        // Written on the worker and read here, hence atomic; -1 marks a continuation that never
        // ran.
        std::atomic<int> status{-1};
        DependencyCheck check = Analytics::Client()->CheckAndFixDependenciesAsync(
            [&](DependencyStatus s) { status = int(s); });
        // The continuation holds a reference to the local `status`, so the function must not
        // return before the check has ended.
        check.Wait();
        EXPECT_TRUE(check.done());
        return DependencyStatus(status.load());
    }

    ServiceSandbox box;
    LogCapture log;
};

TEST_F(AnalyticsClientTest, ContinuationRunsOnAWorkerThreadWithTheConfiguredStatus) {
    Configure(R"({"dependencyStatus": "UnavailableUpdateRequired", "checkDelaySeconds": 0.01})");
    // A plain variable is enough because it is read only after Wait, when the worker has finished
    // with it.
    std::thread::id ran;
    std::atomic<int> seen{-1};
    // The handle has to be kept, since letting it go cancels the check.
    DependencyCheck check =
        Analytics::Client()->CheckAndFixDependenciesAsync([&](DependencyStatus s) {
            ran = std::this_thread::get_id();
            seen = int(s);
        });
    check.Wait();
    EXPECT_EQ(DependencyStatus(seen.load()), DependencyStatus::UnavailableUpdateRequired);
    EXPECT_NE(ran, std::this_thread::get_id());
    EXPECT_EQ(ToString(DependencyStatus::UnavailableUpdateRequired), "UnavailableUpdateRequired");
}

TEST_F(AnalyticsClientTest, CancellingDuringTheDelayDropsTheContinuationWithoutWaitingItOut) {
    // A minute's delay against the ten-second limit below: a handle that waited out the delay
    // would fail clearly, while a slow machine still passes.
    Configure(R"({"dependencyStatus": "Available", "checkDelaySeconds": 60})");
    // Declared outside the inner block so that it outlives the handle and the worker that may
    // write to it.
    std::atomic<bool> ran{false};
    const auto start = std::chrono::steady_clock::now();
    {
        DependencyCheck check = Analytics::Client()->CheckAndFixDependenciesAsync(
            [&](DependencyStatus) { ran = true; });
        EXPECT_FALSE(check.done());
    }  // the handle goes: cancel and join
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(ran.load());
}

TEST_F(AnalyticsClientTest, EventsAreWrittenAsJsonLinesOnlyWhileCollectionIsEnabled) {
    Configure(R"({"dependencyStatus": "Available"})");
    auto client = Analytics::Client();
    // Collection starts switched off, so the "before" event must leave no trace.
    EXPECT_FALSE(client->analyticsCollectionEnabled());
    client->LogEvent("before", "before", 1);
    client->SetAnalyticsCollectionEnabled(true);
    client->LogEvent("cp_link_1", "cp_link_1", 0);
    client->LogEvent("car_unlocked_3", "bike", -7);
    client->SetAnalyticsCollectionEnabled(false);
    client->LogEvent("after", "after", 2);

    // The file is read while the client is still alive, so the events have to be on disk by the
    // time LogEvent returns.
    const auto lines = ServiceSandbox::Lines(Analytics::EventLogPath());
    EXPECT_EQ(Analytics::EventLogPath(), box.Data("analytics-events.jsonl"));
    // Stops the test before lines[0] and lines[1] are indexed. Four events were sent, and the
    // first and last fell outside the enabled period.
    ASSERT_EQ(lines.size(), 2u);
    const auto first = nlohmann::json::parse(lines[0]);
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(first["event"], "cp_link_1");
    EXPECT_EQ(first["parameter"], "cp_link_1");
    EXPECT_EQ(first["value"], 0);
    EXPECT_EQ(second["event"], "car_unlocked_3");
    EXPECT_EQ(second["parameter"], "bike");
    EXPECT_EQ(second["value"], -7);
    ASSERT_TRUE(first["time"].is_string());
    // Ten characters of date, the T, twelve of time with milliseconds, and the Z.
    EXPECT_EQ(first["time"].get<std::string>().size(), 24u);  // 2025-04-01T18:03:12.345Z
    EXPECT_EQ(first["time"].get<std::string>().back(), 'Z');
    // Exactly event, parameter, value and time, so an added field fails here.
    EXPECT_EQ(first.size(), 4u);
}

TEST_F(AnalyticsClientTest, AnUnwritableEventLogIsReportedOnceAndLosesNothingElse) {
    Configure(R"({"dependencyStatus": "Available"})");
    auto client = Analytics::Client();
    client->SetAnalyticsCollectionEnabled(true);
    // A directory with the log's own name makes opening the file for writing fail whatever the
    // user's permissions are.
    std::filesystem::create_directories(Analytics::EventLogPath());  // a folder in its way
    client->LogEvent("a", "a", 0);
    client->LogEvent("b", "b", 0);
    size_t errors = 0;
    for (const auto& l : log.Lines())
        if (l.text.find("ANALYTICS: cannot write the event log") == 0) ++errors;
    // Both events fail to be written, but only the first may log an error.
    EXPECT_EQ(errors, 1u);
}

TEST_F(AnalyticsClientTest, MissingOrMalformedSettingsGiveOneLineAndAFailingCheck) {
    struct Case {
        const char* text;  // nullptr: no file
        const char* says;
    };
    const Case cases[] = {
        {nullptr, "is missing"},
        {"{\"dependencyStatus\": Available}", "is malformed (["},
        {"{\"dependencyStatus\": \"Fine\"}", "'dependencyStatus' must be one of \"Available\""},
        {"{\"checkDelaySeconds\": \"soon\"}", "'checkDelaySeconds' must be a number of seconds"},
        {"{\"appID\": \"x\"}", "'appID' is not a known setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // Clears the file left by the previous case, so that the nullptr case finds none. Removing
        // a file that isn't there is no error.
        std::filesystem::remove(box.AssetConfig("analytics.json"));
        if (c.text) Configure(c.text);
        // Each case needs a client that has not read settings yet, and an empty log so that
        // exactly one line can be expected.
        Analytics::Reset();
        log.Clear();
        EXPECT_EQ(CheckResult(), DependencyStatus::UnavailableOther);
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        const std::string head =
            "ANALYTICS: settings file " + box.AssetConfig("analytics.json") + " ";
        // rfind with position 0 matches only at the start, which makes it a prefix test.
        EXPECT_EQ(lines[0].text.rfind(head, 0), 0u) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.says), std::string::npos) << lines[0].text;
        EXPECT_NE(
            lines[0].text.find("using safe defaults (dependencies unavailable, nothing collected)"),
            std::string::npos);
    }
}

TEST_F(AnalyticsClientTest, PlayerOverrideChangesTheCheckAndABrokenOneIsIgnored) {
    Configure(R"({"dependencyStatus": "Available", "projectId": "shipped"})");
    ServiceSandbox::Write(box.Data("analytics.json"),
                          R"({"dependencyStatus": "UnavailableDisabled"})");
    // The override names only the status, so projectId still comes from the shipped file.
    EXPECT_EQ(CheckResult(), DependencyStatus::UnavailableDisabled);
    EXPECT_EQ(Analytics::Client()->DefaultInstance()->projectId, "shipped");

    ServiceSandbox::Write(box.Data("analytics.json"), "not json");
    Analytics::Reset();
    // With the override ignored as a whole, the shipped status counts again.
    EXPECT_EQ(CheckResult(), DependencyStatus::Available);
    size_t lines = 0;
    // The log was not cleared, but the first override was valid and so adds no matching line.
    // Prefix and ending are checked apart because the parser's own message stands between them.
    for (const auto& l : log.Lines())
        if (l.text.rfind("ANALYTICS: settings file " + box.Data("analytics.json") + " is malformed",
                         0) == 0 &&
            l.text.ends_with("; ignoring it"))
            ++lines;
    EXPECT_EQ(lines, 1u);
}

TEST_F(AnalyticsClientTest, ShippedSettingsLoadCleanly) {
    // The sandbox's asset folder holds no analytics.json, so the paths must lead back to the
    // shipped one before the client is first used.
    Paths::SetAssetDir("");
    EXPECT_EQ(CheckResult(), DependencyStatus::Available);
    for (const auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace
