/*
 * Stores the on/off choice in the preferences, swaps the two indicators and applies the choice to
 * the shared SoundHandler if there is one. Start replays the stored choice through the same two
 * methods, so indicators, fields and sound agree from the beginning.
 */
#include "career/SoundManager.h"

#include "career/SoundHandler.h"
#include "core/Keys.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"

using engine::Log;
using engine::Prefs;

namespace {
void Show(const engine::Ref<engine::ui::Button>& b, bool on) {
    if (engine::ui::Button* button = b.get()) button->gameObject().SetActive(on);
}
}  // namespace

void SoundManager::Start() {
    Log::Info("Sound is Being Called");
    // Re-applies the stored state, which also sets the indicators.
    const auto key = isMusic ? Keys::MusicSetting : Keys::SoundSetting;
    // A setting never stored reads as 1, and OFFButton then writes that 1 back to the preferences.
    const int which = isMusic ? kMusicKey : kSoundKey;
    if (Prefs::GetInt(key, 1) != 0) OFFButton(which);
    else ONButton(which);
}

void SoundManager::ONButton(int key) {
    Show(OFF, true);
    SoundHandler* handler = SoundHandler::_soundhandler.get();
    if (key == kMusicKey) {
        MusicSetting = 0;
        Prefs::SetInt(Keys::MusicSetting, 0);
        Log::Info("Music Clicked");
        // Without a handler the music choice is only stored; a SoundHandler applies it when it
        // starts.
        if (handler)
            if (engine::AudioSource* music = handler->BackGroundMusic.get()) music->Stop();
    } else if (key == kSoundKey) {
        Soundsetting = 0;
        Prefs::SetInt(Keys::SoundSetting, 0);
        Log::Info("Sound Clicked");
        if (handler) handler->MuteSound();
        else engine::AudioListener::setPause(true);  // no handler: silence the whole scene instead
    }
    // The indicators swap whatever the key is, though only keys 1 and 2 store anything.
    Show(ON, false);
}

void SoundManager::OFFButton(int key) {
    Show(OFF, false);
    Show(ON, true);
    SoundHandler* handler = SoundHandler::_soundhandler.get();
    if (key == kMusicKey) {
        MusicSetting = 1;
        Prefs::SetInt(Keys::MusicSetting, 1);
        if (handler)
            if (engine::AudioSource* music = handler->BackGroundMusic.get()) music->Play();
    } else if (key == kSoundKey) {
        Soundsetting = 1;
        Prefs::SetInt(Keys::SoundSetting, 1);
        // UnmuteSound also lifts the listener's pause, so a pause set while no handler existed
        // does not outlast this call.
        if (handler) handler->UnmuteSound();
        else engine::AudioListener::setPause(false);
    }
}
