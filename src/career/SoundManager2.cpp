/*
 * Plays one source for each count-down text the race announces.
 */
#include "career/SoundManager2.h"

#include "platform/audio/AudioSource.h"
#include "race/RaceEvents.h"

void SoundManager2::Awake() {
    _soundManager = engine::Ref<SoundManager2>(this);
    Kestrix::RaceEvents::countdownShown.Subscribe(*this, [this](const std::string& value) {
        // An instance replaced by a later one stays subscribed but keeps quiet, so no count is
        // heard twice.
        if (_soundManager.get() != this) return;
        // Every text other than the three digits selects Go.
        const engine::Ref<engine::AudioSource>& clip = value == "3"   ? Three
                                                       : value == "2" ? Two
                                                       : value == "1" ? One
                                                                      : Go;
        if (engine::AudioSource* s = clip.get()) s->Play();
    });
}
