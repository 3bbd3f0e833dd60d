/*
 * Starts the analytics client and holds events back until its dependency check succeeds. Start
 * launches the check asynchronously, the continuation publishes the app pointer, and LogEvent
 * sends only while that pointer is set.
 */
#include "services/AnalyticsEventsFirebase.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

void AnalyticsEventsFirebase::Awake() {
    if (!analyticsEventsFirebase) analyticsEventsFirebase = this;
    else engine::Object::Destroy(&gameObject());
    engine::Object::DontDestroyOnLoad(gameObject());
}

void AnalyticsEventsFirebase::Start() {
    client_ = engine::Analytics::Client();
    dependencyCheck_ = client_->CheckAndFixDependenciesAsync(
        [this](engine::DependencyStatus status) { OnDependenciesChecked(status); });
    LogEvent("Game Started");
}

// Runs on the dependency check's worker thread.
void AnalyticsEventsFirebase::OnDependenciesChecked(engine::DependencyStatus status) {
    if (status == engine::DependencyStatus::Available) {
        app.store(client_->DefaultInstance(), std::memory_order_release);
        client_->SetAnalyticsCollectionEnabled(true);
        engine::Log::Info("FirebaseInitialized");
    } else {
        engine::Log::Error("Could not resolve all Firebase dependencies: " +
                           std::string(engine::ToString(status)));
    }
}

void AnalyticsEventsFirebase::OnDestroy() {
    // The continuation holds this object; it must not run (or still be running) once it is gone.
    dependencyCheck_.Cancel();
}

void AnalyticsEventsFirebase::LogEvent(const std::string& evntName) {
    // Nothing is queued, so an event logged before the check ends is lost. A non-null app also
    // implies that Start has set client_, which is why the call below needs no null check.
    if (!app.load(std::memory_order_acquire)) return;
    client_->LogEvent(evntName, evntName, 0);
}
