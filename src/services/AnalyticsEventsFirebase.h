#pragma once
// The game's only door to the analytics service: starts the client once, then sends bare event
// names (one integer parameter named like the event, value 0). Until the client's dependency
// check has succeeded every event is dropped, and after a failed check nothing is ever sent.
// Its object survives scene loads; a copy in a later scene removes itself.
#include <atomic>
#include <memory>
#include <string>

#include "platform/packages/AnalyticsClient.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

class AnalyticsEventsFirebase : public engine::Component {
public:
    static inline engine::Ref<AnalyticsEventsFirebase> analyticsEventsFirebase;

    // The client's default app once the dependency check has succeeded. Written once by the
    // check's continuation on its worker thread, read by LogEvent on the main thread; the
    // release/acquire pair makes the app's contents visible with the pointer.
    std::atomic<const engine::AnalyticsApp*> app{nullptr};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LogEvent(const std::string& evntName);

private:
    void OnDependenciesChecked(engine::DependencyStatus status);

    std::shared_ptr<engine::AnalyticsClient> client_;
    // Last member: destroyed first, so the worker is joined before anything it touches goes.
    engine::DependencyCheck dependencyCheck_;
};
