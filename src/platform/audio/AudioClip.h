#pragma once
// A sound as the game sees it: a name and a length. Samples are optional; the headless model
// only needs the length, the device mixer plays the samples when they are there.
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds
    int frequency = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1; empty when the clip is length-only

    // A length-only clip; a negative or non-finite length is taken as 0. Its name is noted, so
    // a check can find every name the game asks for (NamesMade).
    static std::shared_ptr<AudioClip> Make(std::string name, float lengthSeconds);
    // Every name Make was given in this process, sorted.
    static std::vector<std::string> NamesMade();
    // A clip with samples; its length follows from them. Bad formats give null (and a log line).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int frequency, int channels,
                                                  std::vector<float> samples);
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
