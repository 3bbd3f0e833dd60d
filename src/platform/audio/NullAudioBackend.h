#pragma once
// Backend without a device: it keeps every live voice and its last mix, which is what headless
// runs and tests read (the mixes only while it follows them).
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        VoiceId id = 0;
        std::string clip;
        VoiceMix mix;
    };

    // Installs a fresh null backend as the output and returns it.
    static NullAudioBackend& Install();

    void StartVoice(VoiceId id, AudioClipRef clip, const VoiceMix& mix) override;
    void UpdateVoice(VoiceId id, const VoiceMix& mix) override;
    void StopVoice(VoiceId id) override;

    const Voice* Find(VoiceId id) const;
    std::vector<const Voice*> VoicesOf(const std::string& clipName) const;
    size_t liveVoices() const { return voices_.size(); }
    size_t started() const { return started_; }
    size_t stopped() const { return stopped_; }
    // On by default, for tests that read the mixes back. A run that reads nothing back can turn
    // it off: voices are still started and stopped, but their mixes are not updated each frame.
    void setFollowMixes(bool follow) { followMixes_ = follow; }
    bool FollowsMixes() const override { return followMixes_; }

private:
    std::map<VoiceId, Voice> voices_;
    size_t started_ = 0;
    size_t stopped_ = 0;
    bool followMixes_ = true;
};

}  // namespace engine
