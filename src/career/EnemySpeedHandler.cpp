/*
 * Start finds the car controller on the opponent's own object, and SpeedSeup then draws a speed
 * from the table row picked by the registered level controller's CurrentLevel. That controller
 * reads CurrentLevel in its Awake, so this must run afterwards. Without a level controller, a row
 * or a car, the car's speed is left as it was.
 */
#include "career/EnemySpeedHandler.h"

#include <array>
#include <charconv>
#include <string>

#include "career/RaceStartupScript.h"
#include "kit/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace {

struct Row {
    char kind;  // 'f' float, 'i' integer, '-' no entry
    float lower, upper;
};

// The position in the table is the career level, so rows must not be reordered or removed; the '-'
// row keeps place 19 occupied.
constexpr std::array<Row, 30> kRows = {{
    {'f', 60, 90},   {'f', 60, 90},   {'f', 90, 110},  {'f', 80, 100},  {'f', 130, 150},
    {'f', 90, 110},  {'i', 100, 150}, {'i', 120, 150}, {'i', 140, 170}, {'i', 140, 170},
    {'i', 150, 170}, {'i', 140, 170}, {'i', 150, 180}, {'i', 160, 180}, {'i', 150, 190},
    {'i', 160, 190}, {'i', 170, 190}, {'i', 180, 200}, {'i', 190, 210}, {'-', 0, 0},
    {'i', 150, 180}, {'i', 150, 180}, {'i', 170, 200}, {'i', 180, 200}, {'i', 190, 220},
    {'i', 200, 230}, {'i', 210, 240}, {'i', 220, 250}, {'i', 230, 260}, {'i', 250, 280},
}};

// A float as the game prints it by default: the shortest text that reads back as the same value.
std::string DefaultNumberText(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built up to the returned end pointer.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
}

}  // namespace

std::optional<EnemySpeedHandler::SpeedRange> EnemySpeedHandler::RangeForLevel(int level) {
    if (level < 0 || level >= int(kRows.size())) return std::nullopt;
    const Row& row = kRows[size_t(level)];
    if (row.kind == '-') return std::nullopt;
    return SpeedRange{row.kind == 'i', row.lower, row.upper};
}

void EnemySpeedHandler::Start() {
    _carController =
        engine::Ref<Kestrix::Car_Controller>(gameObject().GetComponent<Kestrix::Car_Controller>());
    SpeedSeup();
}

void EnemySpeedHandler::SpeedSeup() {
    engine::Log::Info("Setting Speed Of Opponent" + std::string(94, '.'));
    const RaceStartupScript* level = RaceStartupScript::_raceStartUpScript.get();
    if (!level) {
        engine::Log::Warning(
            "CAREER: no level controller in the scene; the opponent keeps its top speed");
        return;
    }
    const std::optional<SpeedRange> range = RangeForLevel(level->CurrentLevel);
    if (!range) return;
    // The row's kind picks the overload: level 6 casts its bounds to int and draws 100 to 149,
    // while level 0 draws a real number from 60 to 90.
    const float v = range->integer
                        ? float(engine::Random::Range(int(range->lower), int(range->upper)))
                        : engine::Random::Range(range->lower, range->upper);
    if (level->CurrentLevel == 0)
        engine::Log::Info("Setting Speed Of Player " + DefaultNumberText(v));
    if (Kestrix::Car_Controller* car = _carController.get()) {
        // Both fields get the same value, so the cached top speed never disagrees with the new one
        // here.
        car->topSpeed = v;
        car->topspeedCache = v;
    }
}
