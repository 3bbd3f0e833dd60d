/*
 * Plays race sounds through two sources: the object's own, found in Awake and shared by the
 * default and named one-shots, and a child source that StartMusic creates for the playlist. Update
 * watches the music source and starts the next track once the current one stops, in order or at
 * random. Until StartMusic has run there is no music source, and both Update and PlayMusicTrack
 * return without doing anything. Positioned clips do not go through either source.
 */
#include "race/SoundManager.h"

#include "core/Keys.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"

namespace Kestrix {

using engine::AudioSource;

void SoundManager::Awake() {
    instance = engine::Ref<SoundManager>(this);
    audioSource = engine::Ref<AudioSource>(gameObject().GetComponent<AudioSource>());
    if (!audioSource)
        engine::Log::Warning("SOUND: " + gameObject().name() +
                             " has no audio source; race sounds stay silent");
    SetVolume();
}

void SoundManager::Start() {
    if (musicStart == MusicStart::Immediate) StartMusic();
}

void SoundManager::Update() {
    AudioSource* music = bgmAudio.get();
    if (!music) return;
    if (!music->isPlaying() && !backgroundMusic.empty()) {
        if (playMode == PlayMode::Random) {
            NewRandomTrack();
        } else {
            // StartMusic plays track 0 while trackIndex is still 0, so the index moves on before
            // the play: three tracks run 0, 1, 2, 0.
            trackIndex = trackIndex + 1;
            if (trackIndex >= int32_t(backgroundMusic.size())) trackIndex = 0;
            PlayMusicTrack(trackIndex);
        }
    }
    // Copied every frame, so a change to musicVolume is heard without restarting the track.
    music->volume = musicVolume;
}

void SoundManager::SetVolume() {
    const bool stored = engine::Prefs::HasKey(Keys::MasterVolume);
    engine::AudioListener::setVolume(stored ? engine::Prefs::GetFloat(Keys::MasterVolume, 1.0f)
                                            : 1.0f);
}

void SoundManager::PlayDefaultSound(const ClipRef& c) {
    AudioSource* source = audioSource.get();
    if (!source) return;
    // PlaySound and PlaySoundAtLocation change the blend of this same source, so it is set again
    // here rather than relied on.
    source->spatialBlend = 0.0f;
    if (c) source->PlayOneShot(c, 1.0f);
}

void SoundManager::PlaySound(const std::string& name, bool sound2D) {
    AudioSource* source = audioSource.get();
    if (!source) return;
    source->spatialBlend = sound2D ? 0.0f : 1.0f;
    // The search does not stop at the first match: entries that share a name all play, and an
    // unknown name plays nothing.
    for (const GameSound& s : additionalGameSounds)
        if (s.soundName == name && s.sound) source->PlayOneShot(s.sound);
}

void SoundManager::PlaySoundAtLocation(const std::string& name, engine::Vec3 location) {
    if (AudioSource* source = audioSource.get()) source->spatialBlend = 1.0f;
    for (const GameSound& s : additionalGameSounds)
        if (s.soundName == name && s.sound) AudioSource::PlayClipAtPoint(s.sound, location);
}

// Builds a temporary object for the one sound, which allows a volume and minimum distance of its
// own without touching the shared source.
void SoundManager::PlayClip(const ClipRef& clip, engine::Vec3 position, float volume,
                            float minDistance) {
    if (!clip) return;
    engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    engine::SceneObject& obj = scene->CreateObject("One shot audio");
    obj.transform().setPosition(position);
    auto& source = obj.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.spatialBlend = 1.0f;
    source.clip = clip;
    source.volume = volume;
    source.minDistance = minDistance;
    source.Play();
    // The object lives for the clip's length and is then destroyed, so callers have nothing to
    // release.
    engine::Object::Destroy(&obj, clip->length);
}

void SoundManager::StartMusic() {
    if (backgroundMusic.empty()) return;
    // A second start keeps the one music source rather than playing two playlists at once.
    if (!bgmAudio) {
        engine::SceneObject& obj = gameObject().CreateChild("Background Music");
        auto& source = obj.AddComponent<AudioSource>();
        source.playOnAwake = false;
        bgmAudio = engine::Ref<AudioSource>(&source);
    }
    AudioSource& music = *bgmAudio;
    // Only a lone track loops. With more, a looping source would never stop, and Update would
    // never move to the next track.
    music.loop = backgroundMusic.size() == 1;
    music.spatialBlend = 0.0f;
    music.volume = musicVolume;
    const int count = int(backgroundMusic.size());
    const int first = playMode == PlayMode::Random ? engine::Random::Range(0, count) : 0;
    PlayMusicTrack(first);
}

void SoundManager::PlayMusicTrack(int index) {
    AudioSource* music = bgmAudio.get();
    if (!music) return;
    if (index < 0 || size_t(index) >= backgroundMusic.size()) {
        engine::Log::Warning("SOUND: no music track " + std::to_string(index));
        return;
    }
    music->clip = backgroundMusic[size_t(index)];
    music->Play();
    lastIndex = index;
}

void SoundManager::NewRandomTrack() {
    const int count = int(backgroundMusic.size());
    if (count == 0) return;
    if (count == 1) {
        PlayMusicTrack(0);
        return;
    }
    // Draws again until the track differs from the last one, which needs at least two tracks to
    // end; the single-track case has returned above. With two tracks the result is strict
    // alternation.
    int next = lastIndex;
    while (next == lastIndex) next = engine::Random::Range(0, count);
    PlayMusicTrack(next);
}

}  // namespace Kestrix
