/*
 * Declares the sound component that the race code reaches through the static instance, set in
 * Awake. Clips are held by shared pointer, and the sounds, playlist and play mode are public
 * fields read at the moment of playing. The playlist keeps its position in two indices, one for
 * each play mode.
 */
#pragma once
// The race kit's sound service: master volume, the race's default sounds, named one-shots,
// positioned clips and a background-music playlist.
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Kestrix {

using ClipRef = std::shared_ptr<engine::AudioClip>;

class SoundManager : public engine::Component {
public:
    // Start acts on Immediate alone; with the other two values, music begins only when StartMusic
    // is called.
    enum class MusicStart : int32_t { Immediate = 0, BeforeCountdown = 1, AfterCountdown = 2 };
    enum class PlayMode : int32_t { Order = 0, Random = 1 };
    struct DefaultSounds {
        ClipRef countdownSound, startRaceSound, checkpointSound, speedTrapSound;
    };
    struct GameSound {
        std::string soundName;
        ClipRef sound;
    };

    static inline engine::Ref<SoundManager> instance;

    engine::Ref<engine::AudioSource> audioSource;
    DefaultSounds defaultSounds;
    std::vector<GameSound> additionalGameSounds;
    MusicStart musicStart = MusicStart::Immediate;
    PlayMode playMode = PlayMode::Order;
    float musicVolume = 0.25f;
    std::vector<ClipRef> backgroundMusic;
    engine::Ref<engine::AudioSource> bgmAudio;
    // The position for playing in order; random picks leave it unchanged.
    int32_t trackIndex = 0;
    // The track PlayMusicTrack last started, which NewRandomTrack uses to avoid an immediate
    // repeat.
    int32_t lastIndex = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetVolume();
    void PlayDefaultSound(const ClipRef& c);
    void PlaySound(const std::string& name, bool sound2D);
    void PlaySoundAtLocation(const std::string& name, engine::Vec3 location);
    void PlayClip(const ClipRef& clip, engine::Vec3 position, float volume, float minDistance);
    void StartMusic();
    void PlayMusicTrack(int index);
    void NewRandomTrack();
};

}  // namespace Kestrix
