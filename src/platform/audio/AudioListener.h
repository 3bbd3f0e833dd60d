#pragma once
// The ears of the scene (usually on the main camera) and the two switches that act on all audio
// output at once: the master volume and the global pause.
#include <optional>

#include "platform/audio/AudioMix.h"
#include "platform/runtime/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    // Master volume, 0..1 (values outside are clamped; a non-number is refused and logged).
    static float volume();
    static void setVolume(float volume);
    // While on, every source that does not ignore it stops advancing and falls silent; sources
    // keep reporting that they play, and carry on where they were when it is switched off.
    static bool pause();
    static void setPause(bool paused);

    // The listener that hears the world: the most recently enabled one still enabled.
    static AudioListener* current();
    static std::optional<ListenerPose> currentPose();
    // Logs that nobody listens, once until a listener is enabled again.
    static void ReportMissing();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
