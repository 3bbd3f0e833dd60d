/*
 * Runs the countdown as a chain of one-second sequences. Update starts a step when time is left
 * and clock is free; the step takes a second off, refreshes the label, waits, and frees clock for
 * the next one.
 */
#include "career/TimeCounter.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/Keys.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"

namespace {

std::string TwoDigits(long long v) {
    // Enough for the longest long long, 20 characters with its sign, and the terminator.
    char buf[32];
    if (v < 0) std::snprintf(buf, sizeof buf, "-%02lld", -v);
    else std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}

long long Whole(float v) {
    // A clock value out of the integer range (or not a number) shows as 0 rather than overflow.
    if (!std::isfinite(v) || std::abs(v) > 9.0e15f) return 0;
    return (long long)v;
}

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& value) {
    if (engine::ui::Text* t = label.get()) t->text = value;
}

}  // namespace

std::string TimeCounter::FormatTime(float t) {
    const float minutes = std::floor(t / 60.0f);
    // For 125.7 seconds, minutes are 2 and the remainder 5.7 drops to 5, giving "02:05".
    const float seconds = std::floor(std::fmod(t, 60.0f));
    return TwoDigits(Whole(minutes)) + ":" + TwoDigits(Whole(seconds));
}

void TimeCounter::Start() {
    besttime = std::numeric_limits<float>::infinity();
    StoreTime = timeLeft;
    SetText(TotalLapText, "/" + std::to_string(Total_Lap));
    UpdateBesttime();
}

void TimeCounter::Update() {
    if (timeLeft > 0.0f && !clock) {
        // Taken before the sequence starts; otherwise each frame of the wait would start another
        // step and take off another second.
        clock = true;
        StartSequence(OneSecondStep());
    }
    if (timeLeft == 0.0f) engine::Log::Info("GAME OVER");
    // Keeps adding up after the countdown has ended.
    LapCompleteTime += engine::Time::deltaTime();
}

engine::Sequence TimeCounter::OneSecondStep() {
    timeLeft -= 1.0f;
    UpdateTimer();
    co_await engine::WaitSeconds(1.0f);
    clock = false;
}

void TimeCounter::UpdateTimer() { SetText(text, FormatTime(timeLeft)); }

void TimeCounter::UpdateBesttime() {
    // With no stored time the label shows "00:00".
    SetText(BesttimeText, FormatTime(engine::Prefs::GetFloat(Keys::TimeCounterBestTime, 0.0f)));
}
