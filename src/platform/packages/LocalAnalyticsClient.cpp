// The analytics client behind AnalyticsClient: a simulated dependency check and a local event
// log of JSON lines in the data folder.
//
// analytics.json:
// {
//   "projectId": "...", "appId": "...",            (the client's project configuration)
//   "dependencyStatus": "Available" | "UnavailableMissing" | ...,   (what the check reports)
//   "checkDelaySeconds": 0.25                        (wall-clock time the check takes)
// }
// Without any usable file the check reports UnavailableOther, so nothing is ever collected.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/packages/AnalyticsClient.h"
#include "platform/packages/SettingsFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"

namespace engine {

namespace {

// Must list the statuses in the enum's order, because Apply uses the enum's value as an index into
// this table and back again. UnavailableMissing, for example, is 3 in both.
constexpr DependencyStatus kStatuses[] = {
    DependencyStatus::Available,
    DependencyStatus::UnavailableDisabled,
    DependencyStatus::UnavailableInvalid,
    DependencyStatus::UnavailableMissing,
    DependencyStatus::UnavailablePermission,
    DependencyStatus::UnavailableUpdateRequired,
    DependencyStatus::UnavailableUpdating,
    DependencyStatus::UnavailableOther,
};

}  // namespace

std::string_view ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

namespace {

constexpr float kMaxCheckDelay = 60.0f;

// These defaults are what the client runs with when neither file is accepted: an immediate check
// that reports UnavailableOther.
struct AnalyticsSettings {
    std::string projectId;
    std::string appId;
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    float checkDelaySeconds = 0.0f;
};

// Works on a copy and commits it only after Finish succeeds, so a malformed file changes nothing
// in `out`, not even the fields read before the problem.
bool Apply(const nlohmann::json& doc, AnalyticsSettings& out, std::string& error) {
    AnalyticsSettings s = out;
    settings::Reader root(doc, "", &error);
    root.String("projectId", s.projectId);
    root.String("appId", s.appId);
    std::vector<std::string_view> names;
    // The names follow kStatuses, so the index Choice leaves in `status` leads straight back into
    // that table. The views stay valid because ToString returns string literals.
    for (DependencyStatus st : kStatuses) names.push_back(ToString(st));
    int status = int(s.dependencyStatus);
    root.Choice("dependencyStatus", names, status);
    s.dependencyStatus = kStatuses[status];
    root.Seconds("checkDelaySeconds", s.checkDelaySeconds, kMaxCheckDelay);
    if (!root.Finish()) return false;
    out = std::move(s);
    return true;
}

// Without a document `out` stays as it was; the error below covers a document that was read but
// that Apply refused.
void Layer(const std::string& path, settings::Presence presence, std::string_view fallback,
           AnalyticsSettings& out) {
    auto doc = settings::ReadFile(path, presence, "ANALYTICS", fallback);
    if (!doc) return;
    std::string error;
    if (!Apply(*doc, out, error))
        Log::Error("ANALYTICS: settings file " + path + " is malformed (" + error + "); " +
                   std::string(fallback));
}

AnalyticsSettings LoadAnalyticsSettings() {
    AnalyticsSettings s;
    Layer(Paths::AssetPath("config/analytics.json"), settings::Presence::Required,
          "using safe defaults (dependencies unavailable, nothing collected)", s);
    // Applied second so that it overrides the shipped file; when it is refused, the shipped values
    // remain in `s`.
    Layer(Paths::DataPath("analytics.json"), settings::Presence::Optional, "ignoring it", s);
    return s;
}

// UTC, to the millisecond: 2025-04-01T18:03:12.345Z
std::string TimeStamp() {
    using namespace std::chrono;
    // Seconds and milliseconds both come from this one reading, since two readings could fall on
    // either side of a second.
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    // gmtime_r fills the local struct, whereas std::gmtime would share one static result between
    // threads.
    gmtime_r(&secs, &utc);
    char buf[40];
    // The date and time take 19 characters, so n is 19 and the milliseconds are written over the
    // terminator. A remainder of 7 becomes ".007Z", for 24 characters in all.
    const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", int(ms));
    return buf;
}

// Settings and app handle are fixed at construction. What changes later is the collection switch,
// which is atomic because continuations may flip it on the worker thread, and the write state,
// which fileMutex_ guards.
class LocalAnalyticsClient final : public AnalyticsClient {
public:
    // app_ copies from settings_, as `s` has already been moved from. This relies on settings_
    // being declared before app_, since members are initialised in declaration order.
    explicit LocalAnalyticsClient(AnalyticsSettings s)
        : settings_(std::move(s)), app_{"[DEFAULT]", settings_.projectId, settings_.appId} {}

    DependencyCheck CheckAndFixDependenciesAsync(
        std::function<void(DependencyStatus)> continuation) override {
        // Copied into the lambda so the check holds no reference to the client and can still run
        // after Reset() has dropped it.
        const DependencyStatus status = settings_.dependencyStatus;
        return DependencyCheck::Start(
            settings_.checkDelaySeconds, [status] { return status; }, std::move(continuation));
    }

    const AnalyticsApp* DefaultInstance() override { return &app_; }

    void SetAnalyticsCollectionEnabled(bool enabled) override { collection_.store(enabled); }
    bool analyticsCollectionEnabled() const override { return collection_.load(); }

    void LogEvent(std::string_view name, std::string_view parameterName, int value) override {
        // Collection starts out disabled, so events are dropped until someone switches it on.
        if (!collection_.load()) return;
        nlohmann::json line = {{"event", std::string(name)},
                               {"parameter", std::string(parameterName)},
                               {"value", value},
                               {"time", TimeStamp()}};
        // Event names are fixed texts, but a bad byte must not cost the line (or throw).
        const std::string text =
            line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        const std::string path = Analytics::EventLogPath();
        // Held from opening the file to updating writeFailing_, so lines from two threads cannot
        // mix and an outage is reported once.
        std::lock_guard lock(fileMutex_);
        // Opened anew for each event, in append mode, so earlier lines are kept and writing
        // resumes by itself once the file can be opened again. Binary mode keeps the line ending a
        // bare '\n'.
        std::ofstream out(path, std::ios::app | std::ios::binary);
        if (out) out << text << '\n';
        // Pushes the buffered text out now, so that a failed write, such as on a full disk, shows
        // in the stream state tested next.
        out.flush();
        if (out) {
            // Cleared on success, so a later outage is logged again.
            writeFailing_ = false;
        } else if (!writeFailing_) {
            writeFailing_ = true;  // one line per outage, not one per event
            Log::Error("ANALYTICS: cannot write the event log " + path +
                       "; events are dropped until it can be written");
        }
    }

private:
    AnalyticsSettings settings_;
    const AnalyticsApp app_;
    std::atomic<bool> collection_{false};
    std::mutex fileMutex_;
    bool writeFailing_ = false;
};

// Returns a reference so that Client() and Reset() work on the same pointer; the static inside the
// function is set up on first use.
std::shared_ptr<AnalyticsClient>& Slot() {
    static std::shared_ptr<AnalyticsClient> client;
    return client;
}

}  // namespace

std::shared_ptr<AnalyticsClient> Analytics::Client() {
    auto& slot = Slot();
    // The settings files are read only here, so edits to them take effect after a Reset(). The
    // slot itself has no lock, hence the main-thread rule.
    if (!slot) slot = std::make_shared<LocalAnalyticsClient>(LoadAnalyticsSettings());
    return slot;
}

// Gives up only the slot's share: a caller still holding the old client keeps it alive, with its
// own settings and collection switch.
void Analytics::Reset() { Slot().reset(); }

std::string Analytics::EventLogPath() { return Paths::DataPath("analytics-events.jsonl"); }

}  // namespace engine
