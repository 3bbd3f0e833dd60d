/*
 * Records voices in a map by id instead of playing them: starting adds an entry, updating replaces
 * its mix and stopping removes it, while two counters keep the totals.
 */
#include "platform/audio/NullAudioBackend.h"

namespace engine {

NullAudioBackend& NullAudioBackend::Install() {
    return static_cast<NullAudioBackend&>(
        AudioOutput::Install(std::make_unique<NullAudioBackend>()));
}

void NullAudioBackend::StartVoice(VoiceId id, AudioClipRef clip, const VoiceMix& mix) {
    voices_[id] = Voice{id, clip ? clip->name : std::string(), mix};
    ++started_;
}

void NullAudioBackend::UpdateVoice(VoiceId id, const VoiceMix& mix) {
    // An unknown or already stopped id is ignored; indexing with [] would bring it back as a live
    // voice.
    if (auto it = voices_.find(id); it != voices_.end()) it->second.mix = mix;
}

void NullAudioBackend::StopVoice(VoiceId id) {
    // Counts only when an entry was removed, so stopping the same id twice adds one.
    if (voices_.erase(id)) ++stopped_;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

// The pointers lead into the map and stay valid until their voice is stopped; starting other
// voices does not move them.
std::vector<const NullAudioBackend::Voice*> NullAudioBackend::VoicesOf(
    const std::string& clipName) const {
    std::vector<const Voice*> out;
    for (const auto& [id, v] : voices_)
        if (v.clip == clipName) out.push_back(&v);
    return out;
}

}  // namespace engine
