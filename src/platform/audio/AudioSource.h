#pragma once
// A sound emitter on a scene object. It plays one clip (looping or not) plus any number of
// overlapping one-shots, and counts their progress in game time: a time scale of 0 holds every
// voice where it is, slow motion slows it down. Each frame it works out what its voices should
// sound like (AudioMix) and hands that to the audio output, so a device mixer only follows.
//
// Per frame: Update advances the voices and ends those that reached the end of their clip;
// LateUpdate hands every voice's mix to the output, so volume changes made in Update are heard
// in the same frame. An output that does not follow mixes (AudioBackend::FollowsMixes) gets a
// voice's mix at its start only, and the per-frame work is left out.
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed, 0..3
    bool loop = false;
    bool playOnAwake = true;           // plays `clip` whenever the source becomes enabled
    float spatialBlend = 0.0f;         // 0 flat stereo, 1 placed in the world
    float minDistance = 1.0f;          // full volume inside this radius
    float maxDistance = 500.0f;        // no further attenuation beyond it
    bool mute = false;                 // silent, but keeps advancing
    bool ignoreListenerPause = false;  // plays through the global pause (pause-menu sounds)
    bool ignoreTimeScale = false;      // counts unscaled time (sounds of a paused game's menus)

    ~AudioSource() override;

    // True while the clip or any one-shot plays, also during the global pause; false once
    // stopped, paused with Pause(), or finished.
    bool isPlaying() const;
    // Seconds into the clip; setting it seeks (clamped to the clip).
    float time() const { return time_; }
    void setTime(float seconds);

    // Plays `clip` from its start (restarting it if it plays). A missing clip plays nothing.
    void Play();
    void Stop();  // the clip and every one-shot
    void Pause();
    void UnPause();
    // Plays a clip once, overlapping whatever else this source plays.
    void PlayOneShot(AudioClipRef oneShot, float volumeScale = 1.0f);

    // Plays a clip once at a world position on a new object "One shot audio" that is destroyed
    // after the clip's length. Returns that source (null when nothing plays).
    static AudioSource* PlayClipAtPoint(const AudioClipRef& clip, Vec3 position,
                                        float volume = 1.0f);

    // The main voice (0 while the clip does not play) and its gain as last handed over (at its
    // start only, while the output does not follow mixes).
    VoiceId voice() const { return main_.id; }
    float effectiveGain() const { return main_.id ? main_.mix.gain : 0.0f; }
    size_t oneShotsPlaying() const { return oneShots_.size(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    // No LateUpdate for an output that does not follow mixes (the headless game's): there would
    // be no mix to hand over for the rest of the run.
    unsigned char FrameCalls() const override;

private:
    struct Voice {
        VoiceId id = 0;
        AudioClipRef clip;
        float time = 0.0f;
        float scale = 1.0f;
        VoiceMix mix;
    };
    bool CanPlay() const;
    bool Frozen() const;
    float Rate() const;
    VoiceMix MixFor(const Voice& v, bool loops) const;
    void StopMain();
    void PushMixes();

    Voice main_;
    std::vector<Voice> oneShots_;
    float time_ = 0.0f;
    bool paused_ = false;
};

}  // namespace engine
