#pragma once
// One on/off toggle of the career's sound settings: sound effects ("SoundSetting", key 1) or
// music ("MusicSetting", key 2). Two indicator buttons: ON is shown while the setting is on and
// pressing it turns the setting off; OFF the other way round. Not the race kit's sound service
// (Kestrix::SoundManager), which is another class.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine::ui {
class Button;
}

class SoundManager : public engine::Component {
public:
    static constexpr int kSoundKey = 1;
    static constexpr int kMusicKey = 2;

    engine::Ref<engine::ui::Button> ON;
    engine::Ref<engine::ui::Button> OFF;
    int32_t Soundsetting = 0;
    int32_t MusicSetting = 0;
    bool isMusic = false;
    int32_t Index = 0;

    void Start() override;

    // Turns the setting of `key` off.
    void ONButton(int key);
    // Turns the setting of `key` on.
    void OFFButton(int key);
};
