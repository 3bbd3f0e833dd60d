#pragma once
// The four count-down sources played as the race HUD counts down: "3", "2", "1" and the go
// call. The one awakened last plays them.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class AudioSource;
}

class SoundManager2 : public engine::Component {
public:
    static inline engine::Ref<SoundManager2> _soundManager;

    engine::Ref<engine::AudioSource> One, Two, Three, Go;

    void Awake() override;
};
