#pragma once
// The seam between the audio model and whatever makes sound. The model decides everything a
// voice needs (gain after master volume, pause, mute and distance; stereo pan; playback rate in
// step with game time); a backend only starts, follows and stops voices. The null backend
// keeps the state for headless runs and tests; the device mixer plugs in here.
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace engine {

using VoiceId = uint64_t;  // 0 is never a voice

// What a voice should sound like this frame.
struct VoiceMix {
    float gain = 0.0f;      // 0.. (volume × one-shot scale × master × distance); 0 when silent
    float pan = 0.0f;       // -1 left .. +1 right
    float rate = 1.0f;      // playback speed: pitch × game time scale (0 while frozen)
    float position = 0.0f;  // seconds into the clip, as the model counts it
    bool loop = false;
    bool paused = false;  // not advancing: paused source, global pause, or frozen game time
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void StartVoice(VoiceId id, AudioClipRef clip, const VoiceMix& mix) = 0;
    virtual void UpdateVoice(VoiceId id, const VoiceMix& mix) = 0;
    virtual void StopVoice(VoiceId id) = 0;
    // Whether the backend follows a voice's mix after it starts. Every source works its voices'
    // mixes out again each frame for the device to follow; a backend nobody listens to (a
    // headless run) can say no, and sources then hand a mix over only when a voice starts.
    virtual bool FollowsMixes() const { return true; }
};

// The backend in use. Until one is installed a null backend serves, so the model never needs
// a device.
class AudioOutput {
public:
    static AudioBackend& backend();
    // Replaces the backend (null: back to a fresh null backend) and returns the one now in use.
    static AudioBackend& Install(std::unique_ptr<AudioBackend> backend);
    static VoiceId NewVoiceId();
};

}  // namespace engine
