#pragma once
// The game's sounds, made at start-up: no recorded audio ships with the game. Scene builders
// name their clips ("countdown-beep", "race-music", "Button" ...) and give them a length; the
// device mixer looks the name up here and plays the synthesized samples. Looping beds (music,
// the engine) are short patterns that repeat seamlessly to fill the length the scene asked for.
//
// Every sound is a pure function of its name, so two runs sound the same and tests can measure
// them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

class ClipSynth {
public:
    static constexpr int kFrequency = 44100;

    // The synthesized clip for a name (made on first use, then shared), or null for a name
    // nothing is made for.
    static AudioClipRef Find(std::string_view name);
    // True when the clip is a pattern that repeats to fill a longer declared length.
    static bool Repeats(std::string_view name);
    // Every name that has a sound, aliases included.
    static std::vector<std::string> Names();
    // Makes every sound now, so the first countdown does not wait for synthesis.
    static void Prepare();

    // Samples are made unless switched off for the process: a run that plays nothing (the
    // headless game) gets the engine loop as a length-only clip of the same name and length.
    static void SetSamplesWanted(bool wanted);

    // The engine sound: a seamless loop at its idle pitch; playback rate raises it.
    static AudioClipRef EngineLoop();
};

}  // namespace engine
