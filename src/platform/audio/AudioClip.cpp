/*
 * Builds clips in two ways: from a name and a length, or from samples whose count gives the
 * length. Only Make records names, in a process-wide set that NamesMade copies out.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <mutex>
#include <set>

#include "platform/runtime/Log.h"

namespace engine {

namespace {
// The mutex guards the set, so clips may be made on several threads; the set drops duplicates and
// keeps names sorted.
struct MadeNames {
    std::mutex mutex;
    std::set<std::string> names;
};
MadeNames& Made() {
    static MadeNames made;
    return made;
}
}  // namespace

std::vector<std::string> AudioClip::NamesMade() {
    std::lock_guard lock(Made().mutex);
    return {Made().names.begin(), Made().names.end()};
}

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, float lengthSeconds) {
    {
        // The lock covers just the insert, which must come before the name is moved into the clip.
        std::lock_guard lock(Made().mutex);
        Made().names.insert(name);
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = (std::isfinite(lengthSeconds) && lengthSeconds > 0.0f) ? lengthSeconds : 0.0f;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels,
                                                  std::vector<float> samples) {
    // The channel test comes before the modulo, which would otherwise divide by zero.
    if (frequency <= 0 || channels <= 0 || samples.size() % size_t(channels) != 0) {
        Log::Error("AUDIO: clip '" + name + "' has an unusable format (" +
                   std::to_string(frequency) + " Hz, " + std::to_string(channels) + " channels, " +
                   std::to_string(samples.size()) + " samples); it is not loaded");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = frequency;
    clip->channels = channels;
    // 88200 samples in 2 channels are 44100 frames, which at 44100 Hz last 1 second.
    const size_t frames = samples.size() / size_t(channels);  // whole: checked above
    clip->length = float(double(frames) / frequency);
    clip->samples = std::move(samples);
    return clip;
}

}  // namespace engine
