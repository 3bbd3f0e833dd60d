/*
 * Reduces one voice's settings and the listener's pose to a gain and a pan, keeping no state; the
 * float settings pass a finiteness check before they are limited, because a NaN would come through
 * std::clamp unchanged.
 */
#include "platform/audio/AudioMix.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

float DistanceAttenuation(float distance, float minDistance, float maxDistance) {
    // A zero or negative minimum distance would divide by zero; the smallest audible radius
    // stands in for it.
    const float minD = std::max(Finite(minDistance, 1.0f), 0.01f);
    // A maximum below the minimum is raised to it, which keeps the bounds of the clamp below in
    // order.
    const float maxD = std::max(Finite(maxDistance, minD), minD);
    const float d = std::clamp(Finite(distance, maxD), minD, maxD);
    return minD / d;
}

VoiceMix Mix(const MixInput& in) {
    VoiceMix out;
    if (in.frozen || in.mute || !in.listener) return out;
    const float blend = std::clamp(Finite(in.spatialBlend, 0.0f), 0.0f, 1.0f);
    const float volume = std::clamp(Finite(in.volume, 0.0f), 0.0f, 1.0f);
    const float scale = std::max(Finite(in.volumeScale, 0.0f), 0.0f);
    const float master = std::clamp(Finite(in.masterVolume, 0.0f), 0.0f, 1.0f);
    const Vec3 offset = in.sourcePosition - in.listener->position;
    const float distance = glm::length(offset);
    const float attenuation = DistanceAttenuation(distance, in.minDistance, in.maxDistance);
    // With volume 0.5, scale and master 1, blend 0.5 and attenuation 0.25 the gain is 0.5 * (0.5 +
    // 0.125) = 0.3125.
    out.gain = volume * scale * master * ((1.0f - blend) + blend * attenuation);
    // At the listener's own position the offset has no direction to normalize, so the pan keeps
    // its default.
    if (distance > 1e-4f && std::isfinite(distance)) {
        out.pan = std::clamp(blend * glm::dot(offset / distance, in.listener->right), -1.0f, 1.0f);
    }
    return out;
}

}  // namespace engine
