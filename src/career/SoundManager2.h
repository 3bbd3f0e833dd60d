#pragma once
// The four count-down sources the race HUD plays: "3", "2", "1" and the go call.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class AudioSource;
}

class SoundManager2 : public engine::Component {
public:
    static inline engine::Ref<SoundManager2> _soundManager;

    engine::Ref<engine::AudioSource> One, Two, Three, Go;

    void Awake() override { _soundManager = engine::Ref<SoundManager2>(this); }
};
