/*
 * Runs one main voice and a list of one-shots through the audio backend, which knows them by id
 * only. Starting a voice takes a new id, works out its mix and hands both over; Update then moves
 * the voice's own clock and stops it at the clip's end, and PushMixes sends fresh mixes to a
 * backend that follows them. One pause flag covers the main voice and the one-shots together.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMix.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace engine {
namespace {

float ClipLength(const AudioClipRef& c) { return c ? c->length : 0.0f; }

}  // namespace

AudioSource::~AudioSource() {
    // A source torn down without being disabled (never awoken) must not leave voices behind.
    if (main_.id) AudioOutput::backend().StopVoice(main_.id);
    for (const Voice& v : oneShots_) AudioOutput::backend().StopVoice(v.id);
}

bool AudioSource::isPlaying() const { return !paused_ && (main_.id != 0 || !oneShots_.empty()); }

// Without a main voice only time_ changes, and Play() sets it back to 0. With one, the backend
// learns the new position from the next mix pushed to it. A non-finite value seeks to the start.
void AudioSource::setTime(float seconds) {
    const float len = main_.id ? ClipLength(main_.clip) : ClipLength(clip);
    time_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, len) : 0.0f;
    if (main_.id) main_.time = time_;
}

bool AudioSource::CanPlay() const {
    if (isActiveAndEnabled()) return true;
    Log::Warning("AUDIO: Can not play a disabled audio source (" + gameObject().name() + ")");
    return false;
}

// A rate of 0 counts as frozen too, so a pitch or time scale of 0 holds the voices just as a pause
// does.
bool AudioSource::Frozen() const {
    return paused_ || (AudioListener::pause() && !ignoreListenerPause) || Rate() <= 0.0f;
}

// Pitch 2 at time scale 0.5 gives 1; pitch 5 is first cut to 3.
float AudioSource::Rate() const {
    const float p = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 3.0f) : 1.0f;
    return ignoreTimeScale ? p : p * Time::timeScale();
}

VoiceMix AudioSource::MixFor(const Voice& v, bool loops) const {
    const auto pose = AudioListener::currentPose();
    if (!pose) AudioListener::ReportMissing();
    MixInput in;
    in.volume = volume;
    in.volumeScale = v.scale;
    in.spatialBlend = spatialBlend;
    in.minDistance = minDistance;
    in.maxDistance = maxDistance;
    in.mute = mute;
    in.frozen = Frozen();
    in.sourcePosition = transform().position();
    // Points into the local pose, which therefore has to stay alive until Mix returns.
    in.listener = pose ? &*pose : nullptr;
    in.masterVolume = AudioListener::volume();
    VoiceMix m = Mix(in);
    // A paused source can still have a positive Rate(), so the frozen case sets 0 explicitly.
    m.rate = in.frozen ? 0.0f : Rate();
    m.paused = in.frozen;
    m.position = v.time;
    m.loop = loops;
    return m;
}

void AudioSource::Play() {
    if (!clip || !CanPlay()) return;
    // The old voice has to go before main_ gets a new id, or nothing could stop it any more.
    // One-shots play on.
    StopMain();
    // Cleared before MixFor, which would otherwise start the voice frozen. The flag is shared, so
    // paused one-shots resume as well.
    paused_ = false;
    main_.id = AudioOutput::NewVoiceId();
    main_.clip = clip;
    main_.time = 0.0f;
    main_.scale = 1.0f;
    time_ = 0.0f;
    main_.mix = MixFor(main_, loop);
    AudioOutput::backend().StartVoice(main_.id, main_.clip, main_.mix);
}

void AudioSource::StopMain() {
    if (!main_.id) return;
    AudioOutput::backend().StopVoice(main_.id);
    main_ = Voice{};
}

void AudioSource::Stop() {
    StopMain();
    for (const Voice& v : oneShots_) AudioOutput::backend().StopVoice(v.id);
    oneShots_.clear();
    paused_ = false;
    time_ = 0.0f;
}

void AudioSource::Pause() {
    // With nothing playing the flag stays off; PlayOneShot does not clear it, so a later one-shot
    // would start frozen.
    if (main_.id == 0 && oneShots_.empty()) return;
    paused_ = true;
    PushMixes();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    PushMixes();
}

void AudioSource::PlayOneShot(AudioClipRef oneShot, float volumeScale) {
    if (!oneShot || !CanPlay()) return;
    Voice v;
    v.id = AudioOutput::NewVoiceId();
    v.clip = std::move(oneShot);
    v.scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    v.mix = MixFor(v, false);
    AudioOutput::backend().StartVoice(v.id, v.clip, v.mix);
    oneShots_.push_back(std::move(v));
}

AudioSource* AudioSource::PlayClipAtPoint(const AudioClipRef& clip, Vec3 position, float volume) {
    if (!clip) return nullptr;
    Engine* engine = Engine::CurrentOrNull();
    Scene* scene = engine ? engine->activeScene() : nullptr;
    if (!scene) {
        Log::Error("AUDIO: no scene is loaded to play '" + clip->name + "' in");
        return nullptr;
    }
    SceneObject& obj = scene->CreateObject("One shot audio");
    obj.transform().setPosition(position);
    auto& source = obj.AddComponent<AudioSource>();
    // Switched off so that an OnEnable running later does not start the clip a second time.
    source.playOnAwake = false;
    source.clip = clip;
    source.spatialBlend = 1.0f;
    source.volume = volume;
    source.Play();
    // Both the destruction and the clip count game time, so they end together.
    engine->Destroy(&obj, clip->length);
    return &source;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (!main_.id && oneShots_.empty()) return;  // nothing playing to move on
    if (Frozen()) return;
    // The time scale is already part of deltaTime, so only the clamped pitch is applied here;
    // multiplying by Rate() would count it twice.
    const float step = (ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime()) *
                       (std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 3.0f) : 1.0f);
    if (main_.id) {
        const float len = ClipLength(main_.clip);
        main_.time += step;
        if (main_.time >= len) {
            // The overshoot carries into the next round: a 2 s clip reaching 2.05 goes on at 0.05.
            // The length check keeps fmod from dividing by zero, which would give NaN.
            if (loop && len > 0.0f) main_.time = std::fmod(main_.time, len);
            else if (!loop) StopMain();
            else main_.time = 0.0f;  // a looping empty clip plays on at its start
        }
        // StopMain may just have cleared the id, in which case the reported time returns to 0.
        time_ = main_.id ? main_.time : 0.0f;
    }
    // One-shots do not wrap, whatever `loop` says. The backend is told before the entry goes,
    // since the id is lost with it.
    std::erase_if(oneShots_, [step](Voice& v) {
        v.time += step;
        if (v.time < ClipLength(v.clip)) return false;
        AudioOutput::backend().StopVoice(v.id);
        return true;
    });
}

void AudioSource::LateUpdate() { PushMixes(); }

// Only the LateUpdate bit is taken out: Update must still run to end finished voices, even when
// nobody follows the mixes.
unsigned char AudioSource::FrameCalls() const {
    if (AudioOutput::backend().FollowsMixes()) return kEveryFrameCall;
    return kEveryFrameCall & ~kLateUpdateCall;
}

// Pause and UnPause call this directly, so a following backend hears of them at once. It runs for
// frozen voices too, which is how the global pause reaches the backend through LateUpdate.
void AudioSource::PushMixes() {
    AudioBackend& out = AudioOutput::backend();
    if (!out.FollowsMixes()) return;  // nobody would hear the change
    if (main_.id) {
        main_.mix = MixFor(main_, loop);
        out.UpdateVoice(main_.id, main_.mix);
    }
    for (Voice& v : oneShots_) {
        v.mix = MixFor(v, false);
        out.UpdateVoice(v.id, v.mix);
    }
}

}  // namespace engine
