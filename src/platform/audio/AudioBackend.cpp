/*
 * Holds the process's one audio backend, creating a null one on first use, and hands out voice
 * ids.
 */
#include "platform/audio/AudioBackend.h"

#include <atomic>

#include "platform/audio/NullAudioBackend.h"

namespace engine {
namespace {
std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> slot;
    return slot;
}
}  // namespace

AudioBackend& AudioOutput::backend() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<NullAudioBackend>();
    return *slot;
}

// The old backend is destroyed here, so references from earlier backend() calls must not be kept.
AudioBackend& AudioOutput::Install(std::unique_ptr<AudioBackend> backend) {
    Slot() = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    return *Slot();
}

VoiceId AudioOutput::NewVoiceId() {
    // Starts at 1 because 0 is never a voice.
    static std::atomic<VoiceId> next{1};
    return next++;
}

}  // namespace engine
