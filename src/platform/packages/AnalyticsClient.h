#pragma once
// The analytics client: a dependency check that completes on a worker thread, the default app
// handle, the collection switch, and events with one integer parameter.
//
// Today's backend writes each event as one JSON object per line to analytics-events.jsonl in the
// data folder ({"event", "parameter", "value", "time"}), and only while collection is enabled.
// What the dependency check reports, and after how long, comes from the settings files
// (assets/config/analytics.json, overridden by analytics.json in the data folder).
//
// Threads: the check's continuation runs on the check's own worker thread; DefaultInstance and
// the collection switch may be used from there. LogEvent is for the main thread (it is safe
// from any thread, but the game only logs from the main thread).
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

enum class DependencyStatus {
    Available,  // everything the client needs is there
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

// "Available", "UnavailableMissing", ... (also the settings file's spelling).
std::string_view ToString(DependencyStatus status);

// The client's default application. It lives for the whole run, so a pointer to it never dangles.
struct AnalyticsApp {
    std::string name;
    std::string projectId;
    std::string appId;
};

// A running dependency check. Destroying (or reassigning) the handle cancels a check whose
// continuation has not started yet and waits for one that has, so a continuation never runs
// after its owner is gone and no thread outlives the handle.
class DependencyCheck {
public:
    DependencyCheck() = default;
    DependencyCheck(DependencyCheck&& other) noexcept;
    DependencyCheck& operator=(DependencyCheck&& other) noexcept;
    DependencyCheck(const DependencyCheck&) = delete;
    DependencyCheck& operator=(const DependencyCheck&) = delete;
    ~DependencyCheck();

    // Runs `check` on a new worker thread after `delaySeconds` (wall clock; a cancel cuts the
    // wait short), then `continuation` with its result on the same thread.
    static DependencyCheck Start(float delaySeconds, std::function<DependencyStatus()> check,
                                 std::function<void(DependencyStatus)> continuation);

    bool started() const { return state_ != nullptr; }
    // The continuation has returned, or the check was cancelled before it ran.
    bool done() const;
    // Blocks until done.
    void Wait();
    // Drops the continuation if it has not started, then waits for the worker to finish.
    void Cancel();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool cancelled = false;
        bool done = false;
    };
    std::shared_ptr<State> state_;
    std::thread worker_;
};

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    // Starts the asynchronous check-and-fix of the client's dependencies; `continuation` gets
    // the status on the worker thread. Keep the handle for as long as the continuation's
    // captures live.
    virtual DependencyCheck CheckAndFixDependenciesAsync(
        std::function<void(DependencyStatus)> continuation) = 0;
    virtual const AnalyticsApp* DefaultInstance() = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual bool analyticsCollectionEnabled() const = 0;
    // Dropped while collection is disabled.
    virtual void LogEvent(std::string_view name, std::string_view parameterName, int value) = 0;
};

// The process's analytics client.
class Analytics {
public:
    // Created on first use from the settings files (main thread). Shared, so a continuation that
    // holds it keeps it alive.
    static std::shared_ptr<AnalyticsClient> Client();
    // Drops the client; the next Client() starts afresh from the settings (tests, tools).
    static void Reset();
    // Where the events are written: analytics-events.jsonl in the data folder.
    static std::string EventLogPath();
};

}  // namespace engine
