/*
 * Plays a looping engine note whose pitch and volume follow the racer's speed. Awake builds the
 * sound on a child object and keeps a reference to its source; Update then reads SpeedShare and
 * eases the pitch towards its target. FrameCalls drops Update when the audio output would ignore
 * such changes.
 */
#include "kit/EngineAudio.h"

#include <algorithm>
#include <cmath>

#include "kit/VehicleController.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"

namespace Kestrix {

namespace {
float Share(float speed, float top) {
    // A zero top speed or a non-finite value counts as standing still, so no NaN reaches the
    // pitch.
    if (!std::isfinite(speed) || !std::isfinite(top) || top <= 0.0f) return 0.0f;
    return std::clamp(std::fabs(speed) / top, 0.0f, 1.0f);
}
}  // namespace

void EngineAudio::Awake() {
    engine::SceneObject& holder = gameObject().CreateChild("EngineSound");
    auto& s = holder.AddComponent<engine::AudioSource>();
    s.clip = engine::ClipSynth::EngineLoop();
    s.loop = true;
    s.spatialBlend = 1.0f;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    // 0.7 is the factor Update gives at share 0, so the volume does not jump on the first frame.
    s.volume = volume * 0.7f;
    s.pitch = idlePitch;
    source_ = &s;
    if (s.playOnAwake && !s.isPlaying()) s.Play();
}

// An output that does not follow mixes (the headless game's) never hears the pitch or the volume
// change: the note plays on as it started.
unsigned char EngineAudio::FrameCalls() const {
    if (engine::AudioOutput::backend().FollowsMixes()) return kEveryFrameCall;
    return kEveryFrameCall & ~kUpdateCall;
}

float EngineAudio::SpeedShare() const {
    float share = 0.0f;
    const engine::SceneObject& obj = gameObject();
    if (const auto* v = vehicle_.Get(obj))
        share = std::max(share, Share(v->currentSpeed, v->topSpeed));
    if (const auto* b = bike_.Get(obj))
        share = std::max(share, Share(b->currentSpeed, b->maxSpeed));
    return share;
}

void EngineAudio::Update() {
    engine::AudioSource* s = source_.get();
    if (!s) return;
    const float share = SpeedShare();
    // With the default pitches, half of top speed gives 0.6 + 1.4 * 0.5 = 1.3.
    const float target = idlePitch + (maxPitch - idlePitch) * share;
    // At response 6 and a 1/60 s frame, k is 0.1, a tenth of the remaining gap; the cap at 1 stops
    // a long frame from overshooting.
    const float k = std::clamp(response * engine::Time::deltaTime(), 0.0f, 1.0f);
    s->pitch = std::clamp(s->pitch + (target - s->pitch) * k, 0.0f, 3.0f);
    s->volume = std::clamp(volume * (0.7f + 0.3f * share), 0.0f, 1.0f);
}

}  // namespace Kestrix
