/*
 * Keeps the process's audio session and its settings. Activation is queued on the main run loop,
 * where it opens the shared sound output before marking the session active and reporting success.
 */
#include "platform/audio/AudioSession.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/core/RunLoop.h"

namespace audio {
namespace {

std::shared_ptr<AudioSession>& sharedSession() {
    static std::shared_ptr<AudioSession> session;
    return session;
}

}  // namespace

std::shared_ptr<AudioSession> AudioSession::shared() {
    auto& session = sharedSession();
    if (!session) session = std::make_shared<AudioSession>();
    return session;
}

std::shared_ptr<AudioSession> AudioSession::setShared(std::shared_ptr<AudioSession> session) {
    // Moving out leaves the stored pointer null until the next line fills it.
    auto previous = std::move(sharedSession());
    sharedSession() = std::move(session);
    return previous;
}

bool AudioSession::setCategory(AudioCategory category, AudioCategoryOptions options,
                               std::string* error) {
    // Refused before anything is assigned, so both category and options keep their old values.
    if (!options.mixWithOthers) {
        if (error) *error = "this platform's sound output always mixes with other programs";
        return false;
    }
    category_ = category;
    options_ = options;
    return true;
}

void AudioSession::activate(ActivationCompletion completion) {
    // A weak reference keeps the queued task from prolonging the session's life. The session must
    // be owned by a shared_ptr, or this is empty and the task does nothing.
    std::weak_ptr<AudioSession> weak = weak_from_this();
    core::RunLoop::main().async([weak, completion = std::move(completion)] {
        auto self = weak.lock();
        if (!self) return;
        // Opening the output is what activation costs here; without one the session is still
        // active, and sources stay silent.
        AudioDevice::shared();
        self->isActive_ = true;
        if (completion) completion(std::nullopt);
    });
}

void AudioSession::setOutputVolume(float volume) {
    // std::clamp would pass NaN through.
    if (std::isnan(volume)) return;
    outputVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace audio
