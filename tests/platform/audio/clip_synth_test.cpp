// The synthesized sounds: every clip the scenes name has one, each is as long as the scene
// declares it, starts and ends without a click, stays inside full scale, and loops seamlessly
// where it repeats.
#include "platform/audio/ClipSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

struct Expected {
    const char* name;
    float seconds;
    bool repeats;
};

// The lengths the scene builders give these clips (RaceScene, CareerMenuScene, FirstScene,
// RacerTemplates);
// a repeating pattern only has to be shorter than its declared length.
const Expected kClips[] = {
    {"countdown-beep", 0.25f, false},
    {"go-call", 0.6f, false},
    {"checkpoint-tone", 0.3f, false},
    {"speed-trap-tone", 0.3f, false},
    {"Three", 0.4f, false},
    {"Two", 0.4f, false},
    {"One", 0.4f, false},
    {"Go", 0.4f, false},
    {"nitrous-pickup", 0.5f, false},
    {"Button", 0.15f, false},
    {"BackButtonSound", 0.2f, false},
    {"GarrageBackSound", 0.3f, false},
    {"BuySuccessSound", 0.6f, false},
    {"NotEnoughCoinsSound", 0.5f, false},
    {"CrossButtonSound", 0.15f, false},
    {"button-click", 0.06f, false},
    {"engine-loop", 1.0f, true},
    {"race-music", 96.0f, true},
    {"BackGroundMusic", 120.0f, true},
    {"splash-theme", 30.0f, true},
    {"nitrous-boost", 2.0f, true},
    {"blow-off-1", 0.6f, false},
    {"blow-off-2", 0.5f, false},
    {"blow-off-3", 0.7f, false},
};

TEST(ClipSynth, EveryNamedClipHasASoundOfItsLength) {
    for (const Expected& e : kClips) {
        const AudioClipRef clip = ClipSynth::Find(e.name);
        ASSERT_NE(clip, nullptr) << e.name;
        EXPECT_EQ(clip->name, e.name);
        EXPECT_EQ(clip->frequency, ClipSynth::kFrequency);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(ClipSynth::Repeats(e.name), e.repeats) << e.name;
        if (e.repeats) {
            EXPECT_GE(clip->length, 1.0f) << e.name;
            EXPECT_LE(clip->length, e.seconds) << e.name;
        } else {
            EXPECT_NEAR(clip->length, e.seconds, 1.0f / ClipSynth::kFrequency) << e.name;
        }
    }
    EXPECT_EQ(ClipSynth::Names().size(), std::size(kClips));
    EXPECT_EQ(ClipSynth::Find("nothing-by-this-name"), nullptr);
}

TEST(ClipSynth, SoundsAreAudibleInsideFullScaleAndEndWithoutAClick) {
    for (const Expected& e : kClips) {
        const AudioClipRef clip = ClipSynth::Find(e.name);
        ASSERT_NE(clip, nullptr);
        const auto& s = clip->samples;
        float peak = 0.0f;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v)) << e.name;
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.2f) << e.name;
        EXPECT_LE(peak, 1.0f) << e.name;
        if (!e.repeats) {
            // The first and last 2 ms are close to silence.
            const size_t edge = ClipSynth::kFrequency / 500;
            EXPECT_LT(std::fabs(s.front()), 0.05f) << e.name;
            for (size_t i = s.size() - edge; i < s.size(); ++i)
                ASSERT_LT(std::fabs(s[i]), 0.2f * peak) << e.name << " at " << i;
        }
    }
}

TEST(ClipSynth, RepeatingSoundsJoinWithoutASeam) {
    for (const Expected& e : kClips) {
        if (!e.repeats) continue;
        const auto& s = ClipSynth::Find(e.name)->samples;
        // The step from the last sample to the first is no bigger than the largest step inside.
        float largest = 0.0f;
        for (size_t i = 1; i < s.size(); ++i)
            largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), largest * 1.01f) << e.name;
    }
}

TEST(ClipSynth, ASoundIsMadeOnceAndShared) {
    EXPECT_EQ(ClipSynth::Find("go-call"), ClipSynth::Find("go-call"));
    EXPECT_EQ(ClipSynth::EngineLoop(), ClipSynth::Find("engine-loop"));
}

// A run that plays nothing gets the engine loop without its samples, but otherwise as it is:
// anything timed by the clip's length runs the same.
TEST(ClipSynth, WithoutSamplesTheEngineLoopKeepsItsNameFormatAndLength) {
    const AudioClipRef heard = ClipSynth::EngineLoop();
    ClipSynth::SetSamplesWanted(false);
    const AudioClipRef unheard = ClipSynth::EngineLoop();
    ClipSynth::SetSamplesWanted(true);
    ASSERT_TRUE(heard && unheard);
    EXPECT_TRUE(unheard->samples.empty());
    EXPECT_FALSE(heard->samples.empty());
    EXPECT_EQ(unheard->name, heard->name);
    EXPECT_EQ(unheard->frequency, heard->frequency);
    EXPECT_EQ(unheard->channels, heard->channels);
    EXPECT_EQ(unheard->length, heard->length);
    EXPECT_EQ(ClipSynth::EngineLoop(), heard);  // switched back on: the shared clip again
}

}  // namespace
