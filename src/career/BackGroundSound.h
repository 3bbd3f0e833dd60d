#pragma once
// Keeps a music source in step with the music setting, every frame. It reads the setting with no
// default, so on a fresh install it stays silent until the music toggle has stored "on".
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class AudioSource;
}

class BackGroundSound : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audio;
    int32_t play = 0;

    void Update() override;
};
