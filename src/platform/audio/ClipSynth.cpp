#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kRate = ClipSynth::kFrequency;

using Buffer = std::vector<float>;

Buffer Silence(float seconds) { return Buffer(size_t(std::max(0.0f, seconds) * kRate), 0.0f); }

// Attack, then an exponential fall with time constant `decay` (seconds), cut at `length`.
float Envelope(float t, float attack, float decay, float length) {
    if (t < 0.0f || t >= length) return 0.0f;
    const float a = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
    const float d = decay > 0.0f ? std::exp(-t / decay) : 1.0f;
    // A short fade at the cut so no note ends in a click.
    const float tail = std::min(1.0f, (length - t) / 0.004f);
    return a * d * tail;
}

struct Partial {
    float multiple;
    float amplitude;
};

// A note made of harmonic partials, added into `out` from `start` seconds.
void Note(Buffer& out, float start, float freq, float length, float amp, float attack, float decay,
          std::initializer_list<Partial> partials = {{1.0f, 1.0f}}) {
    const size_t first = size_t(std::max(0.0f, start) * kRate);
    const size_t count = size_t(length * kRate);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = float(i) / kRate;
        float v = 0.0f;
        for (const Partial& p : partials)
            v += p.amplitude * std::sin(kTwoPi * freq * p.multiple * t);
        out[first + i] += amp * Envelope(t, attack, decay, length) * v;
    }
}

// A tone gliding from f0 to f1 (exponentially) over its length.
void Sweep(Buffer& out, float start, float f0, float f1, float length, float amp, float attack,
           float decay) {
    const size_t first = size_t(std::max(0.0f, start) * kRate);
    const size_t count = size_t(length * kRate);
    float phase = 0.0f;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = float(i) / kRate;
        const float f = f0 * std::pow(f1 / f0, t / length);
        phase += kTwoPi * f / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        out[first + i] += amp * Envelope(t, attack, decay, length) * std::sin(phase);
    }
}

// Deterministic noise (the same every run), lightly high-passed when `bright`.
void Noise(Buffer& out, float start, float length, float amp, float decay, bool bright,
           uint32_t seed) {
    const size_t first = size_t(std::max(0.0f, start) * kRate);
    const size_t count = size_t(length * kRate);
    uint32_t s = seed * 2654435761u + 1u;
    float prev = 0.0f;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        s = s * 1664525u + 1013904223u;
        const float white = float(s >> 8) / float(1u << 24) * 2.0f - 1.0f;
        const float v = bright ? white - prev : white;
        prev = white;
        out[first + i] += amp * Envelope(float(i) / kRate, 0.001f, decay, length) * v * 0.6f;
    }
}

void Normalize(Buffer& b, float peak) {
    float m = 0.0f;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m > 0.0f)
        for (float& v : b) v *= peak / m;
}

// --- the sounds ----------------------------------------------------------------------------

Buffer CountdownBeep(float length, float freq) {
    Buffer b = Silence(length);
    Note(b, 0.0f, freq, std::min(length, 0.22f), 0.8f, 0.004f, 0.0f,
         {{1, 1}, {2, 0.2f}, {3, 0.08f}});
    return b;
}

Buffer GoCall(float length) {
    Buffer b = Silence(length);
    const float tone = std::min(length, 0.5f) - 0.02f;
    Note(b, 0.0f, 1318.5f, tone, 0.7f, 0.004f, 0.0f, {{1, 1}, {2, 0.35f}, {3, 0.25f}, {5, 0.1f}});
    Note(b, 0.0f, 659.25f, tone, 0.3f, 0.004f, 0.0f);
    return b;
}

Buffer CheckpointTone(float length) {
    Buffer b = Silence(length);
    Note(b, 0.0f, 1046.5f, 0.12f, 0.6f, 0.003f, 0.08f, {{1, 1}, {2, 0.15f}});
    Note(b, 0.11f, 1318.5f, std::min(0.18f, length - 0.11f), 0.6f, 0.003f, 0.1f,
         {{1, 1}, {2, 0.15f}});
    return b;
}

Buffer SpeedTrapTone(float length) {
    Buffer b = Silence(length);
    Noise(b, 0.0f, 0.05f, 0.8f, 0.012f, true, 7);
    Note(b, 0.02f, 1568.0f, length - 0.03f, 0.5f, 0.002f, 0.09f, {{1, 1}, {1.5f, 0.3f}});
    return b;
}

Buffer NitrousPickup(float length) {
    Buffer b = Silence(length);
    Sweep(b, 0.0f, 400.0f, 1600.0f, length - 0.01f, 0.5f, 0.01f, 0.3f);
    Noise(b, 0.0f, length - 0.01f, 0.25f, 0.2f, true, 11);
    return b;
}

Buffer Click(float length, float freq) {
    Buffer b = Silence(length);
    Note(b, 0.0f, freq, std::min(length, 0.06f), 0.7f, 0.0005f, 0.012f);
    Noise(b, 0.0f, 0.01f, 0.3f, 0.003f, true, 3);
    return b;
}

Buffer DoubleClick(float length) {
    Buffer b = Silence(length);
    Note(b, 0.0f, 1800.0f, 0.05f, 0.6f, 0.0005f, 0.012f);
    Note(b, 0.07f, 1200.0f, 0.05f, 0.6f, 0.0005f, 0.012f);
    return b;
}

Buffer Descend(float length) {
    Buffer b = Silence(length);
    Sweep(b, 0.0f, 900.0f, 300.0f, length - 0.01f, 0.6f, 0.003f, 0.12f);
    return b;
}

Buffer Success(float length) {
    Buffer b = Silence(length);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i)
        Note(b, 0.1f * float(i), notes[i], std::min(0.3f, length - 0.1f * float(i)), 0.45f, 0.004f,
             0.15f, {{1, 1}, {2, 0.25f}});
    return b;
}

Buffer Refused(float length) {
    Buffer b = Silence(length);
    const std::initializer_list<Partial> buzz = {{1, 1}, {3, 0.33f}, {5, 0.2f}, {7, 0.14f}};
    Note(b, 0.0f, 196.0f, 0.18f, 0.5f, 0.003f, 0.0f, buzz);
    Note(b, 0.22f, 174.6f, std::min(0.25f, length - 0.22f), 0.5f, 0.003f, 0.0f, buzz);
    return b;
}

// The nitrous rush: a steady breathy hiss with a low roar under it, one second that repeats
// while the boost lasts. The roar's partials have whole numbers of cycles in the second and the
// hiss is noise, so the loop has no audible seam.
Buffer NitrousBoost() {
    Buffer b = Silence(1.0f);
    uint32_t seed = 23u;
    float prev = 0.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float white = float(seed >> 8) / float(1u << 24) * 2.0f - 1.0f;
        const float t = float(i) / kRate;
        const float roar = std::sin(kTwoPi * 60.0f * t) + 0.5f * std::sin(kTwoPi * 120.0f * t) +
                           0.25f * std::sin(kTwoPi * 180.0f * t);
        // Bright hiss (white noise less its last sample) over a softer full-band rush.
        b[i] = 0.55f * (white - prev) + 0.2f * white + 0.2f * roar;
        prev = white;
    }
    Normalize(b, 0.5f);
    return b;
}

// A turbo's blow-off: a burst of bright air that falls in pitch, one of three sizes.
Buffer BlowOff(float length, float from, float to, uint32_t seed) {
    Buffer b = Silence(length);
    Noise(b, 0.0f, length - 0.01f, 0.8f, length * 0.3f, true, seed);
    Sweep(b, 0.0f, from, to, length - 0.01f, 0.25f, 0.002f, length * 0.25f);
    Normalize(b, 0.6f);
    return b;
}

// One second of a single-cylinder beat at 50 Hz. Every partial has a whole number of cycles
// in the second, so the loop has no seam.
Buffer EngineLoopSamples() {
    Buffer b = Silence(1.0f);
    const struct {
        size_t hz;
        float amp;
    } partials[] = {{50, 1.0f},   {100, 0.6f},  {150, 0.45f}, {200, 0.3f},
                    {300, 0.18f}, {101, 0.25f}, {25, 0.35f}};
    // Whole cycles in one second: each partial's phase at sample i is a whole number of samples
    // into one cycle of a one-second sine, so one table of it serves every partial (the clip is
    // made while the first race is set up; a sine per partial and sample was 3 ms of that).
    Buffer sine(b.size());
    for (size_t k = 0; k < sine.size(); ++k) sine[k] = std::sin(kTwoPi * float(k) / kRate);
    for (size_t i = 0; i < b.size(); ++i) {
        float v = 0.0f;
        for (const auto& p : partials) v += p.amp * sine[(p.hz * i) % sine.size()];
        // Firing pulses: a 25 Hz swell on top of the tone.
        const float pulse = 0.75f + 0.25f * sine[(25 * i) % sine.size()];
        b[i] = v * pulse;
    }
    Normalize(b, 0.6f);
    return b;
}

// Eight seconds at 120 beats a minute: kick, off-beat hats, a bass line over Am-F-C-G and an
// arpeggio. Notes end inside the pattern, so it repeats without a seam.
Buffer RaceMusic() {
    Buffer b = Silence(8.0f);
    const float beat = 0.5f;
    const float roots[4] = {110.0f, 87.31f, 130.81f, 98.0f};
    const float chords[4][3] = {{220.0f, 261.63f, 329.63f},
                                {174.61f, 220.0f, 261.63f},
                                {261.63f, 329.63f, 392.0f},
                                {196.0f, 246.94f, 293.66f}};
    for (int bar = 0; bar < 4; ++bar) {
        for (int k = 0; k < 4; ++k) {
            const float t = float(bar * 4 + k) * beat;
            Sweep(b, t, 130.0f, 45.0f, 0.16f, 0.9f, 0.001f, 0.07f);
            Noise(b, t + beat * 0.5f, 0.04f, 0.25f, 0.012f, true, uint32_t(bar * 4 + k + 1));
        }
        for (int e = 0; e < 8; ++e) {
            const float t = float(bar * 8 + e) * beat * 0.5f;
            Note(b, t, roots[bar], beat * 0.45f, 0.35f, 0.005f, 0.12f,
                 {{1, 1}, {2, 0.5f}, {3, 0.3f}, {4, 0.15f}});
        }
        for (int s = 0; s < 16; ++s) {
            const float t = float(bar * 16 + s) * beat * 0.25f;
            const float f = chords[bar][s % 3] * (s % 6 < 3 ? 2.0f : 1.0f);
            Note(b, t, f, beat * 0.22f, 0.12f, 0.003f, 0.05f, {{1, 1}, {3, 0.2f}});
        }
    }
    Normalize(b, 0.55f);
    return b;
}

// Eight seconds of slow chords for the menus and the splash.
Buffer MenuMusic() {
    Buffer b = Silence(8.0f);
    const float chords[4][3] = {{261.63f, 329.63f, 392.0f},
                                {220.0f, 261.63f, 329.63f},
                                {174.61f, 220.0f, 261.63f},
                                {196.0f, 246.94f, 293.66f}};
    for (int c = 0; c < 4; ++c) {
        for (float f : chords[c])
            Note(b, float(c) * 2.0f, f, 1.95f, 0.2f, 0.3f, 1.2f, {{1, 1}, {2, 0.12f}});
        Note(b, float(c) * 2.0f, chords[c][0] * 0.5f, 1.9f, 0.25f, 0.05f, 0.8f);
        for (int s = 0; s < 4; ++s)
            Note(b, float(c) * 2.0f + float(s) * 0.5f, chords[c][s % 3] * 2.0f, 0.4f, 0.06f, 0.01f,
                 0.15f);
    }
    Normalize(b, 0.45f);
    return b;
}

struct Recipe {
    std::function<Buffer()> make;
    bool repeats = false;
    size_t samples = 0;  // what `make` gives, where it is fixed and worth not making unheard
};

const std::map<std::string, Recipe, std::less<>>& Recipes() {
    static const std::map<std::string, Recipe, std::less<>> recipes = {
        {"countdown-beep", {[] { return CountdownBeep(0.25f, 880.0f); }}},
        {"Three", {[] { return CountdownBeep(0.4f, 660.0f); }}},
        {"Two", {[] { return CountdownBeep(0.4f, 660.0f); }}},
        {"One", {[] { return CountdownBeep(0.4f, 660.0f); }}},
        {"go-call", {[] { return GoCall(0.6f); }}},
        {"Go", {[] { return GoCall(0.4f); }}},
        {"checkpoint-tone", {[] { return CheckpointTone(0.3f); }}},
        {"speed-trap-tone", {[] { return SpeedTrapTone(0.3f); }}},
        {"nitrous-pickup", {[] { return NitrousPickup(0.5f); }}},
        {"nitrous-boost", {NitrousBoost, true}},
        {"blow-off-1", {[] { return BlowOff(0.6f, 2400.0f, 700.0f, 31); }}},
        {"blow-off-2", {[] { return BlowOff(0.5f, 2800.0f, 900.0f, 37); }}},
        {"blow-off-3", {[] { return BlowOff(0.7f, 2000.0f, 500.0f, 41); }}},
        {"button-click", {[] { return Click(0.06f, 2200.0f); }}},
        {"Button", {[] { return Click(0.15f, 2200.0f); }}},
        {"CrossButtonSound", {[] { return Click(0.15f, 900.0f); }}},
        {"BackButtonSound", {[] { return DoubleClick(0.2f); }}},
        {"GarrageBackSound", {[] { return Descend(0.3f); }}},
        {"BuySuccessSound", {[] { return Success(0.6f); }}},
        {"NotEnoughCoinsSound", {[] { return Refused(0.5f); }}},
        {"engine-loop", {EngineLoopSamples, true, kRate}},
        {"race-music", {RaceMusic, true}},
        {"BackGroundMusic", {MenuMusic, true}},
        {"splash-theme", {MenuMusic, true}},
    };
    return recipes;
}

struct Cache {
    std::mutex mutex;
    std::map<std::string, AudioClipRef, std::less<>> clips;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

namespace {
std::atomic<bool> g_samplesWanted{true};
}  // namespace

void ClipSynth::SetSamplesWanted(bool wanted) {
    g_samplesWanted.store(wanted, std::memory_order_relaxed);
}

AudioClipRef ClipSynth::Find(std::string_view name) {
    const auto& recipes = Recipes();
    auto recipe = recipes.find(name);
    if (recipe == recipes.end()) return nullptr;
    if (!g_samplesWanted.load(std::memory_order_relaxed) && recipe->second.samples) {
        // The clip as it would be, less its samples: the same name, format and length.
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::string(name);
        clip->frequency = kRate;
        clip->channels = 1;
        clip->length = float(double(recipe->second.samples) / kRate);
        return clip;
    }
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    if (auto it = c.clips.find(name); it != c.clips.end()) return it->second;
    AudioClipRef clip = AudioClip::FromSamples(std::string(name), kRate, 1, recipe->second.make());
    c.clips.emplace(std::string(name), clip);
    return clip;
}

bool ClipSynth::Repeats(std::string_view name) {
    const auto& recipes = Recipes();
    auto it = recipes.find(name);
    return it != recipes.end() && it->second.repeats;
}

std::vector<std::string> ClipSynth::Names() {
    std::vector<std::string> out;
    for (const auto& [name, r] : Recipes()) out.push_back(name);
    return out;
}

void ClipSynth::Prepare() {
    for (const auto& [name, r] : Recipes()) Find(name);
}

AudioClipRef ClipSynth::EngineLoop() { return Find("engine-loop"); }

}  // namespace engine
