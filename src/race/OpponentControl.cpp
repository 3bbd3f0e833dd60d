#include "race/OpponentControl.h"

#include "kit/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace Kestrix {

void OpponentControl::Awake() {
    stats = engine::Ref<Statistics>(gameObject().GetComponent<Statistics>());
    car_controller = engine::Ref<Car_Controller>(gameObject().GetComponent<Car_Controller>());
    bike_controller = engine::Ref<Motorbike_Controller>(gameObject().GetComponent<Motorbike_Controller>());
    randomValue = engine::Random::Range(0.0f, 100.0f);
}

void OpponentControl::Start() {
    SetDifficulty(difficulty);
    if (randomBehaviour) {
        wanderRate = engine::Random::Range(0.01f, 0.25f);
        accelerationFluctationRate = engine::Random::Range(0.1f, 1.0f);
    }
}

void OpponentControl::SetDifficulty(AiDifficulty _difficulty) {
    switch (_difficulty) {
        case AiDifficulty::Easy:
            brakeSensitivity = 0.5f;
            accelerationSensitivity = 0.5f;
            accelerationWander = engine::Random::Range(0.5f, 0.75f);
            nitroProbability = engine::Random::Range(0.0f, 0.25f);
            break;
        case AiDifficulty::Meduim:
            brakeSensitivity = 0.8f;
            accelerationSensitivity = 0.8f;
            accelerationWander = engine::Random::Range(0.1f, 0.25f);
            nitroProbability = engine::Random::Range(0.25f, 0.75f);
            break;
        case AiDifficulty::Hard:
            brakeSensitivity = 1.0f;
            accelerationSensitivity = 1.0f;
            accelerationWander = 0.0f;
            nitroProbability = engine::Random::Range(0.5f, 1.0f);
            break;
        case AiDifficulty::Custom: return;
    }
    difficulty = _difficulty;
}

void OpponentControl::RespawnRacer() {
    RaceManager* race = RaceManager::instance.get();
    Statistics* s = stats.get();
    if (race && s) race->RespawnRacer(&gameObject(), s->lastPassedNode.get(), 3.0f);
}

}  // namespace Kestrix
