#pragma once
// Reads the rider chosen for the races ("CurrentCharacter") when the rider appears.
#include "platform/runtime/Component.h"

class CharacterScript : public engine::Component {
public:
    int32_t CurrentCharacter = 0;
    void Start() override;
};
