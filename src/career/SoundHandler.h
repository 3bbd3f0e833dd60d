#pragma once
// The career menus' sounds: six button sources (the sound effects) and the menu music, each
// obeying its own on/off setting. Screens play a button sound by name through _soundhandler.
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class AudioSource;
}

class SoundHandler : public engine::Component {
public:
    static inline engine::Ref<SoundHandler> _soundhandler;

    engine::Ref<engine::AudioSource> BackGroundMusic;
    engine::Ref<engine::AudioSource> Button;
    engine::Ref<engine::AudioSource> BackButtonSound;
    engine::Ref<engine::AudioSource> GarrageBackSound;
    engine::Ref<engine::AudioSource> BuySuccessSound;
    engine::Ref<engine::AudioSource> NotEnoughCoinsSound;
    engine::Ref<engine::AudioSource> CrossButtonSound;

    void Awake() override;
    void Start() override;

    // The six button sources only; the music is never touched by these two.
    void MuteSound();
    void UnmuteSound();
    void MuteMusic();
    void UnmuteMusic();
    // "Button", "BackButtonSound", "GarrageBackSound", "BuySuccessSound", "NotEnoughCoinsSound"
    // or "CrossButtonSound"; any other name plays nothing.
    void PlayButtonSound(std::string_view btnName);

private:
    void SetEffectsVolume(float volume);
};

// Plays a button sound through the registered handler, if a live one is registered.
void PlayMenuSound(std::string_view btnName);
