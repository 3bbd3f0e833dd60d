/*
 * Polls the stored music setting: 0 stops the source, 1 starts it only if it isn't already
 * playing, and other values leave it alone.
 */
#include "career/BackGroundSound.h"

#include "core/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

void BackGroundSound::Update() {
    play = engine::Prefs::GetInt(Keys::MusicSetting);
    engine::Log::Info("Play:" + std::to_string(play));
    engine::AudioSource* source = audio.get();
    if (!source) return;
    if (play == 0) source->Stop();
    if (play == 1 && !source->isPlaying()) source->Play();
}
