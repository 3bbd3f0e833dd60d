#pragma once
// How loud a voice is and where it sits, worked out once here so every backend hears the same
// thing. Kept free of components so the rules can be checked on their own.
#include "platform/audio/AudioBackend.h"
#include "platform/runtime/Math.h"

namespace engine {

struct ListenerPose {
    Vec3 position{0.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
};

struct MixInput {
    float volume = 1.0f;        // source volume, taken into 0..1
    float volumeScale = 1.0f;   // one-shot scale, 0 or more
    float spatialBlend = 0.0f;  // 0 flat stereo .. 1 fully placed in the world
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool mute = false;
    bool frozen = false;  // not advancing (paused, global pause, time scale 0)
    Vec3 sourcePosition{0.0f};
    const ListenerPose* listener = nullptr;  // null: nobody is listening
    float masterVolume = 1.0f;
};

// Logarithmic roll-off: full volume inside the minimum distance, then minDistance / distance,
// held at its value from the maximum distance on.
float DistanceAttenuation(float distance, float minDistance, float maxDistance);

// Gain and pan of a voice (rate, position and loop are the source's business).
VoiceMix Mix(const MixInput& in);

}  // namespace engine
