#pragma once
// The sound device: mixes every live voice into the SDL audio stream with the gain, pan, rate,
// loop and pause the audio model hands over (AudioMix.h decides those; this file only follows).
// Clips that carry no samples are looked up by name in ClipSynth, so the scenes' named clips
// sound without recorded files; a clip nothing is known for plays silent (logged once).
//
// The mixer runs on SDL's audio thread; the model's calls arrive on the main thread and take a
// short lock. Without a device (a server with no sound card, CI) it keeps the voices and never
// mixes: the game runs silent, which is not an error.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    struct Format {
        int frequency = 48000;
        int channels = 2;  // interleaved output; 1 or 2
    };

    // A mixer without a device (tests, tools); Render() produces its output.
    explicit SdlAudioBackend(Format format);
    SdlAudioBackend() : SdlAudioBackend(Format{}) {}
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens the default output device and installs the mixer as the audio output. Without a
    // device it logs once, installs the mixer anyway (silent) and returns false.
    static bool Install();
    // Opens the device for this mixer (SDL's audio subsystem is started when needed). The
    // format follows what the device accepted.
    bool OpenDevice();
    bool hasDevice() const { return device_ != 0; }
    const Format& format() const { return format_; }

    void StartVoice(VoiceId id, AudioClipRef clip, const VoiceMix& mix) override;
    void UpdateVoice(VoiceId id, const VoiceMix& mix) override;
    void StopVoice(VoiceId id) override;

    // Mixes `frames` frames of interleaved output (what the device pulls). Voices advance.
    void Render(float* out, int frames);

    size_t voiceCount() const;
    // Seconds into a voice's clip as the mixer has played it (-1 for an unknown voice).
    double VoicePosition(VoiceId id) const;

    // How far the mixer may drift from the model's position before it seeks to it.
    static constexpr double kResyncSeconds = 0.2;

private:
    struct Voice;
    static void Callback(void* self, uint8_t* stream, int bytes);
    void MixVoice(Voice& v, float* out, int frames);

    Format format_;
    uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    mutable std::mutex mutex_;
    std::map<VoiceId, std::unique_ptr<Voice>> voices_;
    std::set<std::string> silentWarned_;
};

}  // namespace engine
