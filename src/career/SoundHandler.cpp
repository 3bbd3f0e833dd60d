/*
 * Holds the shared handler that PlayMenuSound reaches: the first to awaken while no live one is
 * registered. Start applies both stored settings, and the two work differently. Effects are muted
 * through the volume of their sources, so a muted button sound still plays, silently, while music
 * is stopped and started.
 */
#include "career/SoundHandler.h"

#include "core/Keys.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/store/PreferenceStore.h"

void SoundHandler::Awake() {
    if (!_soundhandler) _soundhandler = engine::Ref<SoundHandler>(this);
}

void SoundHandler::Start() {
    engine::AudioListener::setPause(false);
    // The default of 1 means a setting that was never stored counts as on.
    const int s = engine::Prefs::GetInt(Keys::SoundSetting, 1);
    const int m = engine::Prefs::GetInt(Keys::MusicSetting, 1);
    if (s != 0) UnmuteSound();
    else MuteSound();
    if (m != 0) UnmuteMusic();
    else MuteMusic();
}

void SoundHandler::SetEffectsVolume(float volume) {
    // Lifted even when muting, because a paused listener would silence the music as well; muting
    // effects must act on these sources alone.
    engine::AudioListener::setPause(false);
    for (auto* source : {&Button, &BackButtonSound, &GarrageBackSound, &BuySuccessSound,
                         &NotEnoughCoinsSound, &CrossButtonSound})
        if (engine::AudioSource* s = source->get()) s->volume = volume;
}

void SoundHandler::MuteSound() { SetEffectsVolume(0.0f); }

void SoundHandler::UnmuteSound() { SetEffectsVolume(1.0f); }

void SoundHandler::MuteMusic() {
    if (engine::AudioSource* s = BackGroundMusic.get()) s->Stop();
}

void SoundHandler::UnmuteMusic() {
    if (engine::AudioSource* s = BackGroundMusic.get()) s->Play();
}

void SoundHandler::PlayButtonSound(std::string_view btnName) {
    const engine::Ref<engine::AudioSource>* source = nullptr;
    if (btnName == "Button") source = &Button;
    else if (btnName == "BackButtonSound") source = &BackButtonSound;
    else if (btnName == "GarrageBackSound") source = &GarrageBackSound;
    else if (btnName == "BuySuccessSound") source = &BuySuccessSound;
    else if (btnName == "NotEnoughCoinsSound") source = &NotEnoughCoinsSound;
    else if (btnName == "CrossButtonSound") source = &CrossButtonSound;
    // Both an unknown name and an unset source end here without a sound.
    if (source)
        if (engine::AudioSource* s = source->get()) s->Play();
}

void PlayMenuSound(std::string_view btnName) {
    if (SoundHandler* h = SoundHandler::_soundhandler.get()) h->PlayButtonSound(btnName);
}
