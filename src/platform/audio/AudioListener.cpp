/*
 * Keeps the master volume, the global pause and the list of enabled listeners in one state shared
 * by the process. OnEnable and OnDisable maintain the list, and current picks the listener to hear
 * from.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace engine {
namespace {

struct ListenerState {
    float volume = 1.0f;
    bool pause = false;
    bool reportedMissing = false;
    std::vector<Ref<AudioListener>> enabled;  // in the order they were enabled
};

ListenerState& State() {
    static ListenerState state;
    return state;
}

}  // namespace

float AudioListener::volume() { return State().volume; }

void AudioListener::setVolume(float volume) {
    // Checked first because std::clamp would pass NaN through. Finite values are clamped, so 1.5
    // is stored as 1.
    if (!std::isfinite(volume)) {
        Log::Error("AUDIO: master volume must be a number; keeping " +
                   std::to_string(State().volume));
        return;
    }
    State().volume = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioListener::pause() { return State().pause; }
void AudioListener::setPause(bool paused) { State().pause = paused; }

// The listener enabled last wins: with A enabled and then B, B is current, and A takes over when B
// is disabled. Empty references are dropped first, so the loop can dereference each entry.
AudioListener* AudioListener::current() {
    auto& list = State().enabled;
    std::erase_if(list, [](const Ref<AudioListener>& r) { return !r; });
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return it->get();
    return nullptr;
}

std::optional<ListenerPose> AudioListener::currentPose() {
    AudioListener* l = current();
    if (!l) return std::nullopt;
    return ListenerPose{l->transform().position(), l->transform().right()};
}

// Warns once, until a listener is enabled again.
void AudioListener::ReportMissing() {
    if (State().reportedMissing) return;
    State().reportedMissing = true;
    Log::Warning("AUDIO: no audio listener is enabled; every source is silent");
}

void AudioListener::OnEnable() {
    State().reportedMissing = false;
    auto& list = State().enabled;
    // Removing itself before being appended keeps one entry per listener and moves it to the end,
    // where current looks first.
    std::erase_if(list, [this](const Ref<AudioListener>& r) { return !r || r.get() == this; });
    list.emplace_back(this);
}

void AudioListener::OnDisable() {
    std::erase_if(State().enabled,
                  [this](const Ref<AudioListener>& r) { return !r || r.get() == this; });
}

}  // namespace engine
