/*
 * Mixes sounds on SDL's audio thread while the game starts, updates and stops them from its own.
 * StartVoice puts a Voice in a map, UpdateVoice replaces its mix and corrects its position, and
 * StopVoice erases it. SDL pulls each buffer through Callback into Render, which clears it, adds
 * every voice with MixVoice and clamps the sum. The map and its voices are shared between the
 * threads, so they are touched only under mutex_. Without a device the same calls still work, but
 * nothing advances the voices unless Render is called directly.
 */
#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/audio/ClipSynth.h"
#include "platform/runtime/Log.h"

namespace engine {

namespace {

// Shared by all backends in the process: exchange lets the first failure log and keeps later ones
// quiet.
std::atomic<bool> g_noDeviceLogged{false};

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Constant-power pan, scaled so the centre plays at full gain on both sides.
void PanGains(float gain, float pan, float& left, float& right) {
    // Example with gain 1: pan 0 gives an angle of pi/4, where sqrt2 * cos and sqrt2 * sin are
    // both 1. Pan 0.5 gives 3pi/8, so left is about 0.54 while right would be 1.31 and is capped
    // at 1. The cap means panning only turns the far side down.
    const float p = std::clamp(Finite(pan, 0.0f), -1.0f, 1.0f);
    const float angle = (p + 1.0f) * std::numbers::pi_v<float> * 0.25f;
    const float g = std::max(Finite(gain, 0.0f), 0.0f);
    left = g * std::min(1.0f, std::numbers::sqrt2_v<float> * std::cos(angle));
    right = g * std::min(1.0f, std::numbers::sqrt2_v<float> * std::sin(angle));
}

}  // namespace

// Owned by voices_. StartVoice fills it before the audio thread can see it; after that it is read
// and changed only with mutex_ held.
struct SdlAudioBackend::Voice {
    AudioClipRef clip;     // the model's clip: its length is the voice's length
    AudioClipRef samples;  // where the sound comes from: the clip itself or a synthesized one
    bool repeat = false;   // the samples repeat to fill the clip's length
    double length = 0.0;   // seconds
    double pos = 0.0;      // seconds into the clip
    VoiceMix mix;
    float gainL = 0.0f, gainR = 0.0f;  // as last mixed; ramps towards the mix
    // Set when a voice that does not loop reaches its end. The entry stays in the map until
    // StopVoice, and a seek in UpdateVoice clears the flag.
    bool finished = false;
};

SdlAudioBackend::SdlAudioBackend(Format format) : format_(format) {
    // Rate and channel count are divisors in the mixer, so neither may be zero.
    format_.frequency = format_.frequency > 0 ? format_.frequency : 48000;
    format_.channels = std::clamp(format_.channels, 1, 2);
}

SdlAudioBackend::~SdlAudioBackend() {
    // The device goes first: its callback uses the voices and the mutex, which are destroyed after
    // this body.
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::Install() {
    auto backend = std::make_unique<SdlAudioBackend>();
    // SDL keeps the raw pointer to this object as callback data. Moving the unique_ptr below hands
    // over ownership but leaves the object at the same address, so that pointer stays valid.
    const bool ok = backend->OpenDevice();
    ClipSynth::Prepare();
    AudioOutput::Install(std::move(backend));
    return ok;
}

bool SdlAudioBackend::OpenDevice() {
    if (device_) return true;
    auto silent = [](const std::string& why) {
        if (!g_noDeviceLogged.exchange(true))
            Log::Warning("AUDIO: no sound device (" + why + "); the game runs silent");
        return false;
    };
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
        // Remembered so that only a subsystem started here is shut down here; one already running
        // belongs to someone else.
        ownsSubsystem_ = true;
    }
    // A machine with no output listed has none: asking for the default one anyway only makes
    // the sound library print its complaints.
    if (SDL_GetNumAudioDevices(0) == 0) {
        // Only a count of exactly 0 gives up. SDL returns a negative count when it cannot list the
        // devices, and then opening the default one is still tried.
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return silent("no output device listed");
    }
    SDL_AudioSpec want{};
    want.freq = format_.frequency;
    want.format = AUDIO_F32SYS;
    want.channels = uint8_t(format_.channels);
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the frequency may differ from what was asked. SDL converts the sample format and
    // channels itself, so have.freq is the one value to copy back.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        // Copied before the subsystem shuts down, because SDL_GetError points into a buffer that
        // later SDL calls may overwrite.
        const std::string why = SDL_GetError();
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return silent(why);
    }
    {
        std::lock_guard lock(mutex_);
        format_.frequency = have.freq;
    }
    // SDL opens devices paused, so no callback has run yet and the first buffer is already mixed
    // at the device's real rate.
    SDL_PauseAudioDevice(device_, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("AUDIO: sound on " + std::string(driver ? driver : "?") + " at " +
              std::to_string(have.freq) + " Hz");
    return true;
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int bytes) {
    auto* me = static_cast<SdlAudioBackend*>(self);
    // For stereo, 8192 bytes are 2048 floats, or 1024 frames.
    const int frames = bytes / int(sizeof(float)) / me->format_.channels;
    me->Render(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioBackend::StartVoice(VoiceId id, AudioClipRef clip, const VoiceMix& mix) {
    // The voice is built before the lock is taken, so the audio thread waits only for the map
    // insertion. silentWarned_ is used outside the lock as well, so calls to StartVoice must not
    // overlap.
    auto v = std::make_unique<Voice>();
    v->clip = clip;
    if (clip && !clip->samples.empty()) {
        v->samples = clip;
    } else if (clip) {
        v->samples = ClipSynth::Find(clip->name);
        v->repeat = v->samples && ClipSynth::Repeats(clip->name);
        if (!v->samples && clip->length > 0.0f && silentWarned_.insert(clip->name).second)
            Log::Warning("AUDIO: no sound for clip '" + clip->name + "'; it plays silent");
    }
    v->length = clip ? double(clip->length) : 0.0;
    // A clip with no length of its own lasts as long as the samples found for it.
    if (v->length <= 0.0 && v->samples) v->length = double(v->samples->length);
    v->mix = mix;
    v->pos = std::clamp(double(Finite(mix.position, 0.0f)), 0.0, std::max(0.0, v->length));
    std::lock_guard lock(mutex_);
    // Starting an id that is already in use replaces its voice. Gains begin at 0, so in stereo the
    // first buffer fades in.
    voices_[id] = std::move(v);
}

void SdlAudioBackend::UpdateVoice(VoiceId id, const VoiceMix& mix) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    Voice& v = *it->second;
    v.mix = mix;
    // Follow the model when it seeks or the two clocks drift apart; small drift is normal
    // (the device plays ahead in buffers).
    const double model =
        std::clamp(double(Finite(mix.position, 0.0f)), 0.0, std::max(0.0, v.length));
    double diff = v.pos - model;
    // Takes the shortest way round the loop. With length 10, position 9.95 and model 0.05, the
    // plain difference of 9.9 would force a seek; the remainder is -0.1, within the limit.
    if (mix.loop && v.length > 0.0) diff = std::remainder(diff, v.length);
    if (std::fabs(diff) > kResyncSeconds) {
        v.pos = model;
        v.finished = false;
    }
}

void SdlAudioBackend::StopVoice(VoiceId id) {
    std::lock_guard lock(mutex_);
    voices_.erase(id);
}

size_t SdlAudioBackend::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

double SdlAudioBackend::VoicePosition(VoiceId id) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    return it == voices_.end() ? -1.0 : it->second->pos;
}

void SdlAudioBackend::MixVoice(Voice& v, float* out, int frames) {
    const VoiceMix& m = v.mix;
    const float rate = Finite(m.rate, 0.0f);
    if (m.paused || rate <= 0.0f || v.finished) {
        v.gainL = v.gainR = 0.0f;  // resumes from silence, without a click
        return;
    }
    float targetL = 0.0f, targetR = 0.0f;
    PanGains(m.gain, m.pan, targetL, targetR);
    const AudioClip* s = v.samples.get();
    // Seconds of clip per output frame: rate 1.5 at 48000 Hz advances 1.5 / 48000.
    const double step = double(rate) / double(format_.frequency);
    // These tests also keep the divisions by channel count and source rate below, and the fmod by
    // length, away from zero.
    const bool playable =
        s && !s->samples.empty() && s->frequency > 0 && s->channels > 0 && v.length > 0.0;
    if (!playable) {
        // A silent voice still keeps time, so it ends when the model expects.
        v.pos += step * frames;
        if (v.pos >= v.length) {
            if (m.loop && v.length > 0.0) v.pos = std::fmod(v.pos, v.length);
            else v.finished = true;
        }
        v.gainL = targetL, v.gainR = targetR;
        return;
    }
    const size_t channels = size_t(s->channels);
    const size_t count = s->samples.size() / channels;
    const double srcRate = double(s->frequency);
    const double srcLength = double(count) / srcRate;
    const float* data = s->samples.data();
    auto sampleAt = [&](size_t frame, size_t ch) -> float {
        if (frame >= count) {
            // Past the last frame the sound is silent unless it wraps. It wraps for repeating
            // samples, and for a loop whose samples cover the whole clip, so interpolation joins
            // the last frame to the first. The 1e-6 absorbs rounding in the lengths.
            if (!v.repeat && !(m.loop && srcLength >= v.length - 1e-6)) return 0.0f;
            frame %= count;
        }
        return data[frame * channels + std::min(ch, channels - 1)];
    };
    const float l0 = v.gainL, r0 = v.gainR;
    const int outCh = format_.channels;
    for (int i = 0; i < frames; ++i) {
        if (v.pos >= v.length) {
            if (m.loop) {
                // fmod keeps the overshoot, so the loop stays in time: 2.03 in a clip of 2 seconds
                // goes on at 0.03.
                v.pos = std::fmod(v.pos, v.length);
            } else {
                v.finished = true;
                // The rest of the buffer keeps what the other voices added.
                break;
            }
        }
        double t = v.pos;
        // With 3 seconds of samples in a 10 second clip, position 7.5 reads the samples at 1.5.
        if (v.repeat && t >= srcLength) t = std::fmod(t, srcLength);
        const double f = t * srcRate;
        // Linear interpolation: f = 100.25 takes three quarters of frame 100 and one quarter of
        // frame 101.
        const size_t i0 = size_t(f);
        const float frac = float(f - double(i0));
        // k rises from 1/frames to exactly 1 on the last frame, so gl and gr slide to their
        // targets instead of jumping, which would click.
        const float k = float(i + 1) / float(frames);
        const float gl = l0 + (targetL - l0) * k, gr = r0 + (targetR - r0) * k;
        const float left = sampleAt(i0, 0) + (sampleAt(i0 + 1, 0) - sampleAt(i0, 0)) * frac;
        if (outCh == 1) {
            const float right =
                channels > 1 ? sampleAt(i0, 1) + (sampleAt(i0 + 1, 1) - sampleAt(i0, 1)) * frac
                             : left;
            out[i] += 0.5f * (left + right) * m.gain;
        } else {
            const float right =
                channels > 1 ? sampleAt(i0, 1) + (sampleAt(i0 + 1, 1) - sampleAt(i0, 1)) * frac
                             : left;
            out[size_t(i) * 2] += left * gl;
            out[size_t(i) * 2 + 1] += right * gr;
        }
        v.pos += step;
    }
    v.gainL = targetL;
    v.gainR = targetR;
}

void SdlAudioBackend::Render(float* out, int frames) {
    if (!out || frames <= 0) return;
    // The channel count is fixed in the constructor, so it can be read without the lock.
    const size_t n = size_t(frames) * size_t(format_.channels);
    std::memset(out, 0, n * sizeof(float));
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, v] : voices_) MixVoice(*v, out, frames);
    }
    // Clamped after summing, not per voice: two voices at 0.7 add up to 1.4 and leave as 1.0.
    for (size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
